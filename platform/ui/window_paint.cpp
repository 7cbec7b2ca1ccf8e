// Painting: invalid areas, WM_PAINT, BeginPaint and EndPaint, and the window
// DCs. Every window draws into a surface of its own (a 32-bit bitmap of the
// window's size, border and scroll bars included); the display composes the
// surfaces of the visible windows onto the screen. A window's drawing never
// touches its children or its neighbours, as if every window clipped them.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/sync/sync.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_access.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/message_loop.h"

using namespace quen::ui::detail;

namespace quen::ui::detail {

// Makes the surface at least as large as the window; top-level windows get one
// of at least the screen's size, so that a window DC stays valid when they move
// between full screen and the area above the input panel. Sizes are logical;
// the surface has the screen's device pixels per unit.
HBITMAP EnsureSurface(WindowState& w) {
  const int width = std::max<int>(1, RectWidth(w.rect));
  const int height = std::max<int>(1, RectHeight(w.rect));
  if (w.surface && w.surfaceSize.cx >= width && w.surfaceSize.cy >= height) return w.surface;
  int cw = width, ch = height;
  if (!(w.style & WS_CHILD)) {
    SIZE screen = quen::gdi::LogicalScreenSize();
    cw = std::max<int>(cw, screen.cx);
    ch = std::max<int>(ch, screen.cy);
  }
  cw = std::max<int>(cw, w.surfaceSize.cx);
  ch = std::max<int>(ch, w.surfaceSize.cy);
  HBITMAP fresh = quen::gdi::CreateScaledBitmap(cw, ch, quen::gdi::ScreenScale());
  if (!fresh) return w.surface;
  quen::gdi::PixelAccess to, from;
  if (w.surface && quen::gdi::GetPixelAccess(fresh, &to) && quen::gdi::GetPixelAccess(w.surface, &from) &&
      to.scale == from.scale) {
    const int rows = std::min(to.height, from.height);
    const size_t bytes = static_cast<size_t>(std::min(to.width, from.width)) * 4;
    for (int y = 0; y < rows; ++y) std::memcpy(to.top + y * to.pitch, from.top + y * from.pitch, bytes);
  }
  // DCs still open on the old surface keep it until they are released.
  if (w.surface) DeleteObject(w.surface);
  w.surface = fresh;
  w.surfaceSize = SIZE{cw, ch};
  return fresh;
}

// Puts the open DCs of a window where its client area and frame now are.
void PlaceDCs(WindowState& w) {
  RECT client = ClientArea(w);
  RECT whole{0, 0, RectWidth(w.rect), RectHeight(w.rect)};
  for (auto& [dc, windowDC] : w.dcs) {
    if (windowDC)
      quen::gdi::SetSurfaceDCPlacement(dc, POINT{0, 0}, &whole);
    else
      quen::gdi::SetSurfaceDCPlacement(dc, POINT{client.left, client.top}, &client);
  }
}

void WindowGeometryChanged(WindowState& w) {
  if (w.surface) EnsureSurface(w);
  PlaceDCs(w);
}

HDC OpenWindowDC(HWND window, bool wholeWindow) {
  WindowState* w = Find(window);
  if (!w) return nullptr;
  HBITMAP surface = EnsureSurface(*w);
  if (!surface) return nullptr;
  RECT client = ClientArea(*w);
  RECT whole{0, 0, RectWidth(w->rect), RectHeight(w->rect)};
  HDC dc = wholeWindow ? quen::gdi::CreateSurfaceDC(surface, POINT{0, 0}, &whole)
                       : quen::gdi::CreateSurfaceDC(surface, POINT{client.left, client.top}, &client);
  if (dc) w->dcs.emplace_back(dc, wholeWindow);
  return dc;
}

int CloseWindowDC(HWND window, HDC dc) {
  WindowState* w = Find(window);
  if (!w) return 0;
  auto it = std::find_if(w->dcs.begin(), w->dcs.end(), [&](const auto& entry) { return entry.first == dc; });
  if (it == w->dcs.end()) return 0;
  w->dcs.erase(it);
  DeleteDC(dc);
  return 1;
}

void ReleaseWindowDrawing(WindowState& w) {
  for (auto& entry : w.dcs) DeleteDC(entry.first);
  w.dcs.clear();
  if (w.surface) DeleteObject(w.surface);
  w.surface = nullptr;
  w.surfaceSize = SIZE{0, 0};
}

void InstallWindowDCs() {
  quen::gdi::SetWindowDCProvider(quen::gdi::WindowDCProvider{
      [](HWND window) -> HDC {
        if (!Find(window)) return nullptr;
        return OpenWindowDC(window, false);
      },
      [](HWND window, HDC dc) -> int {
        if (CloseWindowDC(window, dc)) return 1;
        // A DC of a window that has gone was deleted with it.
        return 0;
      }});
}

}  // namespace quen::ui::detail

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  WindowState* w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT client = ClientArea(*w);
  RECT bounds{0, 0, RectWidth(client), RectHeight(client)};
  RECT area = bounds;
  if (rect && !IntersectRect(&area, rect, &bounds)) return TRUE;
  UnionRect(&w->update, &w->update, &area);
  if (erase) w->erase = true;
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  WindowState* w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!rect) {
    SetRectEmpty(&w->update);
    w->erase = false;
    return TRUE;
  }
  RECT rest;
  SubtractRect(&rest, &w->update, rect);
  w->update = IsRectEmpty(&rest) ? RECT{0, 0, 0, 0} : rest;
  if (IsRectEmpty(&w->update)) w->erase = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  WindowState* w = Find(window);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  return IsRectEmpty(&w->update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND window) {
  WindowState* w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (IsRectEmpty(&w->update) || !IsWindowVisible(window)) return TRUE;
  MSG paint{window, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
  DispatchMessageW(&paint);
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
  WindowState* w = Find(window);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(window, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & RDW_VALIDATE) ValidateRect(window, rect);
  if (flags & RDW_UPDATENOW) UpdateWindow(window);
  if (flags & RDW_ALLCHILDREN) {
    if (!(w = Find(window))) return TRUE;
    for (HWND child : std::vector<HWND>(w->children)) RedrawWindow(child, nullptr, nullptr, flags);
  }
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  WindowState* w = Find(window);
  if (!w || !paint) return nullptr;
  *paint = PAINTSTRUCT{};
  paint->rcPaint = w->update;
  w->paintBegun = true;
  const bool erase = w->erase;
  SetRectEmpty(&w->update);
  w->erase = false;
  if (w->object) CWndAccess::PaintNonClient(w->object);
  HDC dc = GetDC(window);
  paint->hdc = dc;
  paint->fErase = TRUE;
  if (erase && dc) paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) ReleaseDC(window, paint->hdc);
  return TRUE;
}

HDC GetWindowDC(HWND window) {
  if (!window) return GetDC(nullptr);
  return OpenWindowDC(window, true);
}
