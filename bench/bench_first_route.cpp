// The first route request after a map's graph is loaded, beside the next
// ones: the first also makes what the graph keeps for every later request
// (the search's copy of the adjacency and its working memory, and which lines
// lead on to the main network). On a square grid of 2000 x 2000 peaks
// (7,996,000 two-way lines, made on request: QUEN_BENCH_LARGE_GRID=1), a
// route across a town (about 70 lines) and one from corner to corner, on the
// graph with its line parts stored and without; the time to write that graph
// file with them and without; on the four extracts' maps, the first of the
// same random pairs every build routes.
// The counter peak_MB is how far the process's peak resident memory rose
// during the request (the graph loaded, its file read through once).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "map/map_view.h"
#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/installation.h"
#include "tools/osm/sample_map.h"
#include "tools/osm/sample_session.h"

namespace {

constexpr int kGridSide = 2000;

// VmHWM or VmRSS of this process, in kB.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field) + 1, nullptr, 10);
  return 0;
}

// The request as the window makes it between two ends that lead on: whether
// they lead on, then the search.
RouteItem* Request(RoadGraph& g, const LinePosition& from, const LinePosition& to, int criterion,
                   CEKrMapView* view) {
  benchmark::DoNotOptimize(g.m_parts.Make(g) && g.m_parts.StartLeadsOn(from) && g.m_parts.DestinationLeadsOn(to));
  RouteSummary summary{};
  RouteSearchError code = 0;
  return FindPath(g, from, to, summary, criterion, &code, view, view);
}

// Loads the graph afresh (untimed), then times one request; with `first`
// false, the request once untimed before.
void Run(benchmark::State& state, RoadGraph& g, const std::u16string& path, const LinePosition& from,
         const LinePosition& to, CEKrMapView* view, bool first) {
  double peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (first || !g.m_loaded) {
      g.UnloadGraph();
      malloc_trim(0);
      if (!g.LoadGraph(path.c_str())) state.SkipWithError("graph does not load");
      if (!first) std::free(Request(g, from, to, kCriterionQuickest, view));
    }
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmRSS:");
    state.ResumeTiming();
    RouteItem* items = Request(g, from, to, kCriterionQuickest, view);
    state.PauseTiming();
    peak = std::max(peak, (StatusKb("VmHWM:") - before) / 1024.0);
    if (!items) state.SkipWithError("no route");
    std::free(items);
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
}

// ---- The grid ----------------------------------------------------------------

// The grid's graph in the layout the map builder writes (format 12), with the
// line parts where `parts` (as the builder writes them) or without (as before).
// `lineAt` receives the line leaving each peak (x, y) eastward, by y * side + x.
quen::fixture::GraphDescription GridGraph(bool parts, std::vector<int32_t>* lineAt = nullptr) {
  quen::fixture::GraphDescription d;
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> length(50, 500), speed(5, 30);
  auto peak = [](int x, int y) { return 1 + y * kGridSide + x; };
  if (lineAt) lineAt->assign(static_cast<size_t>(kGridSide) * kGridSide, -1);
  d.lines.reserve(2 * static_cast<size_t>(kGridSide) * kGridSide);
  for (int y = 0; y < kGridSide; ++y)
    for (int x = 0; x < kGridSide; ++x)
      for (int east = 0; east < 2; ++east) {
        const int nx = x + east, ny = y + 1 - east;
        if (nx >= kGridSide || ny >= kGridSide) continue;
        if (east && lineAt) (*lineAt)[static_cast<size_t>(y) * kGridSide + x] = static_cast<int32_t>(d.lines.size());
        const int l = length(rng);
        d.lines.push_back({peak(x, y), peak(nx, ny), 0, false, static_cast<uint16_t>(l),
                           static_cast<uint16_t>(l / speed(rng) + 1)});
      }
  d.peakCount = kGridSide * kGridSide + 1;
  d.lineParts = parts;
  return d;
}

struct Grid {
  quen::fixture::TemporaryDevice device;
  std::u16string paths[2];  // without the line parts, with them
  RoadGraph graph;
  std::vector<int32_t> lineAt;
  int shown = 0;  // the graph file the requests are on
  Grid() {
    for (bool parts : {false, true})
      paths[parts] = quen::fixture::WriteGraphFile(GridGraph(parts, &lineAt), {kGraphFormatFlags, false},
                                                   parts ? u"\\Maps\\GridParts" : u"\\Maps\\Grid");
  }
  LinePosition East(int x, int y) const { return {lineAt[static_cast<size_t>(y) * kGridSide + x], 2, 50}; }
};

// ---- The extracts ------------------------------------------------------------

const char* const kExtracts[] = {"osm/monaco.osm.pbf", "osm/liechtenstein.osm.pbf", "osm-more/krems.osm.gz",
                                 "osm-more/harrisburg.osm.pbf"};

// One built and opened map at a time: the last asked for.
struct Extract {
  quen::fixture::TemporaryDevice device;
  quen::osm::SampleSession session;
  LinePosition from, to;
  explicit Extract(int i) {
    quen::osm::BuildSampleMap(std::filesystem::path(QUEN_DATA_DIR) / kExtracts[i], u"\\Maps\\E");
    session.Open(u"\\Maps\\E\\WCE_A.MAP", u"\\Maps\\E\\WCE_A.TAB", u"\\Maps\\E\\WCE_A.DAT", 640);
    // The first pair of random lines (fixed seed) that a route joins.
    RoadGraph& g = session.Graph();
    std::mt19937 random(73);
    for (;;) {
      const int a = static_cast<int>(random() % static_cast<unsigned>(g.m_lineCount));
      const int b = static_cast<int>(random() % static_cast<unsigned>(g.m_lineCount));
      from = {a, GetLineTravelDirection(g, a), 50};
      to = {b, GetLineTravelDirection(g, b), 50};
      RouteSummary summary{};
      RouteSearchError code = 0;
      RouteItem* items = FindPath(g, from, to, summary, kCriterionQuickest, &code, nullptr, nullptr);
      std::free(items);
      if (items && a != b) break;
    }
  }
};
std::unique_ptr<Grid> g_grid;
std::unique_ptr<Extract> g_extract;
int g_which = -1;

// One temporary device at a time.
Grid& TheGrid() {
  g_extract.reset();
  g_which = -1;
  if (!g_grid) g_grid = std::make_unique<Grid>();
  return *g_grid;
}

Extract& TheExtract(int i) {
  if (g_which != i) {
    g_grid.reset();
    g_extract.reset();
    g_extract = std::make_unique<Extract>(i);
    g_which = i;
  }
  return *g_extract;
}

// Argument: 0 Monaco, 1 Liechtenstein, 2 Krems, 3 Harrisburg.
void ExtractRequest(benchmark::State& state, bool first) {
  Extract& e = TheExtract(static_cast<int>(state.range(0)));
  Run(state, e.session.Graph(), u"\\Maps\\E\\WCE_A.DAT", e.from, e.to, &e.session.View(), first);
  state.SetLabel(kExtracts[state.range(0)]);
}
void BM_FirstRouteExtract(benchmark::State& state) { ExtractRequest(state, true); }
void BM_SteadyRouteExtract(benchmark::State& state) { ExtractRequest(state, false); }

// Arguments: 0 across a town, 1 corner to corner; the graph without its line
// parts (a map built before they were stored), with them.
void GridRequest(benchmark::State& state, bool first) {
  Grid& grid = TheGrid();
  const bool across = state.range(0) == 1;
  const LinePosition from = across ? grid.East(0, 0) : grid.East(1000, 1000);
  const LinePosition to = across ? grid.East(kGridSide - 2, kGridSide - 1) : grid.East(1040, 1030);
  if (state.range(1) != grid.shown) grid.graph.UnloadGraph(), grid.shown = static_cast<int>(state.range(1));
  Run(state, grid.graph, grid.paths[state.range(1)], from, to, nullptr, first);
  state.SetLabel(std::string(across ? "corner to corner" : "across a town") +
                 (state.range(1) ? ", parts stored" : ""));
}
void BM_FirstRouteGrid(benchmark::State& state) { GridRequest(state, true); }
void BM_SteadyRouteGrid(benchmark::State& state) { GridRequest(state, false); }

// The map builder's last step on the grid: its graph file's bytes, with the
// line parts or without.
void BM_BuildGridGraph(benchmark::State& state) {
  const quen::fixture::GraphDescription d = GridGraph(state.range(0) == 1);
  for (auto _ : state) benchmark::DoNotOptimize(quen::fixture::BuildGraphFile(d, {kGraphFormatFlags, false}));
  state.SetLabel(state.range(0) ? "with the line parts" : "without");
}

BENCHMARK(BM_FirstRouteExtract)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SteadyRouteExtract)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  const char* large = std::getenv("QUEN_BENCH_LARGE_GRID");
  if (large && std::strcmp(large, "1") == 0) {
    benchmark::RegisterBenchmark("BM_FirstRouteGrid", BM_FirstRouteGrid)
        ->ArgsProduct({{0, 1}, {0, 1}})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    for (int across : {0, 1})
      benchmark::RegisterBenchmark("BM_SteadyRouteGrid", BM_SteadyRouteGrid)
          ->ArgsProduct({{across}, {0, 1}})
          ->Unit(benchmark::kMillisecond)
          ->Iterations(across ? 3 : 50);
    benchmark::RegisterBenchmark("BM_BuildGridGraph", BM_BuildGridGraph)
        ->DenseRange(0, 1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_grid.reset();
  g_extract.reset();
  return 0;
}
