// The smoothed heading that turns the map heading-up, and the automatic zoom
// that follows the smoothed speed.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "navigation/tracking/auto_driver.h"
#include "platform/sync/sync.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kTurnStep = 0.17453292519943295;  // 10 degrees
constexpr double kMovingSpeed = 6.0;  // m/s: below it the heading holds
constexpr double kDeadBand = 0.13;    // rad
constexpr uint32_t kFreezeMilliseconds = 4000;

double WrapOnce(double heading) {
  if (heading < 0) return heading + kTwoPi;
  if (heading > kTwoPi) return heading - kTwoPi;
  return heading;
}

double SmoothedSpeed(double east, double north) { return std::sqrt(east * east + north * north + 1e-10); }

bool Near(uint32_t value, uint32_t target) { return std::llabs(int64_t{value} - int64_t{target}) <= 1; }

// The scale for speed v between two bands: kept while it is one of theirs.
uint32_t Between(uint32_t scale, double v, double split, uint32_t lower, uint32_t upper) {
  if (Near(scale, lower) || Near(scale, upper)) return scale;
  return v < split ? lower : upper;
}

// Writes the turned angle into the state as a manual turn: the automatic
// heading waits, and the velocity terms follow the new angle.
double SetTurnedAngle(HeadingState& state, double angle) {
  state.computedHeading = state.shownHeading = angle;
  state.northVelocity = state.speed * std::cos(angle);
  state.eastVelocity = -state.speed * std::sin(angle);
  state.freezeTick = GetTickCount();
  return angle;
}

}  // namespace

void HeadingState::Set(double east, double north, double newSpeed, double heading) {
  eastVelocity = east;
  northVelocity = north;
  speed = newSpeed;
  computedHeading = shownHeading = WrapOnce(heading);
}

void HeadingState::Get(double& east, double& north, double& outSpeed, double& heading) const {
  east = eastVelocity;
  north = northVelocity;
  outSpeed = speed;
  heading = WrapOnce(shownHeading);
}

double HeadingState::TurnViewLeft() {
  double angle = shownHeading + kTurnStep;
  if (angle >= kTwoPi) angle -= kTwoPi;  // the angle stays in [0, 2 pi)
  return SetTurnedAngle(*this, angle);
}

double HeadingState::TurnViewRight() {
  double angle = shownHeading - kTurnStep;
  if (angle < 0) angle += kTwoPi;
  return SetTurnedAngle(*this, angle);
}

void UpdateHeadingAndZoom(HeadingState& state, double ve, double vn, double& degrees, uint32_t& scale) {
  const double s = std::sqrt(ve * ve + vn * vn + 1e-10);
  if (s > kMovingSpeed) {
    state.eastVelocity = (state.eastVelocity + 0.2 * ve) / 1.2;
    state.northVelocity = (state.northVelocity + 0.2 * vn) / 1.2;
    state.speed = SmoothedSpeed(state.eastVelocity, state.northVelocity);
    const uint32_t now = GetTickCount();
    if (state.freezeTick != 0 && state.freezeTick + kFreezeMilliseconds < now) state.freezeTick = 0;
    if (state.freezeTick == 0) {
      // The speed is never 0 (the 1e-10 under the root); rounding may still put
      // the quotient a hair outside acos's range.
      const double c = std::clamp(state.northVelocity / state.speed, -1.0, 1.0);
      state.computedHeading = state.eastVelocity >= 0 ? kTwoPi - std::acos(c) : std::acos(c);
    }
  } else if (state.speed > kMovingSpeed) {
    state.eastVelocity /= 1.2;
    state.northVelocity /= 1.2;
    state.speed = SmoothedSpeed(state.eastVelocity, state.northVelocity);
  }

  const double d = state.computedHeading - state.shownHeading;
  if (std::fabs(d) > kDeadBand && std::fabs(d - kTwoPi) > kDeadBand && std::fabs(d + kTwoPi) > kDeadBand)
    state.shownHeading = state.computedHeading;
  degrees = 180.0 * state.shownHeading / M_PI;

  const double v = state.speed;
  if (v < 11)
    scale = kAutoZoomNear;
  else if (v < 15)
    scale = Between(scale, v, 13, kAutoZoomNear, kAutoZoomMiddle);
  else if (v < 24)
    scale = kAutoZoomMiddle;
  else if (v < 28)
    scale = Between(scale, v, 26, kAutoZoomMiddle, kAutoZoomFar);
  else
    scale = kAutoZoomFar;
}
