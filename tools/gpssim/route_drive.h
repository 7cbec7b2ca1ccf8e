// A car driving a planned path: one epoch every 1/rate seconds at the position
// the car has reached at its road speed (braking for the destination and for
// the points it stands at on the way), with a receiver's noise, and a few
// standing fixes at the destination. The car moves in steps of at most a
// second whatever the receiver's rate: a receiver that sends a fix every few
// seconds samples the same drive as one that sends one every second.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/gpssim/local_frame.h"
#include "tools/gpssim/receiver_noise.h"
#include "tools/gpssim/route_plan.h"
#include "tools/gpssim/sky.h"
#include "tools/gpssim/stream.h"

namespace quen::gpssim {

struct DriveOptions {
  double rate = 1.0;         // epochs per second
  double startUtc = 0.0;     // time of the first epoch, seconds since 1970 (UTC)
  uint32_t seed = 1;         // of the noise and the signal levels
  ReceiverNoise noise;       // the real captures' by default
  double altitude = 50.0;    // metres above mean sea level (the maps carry no heights)
  int standingEpochs = 3;    // at the destination, before the drive ends
  // How the car stops for its destination and the points it stands at: it
  // brakes at `braking` m/s² (0: not at all, it stops at once from its road
  // speed) and rolls its last metres at `rolling` m/s (0: it brakes to a stop).
  double braking = 1.5;
  double rolling = 1.5;
};

class RouteDrive : public EpochSource {
 public:
  RouteDrive(RoutePath path, const DriveOptions& options);
  bool Next(Epoch& epoch) override;
  // Metres along the path of the last epoch's true position.
  double Travelled() const { return travelled_; }
  // The last epoch's car stands at the path's end.
  bool AtEnd() const { return travelled_ >= length_; }

 private:
  RoutePath path_;
  DriveOptions options_;
  LocalFrame frame_;
  PositionError error_;
  Sky sky_;
  double length_ = 0.0;
  size_t segment_ = 0;         // the piece the car is on
  double segmentStart_ = 0.0;  // metres along the path where it starts
  double travelled_ = 0.0;     // of the last epoch
  double at_ = 0.0;            // of the last step
  double next_ = 0.0;          // metres along the path of the next step
  double speed_ = 0.0;         // the car's speed over its last step
  int64_t epochs_ = 0;
  int standing_ = 0;
  double course_ = 0.0;
  // The points to stand at on the way (metres along the path, seconds), the
  // next of them, and the seconds still to stand.
  std::vector<std::pair<double, double>> stops_;
  size_t nextStop_ = 0;
  double standLeft_ = 0.0;

  // One step of the car's motion, `dt` seconds: where it is (travelled_, its
  // position and course) and where the step takes it.
  void Step(double dt, double& east, double& north);
};

// The car driving the route that `request` plans, as chunks in `protocol`, and
// in `summary` the route's length ("route of 1234 m", and whether it has a
// detour); null with `error` set when the route cannot be planned.
std::unique_ptr<ChunkSource> RouteChunks(const RouteRequest& request, const DriveOptions& drive, Protocol protocol,
                                         std::string& summary, std::string& error);

}  // namespace quen::gpssim
