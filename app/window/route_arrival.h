// The car's arrival: each navigation tick hands over what it observed (the
// receiver's fix with its time stamp and speed, the window's clock), and the
// answer is arrive or keep.
//
// The arrival keeps one place of the car along its route, and the car has
// arrived when the route left from there is shorter than the arrival
// distance. Each new fix is an observation of that place: the points of the
// route within a receiver's error of the fix, of them the route's earliest
// pass (a loop, out and back or a near pass is taken on only when the car
// gets there). The place only moves forward, and no farther than the car can
// have driven since the last fix that placed it: moving, as far as the fixes'
// speeds tell, give or take their error; standing, to the robust centre of
// its fixes over the stand, carried on at the pace they creep, less that
// centre's error. Time between fixes is
// the window's own clock; the receiver's time stamps only tell a new fix from
// the same one read again, so a receiver clock that jumps or repeats costs
// nothing. Frozen positions, a missing speed, a slow rate or a gap leave the
// place where the fixes leave it, and it moves on when they go on.
#pragma once

#include <limits>
#include <vector>

#include "app/window/plane_point.h"
#include "app/window/route_line.h"
#include "platform/base/types.h"

// Within this distance of the destination along the route the car has arrived.
constexpr double kArrivalDistance = 30.0;

// The route's end as the arrival reads it; set with each route.
struct RouteEnd {
  bool route = false;  // the window holds a route
  // The whole route, from where the car asked for it to its destination, on
  // the plane around the destination's point on its line (empty when the
  // destination was not found on a line: then the matching places the car).
  RouteLine line;
  double longitude = 0.0, latitude = 0.0;  // the plane's origin
  double length = 0.0;  // of the whole route, as its summary gives it
  // How far the route's start lies from its destination: a route asked for
  // just past the destination loops the block, though the car is there.
  double startToDestination = std::numeric_limits<double>::infinity();
};

// One fix: its receiver's time stamp (ms, NaN none), position (degrees) and
// speed (m/s).
struct ArrivalFix {
  double milliseconds = std::numeric_limits<double>::quiet_NaN();
  double longitude = 0.0;
  double latitude = 0.0;
  double speed = 0.0;
};

// What one tick observed.
struct ArrivalObservation {
  DWORD now = 0;  // the window's clock (ms)
  // A fix read in this tick (the port open or a track playing, the fix valid).
  bool fixRead = false;
  ArrivalFix fix;
  // The matching's place on the route, as the route ahead of it: where the
  // route has no line, or the fix lies beyond the part of it looked at.
  bool onRoute = false;
  double routeAhead = 0.0;
};

// One fix of a stand: the window's seconds, where it lies along the route,
// where on a later pass clearly nearer it (NaN none), and its speed.
struct StandFix {
  double seconds = 0.0;
  double along = 0.0;
  double later = std::numeric_limits<double>::quiet_NaN();
  double speed = 0.0;
};

class RouteArrival {
 public:
  // A new route (or none: `end.route` false): the car at its start.
  void StartRoute(RouteEnd end);
  // Takes the tick's fix and answers whether the car has arrived.
  bool Observe(const ArrivalObservation& tick);

  // Metres along the route from its start to where the car is.
  double Place() const { return m_place; }
  // The route left from there.
  double Remaining() const;

 private:
  // Where a new fix lies along the route (false: nowhere near it).
  // `later`: a later pass clearly nearer the fix (NaN none).
  bool Locate(const ArrivalObservation& tick, RouteLine::Pass& pass, double& later) const;
  // `previousStamp`: the last new fix's.
  void TakeFix(const ArrivalObservation& tick, double previousStamp);
  // How far a fix lies along the route from where the car is: what the
  // receiver's last steps show beyond what their speeds tell.
  double FixError() const;
  // The most a fix errs: twice a receiver's usual error.
  double ErrorBound() const;
  // The car stands where it asked for its route, within reach of the
  // destination behind it.
  bool StandsWhereAsked() const;

  RouteEnd m_end;
  // Where the car is along the route, once a fix has found it there (the
  // route's start is where the matching last held the car, not always where
  // it is).
  double m_place = 0.0;
  bool m_located = false;
  // The last new fix: its stamp, the window's clock then, its speed, and
  // whether it and the one before it were fast.
  bool m_fixSeen = false;
  double m_stamp = std::numeric_limits<double>::quiet_NaN();
  double m_stampLon = 0.0, m_stampLat = 0.0;
  DWORD m_fixTick = 0;
  double m_speed = 0.0;
  bool m_fast = false;
  // The window's seconds over the route's fixes; since the place last moved.
  double m_clock = 0.0;
  double m_unmovedSeconds = 0.0;
  // Since the last fix that was found on the route: the way its speeds tell,
  // and the most they allow; where that fix lay along the route, and on a
  // later pass.
  double m_unplacedWay = 0.0;
  double m_unplacedReach = 0.0;
  double m_lastAlong = std::numeric_limits<double>::quiet_NaN();
  double m_lastLater = std::numeric_limits<double>::quiet_NaN();
  // The last fix that lay on one fold of the route only, and the way the
  // speeds told since.
  double m_clearAlong = std::numeric_limits<double>::quiet_NaN();
  double m_foldWay = 0.0;
  double m_inStepSince = 0.0;  // the fixes in step with their speeds since
  // The way the speeds told while the fixes stayed behind the place.
  double m_owed = 0.0;
  // Of the fixes found on the route, how far each stepped beyond what the
  // speeds tell (the last few), and where the car's fixes lay while it stood.
  std::vector<double> m_steps;
  std::vector<StandFix> m_stand;
  double m_standReach = 0.0;  // the farthest on the stand may put the car
  // The fixes in a row that lie clearly nearer a later pass, since when.
  size_t m_laterFixes = 0;
  double m_laterSince = 0.0;
  double m_standCentre = std::numeric_limits<double>::quiet_NaN();
  double m_standError = 0.0;
};
