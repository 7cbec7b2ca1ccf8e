// A route end beside a cut motorway on maps of growing size: a lattice of
// two-way motorways 40 m apart, rows "M n" and columns "N n", from about 10k to
// 500k lines, with a piece of row M 1 joined to nothing 10 m beside a column
// and 15 m beside its row. A start there is placed again on its row (the column
// is another road), which asks where the map's first-class lines meet. Times
// per call, once the graph's parts and that table are made (the first request
// makes them; BM_FirstClassJoinsMake times the table): placing the start, and
// the whole request, start placed and route searched to a point 600 m away.
// Both should stay flat as the map grows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "map/ekr_map.h"
#include "map/nearest_link.h"
#include "navigation/first_class_joins.h"
#include "navigation/road_graph.h"
#include "navigation/route_ends.h"
#include "navigation/route_search.h"
#include "platform/fs/files.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/map_writer.h"

namespace {

constexpr int kSpacing = 40;  // metres (= dots) between motorways
constexpr int kOrigin = 200;

class MotorwayLattice {
 public:
  explicit MotorwayLattice(int side) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quen-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    quen::fs::SetDeviceRoot(root_);

    quen::fixture::MapDescription d;
    d.dotSize = 1.0;
    const double extent = 2.0 * kOrigin + (side - 1) * kSpacing;
    d.west = 7.0;
    d.south = 46.0;
    d.north = d.south + extent / 111320.0 * 1.01;
    d.east = d.west + extent / (111320.0 * std::cos(46.2 * M_PI / 180.0)) * 1.01;
    d.linkPages.resize(2);
    d.linkPages[0].code = 100;
    d.linkPages[1].code = 102;
    const auto at = [](int i) { return kOrigin + i * kSpacing; };
    for (int j = 0; j < side; ++j) {
      for (int i = 0; i + 1 < side; ++i) {
        quen::fixture::RoadDescription row{{}, {{at(i), at(j)}, {at(i + 1), at(j)}}};
        row.name = "M " + std::to_string(j + 1);
        quen::fixture::RoadDescription column{{}, {{at(j), at(i)}, {at(j), at(i + 1)}}};
        column.name = "N " + std::to_string(j + 1);
        d.roads.push_back(row);
        d.roads.push_back(column);
      }
    }
    // The cut piece of M 1, one way north, 10 m east of column N 2 and 15 m
    // above row M 1; a lower road joined to the lattice's corner.
    quen::fixture::RoadDescription cut{{}, {{at(1) + 10, at(0) + 10}, {at(1) + 10, at(0) + 30}}};
    cut.name = "M 1";
    cut.oneWay = 1;
    d.roads.push_back(cut);
    quen::fixture::RoadDescription lower{{}, {{at(0), at(0)}, {at(0) - 100, at(0)}}, 1, 2};
    lower.name = "Low Road";
    d.roads.push_back(lower);

    const auto written = quen::fixture::WriteMapFiles(d, u"\\Maps\\Lattice");
    if (!map.OpenForQuery(written.mapPath.c_str(), written.tabPath.c_str())) std::abort();
    const quen::fixture::GraphDescription g = quen::fixture::GraphFromMap(d, written.files);
    const std::u16string graphPath = quen::fixture::WriteGraphFile(g, {12, false}, u"\\Maps\\Lattice");
    if (!graph.LoadGraph(graphPath.c_str())) std::abort();
    firstClassLines = static_cast<int>(d.roads.size()) - 1;

    start = Locate(quen::fixture::DotsToDegrees(d, at(1) + 10, at(0) + 15));
    destination = Locate(quen::fixture::DotsToDegrees(d, at(15) + 20, at(3)));
    if (start.position.line != written.files.linkOfRoad[d.roads.size() - 2]) std::abort();
    // The graph's parts and the first route: what every later request finds made.
    LocatedPoint from = start, to = destination;
    if (!Route(from, to)) std::abort();
  }
  ~MotorwayLattice() {
    map.MapClose();
    graph.UnloadGraph();
    quen::fs::SetDeviceRoot({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // The route between two located points, as the window asks for it; false
  // when none is found.
  bool Route(LocatedPoint& from, LocatedPoint& to) {
    RouteSummary summary{};
    RouteSearchError code = 0;
    RouteItem* items =
        FindPathBetweenPoints(graph, from, to, summary, kCriterionShortest, &code, nullptr, &map);
    if (!items) return false;
    for (int i = 0; i < summary.count; ++i) std::free(items[i].pJunction);
    std::free(items);
    return true;
  }

  CEKrMap map;
  RoadGraph graph;
  int firstClassLines = 0;
  LocatedPoint start, destination;

 private:
  LocatedPoint Locate(const quen::fixture::GeoPoint& p) {
    LocatedPoint located;
    int32_t line = -1, percent = 0, side = 0;
    if (!FindNearestLinkNumber(map, p.longitude, p.latitude, line, percent, side, located.lineLongitude,
                               located.lineLatitude, true))
      std::abort();
    located.found = 1;
    located.longitude = p.longitude;
    located.latitude = p.latitude;
    located.position = LinePosition{line, GetLineTravelDirection(graph, line), percent};
    return located;
  }

  std::filesystem::path root_;
};

// One lattice at a time: a country's map and its graph are hundreds of megabytes.
MotorwayLattice& Lattice(int side) {
  static std::unique_ptr<MotorwayLattice> lattice;
  static int made = 0;
  if (made != side) {
    lattice.reset();
    lattice = std::make_unique<MotorwayLattice>(side);
    made = side;
  }
  return *lattice;
}

void Label(benchmark::State& state, const MotorwayLattice& m) {
  state.SetLabel(std::to_string(m.firstClassLines / 1000) + "k motorway lines");
}

void BM_PlaceStartBesideCutMotorway(benchmark::State& state) {
  MotorwayLattice& m = Lattice(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LocatedPoint start = m.start;
    if (!PlaceOnLineThatLeadsOn(m.graph, m.map, start, true, kMotorwayStartReach))
      state.SkipWithError("the start was not placed");
    benchmark::DoNotOptimize(start);
  }
  Label(state, m);
}

void BM_RouteFromBesideCutMotorway(benchmark::State& state) {
  MotorwayLattice& m = Lattice(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LocatedPoint start = m.start, destination = m.destination;
    if (!m.Route(start, destination)) state.SkipWithError("no route");
  }
  Label(state, m);
}

// The table of where the first-class lines meet, made once per graph.
void BM_FirstClassJoinsMake(benchmark::State& state) {
  MotorwayLattice& m = Lattice(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const FirstClassJoins joins(m.graph);
    benchmark::DoNotOptimize(joins.End());
  }
  Label(state, m);
}

// 71, 224 and 500 motorways each way: 9,941, 99,905 and 499,001 lines; one
// map after the other.
#define QUEN_ON_LATTICE(side)                                                                     \
  BENCHMARK(BM_PlaceStartBesideCutMotorway)->Arg(side)->Unit(benchmark::kMicrosecond);        \
  BENCHMARK(BM_RouteFromBesideCutMotorway)->Arg(side)->Unit(benchmark::kMicrosecond);         \
  BENCHMARK(BM_FirstClassJoinsMake)->Arg(side)->Unit(benchmark::kMillisecond)
QUEN_ON_LATTICE(71);
QUEN_ON_LATTICE(224);
QUEN_ON_LATTICE(500);

}  // namespace
