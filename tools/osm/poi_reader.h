// Reads the points of interest of an OpenStreetMap extract with libosmium in a
// pass of their own: tagged nodes, and tagged ways (a car park, a fuel
// station's outline) at the middle of their nodes.
#pragma once

#include <filesystem>
#include <vector>

#include "tools/osm/poi_model.h"

namespace quen::osm {

// Throws std::runtime_error for a file that cannot be read.
std::vector<OsmPoi> ReadPointsOfInterest(const std::filesystem::path& file);

}  // namespace quen::osm
