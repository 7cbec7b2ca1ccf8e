// The satellites a simulated receiver sees: a fixed sky of GPS satellites with
// signal levels that flicker a little from fix to fix.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/gpssim/epoch.h"
#include "tools/gpssim/receiver_noise.h"

namespace quen::gpssim {

class Sky {
 public:
  explicit Sky(uint32_t seed);
  // The satellites in view for the next fix: eight used, one low one without signal.
  std::vector<SatelliteView> Next();

 private:
  Gauss gauss_;
  std::vector<SatelliteView> base_;
};

// Elevation and azimuth for a satellite known only by its number (track files
// keep no more than number and signal level).
void PlaceSatellite(SatelliteView& satellite);

}  // namespace quen::gpssim
