// The car's arrival: each navigation tick hands over what it observed (the
// receiver's fix with its time stamp and speed, the window's clock), and the
// answer is arrive or keep.
//
// The arrival keeps one belief of the car's place along its route and its
// speed (place_belief.h): from the first fix that places the car on its
// route, moved by the window's clock as a car can move (arrival_model.h) and
// weighed by each new fix: how far it lies from the route at each place,
// under the receiver's error learnt from its own fixes, and the speed it
// reports. The car has arrived when the belief puts it within the arrival
// distance of its destination at the model's odds. The receiver's time stamps
// only tell a new fix from the same one read again (a clock that jumps or
// repeats costs nothing), and a position repeated while its stamp runs on
// tells nothing new of the place.
#pragma once

#include <limits>
#include <utility>
#include <vector>

#include "app/window/arrival_model.h"
#include "app/window/place_belief.h"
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
  // A track playing: its fixes come at the pace the window plays it, and
  // their stamps are the drive's time.
  bool played = false;
  // The matching's place on the route, as the route ahead of it (where the
  // route has no line).
  bool onRoute = false;
  double routeAhead = 0.0;
};

class RouteArrival {
 public:
  // A new route (or none: `end.route` false).
  void StartRoute(RouteEnd end);
  // Takes the tick's fix and answers whether the car has arrived.
  bool Observe(const ArrivalObservation& tick);

  // The belief of the car's place along the route and its speed (empty
  // until a fix places the car on the route), and how the receiver errs.
  const PlaceBelief& Belief() const { return m_belief; }
  FixError Errors() const;

 private:
  PlanePoint OnPlane(const ArrivalFix& fix) const;
  // How far a fix lies ahead of the place `along` and beside it.
  std::pair<double, double> Apart(PlanePoint fix, double along) const;
  // The belief begins where the fix read last puts the car on the route.
  void StartUnplaced(const ArrivalObservation& tick);
  bool FixPlaces(const ArrivalObservation& tick) const;
  bool Begins(PlanePoint fix, double fits, double fitting, double step, const FixError& error) const;
  void Place(const ArrivalObservation& tick);
  // The next fix weighs the belief.
  void Weigh(const ArrivalObservation& tick, bool newPosition);
  // A new fix's error: along the road, how far it stepped from the fix before
  // beyond what their speeds tell; across, how far it lies from the route.
  void LearnError(const ArrivalObservation& tick);
  // The fix lies near where the belief puts the car.
  void Confirm(const ArrivalObservation& tick);

  RouteEnd m_end;
  PlaceBelief m_belief;
  bool m_placed = false;  // a fix lay where the belief puts the car
  // The window's clock at the last fix weighed, and that fix's stamp.
  DWORD m_weighedAt = 0;
  double m_weighedStamp = std::numeric_limits<double>::quiet_NaN();
  // The last new fix: its stamp, position, and the window's clock when it
  // was read first.
  bool m_fixSeen = false;
  double m_stamp = std::numeric_limits<double>::quiet_NaN();
  double m_lon = 0.0, m_lat = 0.0;
  DWORD m_fixTick = 0;
  bool m_placeTried = false;  // the route's first tick tried the fix read last
  DWORD m_routeTick = 0;      // when the fix the route started from was read
  // The last fix that lay near where the belief put the car: the place it
  // put the car at, and the way the car can have driven since.
  PlanePoint m_confirmed;
  double m_unconfirmedWay = 0.0;
  // The last fix with a position of its own, for its step to the next.
  bool m_stepFrom = false;
  double m_stepLon = 0.0, m_stepLat = 0.0, m_stepSpeed = 0.0;
  double m_stepAhead = 0.0;  // the matching's route ahead then
  DWORD m_stepTick = 0;
  // The last fixes' distances from the route, along and across it.
  std::vector<double> m_along, m_across;
};
