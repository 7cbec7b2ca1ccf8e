// Drives for the map matcher: fixture maps drawn in map dots (one dot a
// metre), GPS tracks made from a route with receiver-like noise, and a small
// loop that feeds each fix to the matcher the way the position tracker does.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/device_root_test.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "map/ekr_map.h"
#include "map/link_search.h"
#include "navigation/algor.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"
#include "tools/fixture/map_writer.h"
#include "tools/gpssim/receiver_noise.h"

namespace quen::matchtest {

// --- Tracks -------------------------------------------------------------------

// A point of the driven route and the speed there (m/s); the speed changes
// linearly between waypoints.
struct Waypoint {
  double x, y, speed;
};

struct Fix {
  double x, y;    // as the tracker hands them over: whole map dots
  double vx, vy;  // GPS velocity, m/s east and north
  float time;     // milliseconds
  double trueX, trueY;
};

// Receiver noise after the real captures in the shared GPS data (the GPS
// simulator's), with a systematic offset on top, by fix index (metres), e.g.
// multipath drift.
struct Noise : gpssim::ReceiverNoise {
  std::function<void(int fix, double& dx, double& dy)> offset;
};

using gpssim::Gauss;

// Fixes once a second along the waypoints, from the first to the last.
inline std::vector<Fix> MakeTrack(const std::vector<Waypoint>& route, const Noise& noise, uint32_t seed,
                                  float startTime = 100000.0f) {
  std::vector<double> at(route.size(), 0.0);  // arc length at each waypoint
  for (size_t k = 1; k < route.size(); ++k)
    at[k] = at[k - 1] + std::hypot(route[k].x - route[k - 1].x, route[k].y - route[k - 1].y);
  const double total = at.back();
  auto locate = [&](double s, double& x, double& y, double& speed, double& heading) {
    size_t k = 1;
    while (k + 1 < route.size() && at[k] < s) ++k;
    const double len = at[k] - at[k - 1];
    const double f = len > 0 ? std::clamp((s - at[k - 1]) / len, 0.0, 1.0) : 0.0;
    x = route[k - 1].x + f * (route[k].x - route[k - 1].x);
    y = route[k - 1].y + f * (route[k].y - route[k - 1].y);
    speed = route[k - 1].speed + f * (route[k].speed - route[k - 1].speed);
    heading = std::atan2(route[k].y - route[k - 1].y, route[k].x - route[k - 1].x);
  };

  Gauss g(seed);
  const double stationary = std::sqrt(1.0 - noise.biasCorrelation * noise.biasCorrelation);
  double bx = g() * noise.biasSigma, by = g() * noise.biasSigma;
  std::vector<Fix> fixes;
  double s = 0.0;
  for (int k = 0; s <= total; ++k) {
    double x, y, speed, heading;
    locate(s, x, y, speed, heading);
    double ox = 0.0, oy = 0.0;
    if (noise.offset) noise.offset(k, ox, oy);
    const double gx = x + bx + ox + g() * noise.jitterSigma;
    const double gy = y + by + oy + g() * noise.jitterSigma;
    const double gs = std::max(0.0, speed + g() * noise.speedSigma);
    const double gh = heading + g() * noise.courseSigmaDegrees * M_PI / 180.0;
    fixes.push_back(Fix{std::round(gx), std::round(gy), gs * std::cos(gh), gs * std::sin(gh),
                        startTime + 1000.0f * static_cast<float>(k), x, y});
    bx = noise.biasCorrelation * bx + stationary * noise.biasSigma * g();
    by = noise.biasCorrelation * by + stationary * noise.biasSigma * g();
    s += speed;
  }
  return fixes;
}

// --- Maps ---------------------------------------------------------------------

// A temporary device root holding fixture maps.
class MatchingMapTest : public DeviceRootTest {
 protected:

  // Roads as polylines in dots, one link each, on one road page.
  fixture::WrittenMap OpenRoads(CEKrMap& map, const std::vector<std::vector<DotPoint>>& roads,
                                std::u16string folder = u"\\Maps\\Match") {
    fixture::MapDescription d;
    d.dotSize = 1.0;
    fixture::LinkPageDescription page;
    page.encoding = fixture::PointEncoding::Explicit;
    d.linkPages = {page};
    for (const auto& r : roads) d.roads.push_back(fixture::RoadDescription{{}, r});
    fixture::WrittenMap w = fixture::WriteMapFiles(d, folder);
    EXPECT_TRUE(map.OpenForQuery(w.mapPath.c_str(), w.tabPath.c_str()));
    return w;
  }

};

// --- The tracker's loop ---------------------------------------------------------

// Feeds fixes to a matcher as the position tracker does: road pieces within
// 100 m of the last matched point (of the raw fix while nothing is matched),
// their class bytes set to the travel direction of their line (2 both ways
// unless `oneWay` says 1 or -1), and line -1 for a fix with no piece around.
class TrackerLoop {
 public:
  TrackerLoop(CEKrMap& map, std::map<int32_t, int> oneWay = {})
      : map_(map), oneWay_(std::move(oneWay)), algor_(50.0, 100.0, 1.5, 2.0) {
    algor_.m_pRoads = static_cast<RoadSegment*>(std::malloc(Algor::kRoadCapacity * sizeof(RoadSegment)));
    algor_.m_historyCount = 0;
    algor_.m_haveBase = 0;
    algor_.m_lost = 1;
  }

  MatchedPosition Step(const Fix& f) {
    double cx = f.x, cy = f.y;
    if (algor_.m_historyCount > 0) {
      cx = matched_.x;
      cy = matched_.y;
    }
    double lon = 0.0, lat = 0.0;
    map_.DotToDeg(cx, cy, lon, lat);
    int32_t count = 0;
    map_.FindSegmentsAroundPoint(Algor::kRoadCapacity, lon, lat, count, algor_.m_pRoads, 100, 1);
    for (int32_t k = 0; k < count; ++k) {
      auto it = oneWay_.find(algor_.m_pRoads[k].link);
      algor_.m_pRoads[k].roadClass = static_cast<uint8_t>(it == oneWay_.end() ? 2 : it->second);
    }
    MatchedPosition out;
    if (count > 0) {
      algor_.m_roadCount = count;
      matched_ = algor_.MatchPosition(f.x, f.y, f.vx, f.vy, f.time);
      out = matched_;
    }
    return out;
  }

  Algor& algor() { return algor_; }

 private:
  CEKrMap& map_;
  std::map<int32_t, int> oneWay_;
  Algor algor_;
  MatchedPosition matched_;
};

// (line, direction) runs of a matched sequence; -1 runs count as one entry
// (direction 0) so that leaving the roads shows; leading -1 is acquisition.
using LineRun = std::pair<int32_t, int32_t>;
inline std::vector<LineRun> Runs(const std::vector<MatchedPosition>& seq) {
  std::vector<LineRun> runs;
  for (const MatchedPosition& m : seq) {
    const LineRun r = m.line < 0 ? LineRun{-1, 0} : LineRun{m.line, m.direction};
    if (runs.empty() && r.first < 0) continue;
    if (runs.empty() || runs.back() != r) runs.push_back(r);
  }
  return runs;
}

// The same, by line only.
inline std::vector<LineRun> LinesOnly(const std::vector<LineRun>& runs) {
  std::vector<LineRun> lines;
  for (const LineRun& r : runs) {
    if (lines.empty() || lines.back().first != r.first) lines.push_back({r.first, 0});
  }
  return lines;
}

// Distance from a point to the nearest of some polylines.
inline double DistanceToRoads(double x, double y, const std::vector<std::vector<DotPoint>>& roads) {
  double best = 1e30;
  for (const auto& road : roads) {
    for (size_t k = 1; k < road.size(); ++k) {
      const double ax = road[k - 1].x, ay = road[k - 1].y, bx = road[k].x, by = road[k].y;
      const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
      const double t = len2 > 0 ? std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / len2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))));
    }
  }
  return best;
}

inline std::string Describe(const std::vector<LineRun>& runs) {
  std::string s;
  for (const LineRun& r : runs) s += "(" + std::to_string(r.first) + "," + std::to_string(r.second) + ")";
  return s;
}

}  // namespace quen::matchtest
