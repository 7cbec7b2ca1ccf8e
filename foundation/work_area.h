// The client area of a window, the device's work area and the soft input panel.
#pragma once

#include "platform/base/types.h"

// The window's client rectangle (left and top 0). When a refresh was requested
// (also before the first call) it re-reads the device work area into the cache.
void GetClientRectAndWorkArea(RECT* rect, HWND window);
// Makes the next GetClientRectAndWorkArea re-read the work area.
void RequestWorkAreaRefresh();
// Width and height of the cached work area.
int GetWorkAreaWidth();
int GetWorkAreaHeight();

bool IsInputPanelVisible();
// Shows or hides the input panel; windows lay themselves out again on the
// settings change that follows.
void ShowInputPanel(bool show, HWND window);
