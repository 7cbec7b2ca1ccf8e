// The screen protocol: how the window runs a screen on a copy of its context
// and takes the copy back, and the place where each command's screen opens.
//
// The copy gets a route array of its own. Sharing the window's array would let
// a route replaced by the host while the screen is open be freed twice (once by
// the host's call, once by the copy's route search) or read after it was freed.
#include <cstdlib>
#include <cstring>

#include "app/window/navdlg.h"
#include "app/window/screen_run.h"
#include "controls/maneuver_list_wnd.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "navigation/maneuver_list.h"
#include "screens/map/locate_dlg.h"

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
  m_pScreenRun = &run;
  const bool navigate = screen.RunModal(m_pOpenDialog);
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

void NavDlg::CloseOpenScreen() {
  if (!m_pOpenDialog || !::IsWindow(m_pOpenDialog->GetSafeHwnd())) return;
  ScreenRun* run = m_pScreenRun;
  if (run) run->closedByHost = true;
  m_pOpenDialog->SendMessage(WM_CLOSE);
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

// The screens below are built by their own work; each comment says what its
// opener gives it. Until then the command runs only its prelude and tail.

void NavDlg::OpenRouteSummaryScreen() {
  // ShowRouteDlg on a copy, keepScale and centreOnStart like the locate screen;
  // inputs m_remainingLength and m_remainingTime: the window's in car mode (the
  // time divided by 10 for a graph counting tenths), else -1.0 and -1.0.
}

void NavDlg::OpenStreetCityScreen() {
  // StreetCityDlg: RunDestinationScreen(screen, 1).
}

void NavDlg::OpenCityStreetScreen() {
  // CityStreetDlg: RunDestinationScreen(screen, 1).
}

void NavDlg::OpenZipStreetScreen() {
  // ZipStreetDlg: RunDestinationScreen(screen, 1).
}

void NavDlg::OpenStreetZipScreen() {
  // StreetZipDlg: RunDestinationScreen(screen, 1).
}

void NavDlg::OpenIntersectionScreen() {
  // IntersectionDlg: RunDestinationScreen(screen, 1).
}

void NavDlg::OpenMapCursorScreen() {
  // MapCursorDlg: RunDestinationScreen(screen, 1); when m_apiPointPending it is
  // cleared and the screen gets m_apiDescription as its label with the label
  // shown, and the copy's pending destination is located at (m_apiLon,
  // m_apiLat) with the Status rule of BeginScreenRun.
  m_apiPointPending = 0;
}

void NavDlg::OpenPoiScreen() {
  // PoiDlg with m_pPoiDatabase: RunDestinationScreen(screen, 1).
}

void NavDlg::OpenAddressBookScreen() {
  // AddressBookDlg with m_sortByName 1: RunDestinationScreen(screen, 0).
}

void NavDlg::OpenPreviousHistoryScreen() {
  // PreviousHistoryDlg: RunDestinationScreen(screen, 0).
}

void NavDlg::OpenContactsScreen() {
  // ContactsDlg: RunDestinationScreen(screen, 0).
}

void NavDlg::OpenSettingsScreen() {
  // SettingsDlg on the live context, run as m_pOpenDialog; timer 670 runs on.
}

void NavDlg::OpenTrackScreen() {
  // KrSimDlg on the live context with the current map folder and
  // m_timerPeriod; m_timerPeriod is read back after it.
}

void NavDlg::OpenGpsStatusScreen() {
  // RyGpsDlg with m_metric (1 for the metric unit flag 0) and the receiver.
}

bool NavDlg::SwitchMapCommand() {
  // The choose-map screen saves the route, switches, fires OnSwapMap and
  // restarts the timer itself; the command's usual tail follows.
  OpenChooseMapScreen();
  return false;
}
