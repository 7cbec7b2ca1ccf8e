#include "app/window/driven_count.h"

#include <algorithm>
#include <cmath>

#include "map/projection.h"

namespace {

// What a steady receiver's positions jump about without hiding a creep: its
// jitter and slow drift over the seconds of a creep.
constexpr double kSteadyDrift = 3.0;  // metres
// A slow stretch this long is counted, and the next one measured from there:
// a creep along a bend is not cut short to its chord.
constexpr double kLongestSlowStretch = 20.0;  // metres
// Turning less than this (m/s) a receiver's course says little.
constexpr double kSlowestCourse = 1.0;
// A gap's fixes at least this share of the way its speeds tell apart: the car
// drove on at them (a chord across a right-angled corner is 0.71 of its way).
constexpr double kSteadyShare = 0.7;
// What two fixes' errors may put between them beyond the way a car drove.
constexpr double kErrorsApart = 100.0;  // metres
// Fixes in a row that go on from one another, and not from the last fix
// counted, before the count starts again from them.
constexpr int kFixesToStartAgain = 3;

double Length(double east, double north) { return std::hypot(east, north); }

}  // namespace

double DrivenCount::PlausibleSpeed(double speed) {
  return std::isfinite(speed) && speed > 0.0 && speed <= kFastestCar ? speed : 0.0;
}

bool DrivenCount::Readable(const DrivenFix& fix) {
  return std::isfinite(fix.milliseconds) && std::fabs(fix.longitude) <= 180.0 && std::fabs(fix.latitude) <= 90.0;
}

DrivenCount::Vector DrivenCount::Velocity(const DrivenFix& fix) {
  const Vector v{fix.velocityEast, fix.velocityNorth};
  const double length = Length(v.east, v.north);
  if (PlausibleSpeed(fix.speed) == 0.0 || !std::isfinite(length) || length > kFastestCar) return {};
  return v;
}

DrivenCount::Vector DrivenCount::Between(const DrivenFix& from, const DrivenFix& to) {
  const double cosLat = std::cos((from.latitude + to.latitude) / 2.0 * quen::kRadiansPerDegree);
  return {(to.longitude - from.longitude) * cosLat / quen::kDegreesPerMetre,
          (to.latitude - from.latitude) / quen::kDegreesPerMetre};
}

bool DrivenCount::Reachable(const DrivenFix& from, const DrivenFix& to) {
  const double since = to.milliseconds - from.milliseconds;
  if (!(since > 0.0) || since > kLongestGap) return false;
  const Vector apart = Between(from, to);
  return Length(apart.east, apart.north) <= kFastestCar * since / 1000.0 + kErrorsApart;
}

double DrivenCount::MovingStep(const DrivenFix& from, const DrivenFix& to, double seconds) {
  const double v0 = PlausibleSpeed(from.speed), v1 = PlausibleSpeed(to.speed);
  // The mean of the speeds at both ends: braking from a road's speed to a
  // creep within one second is counted as what it drove.
  const double bySpeeds = SpeedsWay(from.speed, to.speed, seconds);
  if (seconds * 1000.0 <= kLongestFixGap) return bySpeeds;
  const double fastest = std::max(v0, v1) * seconds;
  // Across a gap, both fixes on the route: the way along it between them.
  const double along = from.routeToEnd - to.routeToEnd;
  if (std::isfinite(along)) return std::clamp(along, 0.0, fastest);
  // Off it: the chord between the fixes, lengthened by the turn of the
  // receiver's course (as over an arc).
  const Vector step = Between(from, to);
  double way = Length(step.east, step.north);
  const Vector a = Velocity(from), b = Velocity(to);
  const double la = Length(a.east, a.north), lb = Length(b.east, b.north);
  if (la >= kSlowestCourse && lb >= kSlowestCourse) {
    const double cosine = std::clamp((a.east * b.east + a.north * b.north) / (la * lb), -1.0, 1.0);
    const double half = std::acos(cosine) / 2.0;
    if (half > 1e-6) way *= half / std::sin(half);
  }
  // Fixes as far apart as driving on at those speeds takes the car: it did,
  // through the bends the chord cuts. Nearer, it stood or crept part of the time.
  if (way >= kSteadyShare * bySpeeds) way = std::max(way, bySpeeds);
  return std::min(fastest, way);
}

void DrivenCount::StartSlow(const DrivenFix& fix) {
  m_slow = SlowStretch{};
  m_slow.on = true;
  m_slow.anchor = fix;
}

void DrivenCount::EndSlow() {
  m_metres += m_slow.counted;
  m_slow = SlowStretch{};
}

void DrivenCount::SlowStep(const DrivenFix& from, const DrivenFix& to, double seconds) {
  const double speeds = SpeedsWay(from.speed, to.speed, seconds);
  const Vector step = Between(from, to);
  m_slow.allowed += speeds;
  m_slow.jumps += std::max(0.0, Length(step.east, step.north) - speeds);
  ++m_slow.steps;

  // How far the positions moved from the anchor, whatever way, beyond what
  // they jump about: a receiver whose positions jump far shows nothing of a
  // creep, and one that stands still nothing at all.
  const Vector moved = Between(m_slow.anchor, to);
  const double scatter = std::max(0.0, 2.0 * m_slow.jumps / m_slow.steps - kSteadyDrift);
  m_slow.counted = std::clamp(Length(moved.east, moved.north) - scatter, 0.0, m_slow.allowed);
  if (m_slow.counted >= kLongestSlowStretch) {
    const double jumps = m_slow.jumps;
    const int steps = m_slow.steps;
    EndSlow();
    StartSlow(to);
    m_slow.jumps = jumps;
    m_slow.steps = steps;
  }
}

void DrivenCount::StartAgain(const DrivenFix& fix) {
  EndSlow();
  m_pending = false;
  m_started = true;
  m_last = fix;
  if (PlausibleSpeed(fix.speed) < kScatterSpeed) StartSlow(fix);
}

void DrivenCount::Count(const DrivenFix& fix) {
  const double seconds = (fix.milliseconds - m_last.milliseconds) / 1000.0;
  const bool slow = PlausibleSpeed(fix.speed) < kScatterSpeed;
  if (m_pending) {
    m_pending = false;
    if (!slow) {
      // Two fast fixes in a row: the car moves, from the last slow fix on.
      m_metres = m_metresBeforePending;
      m_slow = m_slowBeforePending;
      EndSlow();
      const DrivenFix& fast = m_last;
      m_metres += MovingStep(m_beforePending, fast, (fast.milliseconds - m_beforePending.milliseconds) / 1000.0);
      m_metres += MovingStep(fast, fix, seconds);
      m_last = fix;
      return;
    }
  }
  if (m_slow.on && !slow) {
    // One fast fix after slow ones: part of the slow stretch until the next
    // fix bears it out.
    m_pending = true;
    m_beforePending = m_last;
    m_slowBeforePending = m_slow;
    m_metresBeforePending = m_metres;
    SlowStep(m_last, fix, seconds);
  } else if (m_slow.on) {
    SlowStep(m_last, fix, seconds);
  } else {
    m_metres += MovingStep(m_last, fix, seconds);
    if (slow) StartSlow(fix);
  }
  m_last = fix;
}

bool DrivenCount::Add(const DrivenFix& fix) {
  if (!Readable(fix)) return false;
  if (!m_started) {
    StartAgain(fix);
    return true;
  }
  if (fix.milliseconds == m_last.milliseconds) return true;  // the same fix, read again
  if (Reachable(m_last, fix)) {
    m_apartCount = 0;
    Count(fix);
    return true;
  }
  // Late or absurd: no progress, unless the fixes go on from it for a while.
  m_apartCount = m_apartCount > 0 && Reachable(m_apart, fix) ? m_apartCount + 1 : 1;
  m_apart = fix;
  if (m_apartCount < kFixesToStartAgain) return false;
  m_apartCount = 0;
  StartAgain(fix);
  return true;
}

void DrivenCount::ForgetRoutePlace() {
  m_last.routeToEnd = std::numeric_limits<double>::quiet_NaN();
  m_beforePending.routeToEnd = std::numeric_limits<double>::quiet_NaN();
}
