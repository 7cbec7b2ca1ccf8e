// Lays out the sample device: the installation with its interface files and
// voice set, the settings, the map-folder list and one map per extract.
//   quensample DEVICE_ROOT [EXTRACT.osm.pbf ...]
// Without extracts, the sample OpenStreetMap extracts of the repository (data/osm/). The device is
// kept between runs: only what changed is made again. A map that cannot be
// built is reported and the others are built; the exit status is then 1.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/osm/sample_device.h"

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s DEVICE_ROOT [EXTRACT.osm.pbf ...]\n", argv[0]);
    return 2;
  }
  quen::osm::SampleDeviceOptions options;
  options.root = argv[1];
  for (int i = 2; i < argc; ++i) options.extracts.emplace_back(argv[i]);
  if (options.extracts.empty()) {
    const std::filesystem::path osm = std::filesystem::path(QUEN_DATA_DIR) / "osm";
    options.extracts = {osm / "liechtenstein.osm.pbf", osm / "monaco.osm.pbf"};
  }
  options.sourceDir = QUEN_SOURCE_DIR;
  options.log = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  std::string stage;
  int last = -1;
  options.progress = [&](const std::string& now, int percent) {
    if (now == stage && percent == last) return;
    if (now != stage && !stage.empty() && last != 100) std::printf("\n");
    stage = now;
    last = percent;
    std::printf("\r  %-20s %3d%%%s", now.c_str(), percent, percent == 100 ? "\n" : "");
    std::fflush(stdout);
  };
  try {
    const auto device = quen::osm::LayOutSampleDevice(options);
    int failed = 0;
    for (const auto& m : device.maps) {
      if (!m.error.empty()) {
        std::fprintf(stderr, "quensample: map %s not built: %s\n", m.name.c_str(), m.error.c_str());
        ++failed;
      }
      if (!m.built) continue;
      const auto& r = m.report;
      std::printf("map %s: %zu links, %zu junctions, %zu streets, %zu cities, %zu zips, %zu areas, "
                  "%zu house numbers placed (%zu not), %zu points of interest, %.2f s; map %zu, tab %zu, graph %zu, "
                  "points of interest %zu bytes\n",
                  m.name.c_str(), r.links, r.peaks, r.streets, r.cities, r.zips, r.areas, r.housesPlaced,
                  r.housesUnplaced, r.pois, r.seconds, r.mapBytes, r.tabBytes, r.graphBytes, r.poiBytes);
    }
    std::printf("Map data (c) OpenStreetMap contributors, ODbL 1.0: the maps are derived databases under the same licence.\n");
    if (failed > 0) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quensample: %s\n", e.what());
    return 1;
  }
  return 0;
}
