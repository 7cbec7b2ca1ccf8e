// Every fuzz target over its seeds and over every input it ever failed on
// (corpus/<target>/): the sanitizers of the test build watch each run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/real_map_seeds.h"

namespace quen::fuzz {
namespace {

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const Target& t : Targets()) names.push_back(t.name);
  return names;
}

const Target& Named(const std::string& name) {
  for (const Target& t : Targets())
    if (name == t.name) return t;
  std::abort();
}

class FuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpus, SeedsAndKeptInputsRunClean) {
  const Target& target = Named(GetParam());
  const std::vector<Input> seeds = target.seeds();
  EXPECT_FALSE(seeds.empty());
  for (const Input& seed : seeds) target.run(seed.data(), seed.size());
  const std::filesystem::path kept = std::filesystem::path(QUEN_SOURCE_DIR) / "tests/fuzz/corpus" / target.name;
  if (!std::filesystem::exists(kept)) return;
  for (const auto& entry : std::filesystem::directory_iterator(kept)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const Input bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    target.run(bytes.data(), bytes.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(TargetNames()),
                         [](const auto& info) { return info.param; });

// The seeds that the fuzzing programs make from the real maps, made here from the
// smaller map alone: every target that takes them runs them clean.
TEST(RealMapSeeds, EveryTargetTakingThemRunsClean) {
  const std::vector<RealMapFiles> maps = BuildRealMaps({"liechtenstein"});
  ASSERT_EQ(maps.size(), 1u);
  std::vector<std::string> taking;
  for (const Target& target : Targets()) {
    const std::vector<Input> synthetic = target.seeds();
    std::vector<Input> seeds;
    {
      const ChosenRealMaps chosen(maps);
      seeds = target.seeds();
    }
    bool took = false;
    for (const Input& seed : seeds) {
      if (std::find(synthetic.begin(), synthetic.end(), seed) != synthetic.end()) continue;
      target.run(seed.data(), seed.size());
      took = true;
    }
    if (took) taking.push_back(target.name);
  }
  for (const char* name : {"map_open", "map_render", "poi", "road_graph"})
    EXPECT_NE(std::find(taking.begin(), taking.end(), name), taking.end()) << name;
}

}  // namespace
}  // namespace quen::fuzz
