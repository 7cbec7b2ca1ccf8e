// Pieces of polylines and the angle between two of them, with the system's own
// rounded constants.
#include <cmath>

#include "navigation/maneuver_constants.h"
#include "navigation/maneuvers.h"

// The last piece as travelled: for direction 1, points[count-2] to points[count-1]; for -1,
// points[1] to points[0]. Bad input gives an all-zero segment, and a single point gives a segment
// of no length, whose angle GetTurnAngle takes as 0.
LineSegment GetExitSegment(int direction, const DotPoint* points, int count) {
  if (!points || count < 1 || (direction != 1 && direction != -1)) return LineSegment{0, 0, 0, 0};
  if (count == 1)
    return LineSegment{double(points[0].x), double(points[0].y), double(points[0].x), double(points[0].y)};
  if (direction == 1)
    return LineSegment{double(points[count - 2].x), double(points[count - 2].y), double(points[count - 1].x),
                       double(points[count - 1].y)};
  return LineSegment{double(points[1].x), double(points[1].y), double(points[0].x), double(points[0].y)};
}

// The first piece as travelled, taken from the end the travel starts at.
LineSegment GetEntrySegment(int direction, const DotPoint* points, int count) {
  if (!points || count < 1 || (direction != 1 && direction != -1)) return LineSegment{0, 0, 0, 0};
  if (count == 1)
    return LineSegment{double(points[0].x), double(points[0].y), double(points[0].x), double(points[0].y)};
  if (direction == 1)
    return LineSegment{double(points[0].x), double(points[0].y), double(points[1].x), double(points[1].y)};
  return LineSegment{double(points[count - 1].x), double(points[count - 1].y), double(points[count - 2].x),
                     double(points[count - 2].y)};
}

// Signed angle from a to b in radians, between -kPi and kPi, with the sign of the cross product
// ux*vy - vx*uy.
double GetTurnAngle(const LineSegment& a, const LineSegment& b) {
  const double ux = a.x1 - a.x0;
  const double uy = a.y1 - a.y0;
  const double vx = b.x1 - b.x0;
  const double vy = b.y1 - b.y0;
  const double norms = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
  if (norms == 0) return 0;  // a piece without length has no direction
  const double cosine = (ux * vx + uy * vy) / norms;
  // Almost-parallel pieces snap to 0 or kPi, and almost-perpendicular ones to ±kRightAngle, before
  // atan runs.
  if (cosine > kAlmostOne) return 0;
  if (cosine < -kAlmostOne) return kPi;
  const double sine = (ux * vy - vx * uy) / norms;
  if (sine > kAlmostOne) return kRightAngle;
  if (sine < -kAlmostOne) return -kRightAngle;
  const double t = std::atan(sine / cosine);
  // atan gives only -pi/2 to pi/2, so a backward turn is shifted by pi: cosine -0.5 and sine 0.866
  // give atan -1.047, plus 3.141592, which makes 2.094.
  if (cosine < 0) {
    if (sine > 0) return t + kPi;
    if (sine < 0) return t - kPi;
  }
  return t;
}
