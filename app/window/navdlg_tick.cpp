// Timer 670: the navigation tick. In browse mode it only continues the
// time-sliced drawing of the map; in car mode it follows the GPS position,
// guides along the route (panel, list, spoken prompts), warns of speeding,
// recalculates after the car has left the route, and announces the arrival.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/module/quen.h"
#include "app/window/command_ids.h"
#include "app/window/guidance_rules.h"
#include "app/window/navdlg.h"
#include "app/window/screen_run.h"
#include "controls/maneuver_list_wnd.h"
#include "controls/std_button.h"
#include "map/map_view.h"
#include "map/projection.h"
#include "navigation/algor.h"
#include "navigation/gps_sensor.h"
#include "navigation/line_geometry.h"
#include "navigation/road_graph.h"
#include "navigation/route_items.h"
#include "navigation/sound_queue.h"
#include "navigation/voice_prompts.h"
#include "platform/ui/cursor.h"
#include "screens/map/locate_dlg.h"

namespace {

constexpr DWORD kMenuOpenMs = 12000;
constexpr DWORD kAutoZoomReturnMs = 6000;
constexpr DWORD kArrivalPauseMs = 2000;
// Off the route this long (slower than 20 m/s, else the longer time) before a
// new route is searched.
constexpr double kFastDrivingSpeed = 20.0;
constexpr DWORD kOffRouteDelayMs = 10000;
constexpr DWORD kOffRouteDelayFastMs = 20000;
constexpr int kOffRouteTicks = 5;

// A whole number of metres or metres per second for the prompts.
int Truncated(double value) {
  if (!(value > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(value < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace

void NavDlg::OnTimer(UINT_PTR id) {
  if (id != kNavigationTimer || m_initFailed || !m_pMapView) return;
  if (m_inTick || m_tickHolds > 0) return;
  // A browse-mode tick with nothing left to draw reads nothing of the map.
  if ((m_pMapView->m_carMode == 1 || !m_pMapView->AtRest()) && CloseMapWhenFilesResized()) return;
  m_inTick = 1;
  if (m_pMapView->m_carMode != 1) {
    if (m_pMapView->RenderMap()) DrawMap(m_pWindowDC, false);
  } else {
    DriveTick(GetTickCount());
  }
  m_inTick = 0;
}

void NavDlg::DriveTick(DWORD now) {
  CloseMenuAfterItsTime(now);
  if (m_manualZoomTick && TicksSince(m_manualZoomTick, now) > kAutoZoomReturnMs) {
    m_manualZoomTick = 0;
    if (m_pAutoDriver) m_pAutoDriver->m_autoZoom = 1;
  }
  m_routeIndex = -1;
  if (GPSSensor* receiver = Receiver()) {
    if (receiver->m_statusChanged || receiver->m_trackMode == 1 || receiver->m_trackMode == 2) {
      receiver->m_statusChanged = 0;
      DrawGpsStatus(m_pWindowDC);
    }
  }

  NavigationContext& c = m_navContext;
  const int itemCount = c.m_pRouteItems ? c.m_routeSummary.count : 0;
  if (m_pAutoDriver && !m_pAutoDriver->m_notReady && m_pAutoDriver->m_pGPSSensor) {
    m_pAutoDriver->UpdatePosition(m_view3D != 0, c.m_pRouteItems, itemCount, m_routeProgress, m_routeIndex,
                                  m_matched, nullptr, nullptr, &m_speed, &m_eastVelocity, &m_northVelocity, &m_fixLon,
                                  &m_fixLat);
  } else {
    // A tracker without receiver follows nothing; the map still draws on.
    m_matched = MatchedPosition{};
    if (!m_view3D) m_pMapView->RenderMap();
  }
  if (m_routeIndex >= itemCount) m_routeIndex = -1;  // never an item past the route
  if (m_routeIndex >= 0) m_routeProgress = m_routeIndex;
  m_onRoad = m_matched.line >= 0 ? 1 : 0;

  if (m_onRoad && IniSettings::GetOverSpeedLimitPrompt()) WarnOfOverSpeed(now);
  if (m_pAutoDriver && m_pAutoDriver->m_headingUp) {
    // The car is drawn in the lower part of the map, as the layout places it.
    m_viewExtraHeight = HeadingUpExtraHeight();
    m_pMapView->m_viewport.height = RectHeight(m_mapRect) + m_viewExtraHeight;
  }

  if (m_onRoad) {
    if (m_routeIndex >= 0) {
      m_offRouteCount = 0;
      m_lastOnRouteLon = m_pMapView->m_centreLon;
      m_lastOnRouteLat = m_pMapView->m_centreLat;
    } else {
      // Every tick on a road off the route counts (the matcher keeps no mark of
      // a held result).
      ++m_offRouteCount;
    }
    if (m_pMapData) {
      CString name;
      m_pMapData->GetRoadNameForLink(m_matched.line, name);
      if (name != m_roadName) {
        m_roadName = name;
        DrawStatusLine(m_pWindowDC);
      }
    }
  }

  m_currentManeuver = -1;
  const bool onRoute = c.m_pRouteItems && m_routeIndex >= 0;
  const bool guided = onRoute && MeasureGuidance();
  // The arrival is decided here, on or off the route, matched or not (a car
  // that never went faster than the matching follows is not matched).
  if (m_arrival.Observe(ObserveTick(guided, now))) {
    ArriveAtDestination();
    return;
  }
  if (!m_onRoad || (onRoute && !guided)) {
    DrawMap(m_pWindowDC, false);
    if (m_panelShown) DrawManeuverPanel(m_pWindowDC);
    return;
  }
  if (onRoute) {
    GuideAlongRoute(now);
  } else if (c.m_pRouteItems && !m_recalculating) {
    LeaveRouteWhenGone(now);
  }
  DrawMap(m_pWindowDC, true);
  if (m_panelShown) DrawManeuverPanel(m_pWindowDC);
}

void NavDlg::CloseMenuAfterItsTime(DWORD now) {
  const CStdButton* menu = m_barButtons[kBarMenu];
  if (!menu || menu->m_nToggleState != 1 || TicksSince(m_menuOpenTick, now) <= kMenuOpenMs) return;
  ReleaseMenuButton();
  ExecuteCommand(kCmdMenu, nullptr);
}

void NavDlg::WarnOfOverSpeed(DWORD now) {
  const int line = m_matched.line;
  if (!m_pRoadGraph || line >= m_pRoadGraph->m_lineCount) return;
  const RoadGraph& graph = *m_pRoadGraph;
  const int limit = LineSpeedLimit(graph.LineLength(line), graph.LineTime(line), graph.TimesInTenths());
  if (OverSpeedWarningDue({m_overSpeedCount, m_overSpeedLine, m_lastOverSpeedTick}, line, limit, m_speed, now))
    QueuePrompt(u"\\yaotsl.wav");
}

int NavDlg::PercentToEndOfRouteLine() {
  CEKrMapView& view = *m_pMapView;
  const MarkedCollections& route = view.m_collections[0];
  const MapPage* page = nullptr;
  int32_t index = 0;
  if (m_routeIndex < route.m_count) {
    page = route.m_pEntryPages[m_routeIndex];
    index = route.m_pIndexes[m_routeIndex];
  } else if (!view.FindPageForLink(m_navContext.m_pRouteItems[m_routeIndex].line, page, index, 1)) {
    return 50;  // the highlight and the route disagree: half the line counts as driven
  }
  int32_t percent = 50;
  view.FindPercentToEndDeg(page, index, view.m_centreLon, view.m_centreLat, percent);
  return percent;
}

bool NavDlg::MeasureGuidance() {
  NavigationContext& c = m_navContext;
  const int maneuver = c.m_pRouteItems[m_routeIndex].streetGroup;
  if (!m_pRoadGraph || maneuver < 0 || maneuver >= m_maneuverList.count) return false;
  const int percent = PercentToEndOfRouteLine();
  m_currentManeuver = maneuver;
  if (m_panelShown && m_pManeuverListCtrl) m_pManeuverListCtrl->SetCurrentManeuver(maneuver);
  const RouteAhead ahead = MeasureRouteAhead(*m_pRoadGraph, c.m_pRouteItems, c.m_routeSummary, m_routeIndex,
                                             maneuver, percent, m_matched.direction);
  m_distToManeuver = ahead.toManeuver;
  m_remainingLength = ahead.length;
  m_remainingTime = ahead.time;
  return true;
}

void NavDlg::GuideAlongRoute(DWORD now) {
  NavigationContext& c = m_navContext;
  const int distance = Truncated(m_distToManeuver);
  if (IsVoicePromptDue(m_currentManeuver, distance, Truncated(m_speed))) {
    if (m_panelShown) DrawManeuverPanel(m_pWindowDC);
    const int lineSpeed =
        GetRouteLineSpeed(*m_pRoadGraph, c.m_pRouteItems, c.m_routeSummary, c.m_pRouteItems[m_routeIndex].line);
    m_routeLock.Lock();
    SayManeuver(&m_maneuverList, m_currentManeuver, distance, m_wavFolder, lineSpeed, m_pMapView->m_miles == 0);
    m_routeLock.Unlock();
  }
  m_lastOnRouteTick = static_cast<int>(now);
}

void NavDlg::LeaveRouteWhenGone(DWORD now) {
  if (!m_offRouteTiming) {
    m_lastOnRouteTick = static_cast<int>(now);
    m_offRouteTiming = 1;
  }
  const double toleranceLat = OffRouteToleranceLat(m_speed);
  const double toleranceLon = OffRouteToleranceLon(toleranceLat, m_pMapData ? m_pMapData->m_cosRefLat : 1.0);
  const bool away = std::fabs(m_pMapView->m_centreLon - m_lastOnRouteLon) > toleranceLon ||
                    std::fabs(m_pMapView->m_centreLat - m_lastOnRouteLat) > toleranceLat;
  const DWORD delay = m_speed < kFastDrivingSpeed ? kOffRouteDelayMs : kOffRouteDelayFastMs;
  if (m_offRouteCount <= kOffRouteTicks || !away || TicksSince(m_lastOnRouteTick, now) <= delay) return;

  KillTimer(kNavigationTimer);
  if (IniSettings::GetRecalculationPrompt()) QueuePrompt(u"\\yhltcr.wav");
  m_recalculating = 1;
  m_offRouteTiming = 0;
  m_routeIndex = -1;
  quen::ui::BeginWaitCursor();
  RecalculateRoute();
  quen::ui::EndWaitCursor();
  m_recalculating = 0;
  SetTimer(kNavigationTimer, m_timerPeriod);
}

void NavDlg::ArriveAtDestination() {
  KillTimer(kNavigationTimer);
  QueuePrompt(u"\\Destination.wav");
  const unsigned route = m_routeGeneration;
  if (m_view3D) {
    Sleep(kArrivalPauseMs);
  } else {
    ShowArrivalScreen();
    // The host may have destroyed the window while the screen was open.
    if (!::IsWindow(m_hWnd) || m_initFailed || !m_pMapView) return;
  }
  // A route the host set while the arrival screen was open is not the one
  // arrived at: it stays.
  if (route == m_routeGeneration) {
    // The host hears of the arrival while the route is still there, its
    // manoeuvres gone; it has ended all the same: no start after a crash,
    // nor a save made during the event (a map switch, the window's end),
    // brings it back.
    m_pMapView->m_collections[0].Clear();
    m_navContext.EmptyManeuverList(m_maneuverList);
    MarkRouteEnded();
  }
  if (m_pComObject) m_pComObject->FireOnYouHaveArrived();
  // What the host did in the event stays: a route it set (stops chained), a
  // map it switched to with that map's own route, the window destroyed.
  if (!::IsWindow(m_hWnd) || m_initFailed || !m_pMapView) return;
  if (route == m_routeGeneration) EndRoute();
  LayoutMapArea();
  if (ManeuverListVisible()) {
    HideManeuverList();
    ShowBarButtons(SW_SHOW);
    UpdateWindow();
  }
  SetTimer(kNavigationTimer, m_timerPeriod);
  UpdateWindow();
}

void NavDlg::ShowArrivalScreen() {
  if (!m_pMapView) return;
  // The locate screen at the reached destination, on a copy of the context.
  ScreenRun run;
  run.keepScale = run.centreOnStart = true;
  LocateDlg screen(nullptr);
  BeginScreenRun(run, screen);
  const LocatedPoint& end = m_navContext.m_routeDestination.Location;
  screen.m_arrivalPoint[0] = end.lineLongitude;
  screen.m_arrivalPoint[1] = end.lineLatitude;
  const uint8_t car = m_pMapView->m_carMode == 1 ? 1 : 0;
  screen.m_roadsOnly = car;
  screen.m_idleClose = car;
  screen.m_arrival = 1;
  m_pMapView->m_centreLon = end.lineLongitude;
  m_pMapView->m_centreLat = end.lineLatitude;
  if (m_navContext.m_pRouteItems && m_navContext.m_routeSummary.count > 0) {
    screen.m_lineNumber = m_navContext.m_pRouteItems[0].line;
    screen.m_lineDirection = m_navContext.m_pRouteItems[0].direction;
  }
  RunScreen(run, screen);
}

void NavDlg::QueuePrompt(const WCHAR* file) {
  const CString name = m_wavFolder + file;
  PlaySoundList(&name, 1);
}
