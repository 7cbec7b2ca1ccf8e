// Links cut where their house numbers need it. The map gives each side of a
// link one range of numbers spread evenly along it; on a long link whose
// houses are not evenly numbered, a number would be placed far from its
// house. Such a link is cut between its houses until every number the extract
// places on it lies near its own house.
#pragma once

#include "tools/osm/map_frame.h"
#include "tools/osm/osm_data.h"
#include "tools/osm/road_network.h"

namespace quen::osm {

// How far along its link a house number may lie from its house (metres).
inline constexpr double kHouseTolerance = 15.0;

// Cuts the links of `network` in place (each piece keeps its link's place in
// the class order, a new peak joins the pieces).
void CutLinksAtHouses(const OsmData& data, const MapFrame& frame, RoadNetwork& network);

}  // namespace quen::osm
