// The navigation context: binding, view states, placement, the route
// calculation and the map screens' tick.
#include "navigation/context/navigation_context.h"

#include <cstdlib>

#include "foundation/app_services.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "map/nearest_link.h"
#include "navigation/maneuver_list.h"
#include "navigation/road_graph.h"
#include "navigation/route_ends.h"
#include "navigation/tracking/auto_driver.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

NavigationContext::NavigationContext()
    : m_savedViews{},
      m_savedViewCount(0),
      m_routeRequested(0),
      m_routeType(0),
      m_pOwnerWnd(nullptr),
      m_pMainWnd(nullptr),
      m_pMapView(nullptr),
      m_pMapData(nullptr),
      m_pAutoDriver(nullptr),
      m_pRoadGraph(nullptr),
      m_pFilesWatch(nullptr),
      m_pRouteItems(nullptr),
      m_routeSummary{},
      m_routeStart(),
      m_routeDestination(),
      m_pendingStart(),
      m_pendingDestination() {
  m_pendingStart.found = 0;
  m_pendingDestination.Reset();
}

void NavigationContext::Init(CEKrMapView* mapView, CEKrMap* mapData, CEKrAutoDriver* autoDriver,
                             RoadGraph* roadGraph, RouteItem* routeItems, int32_t routeType) {
  if (!mapView || !mapData || !roadGraph) return;
  m_pMapView = mapView;
  m_pMapData = mapData;
  m_pAutoDriver = autoDriver;
  m_pRoadGraph = roadGraph;
  m_pendingStart.found = 0;
  m_routeRequested = 0;
  m_pRouteItems = routeItems;
  m_routeType = routeType;
  m_pendingDestination.Reset();
}

// ---- View states -----------------------------------------------------------------

void NavigationContext::SetMapViewport(int32_t x, int32_t y, int32_t width, int32_t height, int32_t carMode,
                                       double rotation) {
  if (!m_pMapView) return;
  m_pMapView->m_viewport = {x, y, width, height};
  m_pMapView->m_carMode = carMode;
  m_pMapView->m_rotation = rotation;
  const int32_t half = m_pMapView->m_northArrow.length / 2;
  m_pMapView->m_northArrow.centreX = x + half + 1;
  m_pMapView->m_northArrow.centreY = y + half + 1;
}

void NavigationContext::SaveViewState() {
  if (!m_pMapView) return;
  m_savedViews[0] = m_savedViews[1];
  const CEKrMapView& v = *m_pMapView;
  m_savedViews[1] = SavedView{v.m_viewport.x,
                              v.m_viewport.width,
                              v.m_viewport.y,
                              v.m_viewport.height,
                              v.m_northArrow.centreX,
                              v.m_northArrow.centreY,
                              v.m_carMode,
                              v.m_rotation};
  if (m_savedViewCount < 2) ++m_savedViewCount;
}

void NavigationContext::RestoreViewState() {
  if (!m_pMapView || m_savedViewCount == 0) return;
  const SavedView& s = m_savedViews[1];
  CEKrMapView& v = *m_pMapView;
  v.m_viewport = {s.x, s.y, s.width, s.height};
  v.m_northArrow.centreX = s.arrowX;
  v.m_northArrow.centreY = s.arrowY;
  v.m_carMode = s.carMode;
  v.m_rotation = s.rotation;
  // The older state moves up and stays: a further restore gives it again.
  m_savedViews[1] = m_savedViews[0];
}

void NavigationContext::ZoomIn(HWND window, const RECT& area) {
  if (m_pMapView) ZoomInMap(m_pMapView, window, area);
}

void NavigationContext::ZoomOut(HWND window, const RECT& area) {
  if (m_pMapView) ZoomOutMap(m_pMapView, window, area);
}

// ---- Placement -------------------------------------------------------------------

void NavigationContext::LocatePoint(LocatedPoint& point, double longitude, double latitude, bool markView,
                                    bool keepSideCode) {
  point.found = 0;
  if (!m_pMapView || !m_pMapData) return;
  point.longitude = longitude;
  point.latitude = latitude;
  LinePosition& p = point.position;
  point.found = FindNearestLinkNumber(*m_pMapData, longitude, latitude, p.line, p.percent, p.direction,
                                      point.lineLongitude, point.lineLatitude, true)
                    ? 1
                    : 0;
  if (!point.found) return;
  if (!keepSideCode && m_pRoadGraph) p.direction = GetLineTravelDirection(*m_pRoadGraph, p.line);
  if (markView) {
    m_pMapView->m_centreLon = longitude;
    m_pMapView->m_centreLat = latitude;
  }
}

void NavigationContext::PlacePointOnLine(LocatedPoint& point, double& longitude, double& latitude, int32_t line,
                                         int32_t direction, int32_t percent, bool markView, bool requireDirection,
                                         bool noRelocation) {
  point.found = 0;
  if (!m_pMapView || !m_pMapData) return;
  int d = m_pRoadGraph ? GetLineTravelDirection(*m_pRoadGraph, line) : 0;
  if (d == 0) {
    if (requireDirection || noRelocation) return;
    int32_t side = 0;
    double lineLongitude = longitude, lineLatitude = latitude;
    if (!FindNearestLinkNumber(*m_pMapData, longitude, latitude, line, percent, side, lineLongitude, lineLatitude,
                               true))
      return;
    longitude = lineLongitude;
    latitude = lineLatitude;
    d = m_pRoadGraph ? GetLineTravelDirection(*m_pRoadGraph, line) : 0;
  }
  if (requireDirection && d != 2 && d != direction) return;
  point.found = 1;
  point.longitude = point.lineLongitude = longitude;
  point.latitude = point.lineLatitude = latitude;
  point.position = LinePosition{line, requireDirection ? direction : d, percent};
  if (markView) {
    m_pMapView->m_centreLon = longitude;
    m_pMapView->m_centreLat = latitude;
  }
}

// ---- Route -----------------------------------------------------------------------

void NavigationContext::Warn(const WCHAR* text, const WCHAR* caption) const {
  MessageBoxW(m_pOwnerWnd ? m_pOwnerWnd->m_hWnd : nullptr, text, caption, MB_ICONWARNING);
}

void NavigationContext::EmptyManeuverList(ManeuverList& maneuvers) {
  // The list owns the pictures it took from the items: the items forget them.
  for (int k = 0; m_pRouteItems && maneuvers.pictures && k < maneuvers.count; ++k)
    for (int i = 0; i < m_routeSummary.count; ++i)
      if (maneuvers.pictures[k] && m_pRouteItems[i].pJunction == maneuvers.pictures[k])
        m_pRouteItems[i].pJunction = nullptr;
  if (m_pMainWnd) m_pMainWnd->EnterRouteLock();
  FreeManeuverList(m_pRoadGraph, maneuvers);
  if (m_pMainWnd) m_pMainWnd->LeaveRouteLock();
}

void NavigationContext::FreeRouteItems(ManeuverList& maneuvers) {
  EmptyManeuverList(maneuvers);
  // Pictures that no list took over still belong to the items.
  FreeJunctionPictures();
  std::free(m_pRouteItems);
  m_pRouteItems = nullptr;
  m_routeSummary.count = 0;
}

void NavigationContext::FreeJunctionPictures() {
  for (int i = 0; m_pRouteItems && i < m_routeSummary.count; ++i) {
    std::free(m_pRouteItems[i].pJunction);
    m_pRouteItems[i].pJunction = nullptr;
  }
}

void NavigationContext::CalculatePath(ManeuverList& maneuvers) {
  if (!m_pMapView) return;
  if (!m_pendingStart.found) {
    Warn(GetStdMsgParms(u"IDS_UTILS_MSG1"), GetStdMsgParms(u"IDS_COMMONMSG13"));
    return;
  }
  if (!m_pendingDestination.Location.found) {
    Warn(m_pendingDestination.Status, GetStdMsgParms(u"IDS_COMMONMSG13"));
    return;
  }
  m_routeRequested = 1;
  m_routeStart = m_pendingStart;
  m_routeDestination = m_pendingDestination;
  FreeRouteItems(maneuvers);
  m_pMapView->m_collections[0].Clear();

  quen::ui::BeginWaitCursor();
  RouteSearchError error = 0;
  m_pMapView->ReleaseMapBuffers();
  bool failed = false;
  // Any failure raised inside the search ends in one report and no route.
  try {
    if (m_pRoadGraph)
      m_pRouteItems = FindPathBetweenPoints(*m_pRoadGraph, m_routeStart, m_routeDestination.Location,
                                            m_routeSummary, m_routeType, &error, m_pMapView, m_pMapData);
    else
      error = kRouteGraphNotLoaded;
  } catch (...) {
    failed = true;
  }
  if (!m_pRouteItems) m_routeSummary.count = 0;
  if (failed && m_pRouteItems) FreeRouteItems(maneuvers);
  if (failed) Warn(u"Unrecognized error during path calculation!", u"Path calculation procedure:");
  m_pMapView->ReloadMapBuffers(m_pOwnerWnd ? m_pOwnerWnd->m_hWnd : nullptr);
  quen::ui::EndWaitCursor();
  m_pMapView->m_view3D.m_reload = 1;

  if (m_pRouteItems) {
    m_routeSummary.startPercent = m_routeStart.position.percent;
    m_routeSummary.destinationPercent = m_routeDestination.Location.position.percent;
    m_routeStart.position.direction = m_pRouteItems[m_routeSummary.count - 1].direction;
    m_routeDestination.Location.position.direction = m_pRouteItems[0].direction;
    MarkedCollections& route = m_pMapView->m_collections[0];
    m_pMapView->MarkRouteLinks(m_routeSummary.startPercent, m_routeSummary.destinationPercent, m_routeSummary,
                               m_pRouteItems, route);
    route.Show();
    return;
  }
  if (!failed && error <= -1 && error >= -18) {
    if (const WCHAR* text = RouteSearchErrorText(error)) Warn(text, u"Warning:");
  }
}

// ---- Tick ------------------------------------------------------------------------

bool NavigationContext::MapFilesResized() const {
  const bool shared = m_pMapView && m_pMapData && m_pMapData->SharesFilesWith(*m_pMapView);
  return (m_pMapView && m_pMapView->FilesResized()) || (m_pMapData && !shared && m_pMapData->FilesResized()) ||
         (m_pRoadGraph && m_pRoadGraph->FileResized());
}

bool NavigationContext::MapFilesDamaged() const {
  return m_pFilesWatch ? m_pFilesWatch->MapFilesDamaged() : MapFilesResized();
}

bool NavigationContext::OnMapTimer() {
  if (!m_pMapView) return false;
  if (!m_pAutoDriver || m_savedViewCount == 0 || m_savedViews[1].carMode != 1) return m_pMapView->RenderMap();
  double longitude = m_pendingStart.longitude, latitude = m_pendingStart.latitude;
  int32_t index = -1;
  MatchedPosition matched;
  const bool repaint = m_pAutoDriver->UpdatePosition(false, m_pRouteItems, m_pRouteItems ? m_routeSummary.count : 0,
                                                     -1, index, matched, &longitude, &latitude);
  if (longitude == m_pendingStart.longitude && latitude == m_pendingStart.latitude) return repaint;

  POINT before{}, after{};
  const bool beforeKnown = m_pMapView->DegToScreen(m_pendingStart.longitude, m_pendingStart.latitude, before);
  const bool afterKnown = m_pMapView->DegToScreen(longitude, latitude, after);
  LocatePoint(m_pendingStart, longitude, latitude, false, false);
  if (matched.line == m_pendingStart.position.line) m_pendingStart.position.direction = matched.direction;
  if (repaint) return true;
  const auto& v = m_pMapView->m_viewport;
  auto inside = [&](bool known, const POINT& p) {
    return known && v.x <= p.x && p.x <= v.x + v.width && v.y <= p.y && p.y <= v.y + v.height;
  };
  return inside(beforeKnown, before) || inside(afterKnown, after);
}
