// The main of a benchmark program that keeps maps for all its benchmarks: they
// are let go after the runs, before the engine's own globals are torn down.
#pragma once

#include <benchmark/benchmark.h>

namespace quen::bench {

template <typename Release>
int RunThenRelease(int argc, char** argv, Release release) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  release();
  return 0;
}

}  // namespace quen::bench
