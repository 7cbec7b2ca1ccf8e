// What an extract holds of car roads beside what a road network built from it
// keeps, the extract read again on its own with the builder's tag rules: the
// kilometres of each road kind, the named car roads that the network lacks
// with the reasons, and the barriers on car roads. For the builder's tests and
// its measuring command (tools/cmd/quenroads).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/osm/road_network.h"
#include "tools/osm/road_tags.h"

namespace quen::osm {

struct SurveyedWay {
  CarRoad road;             // what its tags make of it
  std::string highway;      // its highway=* value
  std::string name;
  double heldMetres = 0;    // along the runs of nodes the extract holds
};

struct BarrierCount {
  size_t count = 0;  // nodes on car roads
  bool stops = false;
};

struct RoadSurvey {
  std::unordered_map<int64_t, SurveyedWay> ways;  // highways of a car road kind, and pedestrian streets open to cars
  std::map<std::string, BarrierCount> barriers;   // by value (and "bollard=rising"), on car roads a car may drive
};

// Reads the extract's highways and barriers. Throws std::runtime_error when it
// cannot be read.
RoadSurvey SurveyExtract(const std::filesystem::path& extract);

// Kilometres of a road kind: every way of that highway=* value in the
// extract, and the links of the network; with or without its ramps (*_link).
double HeldKilometres(const RoadSurvey& survey, const std::string& highway, bool withRamps = false);
double KeptKilometres(const std::vector<RoadWay>& roads, const RoadNetwork& network, RoadKind kind,
                      bool withRamps = false);

struct MissingRoad {
  std::string name;
  std::string why;  // the reasons of its ways, "; " between them
};

// Names of the extract's car roads (its named highways of a car road kind).
size_t NamedCarRoads(const RoadSurvey& survey);
// The names no link of the network carries, in name order: each way of that
// name says why (its tags; "outside the extract" when the extract holds fewer
// than two of its nodes; "left out of the network" when it was read but no
// link of it kept; "not read" when the builder did not read it).
// `roads` are the roads the network was built from.
std::vector<MissingRoad> MissingNamedRoads(const RoadSurvey& survey, const std::vector<RoadWay>& roads,
                                           const RoadNetwork& network);

}  // namespace quen::osm
