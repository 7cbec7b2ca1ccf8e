// The receiver table that judges arrival (tools/arrival), timed: its 64 drives
// through the module's window, each as a host drives it, on the Monaco sample
// map; and the window's navigation tick within them, the real time a tick
// takes with its receiver, matching and arrival. The module is this build's,
// or the one QUEN_ARRIVAL_MODULE names (another build's, for its figures
// beside this one's on the same drives).
#include <benchmark/benchmark.h>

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
  static auto* device = new quen::osm::TemporarySampleDevice(
      {std::filesystem::path(QUEN_DATA_DIR) / "osm" / "monaco.osm.pbf"}, QUEN_SOURCE_DIR);
  quen::fs::SetDeviceRoot(device->Root());
  quen::registry::Reload();
  std::string error;
  if (!quen::demo::RegisterModule(Module(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  quen::arrival::TableFigures figures;
  for (auto _ : state) {
    std::ostringstream out;
    if (!quen::arrival::ReceiverTable({}, out, &figures)) state.SkipWithError(out.str().c_str());
  }
  state.counters["drives"] = figures.drives;
  state.counters["as_they_should"] = figures.asExpected;
  state.counters["tick_us"] = figures.ticks > 0 ? 1e6 * figures.tickSeconds / figures.ticks : 0.0;
}
BENCHMARK(BM_ReceiverTable)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
