#include "navigation/route_ends.h"

#include "map/nearest_link.h"
#include "navigation/road_graph.h"
#include "navigation/route_search_steps.h"

bool PlaceOnLineThatLeadsOn(const RoadGraph& g, CEKrMap& map, LocatedPoint& point, bool start, double reach) {
  const auto leadsOn = [&](const LinePosition& p) {
    return start ? g.m_parts.StartLeadsOn(p) : g.m_parts.DestinationLeadsOn(p);
  };
  int32_t line = -1, percent = 0, side = 0;
  double lineLongitude = 0, lineLatitude = 0;
  if (!FindNearestLinkNumberWithin(
          map, point.longitude, point.latitude, reach,
          [&](int64_t l) {
            return l >= 0 && l < g.m_lineCount &&
                   leadsOn(LinePosition{static_cast<int32_t>(l), GetLineTravelDirection(g, static_cast<int>(l)), 0});
          },
          line, percent, side, lineLongitude, lineLatitude))
    return false;
  point.lineLongitude = lineLongitude;
  point.lineLatitude = lineLatitude;
  point.position = LinePosition{line, GetLineTravelDirection(g, line), percent};
  return true;
}

RouteItem* FindPathBetweenPoints(RoadGraph& graph, LocatedPoint& start, LocatedPoint& destination,
                                 RouteSummary& summary, int criterion, RouteSearchError* code, CEKrMapView* mapView,
                                 CEKrMap* map) {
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
  bool moved = !startLeads && PlaceOnLineThatLeadsOn(graph, *map, from, true, startReach);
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
