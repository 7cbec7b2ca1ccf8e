// The manoeuvre list's keys, taps, double taps and scroll bar.
#include <algorithm>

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
      if ((wParam == VK_UP || wParam == VK_DOWN) && Rows().Step(wParam == VK_UP, steps)) UpdateView();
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
  // The strip between the last whole row and the buttons takes the last row.
  if (Rows().PickRow(point.y, m_nRowHeight)) UpdateView();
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
    // Thumb positions are row indexes.
    const bool moved = code == SB_THUMBTRACK
                           ? Rows().MoveToIndex(std::clamp(static_cast<int32_t>(static_cast<int>(pos)), 0, n - 1))
                           : Rows().ScrollRequest(code);
    if (moved) {
      Touched();
      UpdateView();
    }
  }
  CWnd::OnVScroll(code, pos, scrollBar);
}
