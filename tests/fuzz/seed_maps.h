// The map and tab pairs that the map targets start from: small towns made by the
// fixture writer, in every point encoding, with drawing pages, labels, style
// bitmaps and address tables.
#pragma once

#include <vector>

#include "tools/fixture/map_writer.h"

namespace quen::fuzz {

std::vector<fixture::MapDescription> SeedMapDescriptions();
// The map target's input: the map file, then the tab file (see SplitInput);
// with `real`, the sample device's maps too (tests/fuzz/real_map_seeds.h).
std::vector<std::vector<uint8_t>> SeedMapInputs(bool real = false);

}  // namespace quen::fuzz
