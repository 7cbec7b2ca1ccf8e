// The main window's message switch: the GPS port data, closing, keys, commands,
// the timer, taps on the map and the manoeuvre list control's notices.
#include "app/module/module_state.h"
#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "map/map_view.h"
#include "platform/sync/sync.h"
#include "platform/ui/message_loop.h"

LRESULT NavDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Events reach this window's object, and a release or destruction asked for
  // from a handler waits until this message is done.
  quen::app::ModuleStateScope state(m_pComObject);
  if (m_pComObject && message == m_pComObject->PortDataMessage()) {
    m_pComObject->DeliverComPortData();
    return 0;
  }
  if (message == WM_CLOSE) {
    OnCloseWindow();
    return 0;
  }
  if (message == WM_DESTROY) ShutDown();  // also when the window went without DestroyWindow
  // Paints, keys, taps and commands read the map: not once its files changed.
  // The tick looks only when it will read it (OnTimer).
  if (message != WM_TIMER) CloseMapWhenFilesResized();
  if (m_initFailed) {
    // The tick waits for a started window.
    if (message == WM_TIMER) return CDialog::DefWindowProc(message, wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
  }
  switch (message) {
    case WM_SETFOCUS:
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      OnKeyDownMessage(static_cast<UINT>(wParam), lParam);
      return 0;
    case WM_KEYUP:
      OnKeyUpMessage(static_cast<UINT>(wParam), lParam);
      return 0;
    case WM_COMMAND:
      ExecuteCommand(LOWORD(wParam), nullptr);
      return CDialog::DefWindowProc(message, wParam, lParam);
    case WM_TIMER:
      OnTimer(wParam);
      return CDialog::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
      OnMapTap(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return CDialog::DefWindowProc(message, wParam, lParam);
    case kManeuverListNotify:
      OnManeuverListNotice(wParam, lParam);
      return CDialog::DefWindowProc(message, wParam, lParam);
    default:
      return CDialog::WindowProc(message, wParam, lParam);
  }
}

void NavDlg::OnMapTap(CPoint point) {
  HideMenu();
  ReleaseMenuButton();
  if (m_pMapView && m_pMapView->m_carMode != 1 && !m_view3D) {
    const DWORD now = GetTickCount();
    const DWORD since = now - m_lastTapTick;
    m_lastTapTick = now;
    double longitude = 0.0, latitude = 0.0;
    if (since > kDoubleTapMin && since < kDoubleTapMax && m_pMapView->m_active &&
        m_pMapView->ScreenToDeg(point.x, point.y, longitude, latitude)) {
      m_pMapView->m_centreLon = longitude;
      m_pMapView->m_centreLat = latitude;
    }
  }
  UpdateWindow();
}

void NavDlg::OnManeuverListNotice(WPARAM wParam, LPARAM lParam) {
  if (wParam == 0 && lParam == 0) {
    // The list's HOME button hid it: the map and the bar come back.
    LayoutMapArea();
    ShowBarButtons(SW_SHOW);
    UpdateWindow();
  }
  // The list's SHOW or a double tap: the selected manoeuvre on its own map.
  if (wParam == 1 && lParam == 1) OpenManeuverMapScreen();
}
