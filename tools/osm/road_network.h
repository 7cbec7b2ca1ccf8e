// The routable road network of an extract: car roads cut into links at their
// junctions (nodes that roads share, and road ends), and again where a link
// would leave its grid block and one edge neighbour, or grow too long for the
// road graph's 16-bit lengths and times. Junctions become peaks. Every road a
// car may drive on stays, also one that the extract holds apart from the rest
// or cut at its edge.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/map_format.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_data.h"

namespace quen::osm {

// Road classes of the map and the road graph, the most important first.
inline constexpr int kRoadClassCount = 4;
int RoadClassOf(RoadKind kind);
// Default speed in km/h of a road without maxspeed.
int DefaultSpeed(RoadKind kind, bool link);

struct Link {
  std::vector<DotPoint> dots;  // polyline in map dots, no repeated points
  int roadClass = 0;
  RoadKind kind = RoadKind::Residential;
  int oneWay = 0;  // 1 along the link only, -1 against only, 0 both
  bool roundabout = false;
  bool destinationOnly = false;  // to be entered only to reach or leave a place on it
  int32_t fromPeak = 0;  // peaks from 1 on
  int32_t toPeak = 0;
  uint16_t length = 0;  // metres
  uint16_t time = 0;    // tenths of a second
  int road = -1;        // index of its way in OsmData::roads
  std::string name;     // UTF-8; the road's ref when it has no name
};

struct RoadNetwork {
  std::vector<Link> links;  // by road class, the most important first
  int32_t peakCount = 1;    // peaks 1 .. peakCount-1; peak 0 stays unused
};

// Longest link, in metres: its time in tenths must fit 16 bits at 5.5 km/h.
inline constexpr double kLongestLink = 10000.0;

RoadNetwork BuildRoadNetwork(const OsmData& data, const MapFrame& frame);

// Metres along a polyline in dots.
double PolylineLength(const std::vector<DotPoint>& dots, double dotSize);

}  // namespace quen::osm
