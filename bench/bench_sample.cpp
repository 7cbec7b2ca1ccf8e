// The figures of the maps built from the real OpenStreetMap extracts: the time
// to build each map folder and the sizes of its files, route searches and full
// map renders on the built maps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>

#include "bench/run_then_release.h"
#include "tools/fixture/installation.h"
#include "tools/osm/sample_map.h"
#include "tools/osm/sample_session.h"

#include "map/map_view.h"
#include "navigation/road_graph.h"
#include "navigation/route_search.h"

namespace {

const char* const kExtracts[] = {"monaco.osm.pbf", "liechtenstein.osm.pbf"};

std::filesystem::path Extract(int i) { return std::filesystem::path(QUEN_DATA_DIR) / "osm" / kExtracts[i]; }

// Map building: the whole path from the extract to the written folder.
void BM_BuildMap(benchmark::State& state) {
  quen::fixture::TemporaryDevice device;
  quen::osm::SampleMapReport report;
  for (auto _ : state) report = quen::osm::BuildSampleMap(Extract(static_cast<int>(state.range(0))), u"\\Maps\\B");
  state.SetLabel(kExtracts[state.range(0)]);
  state.counters["links"] = static_cast<double>(report.links);
  state.counters["areas"] = static_cast<double>(report.areas);
  state.counters["streets"] = static_cast<double>(report.streets);
  state.counters["map_KB"] = report.mapBytes / 1024.0;
  state.counters["tab_KB"] = report.tabBytes / 1024.0;
  state.counters["graph_KB"] = report.graphBytes / 1024.0;
}
BENCHMARK(BM_BuildMap)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3);

// One built and opened map per extract for the whole program.
struct BuiltMap {
  quen::fixture::TemporaryDevice device;
  quen::osm::SampleSession session;
  explicit BuiltMap(int i) {
    quen::osm::BuildSampleMap(Extract(i), u"\\Maps\\B");
    session.Open(u"\\Maps\\B\\WCE_A.MAP", u"\\Maps\\B\\WCE_A.TAB", u"\\Maps\\B\\WCE_A.DAT", 640);
  }
};

// Only one device root at a time: the map of the last extract asked for. Let go
// by main, before the engine's own globals are torn down.
std::unique_ptr<BuiltMap> g_built;
int g_which = -1;
BuiltMap& Map(int i) {
  if (g_which != i) {
    g_built.reset();
    g_built = std::make_unique<BuiltMap>(i);
    g_which = i;
  }
  return *g_built;
}

// Route searches between random pairs of lines (fixed seed) that a route joins
// (Balzers is cut off from the rest of the Liechtenstein extract), quickest or
// shortest; manoeuvres are defined for each route, as the navigation window does.
void BM_RouteSearch(benchmark::State& state) {
  BuiltMap& m = Map(static_cast<int>(state.range(0)));
  RoadGraph& g = m.session.Graph();
  const int n = g.m_lineCount;
  std::mt19937 random(42);
  std::vector<std::pair<LinePosition, LinePosition>> trips;
  while (trips.size() < 64) {
    const int a = static_cast<int>(random() % n), b = static_cast<int>(random() % n);
    if (a == b) continue;
    const LinePosition from{a, GetLineTravelDirection(g, a), 50}, to{b, GetLineTravelDirection(g, b), 50};
    RouteSummary summary{};
    RouteSearchError code = 0;
    if (RouteItem* items = FindPath(g, from, to, summary, 1, &code, nullptr, nullptr)) {
      std::free(items);
      trips.push_back({from, to});
    }
  }
  size_t k = 0, found = 0;
  double length = 0;
  for (auto _ : state) {
    const auto& t = trips[k++ % trips.size()];
    RouteSummary summary{};
    RouteSearchError code = 0;
    RouteItem* items = FindPath(g, t.first, t.second, summary, static_cast<int>(state.range(1)), &code,
                                &m.session.View(), &m.session.View());
    if (items) {
      ++found;
      length += summary.length;
      for (int i = 0; i < summary.count; ++i) std::free(items[i].pJunction);
      std::free(items);
    }
  }
  state.SetLabel(std::string(kExtracts[state.range(0)]) + (state.range(1) ? " shortest" : " quickest"));
  state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
  state.counters["avg_km"] = found ? length / found / 1000.0 : 0;
}
BENCHMARK(BM_RouteSearch)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A full render of a 640 x 640 canvas at the town centre (Monaco, Vaduz), at 2,
// 16 and 128 metres per pixel (scale values 84, 672, 5376): streets, town, region.
void BM_RenderMap(benchmark::State& state) {
  BuiltMap& m = Map(static_cast<int>(state.range(0)));
  CEKrMapView& v = m.session.View();
  const double centres[][2] = {{7.4246, 43.7384}, {9.5209, 47.1410}};
  v.m_centreLon = centres[state.range(0)][0];
  v.m_centreLat = centres[state.range(0)][1];
  v.SetScale(static_cast<uint32_t>(state.range(1)));
  v.m_dayColours = 1;
  int calls = 0;
  for (auto _ : state) {
    v.m_lastRotation = 361.0;  // forces the recompute: the whole canvas anew
    while (v.RenderMap()) ++calls;
  }
  state.SetLabel(std::string(kExtracts[state.range(0)]) + " scale " + std::to_string(state.range(1)));
  state.counters["calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderMap)->ArgsProduct({{0, 1}, {84, 672, 5376}})->Unit(benchmark::kMillisecond);

// The figure compared with other renderers: Monaco's town centre on a 480
// (wide) x 640 canvas at 2 metres per pixel, drawn whole.
void BM_RenderMap480(benchmark::State& state) {
  BuiltMap& m = Map(0);
  CEKrMapView& v = m.session.View();
  v.ResizeMapCanvas(nullptr, 480, 640);
  v.m_viewport = {0, 0, 480, 640};
  v.m_centreLon = 7.4246;
  v.m_centreLat = 43.7384;
  v.SetScale(84);
  v.m_dayColours = 1;
  int calls = 0;
  for (auto _ : state) {
    v.m_lastRotation = 361.0;
    while (v.RenderMap()) ++calls;
  }
  state.SetLabel("monaco 480x640 scale 84");
  state.counters["calls"] = benchmark::Counter(calls, benchmark::Counter::kAvgIterations);
  v.ResizeMapCanvas(nullptr, 640, 640);
  v.m_viewport = {0, 0, 640, 640};
}
BENCHMARK(BM_RenderMap480)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return quen::bench::RunThenRelease(argc, argv, [] { g_built.reset(); });
}
