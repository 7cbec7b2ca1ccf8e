// Builds a map folder from an OpenStreetMap extract: the map and tab files
// ("WCE_A.MAP", "WCE_A.TAB"), the road graph ("WCE_A.DAT"), the points of
// interest ("WCE_A.POI") and the title ("WCE.TXT"), all in one device folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "tools/fixture/map_description.h"
#include "tools/osm/osm_reader.h"
#include "tools/osm/road_network.h"

namespace quen::osm {

struct SampleMapReport {
  size_t links = 0;
  size_t peaks = 0;
  size_t cities = 0;
  size_t zips = 0;
  size_t streets = 0;
  size_t areas = 0;
  size_t housesPlaced = 0;
  size_t housesUnplaced = 0;
  size_t mapBytes = 0;
  size_t tabBytes = 0;
  size_t graphBytes = 0;
  size_t pois = 0;
  size_t poiBytes = 0;
  double seconds = 0;
};

// The map's folder name: the extract's file name up to its first dot, its
// first letter upper-cased ("monaco.osm.pbf" -> "Monaco").
std::string MapNameFor(const std::filesystem::path& extract);

// The map's title: its name and the source and licence of its data.
std::string TitleFor(const std::filesystem::path& extract);

// What a map's files were written from, for a look behind them.
struct SampleMapParts {
  fixture::MapDescription description;
  std::vector<RoadWay> roads;       // the extract's car roads
  RoadNetwork network;              // link i is road i of the description
  std::vector<int32_t> lineOfLink;  // each link's line number in the map and the road graph
};

// Reads the extract and writes the folder (created when missing). Throws
// std::runtime_error when the extract cannot be read or holds no car roads.
// `parts`, when given, receives what the files were written from.
SampleMapReport BuildSampleMap(const std::filesystem::path& extract, const std::u16string& deviceFolder,
                               const Progress& progress = {}, SampleMapParts* parts = nullptr);

}  // namespace quen::osm
