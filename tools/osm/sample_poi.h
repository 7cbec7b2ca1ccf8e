// The point-of-interest file "WCE_A.POI" of a sample map folder, from the
// extract the map was built from.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "tools/fixture/map_writer.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/road_network.h"

namespace quen::osm {

struct SamplePoiReport {
  size_t points = 0;      // written
  size_t categories = 0;  // entries with points
  size_t bytes = 0;
};

// Reads the extract's points of interest and writes the file next to the map
// (`files`, with the map's link numbers). Throws std::runtime_error when the
// extract cannot be read or the file not written.
SamplePoiReport WriteSamplePoiFile(const std::filesystem::path& extract, const MapFrame& frame,
                                   const RoadNetwork& network, const fixture::MapFiles& files,
                                   const std::u16string& folder);

}  // namespace quen::osm
