// Geometry, drawing and stylus tracking of scroll bars, shared by the window
// scroll bars (WS_VSCROLL, WS_HSCROLL) and the scroll bar control. Internal.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/ui/window.h"

namespace quen::ui::detail {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollBarLayout {
  RECT bar;        // the whole bar
  RECT lineUp;     // arrow boxes
  RECT lineDown;
  RECT track;      // between the arrows
  RECT thumb;
  bool vertical;
};

// Lays out a bar in `bar` for the range and position of `info`.
ScrollBarLayout LayOutScrollBar(const RECT& bar, bool vertical, const SCROLLINFO& info);
ScrollPart HitScrollBar(const ScrollBarLayout& layout, POINT p);
// The position that the thumb dragged to `p` stands for.
int ScrollPosAt(const ScrollBarLayout& layout, const SCROLLINFO& info, POINT p, POINT grab);
void DrawScrollBar(HDC dc, const ScrollBarLayout& layout, bool enabled);

// Whether a bar of `window` (SB_VERT, SB_HORZ, or SB_CTL for a scroll bar
// control) runs vertically, and where it lies in the window's client coordinates
// (a window's own bars lie outside its client area).
bool IsVerticalBar(HWND window, int bar);
RECT ScrollBarRect(HWND window, int bar);

// Follows the stylus from a press (client coordinates) on a bar of `window`
// until it is lifted, sending WM_VSCROLL or WM_HSCROLL: a window's own bars
// tell the window itself, a scroll bar control tells its parent.
void TrackScrollBar(HWND window, int bar, POINT press);

}  // namespace quen::ui::detail
