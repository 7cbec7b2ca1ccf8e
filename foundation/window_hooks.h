// Empty hooks called at fixed points of every custom window's life, so that
// device-specific behaviour can be added in one place.
#pragma once

#include "platform/base/types.h"

class CNotifyEdit;

// At the start of every custom window's control creation.
void OnDialogCreateHook(HWND window);
// On WM_MOVE of every custom window.
void OnDialogMoveHook(HWND window);
// From every custom window's DestroyWindow.
void OnDialogDestroyHook();
// When a notifying edit control receives the focus.
void OnEditSetFocusHook(CNotifyEdit* edit);
// At the main window's start-up with the three display values of the interface file.
void OnDisplayParmsHook(int first, int second, int third);
