// The parts of the map builder: tag parsing, house-number ranges, the road
// network's cuts on a real extract, and the 4-dot steps of areas.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "tools/osm/address_model.h"
#include "tools/osm/area_model.h"
#include "tools/osm/edge_closing.h"
#include "tools/osm/osm_reader.h"
#include "tools/osm/road_network.h"
#include "tools/osm/road_tags.h"
#include "tests/support/data_file.h"

namespace quen::osm {
namespace {

std::filesystem::path Monaco() { return quen::test::DataFile("osm/monaco.osm.pbf"); }

TEST(OsmTags, RoadKindsAndSpeeds) {
  struct Case {
    const char* highway;
    bool road;
    RoadKind kind;
    bool link;
  };
  const Case cases[] = {
      {"motorway", true, RoadKind::Motorway, false}, {"motorway_link", true, RoadKind::Motorway, true},
      {"residential", true, RoadKind::Residential, false}, {"service", true, RoadKind::Service, false},
      {"road", true, RoadKind::Unclassified, false}, {"footway", false, RoadKind::Motorway, false},
      {"residential_link", false, RoadKind::Motorway, false}, {"_link", false, RoadKind::Motorway, false},
  };
  for (const Case& c : cases) {
    RoadKind kind = RoadKind::Motorway;
    bool link = false;
    EXPECT_EQ(ParseRoadKind(c.highway, kind, link), c.road) << c.highway;
    if (c.road) {
      EXPECT_EQ(kind, c.kind) << c.highway;
      EXPECT_EQ(link, c.link) << c.highway;
    }
  }
  EXPECT_EQ(ParseMaxSpeed("50"), 50);
  EXPECT_EQ(ParseMaxSpeed("30 mph"), 48);
  EXPECT_EQ(ParseMaxSpeed("80 km/h"), 80);
  EXPECT_EQ(ParseMaxSpeed("CH:urban"), 0);
  EXPECT_EQ(ParseMaxSpeed("walk"), 0);
  EXPECT_EQ(ParseMaxSpeed("-20"), 0);
  EXPECT_EQ(ParseMaxSpeed(nullptr), 0);
}

TEST(OsmAddresses, HouseNumbersAndRanges) {
  EXPECT_EQ(LeadingNumber("12a"), 12u);
  EXPECT_EQ(LeadingNumber(" 3-5"), 3u);
  EXPECT_EQ(LeadingNumber("A1"), 0u);
  EXPECT_EQ(LeadingNumber("99999999999"), 0u);  // beyond any range code

  const HouseSide single = RangeOf({{0.3, 7}, {0.6, 7}});
  EXPECT_EQ(single.flag, 4);
  EXPECT_EQ(single.first, 7u);
  const HouseSide rising = RangeOf({{0.1, 2}, {0.5, 6}, {0.9, 10}});
  EXPECT_EQ(rising.first, 2u);
  EXPECT_EQ(rising.last, 10u);
  EXPECT_EQ(rising.flag, 2);  // one parity
  const HouseSide falling = RangeOf({{0.1, 9}, {0.5, 4}, {0.9, 1}});
  EXPECT_EQ(falling.first, 9u);
  EXPECT_EQ(falling.last, 1u);
  EXPECT_EQ(falling.flag, 1);  // both parities
}

TEST(OsmAreas, StepsOfFourDotsAndClipping) {
  const std::vector<DotPoint> ring{{10, 10}, {1300, 13}, {1302, 701}, {9, 698}, {10, 10}};
  const std::vector<DotPoint> steps = OnAreaSteps(ring, 1302, 701);
  ASSERT_GE(steps.size(), 5u);
  EXPECT_EQ(steps.front(), steps.back());
  for (size_t k = 1; k < steps.size(); ++k) {
    EXPECT_EQ((steps[k].x - steps[0].x) % 4, 0);
    EXPECT_EQ((steps[k].y - steps[0].y) % 4, 0);
    EXPECT_LE(std::abs(steps[k].x - steps[k - 1].x), 127 * 4);
    EXPECT_LE(std::abs(steps[k].y - steps[k - 1].y), 127 * 4);
    EXPECT_FALSE(steps[k] == steps[k - 1]);
  }
  const std::vector<DotPoint> clipped = ClipToRectangle({{-50, 10}, {50, 10}, {50, 60}, {-50, 60}}, 100, 100);
  for (const DotPoint& p : clipped) EXPECT_GE(p.x, 0);
  EXPECT_EQ(clipped.front(), clipped.back());
  // A ring along the map's edges whose points the steps would put one step
  // beyond them stays within the map.
  for (const DotPoint& p : OnAreaSteps({{2, 2}, {101, 2}, {101, 50}, {2, 50}, {2, 2}}, 101, 50)) {
    EXPECT_TRUE(p.x >= 0 && p.x <= 101 && p.y >= 0 && p.y <= 50) << p.x << "," << p.y;
    EXPECT_EQ((p.x - 2) % 4, 0);
  }
}

bool Inside(const Polyline& ring, PlanePoint p) {
  bool inside = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
        p.x < (ring[j].x - ring[i].x) * (p.y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
      inside = !inside;
  return inside;
}

// Open outlines closed along the border of a 100 x 100 map: a coastline with
// the sea on its left, river banks and a lake cut at a corner the short way.
TEST(OsmAreas, OpenOutlinesAreClosedAlongTheMapsBorder) {
  struct Case {
    const char* what;
    std::vector<Polyline> pieces;
    bool leftInside;
    std::vector<PlanePoint> in, out;
  };
  const Case cases[] = {
      {"sea to the north", {{{0, 50}, {100, 50}}}, true, {{50, 75}, {5, 95}}, {{50, 25}}},
      {"sea to the south", {{{100, 50}, {0, 50}}}, true, {{50, 25}, {95, 5}}, {{50, 75}}},
      {"a bay", {{{0, 30}, {50, 60}, {0, 90}}}, true, {{10, 60}}, {{80, 60}, {10, 10}}},
      {"a river", {{{0, 40}, {100, 40}}, {{100, 60}, {0, 60}}}, false, {{50, 50}}, {{50, 10}, {50, 90}}},
      {"a river, banks the same way", {{{0, 40}, {100, 40}}, {{0, 60}, {100, 60}}}, false, {{50, 50}}, {{50, 90}}},
      {"a lake at a corner", {{{0, 20}, {20, 0}}}, false, {{5, 5}}, {{50, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Polyline> rings = CloseAlongBorder(c.pieces, 100, 100, c.leftInside);
    ASSERT_EQ(rings.size(), 1u);
    for (PlanePoint p : c.in) EXPECT_TRUE(Inside(rings[0], p)) << p.x << "," << p.y;
    for (PlanePoint p : c.out) EXPECT_FALSE(Inside(rings[0], p)) << p.x << "," << p.y;
  }
  // A line that crosses the map's border is cut where it does.
  const std::vector<Polyline> parts = ClipPolylines({{{-10, 50}, {50, 50}, {50, 150}}}, 100, 100);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].front().x, 0);
  EXPECT_EQ(parts[0].back().y, 100);
}

// Every link of a real network keeps the grid rule of the road pages, fits the
// graph's 16-bit fields, and the links of one way join end to end.
TEST(OsmNetwork, LinksKeepTheGridRuleOnARealExtract) {
  const OsmData data = ReadExtract(Monaco());
  ASSERT_GT(data.roads.size(), 1000u);
  const MapFrame frame = FrameAround(data);
  const RoadNetwork net = BuildRoadNetwork(data, frame);
  ASSERT_GT(net.links.size(), data.roads.size());
  const uint32_t s = frame.blockShift;
  int previousClass = 0;
  for (const Link& l : net.links) {
    ASSERT_GE(l.dots.size(), 2u);
    const int X = l.dots[0].x >> s, Y = l.dots[0].y >> s;
    int x0 = X, x1 = X, y0 = Y, y1 = Y;
    for (const DotPoint& p : l.dots) {
      x0 = std::min(x0, p.x >> s), x1 = std::max(x1, p.x >> s);
      y0 = std::min(y0, p.y >> s), y1 = std::max(y1, p.y >> s);
    }
    const int spanX = x1 - x0, spanY = y1 - y0;
    EXPECT_LE(spanX + spanY, 1) << "a link beyond one edge neighbour of its grid block";
    EXPECT_GE(l.roadClass, previousClass) << "links out of class order";
    previousClass = l.roadClass;
    EXPECT_GE(l.fromPeak, 1);
    EXPECT_LT(l.toPeak, net.peakCount);
    EXPECT_NE(l.fromPeak, l.toPeak);
    EXPECT_GE(l.time, 1);
    EXPECT_NEAR(l.length, PolylineLength(l.dots, frame.dotSize), 1.0);
  }
  // Monaco's roads are nearly all one part: from a junction nearly every other
  // one is reached, one-way streets obeyed, both ways round (what stays apart
  // are gaps in the data and carriageways the extract's edge cut, kept for
  // route search to say no route leads there).
  for (int sense : {1, -1}) {
    std::vector<std::vector<int32_t>> next(static_cast<size_t>(net.peakCount));
    for (const Link& l : net.links) {
      if (l.oneWay * sense >= 0) next[l.fromPeak].push_back(l.toPeak);
      if (l.oneWay * sense <= 0) next[l.toPeak].push_back(l.fromPeak);
    }
    std::vector<char> seen(static_cast<size_t>(net.peakCount), 0);
    std::vector<int32_t> todo{1};
    seen[1] = 1;
    size_t reached = 0;
    while (!todo.empty()) {
      const int32_t p = todo.back();
      todo.pop_back();
      ++reached;
      for (int32_t q : next[p])
        if (!seen[q]) seen[q] = 1, todo.push_back(q);
    }
    EXPECT_GE(reached, static_cast<size_t>(net.peakCount - 1) * 90 / 100);
  }
}

// Every road stays: one-way roads from the network to a dead end and from a
// dead start into it at the extract's edge (carriageways the cut left open),
// and a one-way road joined to nothing else.
TEST(OsmNetwork, EveryRoadStays) {
  auto road = [](int64_t id, int oneWay, std::vector<std::pair<int64_t, LonLat>> nodes) {
    RoadWay r;
    r.id = id;
    r.oneWay = oneWay;
    r.name = "Road " + std::to_string(id);
    for (auto [node, at] : nodes) r.nodes.push_back(RoadNode{node, at});
    return r;
  };
  const LonLat a{9.50, 47.10}, b{9.51, 47.10}, c{9.51, 47.11}, d{9.50, 47.11};
  OsmData data;
  data.roads = {road(1, 0, {{1, a}, {2, b}, {3, c}, {4, d}, {1, a}}),              // a two-way loop
                road(2, 1, {{3, c}, {5, LonLat{9.53, 47.13}}}),                  // one-way out to a dead end
                road(3, 1, {{6, LonLat{9.53, 47.08}}, {2, b}}),                  // one-way in from a dead start
                road(4, 0, {{4, d}, {7, LonLat{9.48, 47.12}}}),                  // a two-way dead end
                road(5, 1, {{8, LonLat{9.45, 47.05}}, {9, LonLat{9.46, 47.05}}})};  // joined to nothing
  // The region the extract holds ends short of the one-way roads' ends.
  data.heldRegion = {{9.40, 47.00}, {9.52, 47.00}, {9.52, 47.20}, {9.40, 47.20}};
  const RoadNetwork net = BuildRoadNetwork(data, FrameAround(data));
  std::set<std::string> kept;
  for (const Link& l : net.links) kept.insert(l.name);
  EXPECT_EQ(kept, (std::set<std::string>{"Road 1", "Road 2", "Road 3", "Road 4", "Road 5"}));
}

}  // namespace
}  // namespace quen::osm
