// The arithmetic of the navigation tick, apart from the window: the speed
// warning, the off-route tolerance, the measures of the route ahead of the car,
// the arrival of a car that stands, and time on the 32-bit tick counter.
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

// --- Arrival of a car that stands ------------------------------------------------

// Within this distance of the destination along the route the car has arrived.
constexpr double kArrivalDistance = 30.0;
// A fix farther than this from the route's last stretch is a car elsewhere: a
// street's usual GPS error is less.
constexpr double kStretchTolerance = 15.0;

// The points of `line` (in travel order) up to the point of it nearest to
// `point`, which ends them: the route's last line cut at the destination.
std::vector<PlanePoint> LineUpTo(const std::vector<PlanePoint>& line, PlanePoint point);

// The points of `line` from the point `share` (0 to 1) of its length along it
// on: the route's first line cut where the route starts.
std::vector<PlanePoint> LineFrom(const std::vector<PlanePoint>& line, double share);

// How far the end of `stretch` (points in travel order) lies along it from the
// fix: of the stretch's points within `tolerance` of the fix, the one nearest
// the end counts, so that a fix where the stretch folds back on itself (a sharp
// turn) is not taken for a point before the turn. Infinity when no point of the
// stretch is that near.
double StretchToEnd(const std::vector<PlanePoint>& stretch, PlanePoint fix, double tolerance);

// How far the route's start lies from its destination: the route's length, or
// along their line when both lie on one (a route that loops the block from a
// start just past the destination). Infinity without a route.
double StartToDestination(const RoadGraph& graph, const RouteItem* items, const RouteSummary& summary);

// Where the matching placed a moving car on the route, its last few places:
// each as the route ahead of the car there plus the metres it had driven by
// then (the same sum for every place of a car that follows the route).
class RoutePlaces {
 public:
  void Clear() { m_count = m_next = 0; }
  void Add(double remaining, double driven);
  // The route ahead of the car now, `driven` its driven metres: from the
  // farthest of its last few places, so that a place its fix's error put ahead
  // is no progress; negative until it has been placed a few times.
  double Ahead(double driven) const;
  // The same from its last place alone; negative when never placed.
  double LastAhead(double driven) const;

 private:
  static constexpr int kKept = 5;
  static constexpr int kFewest = 3;
  double m_sums[kKept] = {};
  int m_count = 0;
  int m_next = 0;
};

// What the tick knows of a car that stands (slower than the matching follows,
// with a fix read in this tick). Lengths in metres; "driven" lengths are those
// the receiver's own speed tells, which a position's error does not grow.
struct StandingCar {
  double fixToDestination = 0.0;    // by air, to the destination's point on its line
  double startToDestination = 0.0;  // StartToDestination of the route
  double drivenSinceRoute = 0.0;    // since the route was set
  int progress = -1;                // the route item the car was last found on; -1 none
  // The route ahead from the car's last place on it (where it asked for it,
  // unless placed since), carried on by what it drove since.
  double routeAhead = -1.0;
  double fixToEnd = 0.0;            // StretchToEnd of the fix on the route's last stretch
  double lastStretch = 0.0;         // that stretch's length, up to the destination
  // How far the destination lies along the whole route from where the fix
  // lies on it, followed from fix to fix; infinity off the route.
  double fixAlongRoute = std::numeric_limits<double>::infinity();
  double fixError = 0.0;            // how far the receiver's fixes may lie from where the car is
};

// The car has arrived, however the matching left it: it stands within the
// arrival distance of its destination by air, and either asked for its route
// there (the route's start within reach of the destination, and not driven
// further since), or it drove the route to its last stretch (found on the
// destination's item or the one before it, its route ahead within that
// stretch, or its fix followed along the route within reach of the
// destination: the matching may have held it before a corner it drove round,
// or lost it) and on from its last place to within reach of the destination,
// where its fix lies on that stretch. Where the fix lies counts with its
// error: a receiver whose fixes lie far about shows a car within reach only
// nearer.
bool ArrivedStanding(const StandingCar& car);
