// The route of the window: taking a route over as a whole, clearing it, the
// recalculation after the car left it, and the saved route "\Path.DAT" that
// carries it from one session to the next.
#include <cstdlib>

#include "app/window/navdlg.h"
#include "app/window/saved_route.h"
#include "foundation/destination_lists.h"
#include "foundation/error_report.h"
#include "foundation/heap.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "navigation/maneuver_list.h"
#include "navigation/maneuvers.h"
#include "navigation/road_graph.h"
#include "navigation/route_ends.h"
#include "navigation/route_items.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"

namespace {

// How far ahead of the car a recalculation looks for the old route to rejoin.
constexpr int kRejoinBackOff = 40000;

// Empty without a map folder (the settings name none): no file then, rather
// than one in the device's root.
CString SavedRoutePath() {
  CString folder;
  IniSettings::GetCurrentMapFolder(folder);
  return folder.IsEmpty() ? folder : folder + kSavedRouteFileName;
}

}  // namespace

void NavDlg::ResetGuidance() {
  m_lastDrawnManeuver = m_currentManeuver = -1;
  m_distToManeuver = m_lastDrawnDistance = m_remainingLength = m_remainingTime = -1.0;
}

void NavDlg::StartRouteProgress() {
  m_routeProgress = -1;
  m_arrival.StartRoute(MeasureRouteEnd());
}

void NavDlg::SetNewRoute(NavigationContext* copy, int addToHistory) {
  if (m_pMapView) m_pMapView->m_view3D.m_reload = 1;
  m_routeIndex = -1;
  if (copy) {
    if (!copy->m_routeRequested) return;
    // The copy was a screen's: the window stays the owner of its own context.
    CWnd* owner = m_navContext.m_pOwnerWnd;
    quen::AppServices* mainWindow = m_navContext.m_pMainWnd;
    m_navContext = *copy;
    m_navContext.m_pOwnerWnd = owner;
    m_navContext.m_pMainWnd = mainWindow;
    m_navContext.m_routeRequested = 0;
    if (addToHistory && m_navContext.m_pRouteItems && !AddToPreviousHistory(m_navContext.m_routeDestination))
      ReportHistoryNotSaved();
  }
  ++m_routeGeneration;
  m_routeEnded = false;
  StartRouteProgress();
  ResetGuidance();
  m_panelShown = 0;
  RebuildManeuverList();
  ResetManeuverListSelection();
  if (m_navContext.m_pRouteItems) SaveLastPathForMap();
  CompactHeapMemory();
}

void NavDlg::RebuildManeuverList() {
  NavigationContext& c = m_navContext;
  // The old list goes first, under the lock, with the pictures it took.
  c.EmptyManeuverList(m_maneuverList);
  // A route of one line (a destination on the road the route starts on) has
  // its list too: start and destination, so that the driver sees the route.
  if (!c.m_pRouteItems || c.m_routeSummary.count < 1 || !m_pRoadGraph) return;
  ManeuverList built;
  BuildManeuverList(*m_pRoadGraph, built, c.m_pRouteItems, c.m_routeSummary, m_pMapView, m_pMapData);
  m_routeLock.Lock();
  m_maneuverList = built;
  m_routeLock.Unlock();
  if (m_maneuverList.count >= 1 && m_pMapView && m_pMapView->m_carMode == 1) m_panelShown = 1;
}

void NavDlg::ClearRoute() {
  if (m_pMapView) m_pMapView->m_collections[0].Clear();
  m_navContext.FreeRouteItems(m_maneuverList);
  SetNewRoute(nullptr, 1);
}

void NavDlg::MarkRouteEnded() {
  m_routeEnded = true;
  SaveLastPathForMap();  // an ended route is saved as none
}

void NavDlg::EndRoute() {
  MarkRouteEnded();
  ClearRoute();
}

void NavDlg::RecalculateRoute() {
  NavigationContext& c = m_navContext;
  if (!m_pMapView || !m_pRoadGraph || !c.m_pRouteItems) return;
  CEKrMapView& view = *m_pMapView;
  RoadGraph& graph = *m_pRoadGraph;

  // From where the car is, in the sense it drives.
  LocatedPoint& start = c.m_pendingStart;
  c.LocatePoint(start, view.m_centreLon, view.m_centreLat, false, false);
  if (m_matched.line >= 0) {
    start.position.direction = m_matched.direction;
    if (m_matched.line != start.position.line) {
      start.position.line = m_matched.line;
      start.position.percent = 50;
    }
  }
  LocatedPoint& destination = c.m_routeDestination.Location;
  destination.position.direction = GetLineTravelDirection(graph, destination.position.line);

  RouteSummary summary{};
  RouteSearchError error = 0;
  RouteItem* items = nullptr;
  int32_t nearest = -1;
  if (view.FindNearestMarkedLink(view.m_centreLon, view.m_centreLat, view.m_collections[0], nearest) &&
      nearest >= 0) {
    items = SearchWithMapBuffersReleased([&] {
      m_statusText = GetStdMsgParms(u"IDS_NAVDLG_MSG5");
      return RejoinPath(graph, start.position, summary, c.m_pRouteItems, c.m_routeSummary, nearest, kRejoinBackOff,
                        c.m_routeType, &error, &view, m_pMapData);
    });
  }
  if (!items) {
    // The search of the graph's own format (the packed one for format 13).
    error = 0;
    summary = RouteSummary{};
    items = SearchWithMapBuffersReleased([&] {
      return FindPathBetweenPoints(graph, start, destination, summary, c.m_routeType, &error, &view, m_pMapData,
                                   m_matched.line >= 0);
    });
  }
  if (!items || summary.count < 1) {
    std::free(items);
    return;  // the old route stays
  }
  summary.startPercent = start.position.percent;
  summary.destinationPercent = destination.position.percent;

  MarkedCollections& route = view.m_collections[0];
  if (route.m_count > 0 && route.m_visible) route.m_changed = 1;
  route.m_visible = 0;
  InstallRoute(c, items, summary);
  SetNewRoute(nullptr, 1);
  LayoutMapArea();
}

RouteItem* NavDlg::SearchWithMapBuffersReleased(const std::function<RouteItem*()>& search) {
  m_pMapView->ReleaseMapBuffers();
  RouteItem* items = search();
  m_pMapView->ReloadMapBuffers(m_hWnd);
  return items;
}

void NavDlg::InstallRoute(NavigationContext& target, RouteItem* items, const RouteSummary& summary) {
  MarkedCollections& route = m_pMapView->m_collections[0];
  m_navContext.FreeRouteItems(m_maneuverList);
  route.Clear();
  ResetManeuverListSelection();
  target.m_pRouteItems = items;
  target.m_routeSummary = summary;
  m_pMapView->MarkRouteLinks(summary.startPercent, summary.destinationPercent, summary, items, route);
  route.Show();
}

// --- The saved route ---------------------------------------------------------------

bool NavDlg::RouteAsSaved(SavedRoute& route) const {
  const NavigationContext& c = m_navContext;
  if (m_routeEnded || !c.m_pRouteItems || c.m_routeSummary.count < 1 || !m_pMapView) return false;
  route.centreLongitude = m_pMapView->m_centreLon;
  route.centreLatitude = m_pMapView->m_centreLat;
  route.summary = c.m_routeSummary;
  route.lines.clear();
  route.lines.reserve(static_cast<size_t>(c.m_routeSummary.count));
  for (int i = 0; i < c.m_routeSummary.count; ++i)
    route.lines.push_back(SavedRouteLine{c.m_pRouteItems[i].line, c.m_pRouteItems[i].direction});
  route.pendingStart = c.m_pendingStart;
  route.routeStart = c.m_routeStart;
  route.pendingDestination = c.m_pendingDestination;
  route.routeDestination = c.m_routeDestination;
  return true;
}

void NavDlg::SaveLastPathForMap() {
  const CString& path = m_savedRoutePath;
  if (path.IsEmpty()) return;
  SavedRoute route;
  if (!RouteAsSaved(route)) {
    DeleteFileW(path);  // no route: the next start has none either
    return;
  }
  // The file is replaced whole or not at all: a write that fails leaves it as it was.
  if (!WriteSavedRoute(path, route)) ReportFileNotSaved(u"Path data are not saved...", u"SaveLastPathForMap Error:");
}

void NavDlg::RestoreLastPathForMap() {
  // This map's file is the window's to write back from now on, found or not.
  m_savedRoutePath = SavedRoutePath();
  const CString& path = m_savedRoutePath;
  if (path.IsEmpty()) return;
  SavedRoute saved;
  // The file stays where it is until a save replaces it: a close or a switch
  // that cannot write leaves the route for the next start.
  if (ReadSavedRoute(path, saved) != SavedRouteFile::kRead || !m_pMapView || !m_pRoadGraph ||
      !SavedRouteFitsMap(saved, *m_pMapView, *m_pRoadGraph)) {
    // Refused silently: a box here would wait for a user inside the host's call.
    return;
  }
  InstallSavedRoute(saved);
}

void NavDlg::InstallSavedRoute(const SavedRoute& saved) {
  if (!m_pMapView || !m_pRoadGraph) return;
  const int n = static_cast<int>(saved.lines.size());
  auto* items = static_cast<RouteItem*>(std::calloc(static_cast<size_t>(n), sizeof(RouteItem)));
  if (!items) return;
  for (int i = 0; i < n; ++i) {
    items[i].line = saved.lines[static_cast<size_t>(i)].line;
    items[i].direction = saved.lines[static_cast<size_t>(i)].direction;
  }

  NavigationContext& c = m_navContext;
  c.FreeRouteItems(m_maneuverList);
  c.m_pRouteItems = items;
  c.m_routeSummary = saved.summary;
  c.m_routeSummary.count = n;
  c.m_pendingStart = saved.pendingStart;
  c.m_routeStart = saved.routeStart;
  c.m_pendingDestination = saved.pendingDestination;
  c.m_routeDestination = saved.routeDestination;
  c.m_routeRequested = 0;
  m_routeEnded = false;
  StartRouteProgress();
  m_panelShown = 0;

  if (n > 1) {
    // A list from badly defined manoeuvres would guide wrongly: the route is
    // kept without one.
    if (DefineManeuvers(*m_pRoadGraph, items, c.m_routeSummary, m_pMapView, m_pMapData, 0) != 0) {
      ReportApplicationError(kErrorManeuverRebuild, u"Fatal problem during Maneuver List rebuild!",
                             u"RestoreLastPathForMap Error:", true);
      c.FreeJunctionPictures();
    } else {
      RebuildManeuverList();
    }
  } else {
    RebuildManeuverList();  // one line: no manoeuvres to define
  }

  MarkedCollections& route = m_pMapView->m_collections[0];
  m_pMapView->MarkRouteLinks(c.m_routeStart.position.percent, c.m_routeDestination.Location.position.percent,
                             c.m_routeSummary, items, route);
  route.Show();
  m_pMapView->m_view3D.m_reload = 1;
  m_pMapView->m_centreLon = saved.centreLongitude;
  m_pMapView->m_centreLat = saved.centreLatitude;
}
