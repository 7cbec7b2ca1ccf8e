// A temporary device root for navigation tests, graphs written by the fixture
// writer in any format, and small readers of routes.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/device_root_test.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "map/ekr_map.h"
#include "navigation/maneuvers.h"
#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"
#include "tools/fixture/ascii_map.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/map_writer.h"

namespace quen::navtest {

using fixture::GraphDescription;
using fixture::GraphLine;

// A line of a hand-drawn graph: peaks (1 or more), length, time, one-way sense.
struct L {
  int from;
  int to;
  int length;
  int time = -1;  // -1: the length
  int oneWay = 0;
  bool roundabout = false;
};

inline GraphDescription Graph(std::initializer_list<L> lines, std::vector<int32_t> classStarts = {}) {
  GraphDescription g;
  for (const L& l : lines) {
    GraphLine line;
    line.fromPeak = l.from;
    line.toPeak = l.to;
    line.length = static_cast<uint16_t>(l.length);
    line.time = static_cast<uint16_t>(l.time < 0 ? l.length : l.time);
    line.oneWay = l.oneWay;
    line.roundabout = l.roundabout;
    g.lines.push_back(line);
    g.peakCount = std::max({g.peakCount, l.from + 1, l.to + 1});
  }
  g.classStarts = std::move(classStarts);
  return g;
}

// (line, direction) of each item in driving order: start first.
using Drive = std::vector<std::pair<int, int>>;
inline Drive Driving(const RouteItem* items, const RouteSummary& s) {
  Drive d;
  for (int i = s.count - 1; i >= 0; --i) d.emplace_back(items[i].line, items[i].direction);
  return d;
}

// Frees a route and the junction pictures it still owns.
inline void FreeRoute(RouteItem* items, int count) {
  if (!items) return;
  for (int i = 0; i < count; ++i) std::free(items[i].pJunction);
  std::free(items);
}

class NavigationTest : public DeviceRootTest {
 protected:

  // Writes the graph in `format` and loads it; fails the test when it does not load.
  std::u16string Load(RoadGraph& graph, const GraphDescription& g, int format = 12, bool offsetTable = false,
                      std::u16string folder = u"\\Maps\\Test") {
    const std::u16string path = fixture::WriteGraphFile(g, {format, offsetTable}, folder);
    EXPECT_TRUE(graph.LoadGraph(path.c_str())) << "format " << format;
    return path;
  }

};

// Every consecutive pair of items joins at a peak, in directions the lines allow.
inline ::testing::AssertionResult RouteIsConnected(const RoadGraph& g, const RouteItem* items, int count) {
  for (int i = 0; i < count; ++i) {
    const RouteItem& it = items[i];
    const int ahead = it.direction == 1 ? g.ToPeak(it.line) : g.FromPeak(it.line);
    if (ahead < 0) return ::testing::AssertionFailure() << "item " << i << " travels toward a closed end";
    if (i == 0) continue;
    const RouteItem& next = items[i - 1];
    const int behind = next.direction == 1 ? g.FromPeak(next.line) : g.ToPeak(next.line);
    // A one-way line hides the peak it starts from; its adjacency still names it.
    if (behind >= 0 && behind != ahead)
      return ::testing::AssertionFailure() << "items " << i << " and " << i - 1 << " do not meet";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quen::navtest
