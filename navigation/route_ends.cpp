#include "navigation/route_ends.h"

#include <algorithm>
#include <vector>

#include "map/nearest_link.h"
#include "navigation/road_graph.h"
#include "navigation/route_end_roads.h"
#include "navigation/route_search_steps.h"

namespace {

// Lines whose nearest piece runs against a moving start's heading, tried
// before the search gives up on a round.
constexpr int kHeadingTries = 8;

// The sense of `line` at its point nearest to (x, y) dots that agrees with the
// heading (hx, hy): 1 along, -1 against; 0 when the map has no such line.
int SenseAlongHeading(CEKrMap& map, int32_t line, double x, double y, double hx, double hy) {
  double dx = 0, dy = 0;
  if (!LinkDirectionNear(map, line, x, y, dx, dy)) return 0;
  return dx * hx + dy * hy >= 0 ? kDirectionAlong : kDirectionAgainst;
}

}  // namespace

bool PlaceOnLineThatLeadsOn(const RoadGraph& g, CEKrMap& map, LocatedPoint& point, bool start, double reach,
                            bool keepHeading) {
  const auto leadsOn = [&](const LinePosition& p) {
    return start ? g.m_parts.StartLeadsOn(p) : g.m_parts.DestinationLeadsOn(p);
  };
  const EndRoad road(g, map, point.position.line, start);
  // A moving start's heading: its line's direction at the point, in the sense it drives.
  double hx = 0, hy = 0;
  DWORD qx = 0, qy = 0;
  const int sense = point.position.direction;
  const bool heading = start && keepHeading && (sense == kDirectionAlong || sense == kDirectionAgainst) &&
                       map.DegToDot(point.longitude, point.latitude, qx, qy) &&
                       LinkDirectionNear(map, point.position.line, qx, qy, hx, hy);
  if (heading) hx *= sense, hy *= sense;

  std::vector<int64_t> against;  // lines the heading cannot take
  for (int round = 0; round < road.Rounds(); ++round) {
    for (int tries = 0; tries <= kHeadingTries; ++tries) {
      int32_t line = -1, percent = 0, side = 0;
      double lineLongitude = 0, lineLatitude = 0;
      const bool found = FindNearestLinkNumberWithin(
          map, point.longitude, point.latitude, road.Wide(round) ? std::max(reach, kLowerRoadReach) : reach,
          [&](int64_t l) {
            return l >= 0 && l < g.m_lineCount &&
                   leadsOn(LinePosition{static_cast<int32_t>(l), GetLineTravelDirection(g, static_cast<int>(l)), 0}) &&
                   road.Allows(round, static_cast<int32_t>(l)) &&
                   std::find(against.begin(), against.end(), l) == against.end();
          },
          line, percent, side, lineLongitude, lineLatitude);
      if (!found) break;
      int direction = GetLineTravelDirection(g, line);
      if (heading) {
        const int along = SenseAlongHeading(map, line, qx, qy, hx, hy);
        if ((direction != kDirectionEither && direction != along) ||
            !leadsOn(LinePosition{line, along, percent})) {
          against.push_back(line);
          continue;
        }
        direction = along;
      }
      point.lineLongitude = lineLongitude;
      point.lineLatitude = lineLatitude;
      point.position = LinePosition{line, direction, percent};
      return true;
    }
  }
  return false;
}

RouteItem* FindPathBetweenPoints(RoadGraph& graph, LocatedPoint& start, LocatedPoint& destination,
                                 RouteSummary& summary, int criterion, RouteSearchError* code, CEKrMapView* mapView,
                                 CEKrMap* map, bool startHeading) {
  RouteSearchError own = 0;
  RouteSearchError* result = code ? code : &own;
  const auto search = [&](const LocatedPoint& from, const LocatedPoint& to) {
    return FindPath(graph, from.position, to.position, summary, criterion, result, mapView, map);
  };
  const int n = graph.m_lineCount;
  const bool valid = graph.m_loaded && start.position.line >= 0 && start.position.line < n &&
                     destination.position.line >= 0 && destination.position.line < n &&
                     ValidateRouteEnds(graph, start.position, destination.position) == 0;
  if (!map || !valid || !graph.m_parts.Make(graph)) return search(start, destination);
  const RoadGraphParts& parts = graph.m_parts;
  const bool startLeads = parts.StartLeadsOn(start.position);
  const bool destinationLeads = parts.DestinationLeadsOn(destination.position);
  if (startLeads && destinationLeads) return search(start, destination);

  // Two ends on one piece apart from the main network may be joined within it.
  const int32_t piece = parts.PieceOf(start.position.line);
  const bool samePiece = piece >= 0 && piece == parts.PieceOf(destination.position.line);
  if (samePiece) {
    RouteItem* items = search(start, destination);
    if (items || *result != kRouteImpossible) return items;
  }
  LocatedPoint from = start, to = destination;
  const bool motorway = graph.m_classCount > 1 && graph.LineClass(start.position.line) == 0;
  const double startReach = motorway ? kMotorwayStartReach : kLeadingLineReach;
  bool moved = !startLeads && PlaceOnLineThatLeadsOn(graph, *map, from, true, startReach, startHeading);
  moved = (!destinationLeads && PlaceOnLineThatLeadsOn(graph, *map, to, false, kLeadingLineReach)) || moved;
  if (!moved) return samePiece ? nullptr : search(start, destination);
  *result = 0;
  summary = RouteSummary{};
  RouteItem* items = search(from, to);
  if (items) {
    start = from;
    destination = to;
  }
  return items;
}
