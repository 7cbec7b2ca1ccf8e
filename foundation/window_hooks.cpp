/*
 * Every hook has an empty body, so each call does nothing.
 */
#include "foundation/window_hooks.h"

void OnDialogCreateHook(HWND) {}
void OnDialogMoveHook(HWND) {}
void OnDialogDestroyHook() {}
void OnEditSetFocusHook(CNotifyEdit*) {}
void OnDisplayParmsHook(int, int, int) {}
