// The main job's drive, whole, on the Monaco sample map: the module loaded by a
// host, its window created, the route found by address, and the GPS simulator
// driving it with a detour, to the arrival. It runs as the demo runs it, at 10
// times real time with quengps as a process of its own, and at the largest
// speed that still drives as the real pace does: 200 times asked, with the
// simulator inside the drive and the clock standing still while the window
// works, so that the module works about as fast as it can. (Asked for 1000
// times, the simulator's thread and the receiver's reader no longer answer
// within the window's short waits, and the arrival may be missed.)
//
// Figures: CPU time of the host process (module, window, receiver and sound
// threads) per simulated second of the drive, in percent of one core; at 10x
// the module does per simulated second what it does at 1x (a tick every
// 400 ms, a fix a second), so that figure is its load at the real pace (goal:
// under 5 percent). The simulator's CPU is reported beside it. Resident memory:
// the process's peak during the drive, against the goal of twice the files the
// module maps (map, tab, graph, points of interest) plus 50 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/demo/drive.h"
#include "tools/fixture/voice_set.h"
#include "tools/osm/sample_device.h"

namespace {

struct MonacoDevice {
  quen::osm::TemporarySampleDevice device{{std::filesystem::path(QUEN_DATA_DIR) / "osm" / "monaco.osm.pbf"},
                                          QUEN_SOURCE_DIR};
  double mappedBytes = 0;

  MonacoDevice() {
    quen::fixture::WriteSilentVoiceSet(std::filesystem::path(QUEN_SOURCE_DIR) / "data/voice/en/prompts.txt",
                                       std::u16string(quen::osm::kSampleInstallFolder) + u"\\COMMON\\WAV", 600);
    for (const char* file : {"WCE_A.MAP", "WCE_A.TAB", "WCE_A.DAT", "WCE_A.POI"})
      mappedBytes += static_cast<double>(std::filesystem::file_size(device.Root() / "Maps" / "Monaco" / file));
    malloc_trim(0);  // what the map builder freed goes back before memory is measured
  }
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// The process's peak resident memory in bytes since the last reset.
double PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
  }
  return 0;
}

void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_DemoDrive(benchmark::State& state) {
  static MonacoDevice* device = new MonacoDevice;
  quen::demo::DriveOptions options;
  options.device = device->device.Root();
  options.module = QUEN_MODULE;
  options.gpsSimulator = QUEN_GPS_SIMULATOR;
  options.map = "Monaco";
  options.speed = static_cast<double>(state.range(0));
  options.simulatorInProcess = state.range(1) != 0;
  options.pictures = device->device.Root() / "pictures";
  quen::demo::DriveReport report;
  double cpu = 0, simulatorCpu = 0, peak = 0;
  for (auto _ : state) {
    ResetPeakResident();
    const double self = CpuSeconds(RUSAGE_SELF), children = CpuSeconds(RUSAGE_CHILDREN);
    std::ostringstream out;
    report = quen::demo::RunDrive(options, out);
    cpu = CpuSeconds(RUSAGE_SELF) - self;
    simulatorCpu = CpuSeconds(RUSAGE_CHILDREN) - children;
    peak = PeakResidentBytes();
    if (!report.ok) state.SkipWithError((report.error + "\n" + out.str()).c_str());
  }
  const double simulated = report.totalSeconds > 0 ? report.totalSeconds : 1;
  state.counters["sim_s"] = simulated;
  state.counters["x_real_time"] = report.realSeconds > 0 ? report.simulatedSeconds / report.realSeconds : 0;
  state.counters["cpu_%_per_sim_s"] = 100.0 * cpu / simulated;
  state.counters["quengps_cpu_%"] = 100.0 * simulatorCpu / simulated;
  state.counters["rss_MB"] = peak / 1e6;
  state.counters["goal_MB"] = (2 * device->mappedBytes + 50e6) / 1e6;
  state.counters["arrived"] = report.Count("OnYouHaveArrived");
  state.counters["prompts"] = static_cast<double>(report.prompts.size());
  state.counters["recalculations"] = report.recalculations;
}
BENCHMARK(BM_DemoDrive)
    ->ArgNames({"speed", "in_process"})
    ->Args({10, 0})
    ->Args({200, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
