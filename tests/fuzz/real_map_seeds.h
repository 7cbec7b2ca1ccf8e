// The sample device's real maps as seeds: Monaco and Liechtenstein built from the
// repository's extracts, for the paths through many pages, blocks and records
// that the fixture's small towns do not reach. The fuzzing programs build both;
// the test build, which runs every target's seeds in a process of its own, takes
// none, but for one test that builds the smaller map once and runs the seeds made
// from it (corpus_test.cpp).
#pragma once

#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace quen::fuzz {

struct RealMapFiles {
  Input map, tab, graph, poi;
};

// The real maps the seeds take: in the fuzzing programs built once per program
// (empty without the extracts); in the test build none, unless chosen below.
const std::vector<RealMapFiles>& RealMaps();

// Builds the maps of the named extracts ("monaco" for data/osm/monaco.osm.pbf);
// a map that cannot be built is left out, with the reason on stderr.
std::vector<RealMapFiles> BuildRealMaps(const std::vector<std::string>& names);

// While alive, RealMaps() gives `maps`.
class ChosenRealMaps {
 public:
  explicit ChosenRealMaps(const std::vector<RealMapFiles>& maps);
  ~ChosenRealMaps();
  ChosenRealMaps(const ChosenRealMaps&) = delete;
  ChosenRealMaps& operator=(const ChosenRealMaps&) = delete;

 private:
  const std::vector<RealMapFiles>* m_before;
};

}  // namespace quen::fuzz
