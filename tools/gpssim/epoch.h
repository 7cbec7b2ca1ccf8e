// What a simulated receiver knows at one instant, before it is written out as
// NMEA sentences or SiRF binary frames.
#pragma once

#include <vector>

namespace quen::gpssim {

struct SatelliteView {
  int prn = 0;
  int elevation = 0;  // degrees
  int azimuth = 0;    // degrees
  int snr = 0;        // dB-Hz; 0 when not tracked
  bool used = false;  // in the position solution
};

struct Epoch {
  double utc = 0.0;  // seconds since 1970-01-01 00:00:00 UTC
  bool fix = true;
  double longitude = 0.0;  // degrees, east positive
  double latitude = 0.0;   // degrees, north positive
  double altitude = 0.0;   // metres above mean sea level
  double speed = 0.0;      // metres per second over ground
  double course = 0.0;     // degrees clockwise from north; NaN: left out (NMEA), as at low speed
  // Seconds after its time that the receiver sends it: 0, or an epoch sent
  // again late (a receiver's or a radio link's buffer).
  double late = 0.0;
  std::vector<SatelliteView> satellites;  // in view
};

}  // namespace quen::gpssim
