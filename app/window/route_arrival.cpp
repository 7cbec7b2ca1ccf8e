#include "app/window/route_arrival.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/window/arrival_model.h"
#include "app/window/guidance_rules.h"
#include "map/projection.h"

namespace {

// A receiver's error shows in the distances of its last fixes from the route
// (the median's, robust to outliers).
constexpr size_t kErrorFixes = 30;
constexpr double kDeviationToSpread = 1.4826;

// The spread of errors whose sizes are `values`, read at the share of them
// that holds half the errors (all of them: the median).
double Spread(std::vector<double> values, double share = 0.5) {
  if (values.empty()) return kUnseenError;
  const auto middle = values.begin() + static_cast<long>(static_cast<double>(values.size()) * share);
  std::nth_element(values.begin(), middle, values.end());
  return std::max(kErrorFloor, kDeviationToSpread * *middle);
}

void Keep(std::vector<double>& values, double value) {
  if (values.size() == kErrorFixes) values.erase(values.begin());
  values.push_back(std::fabs(value));
}

// A reported speed, or NaN when it is none a car can have.
double ReportedSpeed(double speed) {
  return std::isfinite(speed) && speed >= 0.0 && speed <= kFastestCar ? speed : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

void RouteArrival::StartRoute(RouteEnd end) {
  m_end = std::move(end);
  m_belief.Clear();
  m_placeTried = false;
}

PlanePoint RouteArrival::OnPlane(const ArrivalFix& fix) const {
  const double lonMetres = std::cos(m_end.latitude * quen::kRadiansPerDegree) / quen::kDegreesPerMetre;
  return {(fix.longitude - m_end.longitude) * lonMetres, (fix.latitude - m_end.latitude) / quen::kDegreesPerMetre};
}

// A step strays only where its fixes lie further apart than the way driven
// (by air no further than by road: on a winding road or over a long gap a
// shorter step tells nothing), so half of a fair receiver's steps stray none
// and the half that stray most are read.
FixError RouteArrival::Errors() const {
  const double along = Spread(m_along, 0.75), across = Spread(m_across);
  return {along, std::max(along, across)};
}

std::pair<double, double> RouteArrival::Apart(PlanePoint fix, double along) const {
  const RouteLine::Place at = m_end.line.At(along);
  const double dx = fix.x - at.point.x, dy = fix.y - at.point.y;
  return {dx * at.heading.x + dy * at.heading.y, dx * at.heading.y - dy * at.heading.x};
}

namespace {

// The speeds a car may have: near the reported one, as likely as the report
// makes them; without one, any a car can have.
std::vector<std::pair<double, double>> SpeedsFor(double reported) {
  std::vector<std::pair<double, double>> speeds;
  if (std::isfinite(reported)) {
    for (int k = -4; k <= 4; ++k) {
      const double v = reported + k * kSpeedError / 2.0;
      if (v >= 0.0) speeds.push_back({v, SpeedReport(reported).Likelihood(v)});
    }
  } else {
    for (int k = 0; k <= 16; ++k) speeds.push_back({kFastestCar * k / 16.0, 1.0});
  }
  return speeds;
}

}  // namespace

// A route whose first fix places the car nowhere on it: the car was where the
// route starts (as far off as a fix errs) at the speed its receiver reported
// then, and drives on as any car does; each fix weighs it, and it counts once
// a fix lies where it puts the car.
void RouteArrival::StartUnplaced(const ArrivalObservation& tick) {
  const FixError error = Errors();
  const double step = std::max(1.0, error.along / 4.0);
  std::vector<PlaceBelief::Cell> cells;
  for (int k = -8; k <= 8; ++k) {
    const double along = k * step;
    for (const auto& [v, w] : SpeedsFor(ReportedSpeed(tick.fix.speed)))
      cells.push_back({along, v, w * (std::exp(-along * along / (2.0 * error.along * error.along)) + kTailWeight)});
  }
  m_belief.Start(cells);
  m_placed = false;
  m_weighedAt = m_fixTick;
  m_weighedStamp = tick.fix.milliseconds;
  m_unconfirmedWay = 0.0;
  m_confirmed = m_end.line.Start();
}

// Whether the fix lies where the belief puts the car (its likeliest place),
// by the rule of where a route's car begins.
bool RouteArrival::FixPlaces(const ArrivalObservation& tick) const {
  const auto& cells = m_belief.Cells();
  const auto best = std::max_element(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.weight < b.weight; });
  if (best == cells.end()) return false;
  const FixError error = Errors();
  const PlanePoint fix = OnPlane(tick.fix);
  const auto [ahead, beside] = Apart(fix, best->along);
  return Begins(fix, FixLikelihood(ahead, beside, error) - kTailWeight, best->along, std::max(1.0, error.along / 4.0), error);
}

// The route starts where the matching held the car, and the car drove from
// there: no fix places it where it lies nearer the start along the route than
// by air, less a fix's error (a route asked for behind it), but within two of
// its errors of the route's end (a car that drove just past its destination).
bool RouteArrival::Begins(PlanePoint fix, double fits, double fitting, double step, const FixError& error) const {
  if (fits < 0.0) return false;
  const bool pastEnd = fitting >= m_end.line.Length() - step && fits >= std::exp(-2.0);
  return std::fabs(fitting) >= Distance(m_end.line.Start(), fix) - error.along || pastEnd;
}

void RouteArrival::Place(const ArrivalObservation& tick) {
  const FixError error = Errors();
  const double reported = ReportedSpeed(tick.fix.speed);
  const std::vector<std::pair<double, double>> speeds = SpeedsFor(reported);
  // The route starts where the matching held the car when it was asked for:
  // the car is as far on as it drove since.
  const double driven = std::isfinite(reported) ? reported * std::max(0, static_cast<int>(m_fixTick - m_routeTick)) / 1000.0 : 0.0;
  std::vector<PlaceBelief::Cell> cells;
  auto add = [&](double along, double likelihood) {
    // The matching held the car where a fix put it, as far off as a fix errs.
    const double start = std::exp(-(along - driven) * (along - driven) / (2.0 * error.along * error.along)) + kTailWeight;
    for (const auto& [v, w] : speeds) cells.push_back({along, v, start * likelihood * w});
  };
  const double step = std::max(1.0, error.along / 4.0);
  if (m_end.line.Empty()) {
    if (!tick.onRoute || !std::isfinite(tick.routeAhead)) return;
    const double at = m_end.length - tick.routeAhead;
    for (int k = -8; k <= 8; ++k) {
      const double along = at + k * step;
      if (along >= 0.0) add(along, FixLikelihood(along - at, 0.0, error) - kTailWeight);
    }
  } else {
    const PlanePoint fix = OnPlane(tick.fix);
    // The places of the first part of the route the fix lies near (where it
    // is likelier from them than as an outlier): a later part (a loop back)
    // only as far as the car can drive there.
    // The route starts where the matching held the car, which errs as a fix
    // does: the car may not be there yet.
    const auto near = m_end.line.Near(fix, FixReach(error), -FixReach(error), m_end.line.Length());
    double fits = -1.0, fitting = 0.0;
    if (!near.empty())
      for (double along = near.front().first; along <= near.front().second + 1e-9; along += step) {
        const auto [ahead, beside] = Apart(fix, along);
        const double likelihood = FixLikelihood(ahead, beside, error) - kTailWeight;
        add(along, likelihood);
        if (likelihood > fits) {
          fits = likelihood;
          fitting = along;
        }
      }
    if (!Begins(fix, fits, fitting, step, error)) {
      StartUnplaced(tick);
      return;
    }
  }
  std::erase_if(cells, [](const PlaceBelief::Cell& c) { return !(c.weight > 0.0); });
  if (cells.empty()) {
    if (!m_end.line.Empty()) StartUnplaced(tick);
    return;
  }
  m_belief.Start(cells);
  m_placed = true;
  m_weighedAt = m_fixTick;
  m_unconfirmedWay = 0.0;
  m_weighedStamp = tick.fix.milliseconds;
  m_confirmed = m_end.line.At(m_belief.Cells().front().along).point;
  Confirm(tick);
}

void RouteArrival::Weigh(const ArrivalObservation& tick, bool newPosition) {
  // A track plays at its own pace, one fix a tick: its stamps are the drive's
  // time.
  const double stamps = (tick.fix.milliseconds - m_weighedStamp) / 1000.0;
  const double seconds =
      tick.played && stamps > 0.0 ? stamps : TicksSince(static_cast<int>(m_weighedAt), tick.now) / 1000.0;
  const FixError error = Errors();
  const double reported = ReportedSpeed(tick.fix.speed);
  PlaceBelief::Weighing weighing;
  weighing.reported = reported;
  weighing.step = std::max(1.0, error.along / 4.0);
  if (newPosition && !m_end.line.Empty()) {
    const PlanePoint fix = OnPlane(tick.fix);
    const auto [lo, hi] = m_belief.Reach(seconds);
    weighing.sharp = m_end.line.Near(fix, FixReach(error) + weighing.step, lo, hi);
    weighing.place = [this, fix, error](double along) {
      const auto [ahead, beside] = Apart(fix, along);
      return FixLikelihood(ahead, beside, error);
    };
    // Later parts of the route near the fix, within what the car can have
    // driven by air since a fix last lay near where the belief put it: as far
    // as its speeds, give or take their error (the fastest car without them).
    m_unconfirmedWay += (std::isfinite(reported) ? reported + 3.0 * kSpeedError : kFastestCar) * seconds;
    for (const auto& [a0, a1] : m_end.line.Near(fix, FixReach(error), hi, m_end.line.Length())) {
      const auto reached = m_end.line.Near(m_confirmed, m_unconfirmedWay, a0, a1);
      weighing.ownWay.insert(weighing.ownWay.end(), reached.begin(), reached.end());
    }
    weighing.ownWayShare = std::min(1.0, seconds / kOwnWaySeconds);
    weighing.sharp.insert(weighing.sharp.end(), weighing.ownWay.begin(), weighing.ownWay.end());
  } else if (newPosition && tick.onRoute && std::isfinite(tick.routeAhead)) {
    // Without the route's line, the matching's place on the route.
    const double at = m_end.length - tick.routeAhead;
    weighing.sharp = {{at - FixReach(error), at + FixReach(error)}};
    weighing.place = [at, error](double along) { return FixLikelihood(along - at, 0.0, error); };
  }
  m_belief.Weigh(seconds, weighing);
  m_weighedAt = tick.now;
  m_weighedStamp = tick.fix.milliseconds;
  if (newPosition) Confirm(tick);
}

void RouteArrival::Confirm(const ArrivalObservation& tick) {
  const std::vector<PlaceBelief::Cell>& cells = m_belief.Cells();
  if (cells.empty() || m_end.line.Empty()) return;
  const auto best = std::max_element(cells.begin(), cells.end(),
                                     [](const auto& a, const auto& b) { return a.weight < b.weight; });
  const auto [ahead, beside] = Apart(OnPlane(tick.fix), best->along);
  // Within one of its errors: fixes that each lie two errors off a standing
  // belief, all to one side, say it stands where the car does not.
  if (FixLikelihood(ahead, beside, Errors()) - kTailWeight < std::exp(-0.5)) return;
  m_unconfirmedWay = 0.0;
  m_confirmed = m_end.line.At(best->along).point;
}

void RouteArrival::LearnError(const ArrivalObservation& tick) {
  const double speed = ReportedSpeed(tick.fix.speed);
  // Without the route's line the matching's place on the route is the fix.
  const bool matched = m_end.line.Empty();
  const double ahead = tick.onRoute ? tick.routeAhead : std::numeric_limits<double>::quiet_NaN();
  if (m_stepFrom && std::isfinite(speed) && std::isfinite(m_stepSpeed)) {
    // A step's excess is the difference of two fixes' errors.
    const double seconds = TicksSince(static_cast<int>(m_stepTick), tick.now) / 1000.0;
    const double step = matched ? m_stepAhead - ahead
                                : quen::FlatDistanceMetres(m_stepLon, m_stepLat, tick.fix.longitude, tick.fix.latitude);
    // The furthest a car drives between the two speeds changes once: late
    // when it slows, at once when it speeds up, as hard as a car can.
    const double change = speed - m_stepSpeed;
    const double rate = change < 0.0 ? kHardestBraking : kHardestAcceleration;
    const double way = std::max((m_stepSpeed + speed) / 2.0 * seconds,
                                std::max(m_stepSpeed, speed) * seconds - change * change / (2.0 * rate));
    if (std::isfinite(step)) Keep(m_along, std::max(0.0, step - way) / std::sqrt(2.0));
  }
  m_stepFrom = true;
  m_stepLon = tick.fix.longitude;
  m_stepLat = tick.fix.latitude;
  m_stepAhead = ahead;
  m_stepSpeed = speed;
  m_stepTick = tick.now;
  if (m_end.route && !m_end.line.Empty()) {
    const double apart = m_end.line.Apart(OnPlane(tick.fix), FixReach(Errors().across));
    if (std::isfinite(apart)) Keep(m_across, apart);
  }
}

bool RouteArrival::Observe(const ArrivalObservation& tick) {
  const ArrivalFix& fix = tick.fix;
  if (tick.fixRead && std::fabs(fix.longitude) <= 180.0 && std::fabs(fix.latitude) <= 90.0) {
    // A new fix has a new stamp; without stamps, a new position. A position
    // the same as the last while the receiver reports the car moving tells
    // nothing new of the place (a receiver whose position froze), its speed
    // still does.
    const bool samePosition = m_fixSeen && fix.longitude == m_lon && fix.latitude == m_lat;
    // Without the route's line the matching places the car, and it moves on
    // with each new fix.
    const bool frozen = samePosition && !m_end.line.Empty() && !(ReportedSpeed(fix.speed) <= StandingSpeed());
    const bool same = std::isnan(fix.milliseconds) ? std::isnan(m_stamp) && samePosition : fix.milliseconds == m_stamp;
    // A speed no car has comes from a broken solution, and its position with
    // it: the fix tells nothing of the place.
    const bool broken = !std::isnan(fix.speed) && std::isnan(ReportedSpeed(fix.speed));
    const bool tells = !frozen && !broken;
    if (!same) {
      m_fixSeen = true;
      m_stamp = fix.milliseconds;
      m_lon = fix.longitude;
      m_lat = fix.latitude;
      m_fixTick = tick.now;
    }
    if (m_end.route && m_belief.Empty()) {
      // A new route takes the fix read last as well: where the car is now.
      if (!m_placeTried) m_routeTick = m_fixTick;
      if (!same || !m_placeTried) {
        if (!broken) {
          Place(tick);
        } else if (!m_end.line.Empty()) {
          StartUnplaced(tick);
        }
      }
      m_placeTried = true;
    } else if (m_end.route && !same) {
      Weigh(tick, tells);
      if (!m_placed && tells) m_placed = FixPlaces(tick);
    }
    if (!same && tells) LearnError(tick);
  }
  if (!m_end.route || m_belief.Empty() || !m_placed) return false;
  PlaceBelief::Region arrived;
  arrived.from = (m_end.line.Empty() ? m_end.length : m_end.line.Length()) - kArrivalDistance;
  // A route asked for just past its destination loops the block: the car
  // that stands where it asked is there.
  arrived.standingShortOf = kArrivalDistance - m_end.startToDestination;
  arrived.standingSpeed = StandingSpeed();
  const double seconds = TicksSince(static_cast<int>(m_weighedAt), tick.now) / 1000.0;
  // How far beyond the arrival distance the belief puts the car, on average:
  // the sum of its shares beyond each metre further (as far as they weigh,
  // or until they are too much).
  double shortfall = 0.0;
  const double line = arrived.from;
  for (double x = 0.5; x < 200.0; x += 1.0) {
    arrived.from = line - x;
    const double beyond = 1.0 - m_belief.Share(arrived, seconds);
    shortfall += beyond;
    if (beyond < 1e-4 || shortfall > kShortfall) break;
  }
  return shortfall <= kShortfall;
}
