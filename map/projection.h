// Constants of the map projection: equirectangular on a sphere of 6371 km, one
// scale of longitude for the whole map (the cosine of its reference latitude).
#pragma once

#include <cmath>

namespace quen {

// Degrees of latitude in one metre: 180 / (pi * 6371000), to 15 digits.
constexpr double kDegreesPerMetre = 8.99321605918731e-06;
constexpr double kRadiansPerDegree = 0.017453292519943295;

inline double DegreesPerDotLatitude(double dotSize) { return dotSize * kDegreesPerMetre; }
inline double DegreesPerDotLongitude(double referenceLatitude, double dotSize) {
  return DegreesPerDotLatitude(dotSize) / std::cos(referenceLatitude * kRadiansPerDegree);
}

// Metres between two positions in degrees, on the plane that touches the
// sphere between them: close enough over the few kilometres of a map.
inline double FlatDistanceMetres(double lon1, double lat1, double lon2, double lat2) {
  const double k = 1.0 / kDegreesPerMetre;
  const double dy = (lat2 - lat1) * k;
  const double dx = (lon2 - lon1) * k * std::cos((lat1 + lat2) / 2 * kRadiansPerDegree);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace quen
