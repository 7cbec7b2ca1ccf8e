// Route search speed: FindPath (shortest and quickest) on a generated grid of
// about 100 000 lines, beside the Boost Graph Library's Dijkstra on the same
// graph, corner to opposite corner. Prints the ratio of the times at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "navigation/open_list.h"
#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "platform/fs/files.h"
#include "tools/fixture/graph_writer.h"

namespace {

constexpr int kSide = 224;  // 224 x 224 peaks: 99 904 lines

struct Arc {
  int weight;
};
using BoostGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, Arc>;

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

  Fixture() {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> length(50, 500), speed(5, 30);
    auto peak = [](int x, int y) { return 1 + y * kSide + x; };
    auto& lines = description.lines;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
          const int nx = x + horizontal, ny = y + 1 - horizontal;
          if (nx >= kSide || ny >= kSide) continue;
          const int l = length(rng);
          lines.push_back({peak(x, y), peak(nx, ny), 0, false, static_cast<uint16_t>(l),
                           static_cast<uint16_t>(l / speed(rng) + 1)});
        }
      }
    description.peakCount = kSide * kSide + 1;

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

Fixture& Shared() {
  static Fixture* fixture = new Fixture;
  return *fixture;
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

// Keeps the mean real time of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // The median when repetitions were asked for, else the single run.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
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
  benchmark::Shutdown();
  return 0;
}
