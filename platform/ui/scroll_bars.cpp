// Scroll bars: the state of a window's bars and of scroll bar controls, their
// layout and drawing, and following the stylus on them.
#include <algorithm>

#include "platform/ui/detail/scroll_bar_art.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_access.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/message_loop.h"

using namespace quen::ui::detail;

namespace {

// Style bit of a scroll bar control; IsVerticalBar checks it only for SB_CTL.
constexpr DWORD kScrollBarControlVertical = 0x0001;  // SBS_VERT

// SB_HORZ selects hscroll, and any other bar selects vscroll. A scroll bar control therefore keeps
// its single state in vscroll. A null window gives null, which every caller treats as failure.
ScrollBarState* StateOf(WindowState* w, int bar) {
  if (!w) return nullptr;
  if (bar == SB_HORZ) return &w->hscroll;
  return &w->vscroll;  // SB_VERT, and SB_CTL for a scroll bar control
}

// The highest position at which a full page still fits is nMax - (nPage - 1), and never less than
// nMin. For example, range 0..99 with page 10 gives 90. A page of 0 gives nMax.
int MaxPos(const SCROLLINFO& info) {
  const int page = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
  return std::max(info.nMin, info.nMax - page);
}

// A control draws its bar in its client area, so invalidating is enough. A window's own bars are
// in the frame, which is repainted at once, and only if the window has an object and is visible.
void Redraw(HWND window, int bar) {
  WindowState* w = Find(window);
  if (!w) return;
  if (bar == SB_CTL) {
    InvalidateRect(window, nullptr, TRUE);
  } else if (w->object && IsWindowVisible(window)) {
    CWndAccess::PaintNonClient(w->object);
  }
}

// Result is in window coordinates, with the origin at the window's top-left. The insets are
// computed without the scroll styles so they measure only the border. When both bars are shown,
// each one stops short of the other so the corner square is left free. For example, with a 100x80
// window, a 1-pixel border and a bar width of 10, SB_VERT is {89,1,99,69}.
RECT WindowBarRect(const WindowState& w, int bar) {
  const LONG width = RectWidth(w.rect), height = RectHeight(w.rect);
  RECT border = StyleInsets(w.style & ~(WS_VSCROLL | WS_HSCROLL), w.exStyle);
  const LONG bottomBar = (w.style & WS_HSCROLL) ? kScrollBarWidth : 0;
  const LONG rightBar = (w.style & WS_VSCROLL) ? kScrollBarWidth : 0;
  if (bar == SB_VERT) {
    return RECT{width - border.right - kScrollBarWidth, border.top, width - border.right,
                height - border.bottom - bottomBar};
  }
  return RECT{border.left, height - border.bottom - kScrollBarWidth, width - border.right - rightBar,
              height - border.bottom};
}

}  // namespace

namespace quen::ui::detail {

// For SB_CTL the direction comes from the control's style. An unknown window counts as horizontal.
bool IsVerticalBar(HWND window, int bar) {
  if (bar == SB_VERT) return true;
  if (bar == SB_HORZ) return false;
  WindowState* w = Find(window);
  return w && (w->style & kScrollBarControlVertical);
}

// Result is relative to the client origin, the same frame as the points TrackScrollBar receives. A
// control's bar fills its whole client area. A window's bar lies outside the client area, so it
// gets coordinates past the client's right or bottom edge.
RECT ScrollBarRect(HWND window, int bar) {
  WindowState* w = Find(window);
  if (!w) return RECT{0, 0, 0, 0};
  RECT client = ClientArea(*w);
  if (bar == SB_CTL) return RECT{0, 0, RectWidth(client), RectHeight(client)};
  RECT r = WindowBarRect(*w, bar);
  OffsetRect(&r, -client.left, -client.top);
  return r;
}

// Each arrow is as long as the bar is thick, but no longer than half the bar's length. The track
// lies between the arrows. For example, a vertical bar 16 wide and 200 tall has arrows 0..16 and
// 184..200 and a track of 168. With range 0..99, page 10 and position 45, the thumb is 168*10/100
// = 16 long and sits at 16 + 152*45/90 = 92.
ScrollBarLayout LayOutScrollBar(const RECT& bar, bool vertical, const SCROLLINFO& info) {
  ScrollBarLayout l{};
  l.bar = bar;
  l.vertical = vertical;
  const int start = vertical ? bar.top : bar.left;
  const int end = vertical ? bar.bottom : bar.right;
  const int thick = vertical ? RectWidth(bar) : RectHeight(bar);
  const int length = std::max(0, end - start);
  const int arrow = std::min(thick, length / 2);
  auto span = [&](int a, int b) {
    return vertical ? RECT{bar.left, a, bar.right, b} : RECT{a, bar.top, b, bar.bottom};
  };
  l.lineUp = span(start, start + arrow);
  l.lineDown = span(end - arrow, end);
  const int trackStart = start + arrow, trackEnd = end - arrow;
  l.track = span(trackStart, trackEnd);
  const int trackLength = std::max(0, trackEnd - trackStart);
  const int range = info.nMax - info.nMin + 1;
  // No thumb is drawn or hit if the range has one value or fewer, if there is no track, or if one
  // page covers the whole range.
  if (range <= 1 || trackLength <= 0 || (info.nPage > 0 && static_cast<int>(info.nPage) >= range)) {
    l.thumb = RECT{0, 0, 0, 0};
    return l;
  }
  // The thumb is proportional to page/range, computed in 64 bits so large ranges do not overflow.
  // With no page set, it is a square of the bar's thickness. It is at least 8 pixels, unless the
  // track is shorter than that.
  int thumb = info.nPage > 0 ? static_cast<int>(static_cast<long long>(trackLength) * info.nPage / range)
                             : std::min(thick, trackLength);
  thumb = std::clamp(thumb, std::min(8, trackLength), trackLength);
  const int positions = std::max(1, MaxPos(info) - info.nMin);
  const int pos = std::clamp(info.nPos, info.nMin, MaxPos(info)) - info.nMin;
  const int at = trackStart + static_cast<int>(static_cast<long long>(trackLength - thumb) * pos / positions);
  l.thumb = span(at, at + thumb);
  return l;
}

// Arrows are tested before the thumb, so a thumb squeezed up against an arrow never takes its
// clicks. When there is no thumb, a click on the track hits nothing.
ScrollPart HitScrollBar(const ScrollBarLayout& l, POINT p) {
  if (!PtInRect(&l.bar, p)) return ScrollPart::None;
  if (PtInRect(&l.lineUp, p)) return ScrollPart::LineUp;
  if (PtInRect(&l.lineDown, p)) return ScrollPart::LineDown;
  if (IsRectEmpty(&l.thumb)) return ScrollPart::None;
  if (PtInRect(&l.thumb, p)) return ScrollPart::Thumb;
  const int c = l.vertical ? p.y : p.x;
  const int thumbStart = l.vertical ? l.thumb.top : l.thumb.left;
  return c < thumbStart ? ScrollPart::PageUp : ScrollPart::PageDown;
}

// Inverse of the thumb placement in LayOutScrollBar. grab is where the stylus first pressed inside
// the thumb, so that spot stays under the stylus. Adding free/2 rounds to the nearest position. In
// the 168-pixel example, a thumb top at 92 gives at = 76 and (76*90 + 76) / 152 = 45. If the thumb
// fills the track, the position is left as it is.
int ScrollPosAt(const ScrollBarLayout& l, const SCROLLINFO& info, POINT p, POINT grab) {
  const int trackStart = l.vertical ? l.track.top : l.track.left;
  const int trackLength = l.vertical ? RectHeight(l.track) : RectWidth(l.track);
  const int thumb = l.vertical ? RectHeight(l.thumb) : RectWidth(l.thumb);
  const int free = trackLength - thumb;
  if (free <= 0) return info.nPos;
  const int at = (l.vertical ? p.y - grab.y : p.x - grab.x) - trackStart;
  const int positions = MaxPos(info) - info.nMin;
  const int pos = info.nMin + static_cast<int>((static_cast<long long>(std::clamp(at, 0, free)) * positions + free / 2) / free);
  return std::clamp(pos, info.nMin, MaxPos(info));
}

// The track brush is created here and deleted here. The face brush comes from GetSysColorBrush and
// is not deleted.
void DrawScrollBar(HDC dc, const ScrollBarLayout& l, bool enabled) {
  HBRUSH track = CreateSolidBrush(RGB(224, 224, 224));
  FillRect(dc, &l.bar, track);
  DeleteObject(track);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  auto box = [&](RECT r) {
    FillRect(dc, &r, face);
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  };
  box(l.lineUp);
  box(l.lineDown);
  if (!IsRectEmpty(&l.thumb)) box(l.thumb);
  // Arrow heads pointing away from the track.
  const COLORREF ink = enabled ? RGB(0, 0, 0) : RGB(128, 128, 128);
  HBRUSH inkBrush = CreateSolidBrush(ink);
  HPEN inkPen = CreatePen(PS_SOLID, 1, ink);
  HGDIOBJ oldBrush = SelectObject(dc, inkBrush);
  HGDIOBJ oldPen = SelectObject(dc, inkPen);
  auto arrow = [&](RECT r, bool towardsStart) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int s = std::max(2, std::min(RectWidth(r), RectHeight(r)) / 4);
    POINT pts[3];
    if (l.vertical) {
      const int d = towardsStart ? -1 : 1;
      pts[0] = POINT{cx, cy + d * s};
      pts[1] = POINT{cx - s, cy - d * s / 2};
      pts[2] = POINT{cx + s, cy - d * s / 2};
    } else {
      const int d = towardsStart ? -1 : 1;
      pts[0] = POINT{cx + d * s, cy};
      pts[1] = POINT{cx - d * s / 2, cy - s};
      pts[2] = POINT{cx - d * s / 2, cy + s};
    }
    Polygon(dc, pts, 3);
  };
  if (!IsRectEmpty(&l.lineUp)) arrow(l.lineUp, true);
  if (!IsRectEmpty(&l.lineDown)) arrow(l.lineDown, false);
  // The old pen and brush are selected back before deleting, because GDI cannot delete an object
  // while it is still selected into a DC.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(inkBrush);
  DeleteObject(inkPen);
}

// A press on an arrow or on the track sends one line or page message straight away. A press on the
// thumb starts a modal drag that sends SB_THUMBTRACK whenever the position changes and
// SB_THUMBPOSITION on release. SB_ENDSCROLL always ends it. A control reports to its parent, with
// its own handle in lParam. A window bar reports to the window itself, with lParam 0.
void TrackScrollBar(HWND window, int bar, POINT press) {
  const bool vertical = IsVerticalBar(window, bar);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window, bar, &info);
  ScrollBarLayout layout = LayOutScrollBar(ScrollBarRect(window, bar), vertical, info);
  const ScrollPart part = HitScrollBar(layout, press);
  if (part == ScrollPart::None) return;
  HWND target = bar == SB_CTL ? GetParent(window) : window;
  const LPARAM from = bar == SB_CTL ? reinterpret_cast<LPARAM>(window) : 0;
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  auto send = [&](WORD code, int pos) {
    // The position travels in the high word of wParam, so only its low 16 bits arrive.
    SendMessageW(target, message, MAKEWPARAM(code, static_cast<WORD>(pos)), from);
  };
  switch (part) {
    case ScrollPart::LineUp:
      send(SB_LINEUP, 0);
      break;
    case ScrollPart::LineDown:
      send(SB_LINEDOWN, 0);
      break;
    case ScrollPart::PageUp:
      send(SB_PAGEUP, 0);
      break;
    case ScrollPart::PageDown:
      send(SB_PAGEDOWN, 0);
      break;
    default:
      break;
  }
  // Offset of the press inside the thumb. It is measured for every part but used only for the
  // thumb.
  const POINT grab{press.x - layout.thumb.left, press.y - layout.thumb.top};
  int lastPos = info.nPos;
  SetCapture(window);
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.hwnd == window && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
      if (part == ScrollPart::Thumb) {
        // The layout is rebuilt on each move because the scroll handler may change the range or
        // page during the drag.
        GetScrollInfo(window, bar, &info);
        layout = LayOutScrollBar(ScrollBarRect(window, bar), vertical, info);
        const int pos = ScrollPosAt(layout, info, POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}, grab);
        if (pos != lastPos) {
          lastPos = pos;
          send(SB_THUMBTRACK, pos);
        }
      }
      if (msg.message == WM_LBUTTONUP) {
        if (part == ScrollPart::Thumb) send(SB_THUMBPOSITION, lastPos);
        break;
      }
      continue;
    }
    // Messages other than this window's mouse moves and button-up are handed on, so the rest of
    // the UI keeps running. The drag ends if capture moves elsewhere or the window is destroyed.
    quen::ui::HandleMessage(&msg);
    if (GetCapture() != window || !Find(window)) break;
  }
  // GetMessageW returns 0 for WM_QUIT and the loop swallows it, so it is posted again with its
  // exit code for the outer loop to see.
  if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
  if (Find(window) && GetCapture() == window) ReleaseCapture();
  // The target is checked first because the handlers may have destroyed it during the drag.
  if (Find(target)) send(SB_ENDSCROLL, 0);
}

// The window's border and scroll bars.
void PaintFrame(HWND window) {
  WindowState* w = Find(window);
  if (!w) return;
  RECT border = StyleInsets(w->style & ~(WS_VSCROLL | WS_HSCROLL), w->exStyle);
  // border.left stands for the whole border. With no border and no bars there is nothing to paint.
  if (border.left == 0 && !(w->style & (WS_VSCROLL | WS_HSCROLL))) return;
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT whole{0, 0, RectWidth(w->rect), RectHeight(w->rect)};
  // The border is a 1-pixel black frame around the whole window.
  if (border.left > 0) FrameRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const bool enabled = !(w->style & WS_DISABLED);
  if (w->style & WS_VSCROLL)
    DrawScrollBar(dc, LayOutScrollBar(WindowBarRect(*w, SB_VERT), true, w->vscroll.info), enabled);
  if (w->style & WS_HSCROLL)
    DrawScrollBar(dc, LayOutScrollBar(WindowBarRect(*w, SB_HORZ), false, w->hscroll.info), enabled);
  // The square where the two bars meet belongs to neither bar, so it is filled here.
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    RECT corner{whole.right - border.right - kScrollBarWidth, whole.bottom - border.bottom - kScrollBarWidth,
                whole.right - border.right, whole.bottom - border.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(window, dc);
}

}  // namespace quen::ui::detail

// Repaints this window's border and scroll bars through PaintFrame.
void CWnd::PaintNonClient() { PaintFrame(m_hWnd); }

// A control is shown or hidden as a whole window. For a window's own bars, the style bits change
// and SWP_FRAMECHANGED makes the frame and client area be recomputed. If nothing changes, it
// returns TRUE without any repaint. It returns FALSE only for an unknown window.
BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  WindowState* w = Find(window);
  if (!w) return FALSE;
  if (bar == SB_CTL) {
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  DWORD flags = 0;
  if (bar == SB_VERT || bar == SB_BOTH) flags |= WS_VSCROLL;
  if (bar == SB_HORZ || bar == SB_BOTH) flags |= WS_HSCROLL;
  const DWORD style = show ? (w->style | flags) : (w->style & ~flags);
  if (style == w->style) return TRUE;
  SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style));
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

// Copies only the fields named in fMask. The position is clamped again even when only the range or
// page changed. For example, range 0..99 with page 10 pulls position 95 to 90. MaxPos is never
// below nMin, so the clamp bounds are always in order. It returns the new position, or 0 on
// failure.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  ScrollBarState* s = StateOf(Find(window), bar);
  if (!s || !info) return 0;
  SCROLLINFO& mine = s->info;
  if (info->fMask & SIF_RANGE) {
    mine.nMin = info->nMin;
    mine.nMax = info->nMax;
  }
  if (info->fMask & SIF_PAGE) mine.nPage = info->nPage;
  if (info->fMask & SIF_POS) mine.nPos = info->nPos;
  mine.nPos = std::clamp(mine.nPos, mine.nMin, MaxPos(mine));
  if (redraw) Redraw(window, bar);
  return mine.nPos;
}

// Fills only the fields the caller's fMask asks for. No separate track position is kept, so
// SIF_TRACKPOS reports the current position.
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  ScrollBarState* s = StateOf(Find(window), bar);
  if (!s || !info) return FALSE;
  const UINT mask = info->fMask;
  if (mask & SIF_RANGE) {
    info->nMin = s->info.nMin;
    info->nMax = s->info.nMax;
  }
  if (mask & SIF_PAGE) info->nPage = s->info.nPage;
  if (mask & SIF_POS) info->nPos = s->info.nPos;
  if (mask & SIF_TRACKPOS) info->nTrackPos = s->info.nPos;
  return TRUE;
}

// Returns the position before the change. The new one may differ from pos after clamping.
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  ScrollBarState* s = StateOf(Find(window), bar);
  if (!s) return 0;
  const int old = s->info.nPos;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  ScrollBarState* s = StateOf(Find(window), bar);
  return s ? s->info.nPos : 0;
}

// Goes through SetScrollInfo, so the position is clamped into the new range.
BOOL SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw) {
  if (!StateOf(Find(window), bar)) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, min, max, 0, 0, 0};
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

// Either output pointer may be null, and it is then skipped.
BOOL GetScrollRange(HWND window, int bar, int* min, int* max) {
  ScrollBarState* s = StateOf(Find(window), bar);
  if (!s) return FALSE;
  if (min) *min = s->info.nMin;
  if (max) *max = s->info.nMax;
  return TRUE;
}
