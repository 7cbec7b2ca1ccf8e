#include "app/window/route_arrival.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "map/projection.h"

namespace {

// How far behind the last fix found on the route the next one may lie on it:
// the fixes' errors along the road.
constexpr double kRouteBack = 30.0;  // metres
// Through a fold of the route, a fix lies no farther on than its speeds tell
// from the last one, give or take this share of that way and a fix's error.
constexpr double kSpeedsWayError = 0.2;
constexpr double kFixErrorAlong = 5.0;  // metres
// The running mean of how far the fixes lie from the route: the weight of the
// newest fix, and the farthest a fix counts (one far off is a car elsewhere).
constexpr double kApartWeight = 0.2;
constexpr double kFarthestApart = 20.0;  // metres
// A fix's place may be off by this many times the mean of how far the fixes
// lie from the route (an error is as large along the road as across it).
constexpr double kErrorPerApart = 1.5;

}  // namespace

void RouteArrival::StartRoute(RouteEnd end) {
  m_end = std::move(end);
  m_places.Clear();
  m_placedX = m_placedY = std::numeric_limits<double>::quiet_NaN();  // the first match on it is a place
  // The route starts where the matching last moved the car (or, never
  // matched, at its fix): what the car drove since counts toward it.
  m_drivenAtRoute = m_matched ? m_drivenAtMatch : DrivenMetres();
  m_routeFixToEnd = -1.0;
  m_routeFixMilliseconds = std::numeric_limits<double>::quiet_NaN();
  m_placedMilliseconds = std::numeric_limits<double>::quiet_NaN();
  m_driven.ForgetRoutePlace();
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

PlanePoint RouteArrival::OnPlane(const DrivenFix& fix) const {
  const double lonMetres = std::cos(m_end.latitude * quen::kRadiansPerDegree) / quen::kDegreesPerMetre;
  return {(fix.longitude - m_end.longitude) * lonMetres, (fix.latitude - m_end.latitude) / quen::kDegreesPerMetre};
}

double RouteArrival::FixToEnd(const DrivenFix& fix) const {
  return StretchToEnd(m_end.stretch, OnPlane(fix), kStretchTolerance);
}

double RouteArrival::RouteAheadOfLastPlace() const {
  const double driven = DrivenMetres();
  const double placed = m_places.LastAhead(driven);
  if (placed >= 0.0 || !m_end.route) return placed;
  return std::max(0.0, m_end.length + m_drivenAtRoute - driven);
}

double RouteArrival::FixAlongRoute(const DrivenFix& fix, double& apart) const {
  const RouteLine& line = m_end.line;
  apart = std::numeric_limits<double>::infinity();
  if (!m_end.found || line.Empty()) return std::numeric_limits<double>::quiet_NaN();
  double from = 0.0, to = line.Length(), reach = RouteLine::kUnknown;
  const double seconds = (fix.milliseconds - m_routeFixMilliseconds) / 1000.0;
  if (m_routeFixToEnd >= 0.0 && seconds >= 0.0) {
    // Within what the fastest car can have driven since the last fix found on
    // the route; through a fold, no farther than the fixes' speeds tell.
    const double along = line.Length() - m_routeFixToEnd;
    from = along - kRouteBack;
    to = along + DrivenCount::kFastestCar * seconds + kRouteBack;
    const double way = DrivenCount::SpeedsWay(m_routeFixSpeed, fix.speed, seconds);
    reach = m_routeFixToEnd - way * (1.0 + kSpeedsWayError) - kFixErrorAlong;
  }
  return line.ToEnd(OnPlane(fix), from, to, kStretchTolerance, reach, &apart);
}

double RouteArrival::FixError() const { return kErrorPerApart * m_fixesApart; }

bool RouteArrival::Observe(const ArrivalObservation& tick) {
  DrivenFix fix = tick.fix;
  if (tick.fixRead) {
    const bool readAgain = fix.milliseconds == m_fixMilliseconds;
    double apart = std::numeric_limits<double>::infinity();
    if (std::isfinite(fix.longitude) && std::isfinite(fix.latitude) && std::isfinite(fix.milliseconds))
      fix.routeToEnd = FixAlongRoute(fix, apart);
    // A fix that is no progress (late, absurd) decides nothing, nor does the
    // match made from it.
    if (!m_driven.Add(fix)) return false;
    m_fixMilliseconds = fix.milliseconds;
    if (std::isfinite(apart) && !readAgain)
      m_fixesApart += kApartWeight * (std::min(apart, kFarthestApart) - m_fixesApart);
    if (std::isfinite(fix.routeToEnd)) {
      m_routeFixToEnd = fix.routeToEnd;
      m_routeFixMilliseconds = fix.milliseconds;
      m_routeFixSpeed = fix.speed;
    }
  }
  if (tick.matched && (tick.matchedX != m_matchedX || tick.matchedY != m_matchedY)) {
    m_matchedX = tick.matchedX;
    m_matchedY = tick.matchedY;
    m_drivenAtMatch = DrivenMetres();
  }
  m_matched = tick.matched;
  const bool stands = tick.fixRead && tick.fix.speed < tick.slowestMatched;
  // Not matched at all (the matching lost the car), its fix on the route still places it.
  if (tick.onRoute || !tick.matched) Place(tick, fix.routeToEnd, stands);
  if (tick.onRoute) {
    // A match that its fix's error put ahead is no progress: the route ahead
    // counts from the farthest of the car's last places on it.
    if (!stands && std::max(RouteAhead(), tick.routeAhead) < kArrivalDistance) return true;
  }
  return stands && ArrivedStandingHere(tick);
}

void RouteArrival::Place(const ArrivalObservation& tick, double fixToEnd, bool stands) {
  const bool moved = tick.onRoute && (tick.matchedX != m_placedX || tick.matchedY != m_placedY);
  if (tick.onRoute) {
    m_placedX = tick.matchedX;
    m_placedY = tick.matchedY;
  }
  if (stands) return;
  // Behind its fix by more than a fix errs, the matching holds the car back.
  const bool fixOnRoute = tick.fixRead && std::isfinite(fixToEnd);
  const bool heldBehind =
      tick.onRoute && fixOnRoute && tick.routeAhead > fixToEnd + std::max(kFixErrorAlong, FixError());
  if (moved && !heldBehind) {
    m_places.Add(tick.routeAhead, DrivenMetres());
  } else if (fixOnRoute && tick.fix.milliseconds != m_placedMilliseconds) {
    m_places.Add(fixToEnd, DrivenMetres());
  } else {
    return;
  }
  m_placedMilliseconds = tick.fix.milliseconds;
}

bool RouteArrival::ArrivedStandingHere(const ArrivalObservation& tick) const {
  const DrivenFix& fix = tick.fix;
  if (!m_end.route || !m_end.found || !std::isfinite(fix.longitude) || !std::isfinite(fix.latitude)) return false;
  StandingCar car;
  car.fixToDestination = quen::FlatDistanceMetres(fix.longitude, fix.latitude, m_end.longitude, m_end.latitude);
  if (!(car.fixToDestination < kArrivalDistance)) return false;  // most ticks, at once
  car.startToDestination = m_end.startToDestination;
  car.drivenSinceRoute = std::max(0.0, DrivenMetres() - m_drivenAtRoute);
  car.progress = tick.progress;
  car.routeAhead = RouteAheadOfLastPlace();
  car.fixToEnd = FixToEnd(fix);
  car.lastStretch = m_end.stretchLength;
  car.fixError = FixError();
  if (fix.milliseconds == m_routeFixMilliseconds) car.fixAlongRoute = m_routeFixToEnd;
  return ArrivedStanding(car);
}
