// The hardware keys: zoom, pan and turn in 2-D and 3-D, Enter for the route
// summary and the manoeuvre list; the switch between the 2-D map and the 3-D
// view, and the turns of the heading-up view.
#include <cmath>

#include "app/window/navdlg.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/sync/sync.h"
#include "platform/ui/message_loop.h"

namespace {

constexpr UINT kLastKeyMessage = 0x108;

double Degrees(double radians) { return radians * 180.0 / M_PI; }

}  // namespace

// Removes every queued message for this window between WM_KEYDOWN and kLastKeyMessage. PM_REMOVE
// does the work, so the loop body is empty.
void NavDlg::FlushKeyMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, m_hWnd, WM_KEYDOWN, kLastKeyMessage, PM_REMOVE)) {
  }
}

// A manual zoom turns auto-zoom off and stamps the time. When auto-zoom is already off, the stamp
// is renewed only if one exists; a zero stamp stays zero.
void NavDlg::ApplyManualZoomRule() {
  if (!m_pAutoDriver) return;
  if (m_pAutoDriver->m_autoZoom) {
    m_manualZoomTick = static_cast<int>(GetTickCount());
    m_pAutoDriver->m_autoZoom = 0;
  } else if (m_manualZoomTick) {
    m_manualZoomTick = static_cast<int>(GetTickCount());
  }
}

void NavDlg::OnKeyDownMessage(UINT key, LPARAM lParam) {
  // While the manoeuvre list is visible it takes every key.
  if (ManeuverListVisible()) {
    SendManeuverListKey(WM_KEYDOWN, key, lParam);
    return;
  }
  if (!m_pMapView || (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN)) return;
  CEKrMapView& view = *m_pMapView;
  const bool car = view.m_carMode != 0;
  CEKr3DView& camera = view.m_view3D;
  // In the 3-D view, left and right always redraw, while up and down redraw only when the camera
  // actually moved.
  if (m_view3D) {
    // The camera turns and moves in both modes.
    bool moved = true;
    if (key == VK_LEFT) camera.TurnViewLeft();
    if (key == VK_RIGHT) camera.TurnViewRight();
    if (key == VK_UP) moved = camera.MoveCameraCloser();
    if (key == VK_DOWN) moved = camera.MoveCameraFarther();
    if (moved) DrawMap(m_pWindowDC, true);
  } else if (car) {
    if (key == VK_LEFT || key == VK_RIGHT) {
      // Outside heading-up, left and right do nothing in this mode.
      if (m_pAutoDriver && m_pAutoDriver->m_headingUp) {
        HeadingState& state = m_pAutoDriver->m_heading;
        // The heading state's turn returns radians, and m_rotation takes degrees.
        view.m_rotation = Degrees(key == VK_LEFT ? state.TurnViewLeft() : state.TurnViewRight());
        DrawMap(m_pWindowDC, true);
      }
    } else {
      ApplyManualZoomRule();
      if (key == VK_UP)
        ZoomInMap(&view, m_hWnd, m_statusLineRect);
      else
        ZoomOutMap(&view, m_hWnd, m_statusLineRect);
    }
  } else {
    // Browse mode pans: the next tick draws the moved map.
    const auto& v = view.m_viewport;
    // Panning moves the viewport centre by m_panStep pixels. With a viewport of 0, 0, 240, 200 and
    // a step of 20, VK_LEFT gives the point 100, 100. Screen y grows downward, so VK_UP subtracts.
    // If ScreenToDeg fails, the centre stays where it was.
    int x = v.x + v.width / 2, y = v.y + v.height / 2;
    if (key == VK_LEFT) x -= m_panStep;
    if (key == VK_RIGHT) x += m_panStep;
    if (key == VK_UP) y -= m_panStep;
    if (key == VK_DOWN) y += m_panStep;
    double longitude = 0.0, latitude = 0.0;
    if (view.ScreenToDeg(x, y, longitude, latitude)) {
      view.m_centreLon = longitude;
      view.m_centreLat = latitude;
    }
  }
  // Key repeats queued while a slow redraw ran are dropped.
  FlushKeyMessages();
}

void NavDlg::OnKeyUpMessage(UINT key, LPARAM lParam) {
  // Key-ups are ignored in the 3-D view and when there is no route.
  if (m_view3D || !m_navContext.m_pRouteItems) return;
  if (ManeuverListVisible()) {
    if (key == VK_RETURN)
      CloseManeuverList();
    else
      SendManeuverListKey(WM_KEYUP, key, lParam);
    return;
  }
  if (key == VK_RETURN) ShowRouteSummaryAndList();
}

void NavDlg::ShowRouteSummaryAndList() {
  HideMenu();
  ReleaseMenuButton();
  // The timer is stopped and m_tickHolds is raised while the summary screen runs. If the window is
  // gone or its start failed afterwards, the timer stays off. Otherwise one tick runs at once
  // before the timer restarts.
  KillTimer(kNavigationTimer);
  ++m_tickHolds;
  OpenRouteSummaryScreen();
  --m_tickHolds;
  if (!::IsWindow(m_hWnd) || m_initFailed) return;
  ShowManeuverList();
  OnTimer(kNavigationTimer);
  SetTimer(kNavigationTimer, m_timerPeriod);
  UpdateWindow();
}

void NavDlg::CloseManeuverList() {
  HideMenu();
  ReleaseMenuButton();
  HideManeuverList();
  HideInputPanel();
  ShowBarButtons(SW_SHOW);
  LayoutMapArea();
  UpdateWindow();
}

void NavDlg::SetView3D(bool set, BYTE value) {
  // With set true the given value is applied, and it is a no-op when unchanged. With set false the
  // current m_view3D is applied again.
  if (set) {
    if (value == m_view3D) return;
    m_view3D = value;
    SetToggleButton(m_view3D);
  }
  if (m_pMapView && m_pAutoDriver && m_pMapView->m_carMode == 1 && m_pAutoDriver->m_headingUp) {
    // The heading goes with the view.
    HeadingState& state = m_pAutoDriver->m_heading;
    CEKr3DView& camera = m_pMapView->m_view3D;
    double east = 0.0, north = 0.0, speed = 0.0, heading = 0.0;
    // The heading moves from the heading state to the camera on entering 3-D, and back on leaving
    // it.
    if (m_view3D) {
      state.Get(east, north, speed, heading);
      camera.SetHeading(east, north, speed, heading);
    } else {
      camera.GetHeading(east, north, speed, heading);
      state.Set(east, north, speed, heading);
      m_pMapView->m_rotation = Degrees(heading);
      // RenderMap is run up to four times, stopping as soon as it returns false.
      for (int pass = 0; pass < 4 && m_pMapView->RenderMap(); ++pass) {
      }
    }
  }
  LayoutStatusRow();
  RefreshScreen();
}
