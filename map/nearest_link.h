// The road link nearest to a position: a growing square search over the road
// blocks' grid, whose box shrinks as soon as a nearer piece is found.
#pragma once

#include <cstdint>
#include <functional>

#include "map/ekr_map.h"
#include "map/road_block.h"

// The state of one nearest-link search, shared by its segment scans.
struct NearestLinkState {
  DWORD xMin = 0, xMax = 0, yMin = 0, yMax = 0;  // search box, dots
  bool found = false;
  double bestDistance = 0.0;  // dots
  double nearestX = 0.0, nearestY = 0.0;
  const MapPage* page = nullptr;  // the best link's page and index in it
  int32_t index = -1;
  int32_t side = 0;  // -1 the query lies left of the link's direction, 1 right
  // When set, only the links whose graph line number it accepts count.
  std::function<bool(int64_t line)> accept;
  int64_t pageFirstLine = 0;  // the scanned page's first line, for `accept`
};

// The scans of links [first, end) of a road block (indexes in the block) for
// the nearest piece to (x, y) dots, one per point encoding: explicit (codes 255
// and above), variable (254), fixed records (1, 3..253) and two-point (2). The
// grid-block origin is that of the links' X-index entry (0 for explicit links).
void FindNearestOnLinksExplicit(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& block, int32_t first,
                                int32_t end, double x, double y, NearestLinkState& state);
void FindNearestOnLinksVariable(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& block, int32_t first,
                                int32_t end, int64_t originX, int64_t originY, double x, double y,
                                NearestLinkState& state);
void FindNearestOnLinksFixed(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& block, int32_t first,
                             int32_t end, int64_t originX, int64_t originY, double x, double y,
                             NearestLinkState& state);
void FindNearestOnLinksTwoPoint(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& block, int32_t first,
                                int32_t end, int64_t originX, int64_t originY, double x, double y,
                                NearestLinkState& state);

// The nearest road link as a graph line number (the link page's first line plus
// the index), with its percent to end, side (-1 left, 1 right) and the nearest
// point in degrees. False when nothing lies within 32 km or the page is not in
// the link-page table.
bool FindNearestLinkNumber(CEKrMap& map, double longitude, double latitude, int32_t& line, int32_t& percent,
                           int32_t& side, double& lineLongitude, double& lineLatitude, bool roadPagesOnly);

// The nearest link within `reach` metres of a position whose graph line number
// `accept` takes, as FindNearestLinkNumber gives it; false when no such link
// lies that near.
bool FindNearestLinkNumberWithin(CEKrMap& map, double longitude, double latitude, double reach,
                                 const std::function<bool(int64_t line)>& accept, int32_t& line, int32_t& percent,
                                 int32_t& side, double& lineLongitude, double& lineLatitude);

// The direction (first point to last) of the piece of link `line` nearest to
// (x, y) dots, in dots; false when the map has no such road link.
bool LinkDirectionNear(CEKrMap& map, int32_t line, double x, double y, double& dx, double& dy);

// The nearest link with a name within `reach` metres of a position, as
// FindNearestLinkNumber gives it; false when no named link lies that near.
bool FindNearestNamedLinkNumber(CEKrMap& map, double longitude, double latitude, double reach, int32_t& line,
                                int32_t& percent, int32_t& side);
