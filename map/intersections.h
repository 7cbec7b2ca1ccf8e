// Where two streets meet: the test of two straight pieces in map dots, used by
// CEKrMap::FindStreetIntersection over the pieces of two marked streets.
#pragma once

#include <cstdint>

// Segment A from (x1, y1) to (x2, y2) against segment B from (x3, y3) to
// (x4, y4), with a tolerance t in dots:
//   0  they cross or touch (the point; t becomes 0),
//   3  they overlap along a common line (a common point),
//   4  they come nearer than t (the point of A nearest to B; t becomes that distance),
//   5  none of these.
// The point is written only for 0, 3 and 4.
int IntersectSegments(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4,
                      double& x, double& y, double& tolerance);

// Codes of CEKrMap::FindStreetIntersection.
enum StreetIntersection {
  kStreetsCross = 0,
  kStreetsWithin25m = 1,
  kStreetsWithin100m = 2,
  kStreetsCrossTwice = 3,  // more than once, or overlapping
  kStreetsApart = 4,
  kStreetsNoAnswer = 5,
};
