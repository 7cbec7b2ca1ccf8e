#include "app/window/driven_count.h"

#include <algorithm>
#include <cmath>

#include "map/projection.h"

namespace {

// What a receiver's positions may wander while the car creeps, and still show
// its progress: a steady receiver's slow drift over the seconds of a creep.
constexpr double kSteadyDrift = 3.0;  // metres
// A slow stretch this long is counted, and the next one measured from there:
// a creep along a bend is not cut short to its chord.
constexpr double kLongestSlowStretch = 20.0;  // metres
// Turning less than this (m/s) a receiver's course says little.
constexpr double kSlowestCourse = 1.0;
// A gap's fixes at least this share of the way its speeds tell apart: the car
// drove on at them (a chord across a right-angled corner is 0.71 of its way).
constexpr double kSteadyShare = 0.7;

double Length(double east, double north) { return std::hypot(east, north); }

}  // namespace

double DrivenCount::PlausibleSpeed(double speed) {
  return std::isfinite(speed) && speed > 0.0 && speed <= kFastestCar ? speed : 0.0;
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

double DrivenCount::MovingStep(const DrivenFix& from, const DrivenFix& to, double seconds) {
  const double v0 = PlausibleSpeed(from.speed), v1 = PlausibleSpeed(to.speed);
  // The mean of the speeds at both ends: braking from a road's speed to a
  // creep within one second is counted as what it drove.
  const double bySpeeds = (v0 + v1) / 2.0 * seconds;
  if (seconds * 1000.0 <= kLongestFixGap) return bySpeeds;
  // Across a gap: the chord between the fixes, lengthened by the turn of the
  // receiver's course (as over an arc), or the way along the route's last
  // stretch round its corners.
  const Vector step = Between(from, to);
  double way = Length(step.east, step.north);
  const Vector a = Velocity(from), b = Velocity(to);
  const double la = Length(a.east, a.north), lb = Length(b.east, b.north);
  if (la >= kSlowestCourse && lb >= kSlowestCourse) {
    const double cosine = std::clamp((a.east * b.east + a.north * b.north) / (la * lb), -1.0, 1.0);
    const double half = std::acos(cosine) / 2.0;
    if (half > 1e-6) way *= half / std::sin(half);
  }
  const double along = from.routeToEnd - to.routeToEnd;
  if (along > way) way = along;
  // Fixes as far apart as driving on at those speeds takes the car: it did,
  // through the bends the chord cuts. Nearer, it stood or crept part of the time.
  if (way >= kSteadyShare * bySpeeds) way = std::max(way, bySpeeds);
  // At most what the faster speed allows all the time.
  return std::min(std::max(v0, v1) * seconds, way);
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
  const Vector v0 = Velocity(from), v1 = Velocity(to);
  const Vector speeds{(v0.east + v1.east) / 2.0 * seconds, (v0.north + v1.north) / 2.0 * seconds};
  const Vector step = Between(from, to);
  m_slow.speeds.east += speeds.east;
  m_slow.speeds.north += speeds.north;
  m_slow.jumps += Length(step.east - speeds.east, step.north - speeds.north);
  ++m_slow.steps;

  // How far the positions moved from the anchor the way the speeds point; a
  // receiver whose positions jump about shows nothing of a creep. Speeds that
  // point every way (a standing receiver's) add up to little.
  const double allowed = Length(m_slow.speeds.east, m_slow.speeds.north);
  double along = 0.0;
  if (allowed > 0.0) {
    const Vector moved = Between(m_slow.anchor, to);
    along = (moved.east * m_slow.speeds.east + moved.north * m_slow.speeds.north) / allowed;
  }
  const double scatter = 2.0 * m_slow.jumps / m_slow.steps;
  m_slow.counted = std::clamp(along + kSteadyDrift - scatter, 0.0, allowed);
  if (m_slow.counted >= kLongestSlowStretch) {
    const double jumps = m_slow.jumps;
    const int steps = m_slow.steps;
    EndSlow();
    StartSlow(to);
    m_slow.jumps = jumps;
    m_slow.steps = steps;
  }
}

void DrivenCount::Add(const DrivenFix& fix) {
  if (!std::isfinite(fix.milliseconds) || !std::isfinite(fix.longitude) || !std::isfinite(fix.latitude)) return;
  const bool slow = PlausibleSpeed(fix.speed) < kScatterSpeed;
  const double since = fix.milliseconds - m_last.milliseconds;
  if (m_started && since == 0.0) return;  // the same fix, read again
  if (!m_started || !(since > 0.0) || !std::isfinite(since)) {
    EndSlow();
  } else if (m_slow.on && slow) {
    SlowStep(m_last, fix, since / 1000.0);
  } else {
    EndSlow();
    m_metres += MovingStep(m_last, fix, since / 1000.0);
  }
  if (slow && !m_slow.on) StartSlow(fix);
  m_started = true;
  m_last = fix;
}
