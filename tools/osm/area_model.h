// The drawn areas of an extract (the sea and its islands, water, parks, forests,
// buildings) as polygons in map dots: cut to the map's extent, thinned, and put
// on the 4-dot steps that area pages store.
#pragma once

#include <string>
#include <vector>

#include "map/map_format.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_data.h"

namespace quen::osm {

struct DrawnArea {
  AreaKind kind = AreaKind::Building;
  std::string name;             // UTF-8
  std::vector<DotPoint> ring;   // closed: the last point equals the first
};

std::vector<DrawnArea> BuildAreas(const OsmData& data, const MapFrame& frame);

// The polygon cut to the rectangle [0, maxX] x [0, maxY] (Sutherland-Hodgman).
std::vector<DotPoint> ClipToRectangle(const std::vector<DotPoint>& ring, int32_t maxX, int32_t maxY);

// Douglas-Peucker thinning of a closed ring, keeping its first point.
std::vector<DotPoint> Thin(const std::vector<DotPoint>& ring, double tolerance);

// Every point a multiple of 4 dots from the first, steps of at most 127 units
// of 4 dots on each axis, no repeated points; closed. A ring within
// [0, maxX] x [0, maxY] stays within it.
std::vector<DotPoint> OnAreaSteps(const std::vector<DotPoint>& ring, int32_t maxX, int32_t maxY);

}  // namespace quen::osm
