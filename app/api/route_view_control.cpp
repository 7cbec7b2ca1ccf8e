// The API layer's route, view and settings control. It steers the main window's
// navigation context, map view and settings, which the window makes at its
// start-up; without a window it stops at the window check.
#include "app/api/api_support.h"
#include "app/api/quen_api.h"
#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "map/map_view.h"
#include "navigation/tracking/auto_driver.h"
#include "platform/ui/message_loop.h"

using quen::api::BoundedText;
using quen::api::kMaxDescriptionText;

namespace {

// Every setting of the record is a switch: 0 or 1.
bool SettingsInRange(const QUENAPIMAINSETTINGS& s) {
  for (LONG v : {s.CarManual, s.DayNight, s.AutoZoom, s.HeadingUpNorth, s.QuickestShortest, s.KilometersMiles,
                 s.OverSpeedLimitPrompt, s.RecalculationPrompt}) {
    if (v != 0 && v != 1) return false;
  }
  return true;
}

}  // namespace

void QuenApi::CalculateRouteToPoint(double, double, const CString&, LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  CloseChildDialog();
}

void QuenApi::CalculateRouteToAddress(const ApiAddressTexts&, const CString&, LONG& commandResult) {
  if (!CheckStartedWindow(commandResult)) return;
  CloseChildDialog();
}

void QuenApi::CalculateRouteToStreetIntersection(const CString&, LONG, LONG, LONG, LONG& commandResult) {
  CheckStartedWindow(commandResult);
}

void QuenApi::CancelCurrentRoute() {
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  CloseChildDialog();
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
  window.m_navContext.LocatePoint(window.m_navContext.m_pendingStart, longitude, latitude, true, false);
  window.m_apiLon = longitude;
  window.m_apiLat = latitude;
  window.m_apiDescription = BoundedText(description, kMaxDescriptionText);
  window.m_apiPointPending = 1;
  ::SendMessageW(window.GetSafeHwnd(), WM_COMMAND, kCmdMapCursor, 0);
  commandResult = kQuenDone;
}

void QuenApi::GetViewState(LONG& view3D2D) {
  view3D2D = 0;
  LONG result = 0;
  if (CheckStartedWindow(result)) view3D2D = m_pMainWnd->m_view3D == 1 ? 1 : 0;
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
  if (!CheckStartedWindow(result)) return;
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

void QuenApi::SetQuenloSettings(const QUENAPIMAINSETTINGS& settings) {
  LONG result = 0;
  if (!CheckStartedWindow(result)) return;
  CloseChildDialog();
  // A record with a value outside its switch is refused whole: nothing changes.
  if (!SettingsInRange(settings)) return;
  const ApiSettingsRecord record{settings.CarManual,        settings.DayNight,
                                 settings.AutoZoom,         settings.HeadingUpNorth,
                                 settings.QuickestShortest, settings.KilometersMiles,
                                 settings.OverSpeedLimitPrompt, settings.RecalculationPrompt};
  m_pMainWnd->ExecuteCommand(kCmdSettings, &record);
}
