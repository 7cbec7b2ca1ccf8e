// Static text, push buttons and scroll bar controls.
#include "platform/ui/detail/control_util.h"
#include "platform/ui/detail/scroll_bar_art.h"
#include "platform/ui/message_loop.h"

using namespace quen::ui::detail;

// ---------------------------------------------------------------------------
// CStatic

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // WS_CHILD is always added. A null class name is passed to CreateEx.
  return CreateEx(0, nullptr, text, style | WS_CHILD, rect, parent, id);
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      if (dc) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // The brush comes from ControlBrush with WM_CTLCOLORSTATIC as the colour message kind. It
        // fills the whole client area before the text is drawn transparently over it.
        HBRUSH brush = ControlBrush(m_hWnd, dc, WM_CTLCOLORSTATIC);
        FillRect(dc, &client, brush);
        CString text;
        GetWindowText(text);
        HGDIOBJ old = SelectObject(dc, ControlFont(m_hWnd));
        SetBkMode(dc, TRANSPARENT);
        if (!::IsWindowEnabled(m_hWnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        UINT format = DT_NOPREFIX;
        // Only SS_LEFTNOWORDWRAP stays on one line. The other alignments wrap words, and unknown
        // types fall back to left alignment.
        switch (GetStyle() & SS_TYPEMASK) {
          case SS_CENTER:
            format |= DT_CENTER | DT_WORDBREAK;
            break;
          case SS_RIGHT:
            format |= DT_RIGHT | DT_WORDBREAK;
            break;
          case SS_LEFTNOWORDWRAP:
            format |= DT_LEFT | DT_SINGLELINE;
            break;
          default:
            format |= DT_LEFT | DT_WORDBREAK;
            break;
        }
        // SS_CENTERIMAGE overrides wrapping. The text is drawn as a single line centred
        // vertically.
        if (GetStyle() & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
        DrawTextW(dc, text.GetString(), text.GetLength(), &client, format);
        SelectObject(dc, old);
      }
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_SETTEXT: {
      // The base procedure stores the text first, so the repaint shows the new text.
      LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return r;
    }
    case WM_LBUTTONUP:
      // STN_CLICKED, code 0, goes to the parent on any button-up in the control. No earlier press
      // is needed.
      if (GetStyle() & SS_NOTIFY) NotifyCommand(m_hWnd, 0 /* STN_CLICKED */);
      return 0;
    case WM_ENABLE:
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// CButton

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, nullptr, caption, style | WS_CHILD, rect, parent, id);
}

// Goes through BM_GETCHECK, which DefWindowProc answers from m_check.
int CButton::GetCheck() const { return static_cast<int>(::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The kind is read again for each message, so a style change takes effect at once.
  const DWORD kind = GetStyle() & BS_TYPEMASK;
  const bool checkBox = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
  // BS_AUTOCHECKBOX flips its own state. BS_CHECKBOX leaves the state to its owner. Every click
  // sends BN_CLICKED.
  auto click = [&] {
    if (kind == BS_AUTOCHECKBOX) {
      // Any state other than checked, including BST_INDETERMINATE, becomes checked.
      m_check = m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    NotifyCommand(m_hWnd, BN_CLICKED);
  };
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      if (dc) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        HBRUSH brush = ControlBrush(m_hWnd, dc, WM_CTLCOLORBTN);
        HGDIOBJ old = SelectObject(dc, ControlFont(m_hWnd));
        SetBkMode(dc, TRANSPARENT);
        CString text;
        GetWindowText(text);
        const bool enabled = ::IsWindowEnabled(m_hWnd) != FALSE;
        if (checkBox) {
          FillRect(dc, &client, brush);
          const int box = 12;
          // A 12-pixel box 1 pixel in from the left, centred vertically. The mark is inset 3
          // pixels, which leaves a 6-pixel square. The label starts 4 pixels right of the box.
          RECT square{client.left + 1, (client.top + client.bottom - box) / 2, client.left + 1 + box,
                      (client.top + client.bottom - box) / 2 + box};
          FillRect(dc, &square, GetSysColorBrush(COLOR_WINDOW));
          FrameRect(dc, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
          if (m_check == BST_CHECKED) {
            RECT mark = square;
            InflateRect(&mark, -3, -3);
            FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
          }
          RECT label = client;
          label.left = square.right + 4;
          if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
          DrawTextW(dc, text.GetString(), text.GetLength(), &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        } else {
          // Drawn sunken only while pressed with the stylus still inside, so dragging out shows it
          // raised.
          const bool down = m_pressed && m_inside;
          FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
          RECT edge = client;
          DrawEdge(dc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
          // A default push button gets an extra black frame over its edge.
          if (kind == BS_DEFPUSHBUTTON) FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
          RECT label = client;
          if (down) OffsetRect(&label, 1, 1);
          SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
          DrawTextW(dc, text.GetString(), text.GetLength(), &label, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        }
        SelectObject(dc, old);
      }
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    // Capture keeps the moves and the release coming even when the stylus leaves the button.
    case WM_LBUTTONDOWN:
      m_pressed = true;
      m_inside = true;
      ::SetCapture(m_hWnd);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_MOUSEMOVE:
      if (m_pressed) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        const bool inside = PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
        // Repaints only when the stylus crosses the edge.
        if (inside != m_inside) {
          m_inside = inside;
          ::InvalidateRect(m_hWnd, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      // A release without an earlier press on this button is ignored.
      if (!m_pressed) return 0;
      RECT client;
      ::GetClientRect(m_hWnd, &client);
      const bool inside = PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
      // The state is reset and capture released before click(), so any handler reached from
      // BN_CLICKED finds the button released.
      m_pressed = false;
      m_inside = false;
      if (::GetCapture() == m_hWnd) ::ReleaseCapture();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      if (inside) click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing capture to another window cancels the press without a click.
      if (m_pressed && reinterpret_cast<HWND>(lParam) != m_hWnd) {
        m_pressed = false;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
      }
      return 0;
    case WM_KEYUP:
      // Space clicks on key up, not key down, so a held key clicks once.
      if (wParam == VK_SPACE) click();
      return 0;
    case BM_CLICK:
      click();
      return 0;
    case BM_GETCHECK:
      return m_check;
    case BM_SETCHECK:
      m_check = static_cast<int>(wParam);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case BM_GETSTATE:
      // Combines the check state with BST_PUSHED and BST_FOCUS.
      return m_check | (m_pressed ? BST_PUSHED : 0) | (::GetFocus() == m_hWnd ? BST_FOCUS : 0);
    case WM_SETTEXT: {
      LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (kind == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// CScrollBar

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // Created without text. WS_CHILD is always added.
  return CreateEx(0, nullptr, nullptr, style | WS_CHILD, rect, parent, id);
}

int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int pos, BOOL redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
void CScrollBar::GetScrollRange(int* min, int* max) const { ::GetScrollRange(m_hWnd, SB_CTL, min, max); }
void CScrollBar::SetScrollRange(int min, int max, BOOL redraw) { ::SetScrollRange(m_hWnd, SB_CTL, min, max, redraw); }
void CScrollBar::ShowScrollBar(BOOL show) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
// Returns TRUE whatever the call does.
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
  ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
  return TRUE;
}
// The mask argument replaces the caller's fMask, so only the fields it names are filled.
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
  if (!info) return FALSE;
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

LRESULT CScrollBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      if (dc) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(m_hWnd, SB_CTL, &info);
        // Paints from the same layout that TrackScrollBar hit-tests, so the drawing matches what a
        // press hits.
        DrawScrollBar(dc, LayOutScrollBar(ScrollBarRect(m_hWnd, SB_CTL), IsVerticalBar(m_hWnd, SB_CTL), info),
                      ::IsWindowEnabled(m_hWnd) != FALSE);
      }
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // Does not return until the stylus is released or the drag ends.
      TrackScrollBar(m_hWnd, SB_CTL, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_ENABLE:
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case SBM_SETPOS:
      // lParam carries the redraw flag. Returns the previous position.
      return ::SetScrollPos(m_hWnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
      return ::GetScrollPos(m_hWnd, SB_CTL);
    case SBM_SETRANGE:
    // The two messages differ only in redraw. The reply is the position after clamping into the
    // new range.
    case SBM_SETRANGEREDRAW:
      ::SetScrollRange(m_hWnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam),
                       message == SBM_SETRANGEREDRAW);
      return ::GetScrollPos(m_hWnd, SB_CTL);
    case SBM_GETRANGE:
      ::GetScrollRange(m_hWnd, SB_CTL, reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam));
      return 0;
    case SBM_SETSCROLLINFO:
      // wParam is the redraw flag. The reply is the clamped position.
      return ::SetScrollInfo(m_hWnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
      return ::GetScrollInfo(m_hWnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}
