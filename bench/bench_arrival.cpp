// The receiver table that judges arrival (tools/arrival), timed: its drives
// through the module's window, each as a host drives it, on the Monaco and
// Liechtenstein sample maps; and the window's navigation tick within them,
// the processor time the drive's own thread spends in a tick with its
// receiver, matching and arrival. The drives run in processes of their own:
// the time column is that of the ticks in them (the CPU column is this
// process's, which only waits for them), `tick_us` a tick's mean, `wall_s`
// the drives' real time. The module is this build's, or the one
// QUEN_ARRIVAL_MODULE names (another build's, for its figures beside this
// one's on the same drives).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "host/demo/device_setup.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "tools/arrival/arrival_tables.h"
#include "tools/osm/sample_device.h"

namespace {

std::filesystem::path Module() {
  const char* other = std::getenv("QUEN_ARRIVAL_MODULE");
  return other && *other ? std::filesystem::path(other) : std::filesystem::path(QUEN_MODULE);
}

void BM_ReceiverTable(benchmark::State& state) {
  const std::filesystem::path extracts = std::filesystem::path(QUEN_DATA_DIR) / "osm";
  static auto* device = new quen::osm::TemporarySampleDevice(
      {extracts / "monaco.osm.pbf", extracts / "liechtenstein.osm.pbf"}, QUEN_SOURCE_DIR);
  quen::fs::SetDeviceRoot(device->Root());
  quen::registry::Reload();
  std::string error;
  if (!quen::demo::RegisterModule(Module(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  quen::arrival::TableFigures figures;
  double wall = 0.0;
  for (auto _ : state) {
    std::ostringstream out;
    const auto start = std::chrono::steady_clock::now();
    if (!quen::arrival::ReceiverTable({}, out, &figures)) state.SkipWithError(out.str().c_str());
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(figures.tickSeconds);
  }
  state.counters["drives"] = figures.drives;
  state.counters["as_they_should"] = figures.asExpected;
  state.counters["ticks"] = figures.ticks;
  state.counters["tick_us"] = figures.ticks > 0 ? 1e6 * figures.tickSeconds / figures.ticks : 0.0;
  state.counters["wall_s"] = wall;
}
BENCHMARK(BM_ReceiverTable)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
