// Metres east and north around a reference point: plain enough for the few
// kilometres of a drive, and the same everywhere the simulator measures.
#pragma once

#include <cmath>

namespace quen::gpssim {

class LocalFrame {
 public:
  LocalFrame() = default;
  LocalFrame(double longitude, double latitude)
      : lon0_(longitude), lat0_(latitude), cos0_(std::cos(latitude * kRadiansPerDegree)) {}
  void ToMetres(double longitude, double latitude, double& east, double& north) const {
    east = (longitude - lon0_) * kMetresPerDegree * cos0_;
    north = (latitude - lat0_) * kMetresPerDegree;
  }
  void ToDegrees(double east, double north, double& longitude, double& latitude) const {
    longitude = lon0_ + east / (kMetresPerDegree * cos0_);
    latitude = lat0_ + north / kMetresPerDegree;
  }

 private:
  static constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  static constexpr double kMetresPerDegree = 111319.49;  // of the equator; along a meridian near enough
  double lon0_ = 0.0, lat0_ = 0.0, cos0_ = 1.0;
};

}  // namespace quen::gpssim
