// The car's progress along its route and its arrival: each navigation tick
// hands over what it observed (the receiver's fix with its time and speed, the
// match on the route), and the answer is arrive or keep.
//
// A moving car matched on the route arrives within the arrival distance of its
// destination along the route, counted from the farthest of its last places on
// the route (a match its fix's error put ahead is no progress). A car that
// stands arrives as ArrivedStanding says, however the matching left it. What
// the car drove between its places, and since, is what its fixes show within
// what its speeds allow (DrivenCount): across a gap, from a slow receiver, at
// a creep; never a standing receiver's scatter.
#pragma once

#include <limits>
#include <vector>

#include "app/window/driven_count.h"
#include "app/window/guidance_rules.h"

// The route's end as the arrival reads it; set with each route.
struct RouteEnd {
  bool route = false;  // the window holds a route
  bool found = false;  // its destination found on a line (a standing car needs it)
  double longitude = 0.0, latitude = 0.0;  // the destination's point on its line
  // The route's last stretch (the destination's item and the one before it,
  // in travel order, up to the destination) on the plane around that point.
  std::vector<PlanePoint> stretch;
  double stretchLength = 0.0;  // its length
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
  // Where the matching placed a moving car: a match that moved while it stands
  // is its fixes' error, and a held match (through a sharp turn) no new place.
  void Place(const ArrivalObservation& tick, bool stands);
  bool ArrivedStandingHere(const ArrivalObservation& tick) const;
  // The route ahead from the car's last places on it (RoutePlaces::Ahead).
  double RouteAhead() const;
  // How far the destination lies along the route's last stretch from the fix.
  double FixToEnd(const DrivenFix& fix) const;

  DrivenCount m_driven;
  RouteEnd m_end;
  double m_drivenAtRoute = 0.0;
  RoutePlaces m_places;
  double m_placedX = 0.0;
  double m_placedY = 0.0;
};
