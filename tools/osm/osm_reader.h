// Reads an OpenStreetMap extract (.osm.pbf, .osm, .osm.bz2) with libosmium in
// two passes: the relations that make areas and boundaries, then the nodes and
// ways with their locations (roads, places, addresses, areas).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/osm/osm_data.h"

namespace quen::osm {

// Progress of a long step: a stage name and a percent 0..100.
using Progress = std::function<void(const std::string& stage, int percent)>;

// Throws std::runtime_error for a file that cannot be read.
OsmData ReadExtract(const std::filesystem::path& file, const Progress& progress = {});

// Tag parsers, exposed for tests.
int ParseMaxSpeed(const char* value);  // km/h, 0 when not a plain speed
// The convex hull of points, counter-clockwise; empty for fewer than three
// points not on one line.
std::vector<LonLat> ConvexHull(std::vector<LonLat> points);

}  // namespace quen::osm
