#include "app/window/route_arrival.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "map/projection.h"

void RouteArrival::StartRoute(RouteEnd end) {
  m_end = std::move(end);
  m_places.Clear();
  m_drivenAtRoute = DrivenMetres();
}

bool RouteArrival::Observe(const ArrivalObservation& tick) {
  if (tick.fixRead) m_driven.Add(tick.fix);
  const bool stands = tick.fixRead && tick.fix.speed < tick.slowestMatched;
  if (tick.onRoute) {
    Place(tick, stands);
    // A match that its fix's error put ahead is no progress: the route ahead
    // counts from the farthest of the car's last places on it.
    const double placed = m_places.Ahead(DrivenMetres());
    if (!stands && std::max(placed, tick.routeAhead) < kArrivalDistance) return true;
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
  car.routeAhead = m_places.Ahead(DrivenMetres());
  const double lonMetres = std::cos(m_end.latitude * quen::kRadiansPerDegree) / quen::kDegreesPerMetre;
  const PlanePoint at{(fix.longitude - m_end.longitude) * lonMetres,
                      (fix.latitude - m_end.latitude) / quen::kDegreesPerMetre};
  car.fixToEnd = StretchToEnd(m_end.stretch, at, kStretchTolerance);
  return ArrivedStanding(car);
}
