// Road pieces and links around a position, and the geometry of points and
// straight segments that the searches and measures along links use.
#pragma once

#include <cstdint>

// One straight piece of a road link, as found around a position.
struct RoadSegment {
  int32_t link;       // link number; -1 when its page is not in the link-page table
  int16_t segment;    // index of the piece in its link, from 0
  uint8_t roadClass;  // 2 on a road page (flag bit 0), else 0; the tracker reuses it
  int32_t x1, y1;     // first point, map dots
  int32_t x2, y2;     // second point
};
static_assert(sizeof(RoadSegment) == 24);

// The order of the segment search: by link, then by piece (<0, 0, >0).
int CompareRoadSegments(const RoadSegment& a, const RoadSegment& b);

// Distance from P to the segment A-B; true when the foot of the perpendicular
// lies on the segment (otherwise the distance is to the nearer end).
bool DistanceToSegment(double px, double py, double ax, double ay, double bx, double by, double& distance);

// The point of the segment (x1, y1) -> (x2, y2) nearest to P: `left` 1 when P lies
// left of the direction or on the line; true when the foot lies on the segment.
bool NearestPointOnSegment(double px, double py, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t& left,
                           double& footX, double& footY, double& distance);
