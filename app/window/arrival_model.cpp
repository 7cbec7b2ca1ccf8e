#include "app/window/arrival_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The modified Bessel function I0 scaled by exp(-x), x >= 0 (the polynomials
// of Abramowitz and Stegun 9.8.1 and 9.8.2): the reported speed's likelihood
// without overflowing at a car's speeds.
double ScaledBesselI0(double x) {
  if (x <= 3.75) {
    const double t = (x / 3.75) * (x / 3.75);
    return std::exp(-x) *
           (1.0 + t * (3.5156229 + t * (3.0899424 + t * (1.2067492 + t * (0.2659732 + t * (0.0360768 + t * 0.0045813))))));
  }
  const double t = 3.75 / x;
  return (0.39894228 + t * (0.01328592 + t * (0.00225319 + t * (-0.00157565 + t * (0.00916281 +
         t * (-0.02057706 + t * (0.02635537 + t * (-0.01647633 + t * 0.00392377)))))))) / std::sqrt(x);
}

// The tail's weight, falling off slowly with how far off a report is (the
// square of its errors): far off, a nearer place or speed is still the
// likelier.
double Tail(double squaredErrors) { return kTailWeight / (1.0 + squaredErrors); }

}  // namespace

Motion MotionAfter(double speed, double a, double seconds) {
  const double v0 = std::clamp(speed, 0.0, kFastestCar);
  if (!(seconds > 0.0)) return {0.0, v0};
  const double v = v0 + a * seconds;
  if (v < 0.0) return {v0 * v0 / (-2.0 * a), 0.0};
  if (v > kFastestCar) return {kFastestCar * seconds - (kFastestCar - v0) * (kFastestCar - v0) / (2.0 * a), kFastestCar};
  return {v0 * seconds + a * seconds * seconds / 2.0, v};
}

double AccelerationFor(double speed, double way, double seconds) {
  const double v0 = std::clamp(speed, 0.0, kFastestCar);
  if (way <= MotionAfter(v0, -kHardestBraking, seconds).way) return -kHardestBraking;
  if (way > MotionAfter(v0, kHardestAcceleration, seconds).way) return std::numeric_limits<double>::infinity();
  // Past the least way, way > 0 and seconds > 0.
  double a = 2.0 * (way - v0 * seconds) / (seconds * seconds);
  if (v0 + a * seconds < 0.0) {
    a = -v0 * v0 / (2.0 * way);  // it stopped on the way
  } else if (v0 + a * seconds > kFastestCar) {
    a = (kFastestCar - v0) * (kFastestCar - v0) / (2.0 * (kFastestCar * seconds - way));  // it reached the fastest
  }
  return std::clamp(a, -kHardestBraking, kHardestAcceleration);
}

namespace {

// The share of the accelerations between `least` and `most` kept from `from`
// to `to`, the places they take the car to spread evenly over the way.
double EvenWayShare(double speed, double seconds, double from, double to, double least, double most) {
  const double lo = std::max(from, least), hi = std::min(to, most);
  if (!(hi > lo)) return 0.0;
  const double way = MotionAfter(speed, most, seconds).way - MotionAfter(speed, least, seconds).way;
  // Every one takes the car as far (a standing car braking): even over them.
  if (!(way > 0.0)) return (hi - lo) / (most - least);
  return (MotionAfter(speed, hi, seconds).way - MotionAfter(speed, lo, seconds).way) / way;
}

}  // namespace

double AccelerationShare(double speed, double seconds, double from, double to) {
  // Slowing and speeding up as often as the rates a car can do.
  const double slowing = kHardestBraking / (kHardestBraking + kHardestAcceleration);
  return slowing * EvenWayShare(speed, seconds, from, to, -kHardestBraking, 0.0) +
         (1.0 - slowing) * EvenWayShare(speed, seconds, from, to, 0.0, kHardestAcceleration);
}

double KeptPace(double seconds, double speed) {
  return seconds > 0.0 ? std::exp(-seconds / (speed > 0.0 ? kPaceSeconds : kStandSeconds)) : 1.0;
}

bool ChangedPace(double speed, double a, double seconds, double to, Motion& motion) {
  const Motion kept = MotionAfter(speed, a, seconds);
  const double change = to - kept.speed;
  const double rate = change < 0.0 ? kHardestBraking : kHardestAcceleration;
  if (std::fabs(change) > rate * seconds) return false;
  // The way lost (or won) against keeping the speed reached.
  motion = {std::max(0.0, kept.way + change * std::fabs(change) / (2.0 * rate)), to};
  return true;
}

SpeedReport::SpeedReport(double reported)
    : m_reported(std::max(0.0, reported)),
      m_atReported(ScaledBesselI0(m_reported * m_reported / (kSpeedError * kSpeedError))) {}

double SpeedReport::Likelihood(double speed) const {
  // The length of a velocity whose parts err normally (a Rice distribution):
  // a slow report fits a standing car as well as a moving one.
  const double s2 = kSpeedError * kSpeedError;
  const double u = m_reported, v = std::max(0.0, speed);
  return std::exp(-(u - v) * (u - v) / (2.0 * s2)) * ScaledBesselI0(u * v / s2) / m_atReported +
         Tail((u - v) * (u - v) / s2);
}

double FixLikelihood(double along, double across, const FixError& error) {
  const double apart = along * along / (error.along * error.along) + across * across / (error.across * error.across);
  return std::exp(-apart / 2.0) + Tail(apart);
}

double FixReach(double error) { return error * std::sqrt(2.0 * std::log(1.0 / kTailWeight)); }

double FixReach(const FixError& error) { return FixReach(std::max(error.along, error.across)); }

double StandingSpeed() { return kSpeedError * std::sqrt(-2.0 * std::log(1.0 - kConfidence)); }
