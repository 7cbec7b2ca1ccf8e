#include "app/window/route_arrival.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "map/projection.h"

void RouteArrival::StartRoute(RouteEnd end) {
  m_end = std::move(end);
  m_places.Clear();
  m_placedX = m_placedY = std::numeric_limits<double>::quiet_NaN();  // the first match on it is a place
  m_drivenAtRoute = DrivenMetres();
}

double RouteArrival::RouteAhead() const {
  const double driven = DrivenMetres();
  const double placed = m_places.Ahead(driven);
  if (placed >= 0.0 || !m_end.route) return placed;
  // Placed too seldom yet: a receiver that sends a fix every few seconds, which
  // the matching follows seldom, has where the car asked for its route count
  // as a place too.
  RoutePlaces withStart = m_places;
  withStart.Add(m_end.length, m_drivenAtRoute);
  return withStart.Ahead(driven);
}

double RouteArrival::FixToEnd(const DrivenFix& fix) const {
  const double lonMetres = std::cos(m_end.latitude * quen::kRadiansPerDegree) / quen::kDegreesPerMetre;
  const PlanePoint at{(fix.longitude - m_end.longitude) * lonMetres,
                      (fix.latitude - m_end.latitude) / quen::kDegreesPerMetre};
  return StretchToEnd(m_end.stretch, at, kStretchTolerance);
}

bool RouteArrival::Observe(const ArrivalObservation& tick) {
  if (tick.fixRead) {
    DrivenFix fix = tick.fix;
    if (m_end.found && std::isfinite(fix.longitude) && std::isfinite(fix.latitude)) {
      const double toEnd = FixToEnd(fix);
      if (std::isfinite(toEnd)) fix.routeToEnd = toEnd;
    }
    m_driven.Add(fix);
  }
  const bool stands = tick.fixRead && tick.fix.speed < tick.slowestMatched;
  if (tick.onRoute) {
    Place(tick, stands);
    // A match that its fix's error put ahead is no progress: the route ahead
    // counts from the farthest of the car's last places on it.
    if (!stands && std::max(RouteAhead(), tick.routeAhead) < kArrivalDistance) return true;
  }
  return stands && ArrivedStandingHere(tick);
}

void RouteArrival::Place(const ArrivalObservation& tick, bool stands) {
  const bool moved = tick.matchedX != m_placedX || tick.matchedY != m_placedY;
  m_placedX = tick.matchedX;
  m_placedY = tick.matchedY;
  if (moved && !stands) m_places.Add(tick.routeAhead, DrivenMetres());
}

bool RouteArrival::ArrivedStandingHere(const ArrivalObservation& tick) const {
  const DrivenFix& fix = tick.fix;
  if (!m_end.route || !m_end.found || !std::isfinite(fix.longitude) || !std::isfinite(fix.latitude)) return false;
  StandingCar car;
  car.fixToDestination = quen::FlatDistanceMetres(fix.longitude, fix.latitude, m_end.longitude, m_end.latitude);
  if (!(car.fixToDestination < kArrivalDistance)) return false;
  car.startToDestination = m_end.startToDestination;
  car.drivenSinceRoute = std::max(0.0, DrivenMetres() - m_drivenAtRoute);
  car.progress = tick.progress;
  car.routeAhead = RouteAhead();
  car.fixToEnd = FixToEnd(fix);
  car.lastStretch = m_end.stretchLength;
  return ArrivedStanding(car);
}
