// Link search around a point and link decoding on a generated map of 100000
// links: a street lattice of 146-metre blocks, east-west streets in fixed
// records, north-south streets in extent records and one link in fifty in
// explicit records (a block of those is read link by link, having no grid).
// Times are per call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "map/ekr_map.h"
#include "map/link_search.h"
#include "map/projection.h"
#include "platform/fs/files.h"
#include "tools/fixture/map_writer.h"

namespace {

using quen::fixture::GeoPoint;

// 100000 links cap the lattice. Full rows of 224 east-west and 224 north-south links would make
// 100800 links, so the loops stop partway through row 223, after 223 * 448 + 96 links.
constexpr int kLinks = 100000;
constexpr int kNodes = 225;  // per side
constexpr int kSpacing = 146;
constexpr int kMargin = 200;

class LatticeMap {
 public:
  LatticeMap() {
    // mkdtemp replaces the XXXXXX in place and creates the directory. The map files are then
    // written under it as the device root.
    std::string pattern = (std::filesystem::temp_directory_path() / "quen-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    quen::fs::SetDeviceRoot(root_);

    quen::fixture::MapDescription d;
    d.west = 7.0;
    d.south = 43.5;
    d.referenceLatitude = 43.6;
    // Side in dots: 225 * 146 + 2 * 200 = 33250, so the bounds hold the lattice with a 200-dot
    // margin on every edge. The eastern bound is scaled at the reference latitude.
    const double side = kNodes * kSpacing + 2 * kMargin;
    d.east = d.west + side * quen::DegreesPerDotLongitude(*d.referenceLatitude, d.dotSize);
    d.north = d.south + side * quen::DegreesPerDotLatitude(d.dotSize);
    d.linkPages.resize(3);
    d.linkPages[0].code = 100;
    d.linkPages[0].encoding = quen::fixture::PointEncoding::Fixed;
    d.linkPages[1].code = 200;
    d.linkPages[1].encoding = quen::fixture::PointEncoding::Extent;
    d.linkPages[2].code = 300;
    d.linkPages[2].encoding = quen::fixture::PointEncoding::Explicit;
    for (auto& p : d.linkPages) p.linksPerBlock = 4096;
    for (int i = 0; i < kNodes && static_cast<int>(d.roads.size()) < kLinks; ++i) {
      for (int j = 0; j + 1 < kNodes && static_cast<int>(d.roads.size()) < kLinks; ++j) {
        const int a = kMargin + i * kSpacing, b = kMargin + j * kSpacing, h = kSpacing / 2;
        // This is evaluated before the push, so roads.size() is the new link's index. Links 49,
        // 99, 149 and so on, one in fifty, go to the explicit page 2. The rest go to page 0
        // (east-west) or page 1 (north-south).
        auto page = [&d](int street) { return d.roads.size() % 50 == 49 ? 2 : street; };
        // Straight streets: a link may leave its grid block across one edge only.
        d.roads.push_back({{}, {{b, a}, {b + h, a}, {b + kSpacing, a}}, page(0)});  // east-west street
        // The cap is checked again between the two links of a pair, so the count ends at exactly
        // kLinks.
        if (static_cast<int>(d.roads.size()) < kLinks)
          d.roads.push_back({{}, {{a, b}, {a, b + h}, {a, b + kSpacing}}, page(1)});  // north-south
      }
    }
    description_ = d;
    d.blockShift = 8;  // 256-metre grid blocks
    const auto written = quen::fixture::WriteMapFiles(d, u"\\Maps\\Lattice");
    // Any failure to build or open the map aborts the whole run, because every benchmark shares
    // this one map.
    if (!map.OpenForQuery(written.mapPath.c_str(), written.tabPath.c_str())) std::abort();

    // The fixed seed gives the same 1024 query points on each run. They are uniform over the span
    // from the first to the last node, 200 to 32904 dots, on both axes.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(kMargin, kMargin + (kNodes - 1) * kSpacing);
    for (int i = 0; i < 1024; ++i) positions.push_back(quen::fixture::DotsToDegrees(d, along(random), along(random)));
  }
  // The map is closed before its files are removed, and the device root set in the constructor is
  // cleared.
  ~LatticeMap() {
    map.MapClose();
    quen::fs::SetDeviceRoot({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  CEKrMap map;
  std::vector<GeoPoint> positions;

 private:
  std::filesystem::path root_;
  quen::fixture::MapDescription description_;
};

// The map is built on first use and shared by all the benchmarks, so it is written and opened once
// per process.
LatticeMap& Lattice() {
  static LatticeMap lattice;
  return lattice;
}

void BM_FindSegmentsAroundPoint(benchmark::State& state) {
  LatticeMap& m = Lattice();
  // The tracker's call (100 m, 1000 pieces) and the 3-D view's (1750 m, 40000).
  const auto radius = static_cast<int32_t>(state.range(0));
  const auto capacity = static_cast<int32_t>(state.range(1));
  // The buffer holds exactly capacity segments, the same number passed to the search as its limit.
  std::vector<RoadSegment> segments(static_cast<size_t>(capacity));
  size_t i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    // Calls cycle through the 1024 positions, so successive calls search different parts of the
    // map.
    const GeoPoint& p = m.positions[i++ % m.positions.size()];
    int32_t count = 0;
    m.map.FindSegmentsAroundPoint(capacity, p.longitude, p.latitude, count, segments.data(), radius, 1);
    found += count;
    benchmark::DoNotOptimize(segments.data());
  }
  // kAvgIterations turns the total into segments found per call.
  state.counters["segments"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindSegmentsAroundPoint)->Args({100, 1000})->Args({1750, 40000});

void BM_FindLinksAroundPoint(benchmark::State& state) {
  LatticeMap& m = Lattice();
  // The buffer has 20000 entries, and its size is passed as the limit of the search.
  std::vector<int32_t> links(20000);
  const auto radius = static_cast<int32_t>(state.range(0));
  size_t i = 0;
  int64_t found = 0;
  for (auto _ : state) {
    const GeoPoint& p = m.positions[i++ % m.positions.size()];
    int32_t count = 0;
    m.map.FindLinksAroundPoint(radius, static_cast<int32_t>(links.size()), p.longitude, p.latitude, count, links.data(),
                               1);
    found += count;
    benchmark::DoNotOptimize(links.data());
  }
  state.counters["links"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindLinksAroundPoint)->Arg(500)->Arg(5000);

// One link per call, every link of the map in turn.
void BM_DecodeLink(benchmark::State& state) {
  LatticeMap& m = Lattice();
  int32_t link = 0;
  for (auto _ : state) {
    const MapPage* page = nullptr;
    int32_t index = 0, count = 0;
    // FindPageForLink fills in the page and the index within it, which GetLineForLink then
    // decodes. count receives the number of points.
    m.map.FindPageForLink(link, page, index, 1);
    benchmark::DoNotOptimize(m.map.GetLineForLink(page, index, count));
    // The link number wraps at kLinks, so every link of all three encodings is decoded in turn.
    link = (link + 1) % kLinks;
  }
}
BENCHMARK(BM_DecodeLink);

// All 100000 links per call.
void BM_DecodeEveryLink(benchmark::State& state) {
  LatticeMap& m = Lattice();
  int64_t points = 0;
  for (auto _ : state) {
    for (int32_t link = 0; link < kLinks; ++link) {
      const MapPage* page = nullptr;
      int32_t index = 0, count = 0;
      m.map.FindPageForLink(link, page, index, 1);
      m.map.GetLineForLink(page, index, count);
      points += count;
    }
  }
  // No points at all means nothing was decoded, and the timing would be meaningless.
  if (points == 0) state.SkipWithError("no points decoded");
  // Items are links: kLinks per iteration.
  state.SetItemsProcessed(state.iterations() * kLinks);
}
BENCHMARK(BM_DecodeEveryLink)->Unit(benchmark::kMillisecond);

}  // namespace
