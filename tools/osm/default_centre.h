// Where a map built from an extract opens: its default centre. Without a GPS
// fix a route starts at the view centre, so the centre must lie on a road from
// which the rest of the network can be reached and that reaches it back.
#pragma once

#include "tools/fixture/map_description.h"
#include "tools/osm/address_model.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/road_network.h"

namespace quen::osm {

// For each link, whether it belongs to the largest strongly connected part of
// the road graph (the most peaks), one-way links counted in their direction.
std::vector<bool> InLargestConnectedPart(const RoadNetwork& network);

// The middle of the named link of the largest strongly connected part nearest
// the largest city (the city with the most named links; the middle of the map
// without cities), such that every link near that point also belongs to that
// part; the middle of the map when no link qualifies.
fixture::GeoPoint DefaultCentre(const MapFrame& frame, const RoadNetwork& network, const AddressModel& address);

}  // namespace quen::osm
