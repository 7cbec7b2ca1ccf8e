// Builds a map folder from an OpenStreetMap extract: the map and tab files
// ("WCE_A.MAP", "WCE_A.TAB"), the road graph ("WCE_A.DAT"), the points of
// interest ("WCE_A.POI") and the title ("WCE.TXT"), all in one device folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "tools/fixture/map_description.h"
#include "tools/osm/osm_reader.h"

namespace quen::osm {

struct SampleMapReport {
  size_t links = 0;
  size_t peaks = 0;
  size_t droppedLinks = 0;  // cut off from the rest of the roads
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

// Reads the extract and writes the folder (created when missing). Throws
// std::runtime_error when the extract cannot be read or holds no car roads.
// `described`, when given, receives the description the map files were written from.
SampleMapReport BuildSampleMap(const std::filesystem::path& extract, const std::u16string& deviceFolder,
                               const Progress& progress = {}, fixture::MapDescription* described = nullptr);

}  // namespace quen::osm
