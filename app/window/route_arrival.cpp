#include "app/window/route_arrival.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/window/guidance_rules.h"
#include "map/projection.h"

namespace {

// The farthest a fix lies from where the car is: a receiver's error and the
// width of the road its line stands for. Farther from the route, a fix is a
// car elsewhere; a place ahead of where the car stood comes no nearer than
// this in one fix.
constexpr double kFixError = 25.0;  // metres
// A receiver that has shown nothing of its error yet is taken for one whose
// fixes err a few metres.
constexpr double kUnseenError = 5.0;  // metres
// Faster than this (m/s) a speed is no car's.
constexpr double kFastestCar = 100.0;
// The farthest on a fix is looked for: what the fastest car drives in the
// 20 s the window keeps a route the car has left.
constexpr double kLongestSearch = kFastestCar * 20.0;  // metres
// A standing receiver reports speeds up to about 1 m/s: slower than this the
// car stands or creeps, and its fixes, not its speeds, show where it is.
constexpr double kStandingSpeed = 1.5;  // m/s
// A receiver sends a fix at least this often (s): a longer step of its time
// stamps is its clock set anew.
constexpr double kLongestInterval = 10.0;
// A car brakes at most this hard (m/s²): its tyres' grip on a dry road.
constexpr double kHardestBraking = 8.0;
// How far a receiver's speed errs: a tenth.
constexpr double kSpeedError = 0.1;
// A receiver's error shows in its last few steps.
constexpr size_t kSteps = 9;
// A stand's place is read from its last half minute of fixes at a receiver's
// usual rate: enough for a creep's pace to show beyond their scatter.
constexpr size_t kStandFixes = 30;
// What one fix cannot show, the fixes of a stretch of time do (a later pass of
// the route, a car farther on than the place): a receiver's error does not
// keep to one side, or go on in step with its speeds, for this long.
constexpr double kStretchSeconds = 5.0;
// The spread of a normal error from its median absolute deviation.
constexpr double kDeviationToSpread = 1.4826;

double Median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<long>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2) return *middle;
  return (*middle + *std::max_element(values.begin(), middle)) / 2.0;
}

template <typename T>
void Keep(std::vector<T>& values, T value, size_t most) {
  if (values.size() == most) values.erase(values.begin());
  values.push_back(value);
}

// Where a stand's fixes put the car at the last of them: the robust line
// through their places over time (a creep moves them on at its pace, no
// faster than their speeds tell), and that place's standard error, from their
// scatter about the line or the receiver's own error.
struct StandFit {
  double along = 0.0, error = 0.0;
};
StandFit FitStand(const std::vector<StandFix>& fixes, bool later, double fixError) {
  auto place = [later](const StandFix& f) { return later ? f.later : f.along; };
  std::vector<double> paces;
  for (size_t i = 0; i < fixes.size(); ++i)
    for (size_t j = i + 1; j < fixes.size(); ++j)
      if (fixes[j].seconds > fixes[i].seconds)
        paces.push_back((place(fixes[j]) - place(fixes[i])) / (fixes[j].seconds - fixes[i].seconds));
  double speeds = 0.0;
  for (const StandFix& f : fixes) speeds += f.speed / static_cast<double>(fixes.size());
  const double pace = paces.empty() ? 0.0 : std::clamp(Median(paces), 0.0, std::min(speeds * (1.0 + kSpeedError), kStandingSpeed));
  const double last = fixes.back().seconds;
  std::vector<double> carried;
  double meanSeconds = 0.0;
  for (const StandFix& f : fixes) {
    carried.push_back(place(f) + pace * (last - f.seconds));
    meanSeconds += f.seconds / static_cast<double>(fixes.size());
  }
  StandFit fit;
  fit.along = Median(carried);
  std::vector<double> deviations;
  double spreadOfSeconds = 0.0;
  for (size_t i = 0; i < fixes.size(); ++i) {
    deviations.push_back(std::fabs(carried[i] - fit.along));
    spreadOfSeconds += (fixes[i].seconds - meanSeconds) * (fixes[i].seconds - meanSeconds);
  }
  const double n = static_cast<double>(fixes.size());
  const double leverage = spreadOfSeconds > 0.0 ? (last - meanSeconds) * (last - meanSeconds) / spreadOfSeconds : 0.0;
  fit.error = std::max(fixError, kDeviationToSpread * Median(deviations)) * std::sqrt(1.0 / n + leverage);
  return fit;
}

double PlausibleSpeed(double speed) { return std::isfinite(speed) && speed > 0.0 && speed <= kFastestCar ? speed : 0.0; }

}  // namespace

void RouteArrival::StartRoute(RouteEnd end) {
  m_end = std::move(end);
  m_place = 0.0;
  m_located = false;
  m_unmovedSeconds = m_unplacedWay = m_unplacedReach = m_owed = 0.0;
  m_lastAlong = m_lastLater = m_standCentre = m_clearAlong = std::numeric_limits<double>::quiet_NaN();
  m_foldWay = 0.0;
  m_stand.clear();
  m_laterFixes = 0;
}

double RouteArrival::Remaining() const {
  return (m_end.line.Empty() ? m_end.length : m_end.line.Length()) - m_place;
}

double RouteArrival::FixError() const {
  // A step's excess is the difference of two fixes' errors.
  return m_steps.empty() ? kUnseenError : Median(m_steps) / std::sqrt(2.0);
}

double RouteArrival::ErrorBound() const { return std::max(kUnseenError, 2.0 * FixError()); }

bool RouteArrival::Locate(const ArrivalObservation& tick, RouteLine::Pass& pass, double& later) const {
  later = std::numeric_limits<double>::quiet_NaN();
  pass = RouteLine::Pass{};
  const bool matched = tick.onRoute && std::isfinite(tick.routeAhead);
  if (m_end.line.Empty()) {
    if (!matched) return false;
    pass.along = m_end.length - tick.routeAhead;
    return true;
  }
  const double lonMetres = std::cos(m_end.latitude * quen::kRadiansPerDegree) / quen::kDegreesPerMetre;
  const PlanePoint fix{(tick.fix.longitude - m_end.longitude) * lonMetres,
                       (tick.fix.latitude - m_end.latitude) / quen::kDegreesPerMetre};
  // A fix beyond the destination by more than the receiver errs is a car past
  // it (a route asked for where the matching last held the car, behind it).
  const double pastEnd = ErrorBound();
  // Within what the fastest car can have driven since the place last moved
  // (as far as the window keeps a route the car has left). Where the route
  // folds back near the fix (a hairpin), the fixes cannot tell which fold the
  // car is on, and the speeds do: the fold nearest where they put the car
  // since the last fix that was clear.
  const double reach = std::min(kFastestCar * m_unmovedSeconds, kLongestSearch);
  RouteLine::PassSearch search{m_place - kFixError, m_place + reach + kFixError, kFixError, pastEnd,
                               m_clearAlong + m_foldWay + m_unplacedWay, ErrorBound()};
  bool found = m_end.line.EarliestPass(fix, search, pass);
  // Beyond that, where the matching has the car on the route (a car that
  // drove beside the route for long and joined it again).
  const double at = m_end.line.Length() - tick.routeAhead;
  if (!found && matched && at > m_place + reach) {
    search.from = at - kFixError;
    search.to = at + kFixError;
    found = m_end.line.EarliestPass(fix, search, pass);
  }
  // No place along the route lies nearer its start than the fix does by air,
  // less the fix's error (a route asked for where the matching held the car
  // behind it).
  if (!found || (!m_located && pass.along < Distance(m_end.line.Start(), fix) - pastEnd)) return false;
  // A later pass of the route that lies clearly nearer the fix (a turn the
  // route takes only later): the stand takes it when all its fixes show it.
  RouteLine::Pass laterPass;
  if (m_end.line.EarliestPass(
          fix, {pass.along + 2.0 * kFixError, m_place + kLongestSearch, pass.apart - 2.0 * FixError(), pastEnd},
          laterPass) &&
      laterPass.apart < pass.apart)
    later = laterPass.along;
  return true;
}

void RouteArrival::TakeFix(const ArrivalObservation& tick, double previousStamp) {
  const double speed = PlausibleSpeed(tick.fix.speed);
  if (m_fixSeen) {
    // The window's time since the last fix; a track played faster than it was
    // driven has its fixes' stamps step further, by a receiver's interval.
    double seconds = TicksSince(static_cast<int>(m_fixTick), tick.now) / 1000.0;
    const double stamps = (tick.fix.milliseconds - previousStamp) / 1000.0;
    if (stamps > seconds && stamps <= kLongestInterval) seconds = stamps;
    m_clock += seconds;
    m_unmovedSeconds += seconds;
    m_unplacedWay += (m_speed + speed) / 2.0 * seconds;
    // At most: the faster speed kept as long as the hardest braking to the
    // slower one allows.
    const double change = m_speed - speed;
    m_unplacedReach += std::max((m_speed + speed) / 2.0 * seconds,
                                std::max(m_speed, speed) * seconds - change * change / (2.0 * kHardestBraking));
  }
  const bool fast = speed >= kStandingSpeed;
  // Two fast fixes in a row: the car moves. One among slow ones tells nothing
  // until the next.
  const bool moving = fast && m_fast;
  m_fixSeen = true;
  m_fixTick = tick.now;
  m_speed = speed;
  m_fast = fast;
  RouteLine::Pass pass;
  double later = 0.0;
  if (!m_end.route || (fast && !moving) || !Locate(tick, pass, later)) return;
  const double along = pass.along;

  // The first fix found on a new route places the car, as far as it errs.
  if (!m_located) m_place = std::max(m_place, along - FixError());
  m_located = true;
  if (std::isnan(later)) m_laterFixes = 0;
  else if (m_laterFixes++ == 0) m_laterSince = m_clock;
  const double way = m_unplacedWay;
  // A fix on one fold only is clear; on a fold, the way since that fix.
  if (!pass.folded || std::isnan(m_clearAlong)) {
    m_clearAlong = along;
    m_foldWay = 0.0;
  } else {
    m_foldWay += way;
  }
  // A step is measured on the pass it fits (a car on a later pass steps
  // backward along the earlier one); fixes that go on from one another as
  // their speeds tell, within the receiver's error, are in step.
  bool inStep = false;
  if (std::isfinite(m_lastAlong)) {
    double excess = std::fabs(along - m_lastAlong - way);
    if (std::isfinite(later) && std::isfinite(m_lastLater)) excess = std::min(excess, std::fabs(later - m_lastLater - way));
    inStep = excess <= ErrorBound();
    Keep(m_steps, excess, kSteps);
  }
  if (!inStep) m_inStepSince = m_clock;
  m_lastAlong = along;
  m_lastLater = later;
  const double reach = m_unplacedReach;
  m_unplacedWay = m_unplacedReach = 0.0;
  const double before = m_place;
  if (moving) {
    // As far on as the fix, no farther than the speeds allow; where fixes in
    // step over a stretch show the car farther on (a place that started
    // behind it), as far as the fix, less its error.
    m_stand.clear();
    m_standCentre = std::numeric_limits<double>::quiet_NaN();
    const double shown = m_clock - m_inStepSince >= kStretchSeconds ? along - FixError() : 0.0;
    m_place = std::max({m_place, std::min(along, m_place + way * (1.0 + kSpeedError)), shown});
  } else {
    // Standing (or creeping): where its fixes show it together, less that
    // place's error.
    // As far as the car can have got since it went slow: where it was then,
    // what it owed, as far as each step's speeds allow since (a car that
    // braked late in a gap), and a fix's error; not from where the stand has
    // put it already, so that no run of outliers adds up.
    m_standReach = (m_stand.empty() ? m_place + m_owed + kFixError : m_standReach) + reach;
    Keep(m_stand, StandFix{m_clock, along, later, speed}, kStandFixes);
    // A later pass nearer each fix over a stretch (a turn the route takes
    // only later) shows the car there: its fixes on that pass.
    const auto laterRun = std::find_if(m_stand.rbegin(), m_stand.rend(), [](const StandFix& f) { return std::isnan(f.later); });
    const bool onLater = m_laterFixes > 0 && m_clock - m_laterSince >= kStretchSeconds;
    const StandFit fit = onLater ? FitStand(std::vector<StandFix>(laterRun.base(), m_stand.end()), true, FixError())
                                 : FitStand(m_stand, false, FixError());
    m_standCentre = fit.along;
    m_standError = fit.error;
    const double centre = m_standCentre - m_standError;
    // Fixes in step over a stretch, or on a later pass, are no outliers.
    const bool shown = onLater || m_clock - m_inStepSince >= kStretchSeconds;
    m_place = std::max(m_place, shown ? centre : std::min(centre, m_standReach));
  }
  // What the speeds tell while the fixes of a moving car stay put (positions
  // that freeze) is owed to the place until it moves on as far.
  if (moving && along <= before) m_owed += way;
  m_owed = std::max(0.0, m_owed - (m_place - before));
  if (m_place > before) m_unmovedSeconds = 0.0;
}

bool RouteArrival::StandsWhereAsked() const {
  return !m_fast && std::isfinite(m_standCentre) &&
         m_end.startToDestination + std::max(0.0, m_standCentre + m_standError) < kArrivalDistance;
}

bool RouteArrival::Observe(const ArrivalObservation& tick) {
  const ArrivalFix& fix = tick.fix;
  if (tick.fixRead && std::fabs(fix.longitude) <= 180.0 && std::fabs(fix.latitude) <= 90.0) {
    // A new fix has a new stamp; without stamps, a new position.
    const bool same = std::isnan(fix.milliseconds)
                          ? std::isnan(m_stamp) && fix.longitude == m_stampLon && fix.latitude == m_stampLat
                          : fix.milliseconds == m_stamp;
    // A new route takes the fix read last as well: where the car is now.
    if (!same || (m_end.route && !m_located)) {
      const double previous = m_stamp;
      m_stamp = fix.milliseconds;
      m_stampLon = fix.longitude;
      m_stampLat = fix.latitude;
      TakeFix(tick, previous);
    }
  }

  return m_end.route && m_located && (Remaining() < kArrivalDistance || StandsWhereAsked());
}
