// The car's progress along its route and its arrival: each navigation tick
// hands over what it observed (the receiver's fix with its time and speed, the
// match on the route), and the answer is arrive or keep.
//
// A moving car matched on the route arrives within the arrival distance of its
// destination along the route, counted from the farthest of its last places on
// the route (a match its fix's error put ahead is no progress). A place is
// where the matching put the car, or where its fix lies on the route where the
// matching holds it behind that (a receiver that sends a fix every few
// seconds, a sharp turn). A car that stands arrives as ArrivedStanding says,
// however the matching left it: where its fix, with the error its receiver's
// fixes show, lies within reach of the destination on the route's last
// stretch, and what it drove since its last place (or since where it asked for
// its route) covers the way left. What the car drove between its places, and
// since, is what its fixes show within what its speeds allow (DrivenCount):
// across a gap along the route, from a slow receiver, at a creep whatever its
// course says; never a standing receiver's scatter, one speed at rest that its
// positions do not bear out, or a fix that comes late.
#pragma once

#include <limits>
#include <vector>

#include "app/window/driven_count.h"
#include "app/window/guidance_rules.h"
#include "app/window/route_line.h"

// The route's end as the arrival reads it; set with each route.
struct RouteEnd {
  bool route = false;  // the window holds a route
  bool found = false;  // its destination found on a line (a standing car needs it)
  double longitude = 0.0, latitude = 0.0;  // the destination's point on its line
  // The route's last stretch (the destination's item and the one before it,
  // in travel order, up to the destination) on the plane around that point.
  std::vector<PlanePoint> stretch;
  double stretchLength = 0.0;  // its length
  RouteLine line;  // the whole route, on the same plane
  double length = 0.0;  // of the whole route, from where the car asked for it
  double startToDestination = std::numeric_limits<double>::infinity();  // StartToDestination
};

// What one tick observed.
struct ArrivalObservation {
  // A fix read in this tick (the port open or a track playing, the fix valid),
  // with its time and the receiver's speed and velocity.
  bool fixRead = false;
  DrivenFix fix;
  // Slower than this (m/s) the matching no longer moves the car: it stands.
  double slowestMatched = 0.0;
  // Matched on a road (on the route or off it) at the matched point.
  bool matched = false;
  // Matched on an item of the route and the route ahead measured there.
  bool onRoute = false;
  double routeAhead = 0.0;           // MeasureRouteAhead's length at the match
  double matchedX = 0.0, matchedY = 0.0;  // the matched point
  int progress = -1;                 // the route item the car was last found on; -1 none
};

class RouteArrival {
 public:
  // A new route (or none: `end.route` false): nothing of it driven yet.
  void StartRoute(RouteEnd end);
  // Counts the tick's fix and answers whether the car has arrived.
  bool Observe(const ArrivalObservation& tick);

  double DrivenMetres() const { return m_driven.Metres(); }

 private:
  // Where a moving car is on the route: where the matching placed it, or
  // where its new fix lies on the route when the matching holds it behind
  // that (a receiver that sends a fix every few seconds), did not move it or
  // lost it. A match that moved while the car stands is its fixes' error, no
  // place.
  void Place(const ArrivalObservation& tick, double fixToEnd, bool stands);
  bool ArrivedStandingHere(const ArrivalObservation& tick) const;
  // The route ahead from the car's last places on it (RoutePlaces::Ahead).
  double RouteAhead() const;
  // The same from its last place alone, or where it asked for its route.
  double RouteAheadOfLastPlace() const;
  PlanePoint OnPlane(const DrivenFix& fix) const;
  // How far the destination lies along the route's last stretch from the fix.
  double FixToEnd(const DrivenFix& fix) const;
  // How far it lies along the route from where the fix lies on it, looked for
  // within what the car can have driven since the last fix found on it; NaN
  // off the route. `apart` receives how far the fix lies from the route there.
  double FixAlongRoute(const DrivenFix& fix, double& apart) const;
  // How far a fix may lie from where the car is: what the receiver's fixes
  // show of their error.
  double FixError() const;

  DrivenCount m_driven;
  RouteEnd m_end;
  double m_drivenAtRoute = 0.0;
  RoutePlaces m_places;
  double m_placedX = 0.0;
  double m_placedY = 0.0;
  double m_placedMilliseconds = 0.0;  // the last fix that placed the car
  // Where the matching last moved the car (a route asked for starts there)
  // and the metres driven then; whether it was matched at the last tick.
  double m_matchedX = 0.0, m_matchedY = 0.0;
  double m_drivenAtMatch = 0.0;
  bool m_matched = false;
  // The last fix found on the route: its time, metres to the end and speed.
  double m_routeFixMilliseconds = std::numeric_limits<double>::quiet_NaN();
  double m_routeFixToEnd = -1.0;
  double m_routeFixSpeed = 0.0;
  // How far the receiver's fixes lie from the route, on a running mean (a
  // receiver not yet seen on a route is taken for one whose fixes lie a few
  // metres off); the last fix counted.
  static constexpr double kUnseenFixesApart = 5.0;  // metres
  double m_fixesApart = kUnseenFixesApart;
  double m_fixMilliseconds = std::numeric_limits<double>::quiet_NaN();
};
