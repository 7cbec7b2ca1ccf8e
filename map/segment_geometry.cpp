/*
 * Point-to-segment geometry for link searches: an order of road segments by link then segment
 * number, the distance from a point to a segment, and a segment's nearest point with the side the
 * point lies on. Both distance functions project the point on the segment's unit direction and
 * normal, return true only when the projection falls between the ends, and otherwise give the
 * distance to the nearer end.
 */
#include <cmath>

#include "map/link_search.h"

int CompareRoadSegments(const RoadSegment& a, const RoadSegment& b) {
  if (a.link != b.link) return a.link < b.link ? -1 : 1;
  return a.segment - b.segment;
}

bool DistanceToSegment(double px, double py, double ax, double ay, double bx, double by, double& distance) {
  const double toA = std::hypot(px - ax, py - ay);
  const double toB = std::hypot(px - bx, py - by);
  if (std::fabs(ax - bx) <= 1e-07 && std::fabs(ay - by) <= 1e-07) {
    distance = toA <= toB ? toA : toB;
    const bool outside = (px < ax && px < bx) || (px > ax && px > bx) || (py < ay && py < by) || (py > ay && py > by);
    return !outside;
  }
  const double length = std::hypot(bx - ax, by - ay);
  const double ux = (bx - ax) / length, uy = (by - ay) / length;
  const double nx = -uy, ny = ux;
  // s values are places along the direction and d values offsets along the normal; sA < sB since
  // the direction runs from the first end to the second.
  const double sA = ax * ux + ay * uy, sB = bx * ux + by * uy, sP = px * ux + py * uy;
  const double dA = ax * nx + ay * ny, dP = px * nx + py * ny;
  if (sA <= sP && sP <= sB) {
    distance = std::fabs(dP - dA);
    return true;
  }
  distance = toA <= toB ? toA : toB;
  return false;
}

bool NearestPointOnSegment(double px, double py, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t& left,
                           double& footX, double& footY, double& distance) {
  if (x1 == x2 && y1 == y2) {
    left = 1;
    footX = x1;
    footY = y1;
    distance = std::hypot(px - x1, py - y1);
    return false;
  }
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / length, uy = dy / length;
  const double nx = -uy, ny = ux;
  const double sA = x1 * ux + y1 * uy, sB = x2 * ux + y2 * uy, sP = px * ux + py * uy;
  const double dA = x1 * nx + y1 * ny, dP = px * nx + py * ny;
  left = dA <= dP ? 1 : 0;
  // Example: segment (0,0)-(10,0) and point (3,4) give sP = 3 within [0, 10], dP = 4, left = 1,
  // foot (3,0) and distance 4.
  if (sA <= sP && sP <= sB) {
    footX = sP * ux - dA * uy;
    footY = sP * uy + dA * ux;
    distance = std::fabs(dP - dA);
    return true;
  }
  const double a2 = (px - x1) * (px - x1) + (py - y1) * (py - y1);
  const double b2 = (px - x2) * (px - x2) + (py - y2) * (py - y2);
  if (a2 <= b2) {
    footX = x1;
    footY = y1;
    distance = std::sqrt(a2);
  } else {
    footX = x2;
    footY = y2;
    distance = std::sqrt(b2);
  }
  return false;
}
