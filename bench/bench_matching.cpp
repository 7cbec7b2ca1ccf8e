// Map matching of one GPS fix on a generated map of about 10^5 links: a square
// grid of two-way streets 40 m apart, driven round a large loop at 15 m/s with
// a few metres of receiver noise. One iteration is one fix as the position
// tracker handles it: the road pieces within 100 m, their travel directions,
// and the matcher's step; a second benchmark times the matcher's step alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "map/ekr_map.h"
#include "map/link_search.h"
#include "navigation/algor.h"
#include "platform/fs/files.h"
#include "bench/grid_map.h"
#include "tools/fixture/map_writer.h"

namespace {

constexpr int kSpacing = quen::bench::kGridSpacing;
constexpr int kOrigin = quen::bench::kGridOrigin;

struct Fix {
  double x, y, vx, vy;
};

class GridMap {
 public:
  GridMap() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quen-bench-match-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    quen::fs::SetDeviceRoot(root_);

    const quen::fixture::MapDescription d = quen::bench::GridMapDescription();
    links_ = d.roads.size();
    const auto w = quen::fixture::WriteMapFiles(d, u"\\Maps\\Grid");
    if (!map_.OpenForQuery(w.mapPath.c_str(), w.tabPath.c_str())) std::abort();
  }
  ~GridMap() {
    map_.MapClose();
    quen::fs::SetDeviceRoot({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  CEKrMap& map() { return map_; }
  size_t links() const { return links_; }

 private:
  std::filesystem::path root_;
  CEKrMap map_;
  size_t links_ = 0;
};

GridMap& Grid() {
  static GridMap grid;
  return grid;
}

// Round a loop of streets (about 7.6 km) once a second at 15 m/s.
std::vector<Fix> LoopTrack() {
  const double lo = kOrigin + 10 * kSpacing, hi = kOrigin + 200 * kSpacing;
  const double corners[5][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  double bx = 0, by = 0;
  std::vector<Fix> fixes;
  for (int side = 0; side < 4; ++side) {
    const double dx = corners[side + 1][0] - corners[side][0], dy = corners[side + 1][1] - corners[side][1];
    const double len = std::hypot(dx, dy);
    for (double s = 0; s < len; s += 15.0) {
      bx = 0.95 * bx + 0.8 * noise(rng);
      by = 0.95 * by + 0.8 * noise(rng);
      fixes.push_back(Fix{std::round(corners[side][0] + dx * s / len + bx), std::round(corners[side][1] + dy * s / len + by),
                          15.0 * dx / len + 0.3 * noise(rng), 15.0 * dy / len + 0.3 * noise(rng)});
    }
  }
  return fixes;
}

struct Tracker {
  Algor algor{50.0, 100.0, 1.5, 2.0};
  MatchedPosition matched;
  Tracker() {
    algor.m_pRoads = static_cast<RoadSegment*>(std::calloc(Algor::kRoadCapacity, sizeof(RoadSegment)));
    algor.m_historyCount = 0;
    algor.m_haveBase = 0;
    algor.m_lost = 1;
  }
  // What the tracker does with one fix.
  int32_t Step(CEKrMap& map, const Fix& f, float time) {
    double cx = f.x, cy = f.y;
    if (algor.m_historyCount > 0) {
      cx = matched.x;
      cy = matched.y;
    }
    double lon = 0, lat = 0;
    map.DotToDeg(cx, cy, lon, lat);
    int32_t count = 0;
    map.FindSegmentsAroundPoint(Algor::kRoadCapacity, lon, lat, count, algor.m_pRoads, 100, 1);
    for (int32_t k = 0; k < count; ++k) algor.m_pRoads[k].roadClass = 2;
    if (count > 0) {
      algor.m_roadCount = count;
      matched = algor.MatchPosition(f.x, f.y, f.vx, f.vy, time);
    }
    return count;
  }
};

void BM_MatchOneFix(benchmark::State& state) {
  CEKrMap& map = Grid().map();
  const std::vector<Fix> track = LoopTrack();
  auto tracker = std::make_unique<Tracker>();
  size_t k = 0, matchedFixes = 0, pieces = 0;
  float time = 1000.0f;
  for (auto _ : state) {
    pieces += tracker->Step(map, track[k], time);
    matchedFixes += tracker->matched.line >= 0 ? 1 : 0;
    k = (k + 1) % track.size();
    time += 1000.0f;
    if (time > 1.0e7f) {  // keep the float clock exact: start again
      state.PauseTiming();
      tracker = std::make_unique<Tracker>();
      k = 0;
      time = 1000.0f;
      state.ResumeTiming();
    }
  }
  state.counters["links"] = static_cast<double>(Grid().links());
  state.counters["pieces/fix"] = static_cast<double>(pieces) / static_cast<double>(state.iterations());
  state.counters["matched"] = static_cast<double>(matchedFixes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MatchOneFix)->Unit(benchmark::kMicrosecond);

// The matcher's step alone, on the pieces the search found for each fix.
void BM_MatchPositionOnly(benchmark::State& state) {
  CEKrMap& map = Grid().map();
  const std::vector<Fix> track = LoopTrack();
  // Record the pieces of one drive round the loop.
  std::vector<std::vector<RoadSegment>> pieces;
  {
    Tracker recorder;
    float time = 1000.0f;
    for (const Fix& f : track) {
      const int32_t n = recorder.Step(map, f, time);
      pieces.emplace_back(recorder.algor.m_pRoads, recorder.algor.m_pRoads + n);
      time += 1000.0f;
    }
  }
  auto tracker = std::make_unique<Tracker>();
  size_t k = 0;
  float time = 1000.0f;
  for (auto _ : state) {
    const auto& p = pieces[k];
    Algor& a = tracker->algor;
    std::copy(p.begin(), p.end(), a.m_pRoads);
    a.m_roadCount = static_cast<int32_t>(p.size());
    if (!p.empty()) benchmark::DoNotOptimize(a.MatchPosition(track[k].x, track[k].y, track[k].vx, track[k].vy, time));
    k = (k + 1) % track.size();
    time += 1000.0f;
    if (k == 0) {  // the recorded pieces belong to the first round
      state.PauseTiming();
      tracker = std::make_unique<Tracker>();
      time = 1000.0f;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MatchPositionOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
