// Route search speed, beside the Boost Graph Library's Dijkstra on the same
// graph stopping at the target: FindPath (shortest and quickest) on a generated
// grid of about 100 000 lines, corner to opposite corner; the shortest and the
// quickest routes between 200 random pairs of lines on the road graphs of the
// sample maps (Monaco, Liechtenstein), and on request (QUEN_BENCH_LARGE_GRID=1
// in the environment) between 50 random pairs on a grid of about 10^6 lines,
// with the lengths (times) checked equal. Prints the ratios of the times at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/graph/two_bit_color_map.hpp>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "navigation/open_list.h"
#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "navigation/route_search_steps.h"
#include "platform/fs/files.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/installation.h"
#include "tools/osm/sample_map.h"

namespace {

constexpr int kSide = 224;       // 224 x 224 peaks: 99 904 lines
constexpr int kLargeSide = 708;  // 708 x 708 peaks: 1 001 112 lines

struct Arc {
  int weight;
};
using BoostGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Arc>;

// A square grid of two-way lines between `side` x `side` peaks (numbered from
// 1), with random lengths and times (fixed seed).
quen::fixture::GraphDescription GridGraph(int side) {
  quen::fixture::GraphDescription description;
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> length(50, 500), speed(5, 30);
  auto peak = [side](int x, int y) { return 1 + y * side + x; };
  auto& lines = description.lines;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      for (int horizontal = 0; horizontal < 2; ++horizontal) {
        const int nx = x + horizontal, ny = y + 1 - horizontal;
        if (nx >= side || ny >= side) continue;
        const int l = length(rng);
        lines.push_back({peak(x, y), peak(nx, ny), 0, false, static_cast<uint16_t>(l),
                         static_cast<uint16_t>(l / speed(rng) + 1)});
      }
    }
  description.peakCount = side * side + 1;
  return description;
}

struct Fixture {
  quen::fixture::GraphDescription description;
  RoadGraph graph;
  BoostGraph lengthGraph;
  BoostGraph timeGraph;
  LinePosition start{};
  LinePosition destination{};
  int source = 0;  // the peaks BGL searches between
  int target = 0;
  std::filesystem::path root;

  Fixture() : description(GridGraph(kSide)) {
    auto peak = [](int x, int y) { return 1 + y * kSide + x; };
    const auto& lines = description.lines;

    char pattern[] = "/tmp/quen-bench-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    root = pattern;
    quen::fs::SetDeviceRoot(root);
    const std::u16string path = quen::fixture::WriteGraphFile(description, {12, false}, u"\\Maps\\Grid");
    if (!graph.LoadGraph(path.c_str())) std::abort();

    // Both senses of every line, as the route search may use them.
    std::vector<std::pair<int, int>> edges;
    std::vector<Arc> lengths, times;
    for (const auto& l : lines) {
      edges.push_back({l.fromPeak, l.toPeak});
      edges.push_back({l.toPeak, l.fromPeak});
      lengths.push_back({l.length});
      lengths.push_back({l.length});
      times.push_back({l.time});
      times.push_back({l.time});
    }
    lengthGraph = BoostGraph(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), lengths.begin(),
                             description.peakCount);
    timeGraph = BoostGraph(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), times.begin(),
                           description.peakCount);

    // From the south-west corner to the north-east corner: line 0 leaves the
    // corner peak; the last line ends at the opposite one.
    start = {0, 2, 100};
    destination = {static_cast<int>(lines.size()) - 1, 2, 0};
    source = peak(0, 0);
    target = peak(kSide - 1, kSide - 1);
  }
  ~Fixture() {
    graph.UnloadGraph();
    quen::fs::SetDeviceRoot({});
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// Let go by main (its folder removed), before the engine's own globals are torn down.
std::unique_ptr<Fixture> g_grid;
Fixture& Shared() {
  if (!g_grid) g_grid = std::make_unique<Fixture>();
  return *g_grid;
}

void RunFindPath(benchmark::State& state, int criterion) {
  Fixture& f = Shared();
  for (auto _ : state) {
    RouteSummary summary{};
    RouteSearchError code = 0;
    RouteItem* items = FindPath(f.graph, f.start, f.destination, summary, criterion, &code, nullptr, nullptr);
    if (!items || code != 0) state.SkipWithError("no route");
    benchmark::DoNotOptimize(items);
    std::free(items);
    state.counters["cost"] = criterion ? summary.length : summary.time;
  }
}

struct ReachedTarget {};

// Stops the search once the target is settled, as the route search stops at its destination.
struct StopAtTarget : boost::default_dijkstra_visitor {
  explicit StopAtTarget(int target) : target(target) {}
  template <class Vertex, class Graph>
  void finish_vertex(Vertex v, const Graph&) {
    if (static_cast<int>(v) == target) throw ReachedTarget{};
  }
  int target;
};

void RunBoost(benchmark::State& state, bool lengths) {
  Fixture& f = Shared();
  const BoostGraph& g = lengths ? f.lengthGraph : f.timeGraph;
  const size_t n = boost::num_vertices(g);
  std::vector<int> distance(n);
  std::vector<BoostGraph::vertex_descriptor> predecessor(n);
  for (auto _ : state) {
    try {
      boost::dijkstra_shortest_paths(
          g, static_cast<BoostGraph::vertex_descriptor>(f.source),
          boost::weight_map(boost::get(&Arc::weight, g))
              .distance_map(boost::make_iterator_property_map(distance.begin(), boost::get(boost::vertex_index, g)))
              .predecessor_map(
                  boost::make_iterator_property_map(predecessor.begin(), boost::get(boost::vertex_index, g)))
              .visitor(StopAtTarget(f.target)));
    } catch (const ReachedTarget&) {
    }
    benchmark::DoNotOptimize(distance.data());
    state.counters["cost"] = distance[static_cast<size_t>(f.target)];
  }
}


// ---- Random pairs on the sample maps' road graphs and the large grid ----------

const char* const kSampleMaps[] = {"Monaco", "Liechtenstein"};
const char* const kSampleExtracts[] = {"monaco.osm.pbf", "liechtenstein.osm.pbf"};
constexpr int kPairs = 200;
constexpr int kLargeGridPairs = 50;

// A route request between two lines for a criterion, and what Boost's search
// needs for it: the peaks the start seeds with their costs, and the peaks the
// destination line is entered from with the cost of the line's share.
struct Pair {
  LinePosition from, to;
  int seedCount = 0;
  int32_t seeds[2] = {};
  int32_t seedCosts[2] = {};
  int targetCount = 0;
  DestinationTarget targets[2] = {};
  int32_t entries[2] = {};
  int32_t cost = 0;  // the length (time) of the route FindPath finds
};

// A loaded road graph, the same graph for Boost (by length and by time) and
// random pairs of lines on it, indexed by criterion.
struct SampleGraph {
  RoadGraph graph;
  BoostGraph boostGraphs[2];
  std::vector<Pair> pairs[2];
  int costsDiffering[2] = {};
  std::string name;
  // Builds Boost's graphs and `count` pairs (fixed seed) from the loaded graph.
  void MakePairs(int count);
};

// The maps built once into one temporary device, their graphs loaded (they stay
// mapped when the device root changes).
struct SampleGraphs {
  quen::fixture::TemporaryDevice device;
  SampleGraph maps[2];
  SampleGraphs();
};

// Let go by main, before the engine's own globals are torn down.
std::unique_ptr<SampleGraphs> g_samples;
SampleGraphs& Samples() {
  if (!g_samples) g_samples = std::make_unique<SampleGraphs>();
  return *g_samples;
}

// The grid of about 10^6 lines, written in the packed format the map builder
// writes, in a temporary device of its own.
struct LargeGrid {
  quen::fixture::TemporaryDevice device;
  SampleGraph grid;
  LargeGrid();
};

std::unique_ptr<LargeGrid> g_largeGrid;
SampleGraph& Large() {
  if (!g_largeGrid) g_largeGrid = std::make_unique<LargeGrid>();
  return g_largeGrid->grid;
}

// Boost's Dijkstra from the start's seeds, stopping when the destination line's
// entry peaks are settled as FindPath stops; the length of the route.
struct EntriesSettled {};
struct StopAtEntries : boost::default_dijkstra_visitor {
  explicit StopAtEntries(const Pair& pair) : pair(&pair) {}
  template <class Vertex, class Graph>
  void finish_vertex(Vertex v, const Graph&) {
    const Pair& p = *pair;
    for (int t = 0; t < p.targetCount; ++t) {
      if (settled[t] || static_cast<int32_t>(v) != p.entries[t]) continue;
      settled[t] = true;
      // The first of two settled with the smaller share is the cheaper.
      if (p.targetCount == 1 || (settled[0] && settled[1]) ||
          p.targets[t].partialCost < p.targets[1 - t].partialCost)
        throw EntriesSettled{};
    }
  }
  const Pair* pair;
  bool settled[2] = {false, false};
};

int64_t BoostRoute(const BoostGraph& g, const Pair& pair, std::vector<int32_t>& distance,
                   std::vector<BoostGraph::vertex_descriptor>& predecessor) {
  const size_t n = boost::num_vertices(g);
  auto index = boost::get(boost::vertex_index, g);
  boost::two_bit_color_map<decltype(index)> color(n, index);
  for (size_t v = 0; v < n; ++v) {
    distance[v] = INT32_MAX;
    predecessor[v] = v;
  }
  std::vector<BoostGraph::vertex_descriptor> sources;
  for (int i = 0; i < pair.seedCount; ++i) {
    distance[static_cast<size_t>(pair.seeds[i])] = pair.seedCosts[i];
    sources.push_back(static_cast<BoostGraph::vertex_descriptor>(pair.seeds[i]));
  }
  try {
    boost::dijkstra_shortest_paths_no_init(
        g, sources.begin(), sources.end(), boost::make_iterator_property_map(predecessor.begin(), index),
        boost::make_iterator_property_map(distance.begin(), index), boost::get(&Arc::weight, g), index,
        std::less<int32_t>(), boost::closed_plus<int32_t>(), int32_t{0}, StopAtEntries(pair), color);
  } catch (const EntriesSettled&) {
  }
  int64_t best = INT64_MAX;
  for (int t = 0; t < pair.targetCount; ++t) {
    const int32_t d = distance[static_cast<size_t>(pair.entries[t])];
    if (d != INT32_MAX) best = std::min<int64_t>(best, int64_t{d} + pair.targets[t].partialCost);
  }
  return best;
}

void SampleGraph::MakePairs(int count) {
  RoadGraph& g = graph;
  const int m = g.PeakCount();

  // Every line a peak's adjacency lets the search leave it by, and the peak
  // each line is left from in each sense (a closed end is not stored as one).
  // Boost's graph leaves out the destination-only lines, which a route between
  // two other lines takes only where nothing else leads on.
  std::vector<std::pair<int, int>> edges;
  std::vector<Arc> lengths, times;
  std::vector<int32_t> leftAlong(static_cast<size_t>(g.m_lineCount), -1), leftAgainst = leftAlong;
  for (int p = 0; p < m; ++p) {
    int degree = 0;
    const BYTE* entries = nullptr;
    g.GetPeakLines(p, degree, entries);
    for (int i = 0; i < (degree & 0x7F); ++i) {
      int line = 0, direction = 0;
      g.GetPeakLine(i, entries, line, direction);
      (direction == 1 ? leftAlong : leftAgainst)[static_cast<size_t>(line)] = p;
      const int q = g.PeakAhead(line, direction);
      if (q < 0 || g.LineDestinationOnly(line)) continue;
      edges.push_back({p, q});
      lengths.push_back({g.LineLength(line)});
      times.push_back({g.LineTime(line)});
    }
  }
  boostGraphs[kCriterionShortest] =
      BoostGraph(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), lengths.begin(), m);
  boostGraphs[kCriterionQuickest] =
      BoostGraph(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(), times.begin(), m);

  // Random pairs of lines a route joins (fixed seed), in the senses they may
  // be driven, from and to their middles.
  std::mt19937 random(42);
  std::vector<int32_t> predecessor(static_cast<size_t>(m)), cost(static_cast<size_t>(m));
  std::vector<int32_t> distance(static_cast<size_t>(m));
  std::vector<BoostGraph::vertex_descriptor> boostPredecessor(static_cast<size_t>(m));
  const int n = g.m_lineCount;
  // Times in tenths are given in whole units: Boost's time is compared so.
  const int timeUnit = g.TimesInTenths() ? 10 : 1;
  while (static_cast<int>(pairs[kCriterionShortest].size()) < count) {
    const int a = static_cast<int>(random() % static_cast<unsigned>(n));
    const int b = static_cast<int>(random() % static_cast<unsigned>(n));
    if (a == b) continue;
    const LinePosition from{a, GetLineTravelDirection(g, a), 50}, to{b, GetLineTravelDirection(g, b), 50};
    Pair both[2];
    bool routed = true;
    for (int criterion : {kCriterionQuickest, kCriterionShortest}) {
      Pair& pair = both[criterion];
      pair.from = from;
      pair.to = to;
      RouteSummary summary{};
      RouteSearchError code = 0;
      RouteItem* items = FindPath(g, from, to, summary, criterion, &code, nullptr, nullptr);
      if (!items) {
        routed = false;
        break;
      }
      std::free(items);
      pair.cost = criterion == kCriterionShortest ? summary.length : summary.time;
      pair.seedCount = SeedFromStart(g, from, criterion, predecessor.data(), cost.data(), pair.seeds);
      for (int i = 0; i < pair.seedCount; ++i) pair.seedCosts[i] = cost[static_cast<size_t>(pair.seeds[i])];
      pair.targetCount = SetDestinationTargets(g, to, criterion, pair.targets);
      for (int t = 0; t < pair.targetCount; ++t)
        pair.entries[t] = (pair.targets[t].direction == 1 ? leftAlong : leftAgainst)[static_cast<size_t>(b)];
    }
    if (!routed) continue;
    for (int criterion : {kCriterionQuickest, kCriterionShortest}) {
      const int unit = criterion == kCriterionShortest ? 1 : timeUnit;
      const int64_t boost = BoostRoute(boostGraphs[criterion], both[criterion], distance, boostPredecessor);
      // Routes that begin or end on a destination-only line, or need one, are timed but not compared.
      const bool comparable = !g.LineDestinationOnly(a) && !g.LineDestinationOnly(b) && boost != INT64_MAX;
      if (comparable && boost / unit != both[criterion].cost) ++costsDiffering[criterion];
      pairs[criterion].push_back(both[criterion]);
    }
  }
  name += ", " + std::to_string(count) + " pairs";
}

SampleGraphs::SampleGraphs() {
  for (int k = 0; k < 2; ++k) {
    SampleGraph& s = maps[k];
    const std::u16string folder = u"\\Maps\\" + std::u16string(kSampleMaps[k], kSampleMaps[k] + std::strlen(kSampleMaps[k]));
    quen::osm::BuildSampleMap(std::filesystem::path(QUEN_DATA_DIR) / "osm" / kSampleExtracts[k], folder);
    if (!s.graph.LoadGraph((folder + u"\\WCE_A.DAT").c_str())) std::abort();
    s.name = kSampleMaps[k];
    s.MakePairs(kPairs);
  }
}

LargeGrid::LargeGrid() {
  const std::u16string path =
      quen::fixture::WriteGraphFile(GridGraph(kLargeSide), {kGraphFormatFlags, false}, u"\\Maps\\LargeGrid");
  if (!grid.graph.LoadGraph(path.c_str())) std::abort();
  grid.name = std::to_string(grid.graph.m_lineCount) + " lines";
  grid.MakePairs(kLargeGridPairs);
}

const char* CriterionName(int criterion) { return criterion == kCriterionShortest ? "shortest" : "quickest"; }

// FindPath and Boost's Dijkstra over all pairs of a graph, by one criterion.
void RunPairsFindPath(benchmark::State& state, SampleGraph& s, int criterion) {
  for (auto _ : state) {
    for (const Pair& pair : s.pairs[criterion]) {
      RouteSummary summary{};
      RouteSearchError code = 0;
      RouteItem* items = FindPath(s.graph, pair.from, pair.to, summary, criterion, &code, nullptr, nullptr);
      if (!items || (criterion == kCriterionShortest ? summary.length : summary.time) != pair.cost)
        state.SkipWithError("another route");
      std::free(items);
    }
  }
  state.SetLabel(s.name + ", " + CriterionName(criterion));
}

void RunPairsBoost(benchmark::State& state, SampleGraph& s, int criterion) {
  const BoostGraph& g = s.boostGraphs[criterion];
  const size_t n = boost::num_vertices(g);
  std::vector<int32_t> distance(n);
  std::vector<BoostGraph::vertex_descriptor> predecessor(n);
  for (auto _ : state) {
    for (const Pair& pair : s.pairs[criterion]) benchmark::DoNotOptimize(BoostRoute(g, pair, distance, predecessor));
  }
  state.counters["costs_differing"] = s.costsDiffering[criterion];
  if (s.costsDiffering[criterion]) state.SkipWithError("costs differ from FindPath's");
  state.SetLabel(s.name + ", " + CriterionName(criterion));
}

// Arguments: map (0 Monaco, 1 Liechtenstein), criterion.
void BM_SampleFindPath(benchmark::State& state) {
  RunPairsFindPath(state, Samples().maps[state.range(0)], static_cast<int>(state.range(1)));
}
void BM_SampleBoostDijkstra(benchmark::State& state) {
  RunPairsBoost(state, Samples().maps[state.range(0)], static_cast<int>(state.range(1)));
}
// Argument: criterion.
void BM_LargeGridFindPath(benchmark::State& state) { RunPairsFindPath(state, Large(), static_cast<int>(state.range(0))); }
void BM_LargeGridBoostDijkstra(benchmark::State& state) {
  RunPairsBoost(state, Large(), static_cast<int>(state.range(0)));
}

void BM_FindPathShortest(benchmark::State& state) { RunFindPath(state, kCriterionShortest); }
// The same search on the classic sorted-array open list, for comparison.
void BM_FindPathShortestSortedList(benchmark::State& state) {
  quen::testing::UseSortedOpenList(true);
  RunFindPath(state, kCriterionShortest);
  quen::testing::UseSortedOpenList(false);
}
void BM_BoostDijkstraLength(benchmark::State& state) { RunBoost(state, true); }
void BM_FindPathQuickest(benchmark::State& state) { RunFindPath(state, kCriterionQuickest); }
void BM_BoostDijkstraTime(benchmark::State& state) { RunBoost(state, false); }

BENCHMARK(BM_FindPathShortest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostDijkstraLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathQuickest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostDijkstraTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPathShortestSortedList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleFindPath)->ArgsProduct({{0, 1}, {kCriterionShortest, kCriterionQuickest}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleBoostDijkstra)
    ->ArgsProduct({{0, 1}, {kCriterionShortest, kCriterionQuickest}})
    ->Unit(benchmark::kMillisecond);

// Keeps the mean real time of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The median when repetitions were asked for, else the single run.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians[name] = run.GetAdjustedRealTime();
      else if (run.run_type == Run::RT_Iteration)
        times[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const std::map<std::string, double>& Times() {
    for (auto& [name, t] : medians) times[name] = t;
    return times;
  }
  std::map<std::string, double> medians;
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // The large grid takes seconds to make and to search: only on request.
  const char* large = std::getenv("QUEN_BENCH_LARGE_GRID");
  if (large && std::strcmp(large, "1") == 0) {
    for (int criterion : {kCriterionShortest, kCriterionQuickest}) {
      benchmark::RegisterBenchmark("BM_LargeGridFindPath", BM_LargeGridFindPath)
          ->Arg(criterion)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark("BM_LargeGridBoostDijkstra", BM_LargeGridBoostDijkstra)
          ->Arg(criterion)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& times = reporter.Times();
  auto ratio = [&](const char* ours, const char* boost) {
    auto a = times.find(ours), b = times.find(boost);
    if (a == times.end() || b == times.end() || b->second <= 0) return;
    std::printf("%s / %s = %.2f\n", ours, boost, a->second / b->second);
  };
  ratio("BM_FindPathShortest", "BM_BoostDijkstraLength");
  ratio("BM_FindPathQuickest", "BM_BoostDijkstraTime");
  ratio("BM_FindPathShortestSortedList", "BM_BoostDijkstraLength");
  for (const char* criterion : {"1", "0"}) {  // shortest, quickest
    for (const char* map : {"0", "1"}) {
      const std::string args = std::string("/") + map + "/" + criterion;
      ratio(("BM_SampleFindPath" + args).c_str(), ("BM_SampleBoostDijkstra" + args).c_str());
    }
    ratio((std::string("BM_LargeGridFindPath/") + criterion).c_str(),
          (std::string("BM_LargeGridBoostDijkstra/") + criterion).c_str());
  }
  g_largeGrid.reset();
  g_samples.reset();
  g_grid.reset();
  benchmark::Shutdown();
  return 0;
}
