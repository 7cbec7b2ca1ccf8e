// The framework's own access to CWnd's protected parts. Internal to platform/ui.
#pragma once

#include "platform/ui/window.h"

struct CWndAccess {
  static RECT Insets(const CWnd* w) { return w->NonClientInsets(); }
  static void PaintNonClient(CWnd* w) { w->PaintNonClient(); }
  static BOOL CreateObject(CWnd* w, DWORD exStyle, LPCWSTR className, LPCWSTR name, DWORD style, const RECT& rect,
                           HWND parent, UINT id, LPVOID param) {
    return w->CreateWindowObject(exStyle, className, name, style, rect, parent, id, param);
  }
};

namespace quen::ui::detail {

// The insets that a style gives: a one-pixel border unless the window carries a
// whole caption, and the strips of the window scroll bars.
RECT StyleInsets(DWORD style, DWORD exStyle);

// Presses on the non-client area (wParam: what was hit, lParam: the screen point).
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr WPARAM HTBORDER = 18;
constexpr WPARAM HTHSCROLL = 6;
constexpr WPARAM HTVSCROLL = 7;

// Width of a scroll bar strip.
constexpr int kScrollBarWidth = 13;

}  // namespace quen::ui::detail
