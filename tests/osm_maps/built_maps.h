// The maps of the four real extracts (the sample device's and the builder's
// further ones), built once for the whole test program into one temporary
// device and opened into sessions, as the system uses them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tools/fixture/map_description.h"
#include "tools/osm/road_survey.h"
#include "tools/osm/sample_map.h"
#include "tools/osm/sample_session.h"

namespace quen::osm {

struct BuiltMap {
  std::string name;  // "Monaco", "Liechtenstein", "Krems", "Harrisburg"
  std::filesystem::path extract;
  std::string error;  // why it was not built
  SampleMapReport report;
  SampleMapParts parts;  // what the files were written from
  std::unique_ptr<SampleSession> session;
  bool opened = false;
  std::optional<RoadSurvey> survey;  // read when first asked for
};

// A map built by the test environment; fails the calling test when it was not
// built or does not open.
BuiltMap& Map(const std::string& name);

// The extract's car roads as the survey reads them, read once.
const RoadSurvey& Survey(BuiltMap& map);

// The canvas colour at the canvas's centre after rendering the map centred on
// a position at a scale value (day colours), with every message box of the
// render counted into `boxes`.
COLORREF PixelAt(BuiltMap& map, double longitude, double latitude, uint32_t scale, int* boxes = nullptr);

}  // namespace quen::osm
