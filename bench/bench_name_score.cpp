// The name score runs once for every candidate name of an address search.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/name_score.h"

static void BM_FuzzyMatchScore(benchmark::State& state) {
  const std::u16string query = u"BAHNHOFSTRASSE";
  std::vector<std::u16string> names;
  for (int i = 0; i < 1000; ++i) {
    std::u16string name = u"STREET NAME ";
    // The suffix spells i in base 26, least significant letter first, so i = 27 appends "BB" and i
    // = 0 appends nothing.
    for (int k = i; k > 0; k /= 26) name += static_cast<char16_t>(u'A' + k % 26);
    // Names are cut to the benchmark argument: at 8 only "STREET N" is left, and at 40 no name is
    // cut.
    names.push_back(name.substr(0, static_cast<size_t>(state.range(0))));
  }
  for (auto _ : state) {
    int total = 0;
    // Summing into total and passing it to DoNotOptimize keeps every score call in the timed loop.
    for (const auto& name : names) total += FuzzyMatchScore(name.c_str(), query.c_str());
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_FuzzyMatchScore)->Arg(8)->Arg(16)->Arg(40);
