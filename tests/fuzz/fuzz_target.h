// A fuzz target: one reader fed one input, and the seeds it starts from. Each
// *_fuzz.cpp file of this folder registers one with QUEN_FUZZ_TARGET; the
// libFuzzer build makes a program of each (scripts/fuzz), and the test build runs
// every target's seeds and kept inputs (corpus/<name>/) under the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quen::fuzz {

using Input = std::vector<uint8_t>;

struct Target {
  const char* name;
  void (*run)(const uint8_t* data, size_t size);
  std::vector<Input> (*seeds)();
};

std::vector<Target>& Targets();

struct Registration {
  explicit Registration(const Target& target) { Targets().push_back(target); }
};

}  // namespace quen::fuzz

// QUEN_FUZZ_TARGET(map_open, RunMapOpen, MapOpenSeeds): the name is the folder of
// its kept inputs and, with "fuzz_" before it, the name of its fuzzing program.
#define QUEN_FUZZ_TARGET(name, run, seeds) \
  static const ::quen::fuzz::Registration quen_fuzz_target_##name(::quen::fuzz::Target{#name, run, seeds})
