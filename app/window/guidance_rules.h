// The arithmetic of the navigation tick, apart from the window: the speed
// warning, the off-route tolerance, the measures of the route ahead of the car,
// the route's line for the arrival, and time on the 32-bit tick counter.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "app/window/plane_point.h"
#include "foundation/route_records.h"
#include "platform/base/types.h"

class RoadGraph;

// Milliseconds from the tick `then` to `now`, also across the counter's wrap.
DWORD TicksSince(int then, DWORD now);

// The speed a route line is meant for, in length units per second: 0 (no
// warning) for a line shorter than 81 units or one without a time; times in
// tenths of seconds are read as tenths. Integer division, as the limit is kept.
int LineSpeedLimit(int length, int time, bool timesInTenths);

// The state of the speed warning: over the limit on the same line this many
// ticks, that line, and when the last warning came.
struct OverSpeedState {
  int& count;
  int& line;
  int& lastWarningTick;
};
// One tick on `line` (its limit `limit`, 0 none) at `speed` m/s: true when the
// warning is due now. The first tick over the limit on a line starts the count
// at 0; the warning comes when it passes 5, at most once in 10 s.
bool OverSpeedWarningDue(OverSpeedState state, int line, int limit, double speed, DWORD now);

// How far from the route's last position on it the car may be before the route
// is left for good: 100 m at 15 m/s or less to 300 m at 25 m/s or more, in
// degrees of latitude; in degrees of longitude at the map's reference latitude.
// Always finite, whatever the speed or the map says.
double OffRouteToleranceLat(double speed);
double OffRouteToleranceLon(double toleranceLat, double cosRefLat);

// What lies ahead of the car on item `routeIndex` of the route (destination
// first): the length to the end of manoeuvre entry `maneuver`, and the length
// and time to the destination. `percentToEnd` is the share of the car's line
// between the car and the line's end, `direction` the car's sense on it.
struct RouteAhead {
  double toManeuver = 0.0;
  double length = 0.0;
  double time = 0.0;
};
RouteAhead MeasureRouteAhead(const RoadGraph& graph, const RouteItem* items, const RouteSummary& summary,
                             int routeIndex, int maneuver, int percentToEnd, int direction);

// --- The route's line, for the arrival -------------------------------------------

// The points of `line` (in travel order) up to the point of it nearest to
// `point`, which ends them: the route's last line cut at the destination.
std::vector<PlanePoint> LineUpTo(const std::vector<PlanePoint>& line, PlanePoint point);

// The points of `line` from the point `share` (0 to 1) of its length along it
// on: the route's first line cut where the route starts.
std::vector<PlanePoint> LineFrom(const std::vector<PlanePoint>& line, double share);

// How far the route's start lies from its destination: the route's length, or
// along their line when both lie on one (a route that loops the block from a
// start just past the destination). Infinity without a route.
double StartToDestination(const RoadGraph& graph, const RouteItem* items, const RouteSummary& summary);
