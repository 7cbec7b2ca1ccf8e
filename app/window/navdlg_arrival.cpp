// What the arrival reads of the window: the route's end, set with each route,
// and each tick's fix and match.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/window/navdlg.h"
#include "map/projection.h"
#include "navigation/algor.h"
#include "navigation/gps_sensor.h"
#include "navigation/line_geometry.h"
#include "navigation/road_graph.h"

RouteEnd NavDlg::MeasureRouteEnd() const {
  const NavigationContext& c = m_navContext;
  RouteEnd end;
  end.route = c.m_pRouteItems && c.m_routeSummary.count >= 1 && m_pRoadGraph && m_pMapData;
  if (!end.route) return end;
  end.startToDestination = StartToDestination(*m_pRoadGraph, c.m_pRouteItems, c.m_routeSummary);
  end.length = std::max(0, c.m_routeSummary.length);
  const LocatedPoint& destination = c.m_routeDestination.Location;
  if (!destination.found) return end;
  const double lon0 = destination.lineLongitude, lat0 = destination.lineLatitude;
  end.longitude = lon0;
  end.latitude = lat0;
  const double lonMetres = std::cos(lat0 * quen::kRadiansPerDegree) / quen::kDegreesPerMetre;
  // Each item's line in its travel direction, on the plane around the destination.
  auto travelled = [&](const RouteItem& item) {
    std::vector<PlanePoint> points;
    quen::LinePolyline line(*m_pMapData, item.line);
    if (line.Missing()) return points;
    for (int i = 0; i < line.Count(); ++i) {
      double lon = 0.0, lat = 0.0;
      m_pMapData->DotToDeg(line.Points()[i].x, line.Points()[i].y, lon, lat);
      points.push_back({(lon - lon0) * lonMetres, (lat - lat0) / quen::kDegreesPerMetre});
    }
    if (item.direction == -1) std::reverse(points.begin(), points.end());
    return points;
  };
  const int count = c.m_routeSummary.count;
  // The whole route, from where it starts on its first line (the share of
  // that line the route's summary gives, as the map marks it) to the destination.
  std::vector<PlanePoint> route;
  for (int i = count - 1; i >= 0; --i) {
    const RouteItem& item = c.m_pRouteItems[i];
    std::vector<PlanePoint> points = travelled(item);
    if (i == count - 1) {
      // The start's percent is its share of the line before the line's last point.
      const double toLast = std::clamp(c.m_routeSummary.startPercent, 0, 100) / 100.0;
      points = LineFrom(points, item.direction == -1 ? toLast : 1.0 - toLast);
    }
    if (i == 0) points = LineUpTo(points, PlanePoint{});
    route.insert(route.end(), points.begin(), points.end());
  }
  end.line = RouteLine(std::move(route));
  return end;
}

ArrivalObservation NavDlg::ObserveTick(bool guided, DWORD now) const {
  ArrivalObservation tick;
  tick.now = now;
  const CEKrAutoDriver* tracker = m_pAutoDriver;
  if (tracker && !tracker->m_notReady && tracker->m_pAlgor) {
    // A fix read in this tick: the port open (or a track playing) and the fix valid.
    const GPSSensor* receiver = tracker->m_pGPSSensor;
    tick.fixRead = receiver && !(receiver->m_state == 1 && receiver->m_trackMode != 1) && tracker->m_fix.quality != 0;
    tick.played = receiver && receiver->m_trackMode == 1;
    tick.fix.milliseconds = tracker->m_fixMilliseconds;
  }
  tick.fix.longitude = m_fixLon;
  tick.fix.latitude = m_fixLat;
  tick.fix.speed = m_speed;
  tick.onRoute = guided;
  tick.routeAhead = m_remainingLength;
  return tick;
}
