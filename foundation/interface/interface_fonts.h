// The fonts every window draws with, made from the ::F and ::V values of the
// interface description file: the application font and the big and small
// manoeuvre fonts. Each exists only when its face is installed under exactly
// that name; null otherwise (callers then keep the device context's font).
#pragma once

#include "platform/base/types.h"
#include "platform/gdi/cdc.h"

// Makes the three fonts with `window`'s device context (the screen's when
// null). A face that is not installed gives the warning "Application Font " /
// "Maneuver Windows Font " + face + " not found..." and no font; an empty face
// gives neither.
void CreateAllApplicationFonts(HWND window);

CFont* GetApplicationFont();
// Sends WM_SETFONT with the application font (redraw on) to the window; nothing
// without that font.
void SetApplicationFont(HWND window);
CFont* GetManeuverBigFont();
CFont* GetManeuverSmallFont();

// The manoeuvre panel's two sizes (::V fields 1 and 2; 45 and 60 by default).
void GetManeuverPanelSizes(int& first, int& second);
// The manoeuvre list's icon column size and second column width (::V fields 3
// and 4; 32 and 45 by default).
void GetManeuverListSizes(int& first, int& second);
