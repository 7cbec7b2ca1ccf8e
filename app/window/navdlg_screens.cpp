// The screen protocol: how the window runs a screen on a copy of its context
// and takes the copy back, and the place where each command's screen opens.
//
// The copy gets a route array of its own. Sharing the window's array would let
// a route replaced by the host while the screen is open be freed twice (once by
// the host's call, once by the copy's route search) or read after it was freed.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/window/navdlg.h"
#include "app/window/screen_run.h"
#include "controls/maneuver_list_wnd.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "navigation/maneuver_list.h"
#include "navigation/road_graph.h"
#include "platform/ui/messagebox.h"
#include "screens/address/address_screens.h"
#include "screens/address/intersection_dlg.h"
#include "screens/book/address_book_dlg.h"
#include "screens/contacts/contacts_dlg.h"
#include "screens/gps/gps_status_dlg.h"
#include "screens/gps/track_dlg.h"
#include "screens/map/locate_dlg.h"
#include "screens/map/map_cursor_dlg.h"
#include "screens/poi/poi_dlg.h"
#include "screens/route/maneuver_map_dlg.h"
#include "screens/route/previous_history_dlg.h"
#include "screens/route/show_route_dlg.h"
#include "screens/settings/settings_dlg.h"

namespace {

// A copy of the route items without the junction pictures, which stay with
// the window's items and manoeuvre list.
RouteItem* DuplicateRouteItems(const NavigationContext& c) {
  if (!c.m_pRouteItems || c.m_routeSummary.count < 1) return nullptr;
  const size_t n = static_cast<size_t>(c.m_routeSummary.count);
  auto* items = static_cast<RouteItem*>(std::malloc(n * sizeof(RouteItem)));
  if (!items) return nullptr;
  std::memcpy(items, c.m_pRouteItems, n * sizeof(RouteItem));
  for (size_t i = 0; i < n; ++i) items[i].pJunction = nullptr;
  return items;
}

}  // namespace

ScreenRun::~ScreenRun() {
  // Whatever the copy still holds is its own (the window took nothing, or it
  // took the array and the copy forgot it).
  copy.FreeJunctionPictures();
  std::free(copy.m_pRouteItems);
}

void NavDlg::BeginScreenRun(ScreenRun& run, ScreenFrame& screen) {
  if (run.keepScale && m_pMapView) run.scale = m_pMapView->m_scale;
  run.copy = m_navContext;
  run.copy.m_pRouteItems = DuplicateRouteItems(m_navContext);
  if (!run.copy.m_pRouteItems) run.copy.m_routeSummary.count = 0;
  screen.m_pContext = &run.copy;
  NavigationContext& c = run.copy;
  c.SaveViewState();
  if (m_pMapView) {
    c.LocatePoint(c.m_pendingStart, m_pMapView->m_centreLon, m_pMapView->m_centreLat, false, false);
    c.LocatePoint(c.m_pendingDestination.Location, m_pMapView->m_centreLon, m_pMapView->m_centreLat, false, false);
  }
  if (!c.m_pendingDestination.Location.found) c.m_pendingDestination.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
}

bool NavDlg::RunScreen(ScreenRun& run, ScreenFrame& screen) {
  ScreenRun* outer = m_pScreenRun;
  // The settings screen runs with the navigation timer on, so the arrival's
  // screen may open over it: the settings screen is the open one again after.
  CDialog* outerScreen = m_pOpenDialog;
  m_pScreenRun = &run;
  run.screen = &screen;
  run.outer = outer;
  const bool navigate = screen.RunModal(m_pOpenDialog);
  run.screen = nullptr;
  // A screen that went because the map's files changed leaves nothing to take.
  CloseMapWhenFilesResized();
  m_pOpenDialog = outerScreen;
  m_pScreenRun = outer;
  GiveViewBack(run);
  return navigate && !run.closedByHost;
}

void NavDlg::GiveViewBack(ScreenRun& run) {
  if (run.viewGivenBack) return;
  run.viewGivenBack = true;
  // Closed after the window lost its map (a failed reload): nothing to give back.
  if (!m_pMapView || m_pMapView != run.copy.m_pMapView) return;
  NavigationContext& c = run.copy;
  c.RestoreViewState();
  const bool centreOnStart = run.centreOnStart || m_pMapView->m_carMode == 1;
  const LocatedPoint& centre = centreOnStart ? c.m_pendingStart : c.m_pendingDestination.Location;
  m_pMapView->m_centreLon = centre.longitude;
  m_pMapView->m_centreLat = centre.latitude;
  if (run.keepScale) m_pMapView->m_scale = run.scale;
}

std::vector<CDialog*> NavDlg::ScreenChain(CDialog* screen) {
  std::vector<CDialog*> chain;
  while (screen) {
    chain.push_back(screen);
    auto* frame = dynamic_cast<ScreenFrame*>(screen);
    screen = frame ? frame->m_pChildScreen : nullptr;
  }
  return chain;
}

void NavDlg::CloseOpenScreen() {
  // A question still up would outlive its screen and act on its answer
  // afterwards (a map or an entry deleted by a Yes given after the host's
  // call): the boxes go first, answered as closing them answers.
  std::vector<CDialog*> screens;
  if (m_pOpenDialog && ::IsWindow(m_pOpenDialog->GetSafeHwnd())) screens = ScreenChain(m_pOpenDialog);
  if (m_hWnd) quen::ui::CloseMessageBoxesOver(m_hWnd);
  for (CDialog* screen : screens)
    if (screen->m_hWnd) quen::ui::CloseMessageBoxesOver(screen->m_hWnd);
  if (screens.empty()) return;
  ScreenRun* run = m_pScreenRun;
  if (run) run->closedByHost = true;
  m_pOpenDialog->SendMessage(WM_CLOSE);
  // Their loops end as soon as they have control again, before anything else
  // of the queue runs (the posted cancel of WM_CLOSE comes after the calls
  // other threads have waiting).
  for (CDialog* screen : screens)
    if (screen->m_hWnd && screen->ContinueModal()) screen->EndDialog(IDCANCEL);
  if (run) GiveViewBack(*run);
}

void NavDlg::TakeRouteFromCopy(ScreenRun& run, int addToHistory) {
  NavigationContext& c = run.copy;
  m_panelShown = 0;
  HideManeuverList();
  // The search runs on the copy alone: the window's route and manoeuvre list
  // stay until a new route is there to replace them.
  ManeuverList none{};
  c.CalculatePath(none);
  if (c.m_routeRequested && c.m_pRouteItems) {
    m_navContext.FreeRouteItems(m_maneuverList);
    SetNewRoute(&c, addToHistory);
    c.m_pRouteItems = nullptr;  // the window's now
    return;
  }
  if (c.m_routeRequested && m_pMapView && m_navContext.m_pRouteItems) {
    // The failed search took the old route's highlight off the map.
    MarkedCollections& route = m_pMapView->m_collections[0];
    const NavigationContext& w = m_navContext;
    m_pMapView->MarkRouteLinks(w.m_routeSummary.startPercent, w.m_routeSummary.destinationPercent,
                               w.m_routeSummary, w.m_pRouteItems, route);
    route.m_changed = 1;
    route.m_visible = 1;
  }
  c.m_routeRequested = 0;
  SetNewRoute(&c, addToHistory);
}

bool NavDlg::RunDestinationScreen(ScreenFrame& screen, int addToHistory) {
  ScreenRun run;
  BeginScreenRun(run, screen);
  return FinishDestinationScreen(run, screen, addToHistory);
}

bool NavDlg::FinishDestinationScreen(ScreenRun& run, ScreenFrame& screen, int addToHistory) {
  const bool navigate = RunScreen(run, screen);
  // A window destroyed or reloading meanwhile keeps what it has.
  if (!::IsWindow(m_hWnd) || m_initFailed || run.closedByHost) return navigate;
  if (navigate) {
    TakeRouteFromCopy(run, addToHistory);
  } else {
    SetNewRoute(&run.copy, addToHistory);
  }
  return navigate;
}

// ---- The screens of the commands ----------------------------------------------------------

void NavDlg::OpenLocateScreen() {
  if (!m_pMapView) return;
  ScreenRun run;
  run.keepScale = run.centreOnStart = true;
  LocateDlg screen(this);
  BeginScreenRun(run, screen);
  if (m_onRoad) {
    screen.m_lineNumber = m_matched.line;
    screen.m_lineDirection = m_matched.direction;
  }
  const uint8_t car = m_pMapView->m_carMode == 1 ? 1 : 0;
  screen.m_roadsOnly = car;
  screen.m_idleClose = car;
  RunScreen(run, screen);
}

void NavDlg::OpenRouteSummaryScreen() {
  if (!m_pMapView) return;
  ScreenRun run;
  run.keepScale = run.centreOnStart = true;
  ShowRouteDlg screen(this);
  BeginScreenRun(run, screen);
  // What the guidance measured is only the car's while it drives.
  if (m_pMapView->m_carMode == 1) {
    const bool tenths = m_pRoadGraph && m_pRoadGraph->TimesInTenths();
    screen.m_remainingLength = m_remainingLength;
    screen.m_remainingTime = tenths && m_remainingTime > 0.0 ? m_remainingTime / 10.0 : m_remainingTime;
  }
  RunScreen(run, screen);
}

void NavDlg::OpenManeuverMapScreen() {
  CManeuverListWnd* list = m_pManeuverListCtrl;
  if (!m_pMapView || !list || m_pOpenDialog || m_initFailed) return;
  const bool timerKilled = KillTimer(kNavigationTimer);
  ++m_tickHolds;
  {
    ScreenRun run;
    run.keepScale = run.centreOnStart = true;
    ManeuverMapDlg screen;
    BeginScreenRun(run, screen);
    // Without a point after the manoeuvre the map keeps its rotation.
    const bool next = list->m_dPointBLon != kManeuverPointNone && list->m_dPointBLat != kManeuverPointNone;
    const RECT& p = list->m_rcPictogram;
    screen.SetManeuver(list->RenderRows(), list->m_rcSelectedRow, list->m_dPointALon, list->m_dPointALat,
                       next ? list->m_dPointBLon : list->m_dPointALon, next ? list->m_dPointBLat : list->m_dPointALat,
                       p.left, p.top, p.bottom - p.top, p.right - p.left);
    screen.m_idleClose = m_pMapView->m_carMode == 1 ? 1 : 0;
    RunScreen(run, screen);
  }
  --m_tickHolds;
  if (!::IsWindow(m_hWnd) || m_initFailed) return;
  if (timerKilled) {
    OnTimer(kNavigationTimer);
    SetTimer(kNavigationTimer, m_timerPeriod);
  }
}

void NavDlg::OpenStreetCityScreen() {
  StreetCityDlg screen(this);
  RunDestinationScreen(screen, 1);
}

void NavDlg::OpenCityStreetScreen() {
  CityStreetDlg screen(this);
  RunDestinationScreen(screen, 1);
}

void NavDlg::OpenZipStreetScreen() {
  ZipStreetDlg screen(this);
  RunDestinationScreen(screen, 1);
}

void NavDlg::OpenStreetZipScreen() {
  StreetZipDlg screen(this);
  RunDestinationScreen(screen, 1);
}

void NavDlg::OpenIntersectionScreen() {
  IntersectionDlg screen(this);
  RunDestinationScreen(screen, 1);
}

void NavDlg::OpenMapCursorScreen() {
  ScreenRun run;
  MapCursorDlg screen(this);
  // The copy's start is the view's centre, the car's place in car mode, which
  // the view gets back when the screen closes.
  BeginScreenRun(run, screen);
  // The host's point is shown once: the next opening starts at the map centre.
  if (m_apiPointPending) {
    m_apiPointPending = 0;
    screen.m_labelText = m_apiDescription;
    screen.m_labelShown = true;
    DestinationRecord& pending = run.copy.m_pendingDestination;
    run.copy.LocatePoint(pending.Location, m_apiLon, m_apiLat, m_apiPointShown != 0, false);
    if (!pending.Location.found) pending.Status = GetStdMsgParms(u"IDS_UTILS_MSG4");
  }
  m_apiPointShown = 0;
  FinishDestinationScreen(run, screen, 1);
}

void NavDlg::OpenPoiScreen() {
  PoiDlg screen(this);
  screen.m_pPoiDatabase = m_pPoiDatabase;
  RunDestinationScreen(screen, 1);
}

void NavDlg::OpenAddressBookScreen() {
  AddressBookDlg screen(this);
  screen.m_sortByName = 1;
  RunDestinationScreen(screen, 0);
}

void NavDlg::OpenPreviousHistoryScreen() {
  PreviousHistoryDlg screen(this);
  RunDestinationScreen(screen, 0);
}

void NavDlg::OpenContactsScreen() {
  ContactsDlg screen(this);
  RunDestinationScreen(screen, 0);
}

// The screens below work on the live context or none: no copy, no view given back.

bool NavDlg::OpenSettingsScreen() {
  SettingsDlg screen(this);
  screen.m_pContext = &m_navContext;
  screen.RunModal(m_pOpenDialog);
  return screen.m_applied;
}

void NavDlg::OpenTrackScreen() {
  KrSimDlg screen(this);
  screen.m_pContext = &m_navContext;
  IniSettings::GetCurrentMapFolder(screen.m_mapFolder);
  screen.m_navigationPeriod = m_timerPeriod;
  screen.RunModal(m_pOpenDialog);
  // A playback's speed is the navigation timer's period from now on.
  if (screen.m_navigationPeriod > 0) m_timerPeriod = screen.m_navigationPeriod;
}

void NavDlg::OpenGpsStatusScreen() {
  RyGpsDlg screen(this);
  screen.m_pGps = Receiver();
  screen.m_metric = m_pMapView && m_pMapView->m_miles == 0 ? 1 : 0;
  screen.RunModal(m_pOpenDialog);
}

bool NavDlg::SwitchMapCommand() {
  // The choose-map screen saves the route, switches, fires OnSwapMap and
  // restarts the timer itself; the command's usual tail follows.
  OpenChooseMapScreen();
  return false;
}
