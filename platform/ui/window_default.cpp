// The default handling of messages that every window shares.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/ui/detail/scroll_bar_art.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_access.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/message_loop.h"

using namespace quen::ui::detail;

// Works directly on the window's WindowState. A handle that is no window gets 0, and so does any
// message not listed.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowState* w = Find(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      // A zero here makes CreateWindowObject abandon the window, so the default lets creation go
      // on.
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Nothing is drawn, but the BeginPaint and EndPaint pair is still made, as Win32 uses it to
      // validate the update area.
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Without a class brush the background is left as it is, and 0 reports that nothing was
      // erased. Otherwise the whole client area is filled and 1 returned.
      if (!w->background) return 0;
      RECT client;
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, w->background);
      return 1;
    }
    case WM_SETTEXT:
      // A null lParam clears the text.
      w->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
      return TRUE;
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // wParam is the buffer size in characters, terminator included, so the copy is cut to wParam
      // - 1. For example, text "Hello" with wParam 4 copies "Hel" and returns 3.
      const size_t n = std::min<size_t>(w->text.size(), wParam - 1);
      std::copy_n(w->text.data(), n, buffer);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      // A nonzero low word of lParam asks for a redraw, which invalidates and erases the whole
      // window.
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_SETICON: {
      // ICON_BIG uses slot 1 and any other wParam slot 0; the icon it replaces is returned.
      HICON& slot = w->icons[wParam == ICON_BIG ? 1 : 0];
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(w->icons[wParam == ICON_BIG ? 1 : 0]);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // The handheld's controls are black on white.
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    case WM_ACTIVATE: {
      ThreadQueue* q = CurrentQueueIfAny();
      // On activation, focus moves to the window unless it or a descendant already has it. Nothing
      // happens without a queue or while the queue's settingFocus is raised.
      if (LOWORD(wParam) != WA_INACTIVE && q && !q->settingFocus) {
        HWND focus = GetFocus();
        if (focus != window && !IsChild(window, focus)) SetFocus(window);
      }
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return 1;
    case WM_CANCELMODE:
      // Capture is released only when this window holds it.
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_NCLBUTTONDOWN:
      // A press on the window's own scroll bar comes in screen coordinates and is tracked in
      // client coordinates.
      if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(window, &p);
        TrackScrollBar(window, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, p);
      }
      return 0;
    default:
      return 0;
  }
}
