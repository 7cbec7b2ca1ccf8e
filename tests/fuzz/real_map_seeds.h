// The sample device's real maps as seeds: Monaco and Liechtenstein built from the
// shared extracts, for the paths through many pages, blocks and records that the
// fixture's small towns do not reach. Only the fuzzing programs build them; the
// test build, which runs every target's seeds, leaves them out (the suites of
// tests/osm_maps and tests/app_sample open, search and draw those maps).
#pragma once

#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace quen::fuzz {

struct RealMapFiles {
  Input map, tab, graph, poi;
};

// Built once per program; empty in the test build or without the extracts.
const std::vector<RealMapFiles>& RealMaps();

}  // namespace quen::fuzz
