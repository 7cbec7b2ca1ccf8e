// The frame of a map built from an extract: its extent in degrees, the dot size,
// the reference latitude and the grid of road blocks, with the projection the
// map engine uses (the fixture writer's, so that both agree to the dot).
#pragma once

#include <cstdint>
#include <vector>

#include "map/map_format.h"
#include "tools/fixture/map_description.h"
#include "tools/osm/osm_data.h"

namespace quen::osm {

struct MapFrame {
  double west = 0, south = 0, east = 0, north = 0;
  double referenceLatitude = 0;
  double dotSize = 1.0;     // metres per dot
  uint32_t blockShift = 9;  // grid blocks of 2^s dots

  DotPoint ToDots(LonLat p) const;
  LonLat ToDegrees(double x, double y) const;
  DotPoint Extent() const { return ToDots(LonLat{east, north}); }
  bool Contains(LonLat p) const { return p.lon >= west && p.lon <= east && p.lat >= south && p.lat <= north; }
  // A map description with this frame and nothing in it.
  fixture::MapDescription Description() const;
};

// The frame around the roads of an extract, a little margin on every side, and
// the smallest grid from 2^9 dots on that numbers every block in 8 bits.
MapFrame FrameAround(const OsmData& data);

// Metres between two positions (equirectangular, good within a map).
double Distance(LonLat a, LonLat b);

// Whether a position lies at the edge of what an extract holds: outside its
// held region (OsmData::heldRegion) or within kEdgeBand metres of its outline;
// anywhere when the region is unknown.
inline constexpr double kEdgeBand = 300.0;
bool AtExtractEdge(const std::vector<LonLat>& heldRegion, LonLat p);

}  // namespace quen::osm
