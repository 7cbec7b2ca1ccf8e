/*
 * Sky copies a fixed table of nine satellites for every fix and jitters the signal level of those
 * with signal by a rounded Gaussian sample. PlaceSatellite derives elevation 10–84 and azimuth
 * 0–359 from the satellite number alone.
 */
#include "tools/gpssim/sky.h"

#include <cmath>

namespace quen::gpssim {

Sky::Sky(uint32_t seed) : gauss_(seed ^ 0x5A5A5A5Au) {
  static constexpr struct {
    int prn, elevation, azimuth, snr;
  } kSky[] = {{2, 67, 45, 44},  {5, 52, 130, 42},  {7, 38, 210, 40}, {9, 24, 300, 36}, {13, 61, 275, 43},
              {16, 30, 80, 38}, {20, 45, 165, 41}, {27, 18, 20, 33}, {30, 4, 250, 0}};
  for (const auto& s : kSky) base_.push_back(SatelliteView{s.prn, s.elevation, s.azimuth, s.snr, s.snr > 0});
}

std::vector<SatelliteView> Sky::Next() {
  std::vector<SatelliteView> view = base_;
  for (SatelliteView& s : view) {
    // A satellite with no signal stays at 0.
    if (s.snr > 0) s.snr += static_cast<int>(std::lround(gauss_()));
  }
  return view;
}

void PlaceSatellite(SatelliteView& satellite) {
  const unsigned n = static_cast<unsigned>(satellite.prn);
  // For example, number 3 gives elevation 10 + 111 % 75 = 46 and azimuth 219 % 360 = 219.
  satellite.elevation = static_cast<int>(10 + (n * 37u) % 75u);
  satellite.azimuth = static_cast<int>((n * 73u) % 360u);
}

}  // namespace quen::gpssim
