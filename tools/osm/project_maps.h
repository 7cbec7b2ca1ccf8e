// The maps of the project's four extracts (data/osm/, data/osm-more/) for the
// measuring tools: each built into the device's folder \Maps\<Name> and opened.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tools/osm/sample_map.h"
#include "tools/osm/sample_session.h"

namespace quen::osm {

struct ProjectExtract {
  const char* name;      // the map's name: "Monaco"
  const char* relative;  // the extract, relative to data/
};
inline constexpr ProjectExtract kProjectExtracts[] = {{"Monaco", "osm/monaco.osm.pbf"},
                                                      {"Liechtenstein", "osm/liechtenstein.osm.pbf"},
                                                      {"Krems", "osm-more/krems.osm.gz"},
                                                      {"Harrisburg", "osm-more/harrisburg.osm.pbf"}};

// Builds the extract's map (throwing as BuildSampleMap does) and opens it; null
// when the map does not open. `parts`, when given, receives what the files were
// written from.
std::unique_ptr<SampleSession> BuildAndOpenMap(const std::filesystem::path& dataDir, const ProjectExtract& extract,
                                               SampleMapParts* parts = nullptr);

}  // namespace quen::osm
