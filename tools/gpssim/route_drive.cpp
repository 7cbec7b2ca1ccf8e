/*
 * RouteDrive turns a planned path into receiver epochs. The constructor measures the path in the
 * drive's local frame and records the distance along it of each point the car stands at. Each call
 * to Next moves the car through one or more sub-second steps with Step, then adds receiver noise
 * and a satellite view. Step only walks forward through the pieces, keeping segment_ and
 * segmentStart_ between calls, and it caps the road speed so the car can brake for the next stop
 * or the end. RouteChunks plans the route and wraps the drive in EpochChunks.
 */
#include "tools/gpssim/route_drive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quen::gpssim {
namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
// fmod keeps the sign of its input, so -30 becomes 330 and 725 becomes 5.
double Normalised(double degrees) {
  double d = std::fmod(degrees, 360.0);
  return d < 0 ? d + 360.0 : d;
}

}  // namespace

RouteDrive::RouteDrive(RoutePath path, const DriveOptions& options)
    : path_(std::move(path)),
      options_(options),
      frame_(path_.points.empty() ? LocalFrame() : LocalFrame(path_.points[0].longitude, path_.points[0].latitude)),
      error_(options.noise, options.seed),
      sky_(options.seed),
      length_(PathLength(path_.points)) {
  // A rate that is zero, negative or NaN becomes 1, so the 1/rate in Next stays finite.
  if (!(options_.rate > 0.0)) options_.rate = 1.0;
  // Measured as the car's position is, piece by piece in the drive's frame.
  double along = 0.0, lastEast = 0.0, lastNorth = 0.0;
  for (size_t i = 0; i < path_.points.size(); ++i) {
    double east, north;
    frame_.ToMetres(path_.points[i].longitude, path_.points[i].latitude, east, north);
    if (i > 0) along += std::hypot(east - lastEast, north - lastNorth);
    lastEast = east;
    lastNorth = north;
    // Because along only grows, stops_ is sorted by distance, and Step consumes it in order
    // through nextStop_.
    if (path_.points[i].stand > 0.0) stops_.emplace_back(along, path_.points[i].stand);
  }
}

void RouteDrive::Step(double dt, double& east, double& north) {
  const std::vector<PathPoint>& p = path_.points;
  // Where the car is: on the piece holding `next_`.
  at_ = next_ < length_ ? next_ : length_;
  double speed = 0.0;
  while (segment_ + 1 < p.size()) {
    double ax, ay, bx, by;
    frame_.ToMetres(p[segment_].longitude, p[segment_].latitude, ax, ay);
    frame_.ToMetres(p[segment_ + 1].longitude, p[segment_ + 1].latitude, bx, by);
    const double piece = std::hypot(bx - ax, by - ay);
    // The last piece is taken even when at_ lies past it; f is then clamped to 1, so the car sits
    // on the final point.
    if (at_ <= segmentStart_ + piece || segment_ + 2 == p.size()) {
      const double f = piece > 0 ? std::min(1.0, (at_ - segmentStart_) / piece) : 1.0;
      east = ax + f * (bx - ax);
      north = ay + f * (by - ay);
      // atan2(east, north) gives a course measured clockwise from north. A zero-length piece keeps
      // the previous course.
      if (piece > 0) course_ = Normalised(std::atan2(bx - ax, by - ay) * kDegreesPerRadian);
      speed = p[segment_].speed;
      break;
    }
    segmentStart_ += piece;
    ++segment_;
  }
  // With a single point the loop never runs, so the position is set here.
  if (p.size() == 1) frame_.ToMetres(p[0].longitude, p[0].latitude, east, north);
  if (at_ >= length_) {
    speed = 0.0;
  } else if (standLeft_ > 0.0) {
    speed = 0.0;
    standLeft_ -= dt;
  } else if (options_.braking > 0.0) {
    const double brakeFor = nextStop_ < stops_.size() ? stops_[nextStop_].first : length_;
    // Speed from which the car can still stop within the distance left: v = sqrt(2·a·d). For
    // example, braking at 1.5 with 12 m left gives 6 m/s. The rolling floor keeps the car creeping
    // over its last metres.
    const double braked = std::sqrt(2.0 * options_.braking * std::max(0.0, brakeFor - at_));
    speed = std::min(speed, std::max(options_.rolling, braked));
  }
  speed_ = speed;
  next_ = at_ + speed * dt;
  // A step that would pass a stop is cut short at it, and the following steps stand for that
  // stop's seconds.
  if (nextStop_ < stops_.size() && next_ >= stops_[nextStop_].first) {
    next_ = stops_[nextStop_].first;
    standLeft_ = stops_[nextStop_].second;
    ++nextStop_;
  }
}

bool RouteDrive::Next(Epoch& epoch) {
  if (path_.points.empty() || standing_ >= options_.standingEpochs) return false;
  const double dt = 1.0 / options_.rate;
  // The car's steps up to the next epoch: the receiver's interval in steps of
  // at most a second. The epoch tells the car as it is at its start.
  const int steps = std::max(1, static_cast<int>(std::ceil(dt - 1e-9)));
  double east = 0.0, north = 0.0;
  Step(dt / steps, east, north);
  travelled_ = at_;
  // Taken after the first step, so the epoch reports the car as it was at the start of the
  // interval.
  const double speed = speed_, course = course_;
  if (AtEnd()) ++standing_;
  for (int k = 1; k < steps; ++k) {
    double e, n;
    Step(dt / steps, e, n);
  }

  double errorEast = 0.0, errorNorth = 0.0;
  error_.Next(dt, errorEast, errorNorth);
  epoch = Epoch{};
  // Computed from the epoch count rather than summed step by step, so no rounding drift builds up.
  epoch.utc = options_.startUtc + static_cast<double>(epochs_) * dt;
  frame_.ToDegrees(east + errorEast, north + errorNorth, epoch.longitude, epoch.latitude);
  epoch.altitude = options_.altitude;
  epoch.speed = std::max(0.0, speed + error_.SpeedError());
  epoch.course = Normalised(course + error_.CourseErrorDegrees());
  epoch.satellites = sky_.Next();
  ++epochs_;
  return true;
}

std::unique_ptr<ChunkSource> RouteChunks(const RouteRequest& request, const DriveOptions& drive, Protocol protocol,
                                         std::string& summary, std::string& error) {
  RoutePath path;
  if (!PlanRoute(request, path, error)) return nullptr;
  char line[96];
  std::snprintf(line, sizeof line, "route of %.0f m%s", PathLength(path.route),
                path.detourStart >= 0 ? ", with a detour off it" : "");
  summary = line;
  return std::make_unique<EpochChunks>(std::make_unique<RouteDrive>(std::move(path), drive), protocol);
}

}  // namespace quen::gpssim
