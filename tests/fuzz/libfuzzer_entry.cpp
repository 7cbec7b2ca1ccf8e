// The entry points of one fuzzing program (built with clang by scripts/fuzz):
// its one target, and its seeds written out on request.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (quen::fuzz::Targets().size() != 1) {
    std::fprintf(stderr, "a fuzzing program holds exactly one target\n");
    std::abort();
  }
  // Every program sweeps, also those whose target makes no device folder: the
  // runs killed or crashed leave theirs.
  quen::fuzz::RemoveFoldersOfEndedRuns();
  // QUEN_FUZZ_WRITE_SEEDS=DIR: write the seeds into DIR and stop.
  if (const char* dir = std::getenv("QUEN_FUZZ_WRITE_SEEDS")) {
    std::filesystem::create_directories(dir);
    int n = 0;
    for (const auto& seed : quen::fuzz::Targets()[0].seeds())
      std::ofstream(std::filesystem::path(dir) / ("seed-" + std::to_string(n++)), std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quen::fuzz::Targets()[0].run(data, size);
  return 0;
}
