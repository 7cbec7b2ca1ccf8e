// The result of one tracking step: where the vehicle is placed on the road.
#pragma once

#include <cstdint>

struct MatchedPosition {
  int32_t line = -1;      // road-graph line (map link) of the match; -1 = not matched
  int32_t segment = 0;    // straight piece within that line (RoadSegment numbering)
  int32_t direction = 2;  // 1 along the line's geometry, -1 against it, 2 none
  double x = 0.0;         // matched point, map dots
  double y = 0.0;
};
