// The API layer's route, view and settings control. It steers the main window's
// navigation context, map view and settings, which the window makes at its
// start-up; without a window it stops at the window check.
#include <cstdlib>

#include "app/api/api_support.h"
#include "app/api/quen_api.h"
#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "navigation/route_ends.h"
#include "navigation/tracking/auto_driver.h"
#include "platform/ui/message_loop.h"

using quen::api::BoundedText;
using quen::api::kMaxDescriptionText;

void QuenApi::CalculateRouteToPoint(double longitude, double latitude, const CString& description,
                                    LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  CloseChildDialog();
  RouteToPoint(longitude, latitude, description, commandResult);
}

void QuenApi::RouteToPoint(double longitude, double latitude, const CString& description, LONG& commandResult) {
  NavDlg& window = *m_pMainWnd;
  CEKrMapView& view = *window.m_pMapView;
  // Everything is placed in a copy, so that a request that fails leaves the
  // window's route and context as they were.
  NavigationContext copy(window.m_navContext);
  copy.LocatePoint(copy.m_pendingStart, view.m_centreLon, view.m_centreLat, false, false);
  DestinationRecord& destination = copy.m_pendingDestination;
  destination.ClearTexts();
  copy.LocatePoint(destination.Location, longitude, latitude, false, false);
  if (!destination.Location.found) destination.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
  // Only the source names the host's request: the route summary and the
  // previous destinations show the destination by its coordinates.
  destination.Source = CString(u"API:") + BoundedText(description, kMaxDescriptionText);
  if (!copy.m_pendingStart.found) {
    commandResult = kQuenStartNotOnRoad;
    return;
  }
  if (!destination.Location.found) {
    commandResult = kQuenNotFound;
    return;
  }

  // No tick runs on a half-replaced route.
  window.KillTimer(kNavigationTimer);
  RouteSummary summary{};
  RouteSearchError error = 0;
  LocatedPoint start = copy.m_pendingStart;
  RouteItem* items = window.SearchWithMapBuffersReleased([&]() -> RouteItem* {
    try {
      return FindPathBetweenPoints(*window.m_pRoadGraph, start, destination.Location, summary, copy.m_routeType,
                                   &error, &view, window.m_pMapData);
    } catch (...) {
      error = kRouteNoScratchMemory;
      return nullptr;
    }
  });
  if (!items || summary.count < 1) {
    std::free(items);
    // Only a search that found no way is "no route"; anything else (memory,
    // the graph) is the search failing. The old route stays either way.
    commandResult = error == kRouteImpossible ? kQuenNoRouteFound : kQuenFailed;
    window.SetTimer(kNavigationTimer, window.m_timerPeriod);
    return;
  }

  copy.m_routeRequested = 1;
  copy.m_routeStart = start;
  copy.m_routeDestination = destination;
  summary.startPercent = copy.m_routeStart.position.percent;
  summary.destinationPercent = copy.m_routeDestination.Location.position.percent;
  // The old route goes; the copy shared its items and takes the new ones.
  window.InstallRoute(copy, items, summary);
  window.SetNewRoute(&copy, 1);
  window.LayoutMapArea();
  commandResult = kQuenDone;
  // The next map cursor shows the destination.
  window.m_apiLon = longitude;
  window.m_apiLat = latitude;
  window.m_apiDescription = BoundedText(description, kMaxDescriptionText);
  window.m_apiPointPending = 1;
  window.SetTimer(kNavigationTimer, window.m_timerPeriod);
}

void QuenApi::CalculateRouteToAddress(const ApiAddressTexts& address, const CString& description,
                                      LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  CloseChildDialog();
  double longitude = 0.0, latitude = 0.0;
  if (!quen::api::LocateHostAddress(*m_pMainWnd->m_pMapData, address, longitude, latitude)) {
    commandResult = kQuenNotFound;
    return;
  }
  RouteToPoint(longitude, latitude, description, commandResult);
}

void QuenApi::CalculateRouteToStreetIntersection(const CString& description, LONG cityId, LONG street1Id,
                                                 LONG street2Id, LONG& commandResult) {
  double longitude = 0.0, latitude = 0.0;
  GetCoordinatesOfStreetIntersection(cityId, street1Id, street2Id, longitude, latitude, commandResult);
  if (commandResult == kQuenDone) CalculateRouteToPoint(longitude, latitude, description, commandResult);
}

void QuenApi::CancelCurrentRoute() {
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  CloseChildDialog();
  m_pMainWnd->ExecuteCommand(kCmdCancelRoute, nullptr);
}

bool QuenApi::ShowCurrentRoute() {
  LONG result = 0;
  if (!CheckStartedWindow(result) || !m_pMainWnd->m_navContext.m_pRouteItems) return false;
  CloseChildDialog();
  ::SendMessageW(m_pMainWnd->GetSafeHwnd(), WM_COMMAND, kCmdShowRoute, 0);
  return true;
}

void QuenApi::ShowDesiredPosition(double longitude, double latitude, const CString& description,
                                  LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  CloseChildDialog();
  NavDlg& window = *m_pMainWnd;
  // The map's limits belong to it here (NaN is not within them).
  quen::api::MapBounds bounds;
  if (!quen::api::GetMapBounds(*window.m_pMapView, bounds) ||
      !quen::api::WithinMap(bounds, longitude, latitude)) {
    commandResult = kQuenOutsideMap;
    return;
  }
  // Showing a point moves neither the car nor the start: the screen opens
  // centred on the point, and gives the view back to where it was.
  window.m_apiLon = longitude;
  window.m_apiLat = latitude;
  window.m_apiDescription = BoundedText(description, kMaxDescriptionText);
  window.m_apiPointPending = 1;
  window.m_apiPointShown = 1;
  ::SendMessageW(window.GetSafeHwnd(), WM_COMMAND, kCmdMapCursor, 0);
  window.m_apiPointShown = 0;
  commandResult = kQuenDone;
}

void QuenApi::GetViewState(LONG& view3D2D) {
  view3D2D = 0;
  LONG result = 0;
  if (CheckStartedWindow(result, kReadsNoMap)) view3D2D = m_pMainWnd->m_view3D == 1 ? 1 : 0;
}

void QuenApi::SetViewState(LONG view3D2D) {
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  CloseChildDialog();
  // Any value but 1 asks for the 2-D view.
  const bool want3D = view3D2D == 1;
  if (want3D != (m_pMainWnd->m_view3D == 1)) m_pMainWnd->SetView3D(true, want3D ? 1 : 0);
}

void QuenApi::GetQuenloSettings(QUENAPIMAINSETTINGS& settings) {
  settings = QUENAPIMAINSETTINGS{};
  LONG result = 0;
  if (!CheckStartedWindow(result, kReadsNoMap)) return;
  const NavDlg& window = *m_pMainWnd;
  const CEKrMapView& view = *window.m_pMapView;
  settings.CarManual = view.m_carMode == 1 ? 1 : 0;
  settings.DayNight = view.m_dayColours != 0 ? 1 : 0;
  if (window.m_pAutoDriver) {
    settings.AutoZoom = window.m_pAutoDriver->m_autoZoom != 0 ? 1 : 0;
    settings.HeadingUpNorth = window.m_pAutoDriver->m_headingUp != 0 ? 1 : 0;
  }
  // The same meaning as SetQuenloSettings gives them: 1 shortest, 1 miles.
  settings.QuickestShortest = window.m_navContext.m_routeType != 0 ? 1 : 0;
  settings.KilometersMiles = view.m_miles != 0 ? 1 : 0;
  settings.OverSpeedLimitPrompt = IniSettings::GetOverSpeedLimitPrompt() != 0 ? 1 : 0;
  settings.RecalculationPrompt = IniSettings::GetRecalculationPrompt() != 0 ? 1 : 0;
}

bool QuenApi::SetQuenloSettings(const QUENAPIMAINSETTINGS& settings) {
  LONG result = 0;
  if (!CheckStartedWindow(result)) return true;
  CloseChildDialog();
  const ApiSettingsRecord record{settings.CarManual,        settings.DayNight,
                                 settings.AutoZoom,         settings.HeadingUpNorth,
                                 settings.QuickestShortest, settings.KilometersMiles,
                                 settings.OverSpeedLimitPrompt, settings.RecalculationPrompt};
  // Hosts pass true as -1: the switches take anything but 1 as off, the car
  // mode, route type and units keep the value as given.
  const int failedSaves = IniSettings::FailedSaveCount();
  m_pMainWnd->ExecuteCommand(kCmdSettings, &record);
  return IniSettings::FailedSaveCount() == failedSaves;
}
