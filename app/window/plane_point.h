// Points on the plane of a destination's surroundings, in metres east and
// north, and the little geometry the arrival does on them.
#pragma once

#include <algorithm>
#include <cmath>

struct PlanePoint {
  double x = 0.0;
  double y = 0.0;
};

inline double Distance(PlanePoint a, PlanePoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The point of the piece a-b nearest to p, as the share of the way from a to b.
inline double NearestShare(PlanePoint a, PlanePoint b, PlanePoint p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  if (!(squared > 0.0)) return 0.0;
  return std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0);
}

inline PlanePoint Between(PlanePoint a, PlanePoint b, double share) {
  return {a.x + share * (b.x - a.x), a.y + share * (b.y - a.y)};
}
