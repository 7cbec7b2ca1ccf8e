// The road graph file of a built map: one line per link, numbered as the map
// file numbers the links, peaks from the network's junctions; format 12 with
// times in tenths of a second and lengths in metres.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/osm/road_network.h"

namespace quen::osm {

// `linkOfRoad` maps a network link (a road of the description) to its link
// number in the map file.
std::vector<uint8_t> BuildGraphBytes(const RoadNetwork& network, const std::vector<int32_t>& linkOfRoad);

}  // namespace quen::osm
