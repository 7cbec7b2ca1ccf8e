// The manoeuvre list's keys, taps, double taps and scroll bar.
#include <algorithm>
#include <cstdlib>

#include "controls/maneuver_list_wnd.h"
#include "platform/sync/sync.h"

namespace {

// Two button-ups on any manoeuvre list further apart than the first and closer
// than the second (milliseconds) are a double tap.
constexpr DWORD kDoubleTapMin = 50;
constexpr DWORD kDoubleTapMax = 300;
DWORD g_lastButtonUp = 0;

}  // namespace

LRESULT CManeuverListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: {
      if (Entries() < 2) return 0;
      Touched();
      if (m_nKeyRepeat < INT32_MAX) ++m_nKeyRepeat;
      const uint32_t steps = quen::controls::KeySteps(m_nKeyRepeat);
      if (wParam != VK_UP && wParam != VK_DOWN) return 0;
      bool moved = false;
      for (uint32_t i = 0; i < steps; ++i) {
        if (!(wParam == VK_UP ? MoveUp() : MoveDown())) break;
        moved = true;
      }
      if (moved) UpdateView();
      return 0;
    }
    case WM_KEYUP:
      Touched();
      m_nKeyRepeat = 0;
      return 0;
    case WM_LBUTTONUP: {
      Touched();
      const DWORD now = GetTickCount();
      const DWORD since = now - g_lastButtonUp;
      g_lastButtonUp = now;
      if (since > kDoubleTapMin && since < kDoubleTapMax) ShowSelectedOnMap();
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CManeuverListWnd::TapRow(CPoint point) {
  if (Entries() <= 1) return;
  Touched();
  // Below the last whole row (the strip above the buttons) the last row is taken.
  const int32_t row = std::clamp<int32_t>(point.y / m_nRowHeight, 0, m_nRows - 1);
  if (row != m_nCursorRow && m_nTop + row >= 0 && m_nTop + row < Entries()) {
    m_nCursorRow = row;
    UpdateView();
  }
}

void CManeuverListWnd::OnLButtonDown(UINT flags, CPoint point) {
  TapRow(point);
  CWnd::OnLButtonDown(flags, point);
}

void CManeuverListWnd::OnMouseMove(UINT flags, CPoint point) {
  TapRow(point);
  CWnd::OnMouseMove(flags, point);
}

void CManeuverListWnd::OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar) {
  const int32_t n = Entries();
  if (n > 1) {
    bool moved = false;
    switch (code) {
      case SB_LINEUP:
        moved = MoveUp();
        break;
      case SB_LINEDOWN:
        moved = MoveDown();
        break;
      case SB_PAGEUP:
      case SB_PAGEDOWN:
        for (int32_t i = 0; i < m_nRows - 1; ++i) moved = (code == SB_PAGEUP ? MoveUp() : MoveDown()) || moved;
        break;
      case SB_THUMBTRACK: {
        NormalizeSelection();
        const int32_t target = std::clamp(static_cast<int32_t>(static_cast<int>(pos)), 0, n - 1);
        const int32_t distance = target - m_nCurrent;
        for (int32_t i = 0; i < std::abs(distance); ++i) {
          if (!(distance < 0 ? MoveUp() : MoveDown())) break;
          moved = true;
        }
        break;
      }
      default:
        break;
    }
    if (moved) {
      Touched();
      UpdateView();
    }
  }
  CWnd::OnVScroll(code, pos, scrollBar);
}
