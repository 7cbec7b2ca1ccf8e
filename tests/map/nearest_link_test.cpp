// The nearest road link to a position, and the marking of routes and links.
#include "map/nearest_link.h"

#include <cmath>
#include <limits>

#include "address_town.h"
#include "foundation/route_records.h"
#include "map/link_search.h"
#include "map/marked_collections.h"

namespace quen::maptest {
namespace {

// Gathers FindNearestLink's outputs; at keeps (-1,-1) unless a link is found, because it is
// converted only on success.
struct Nearest {
  bool found = false;
  const MapPage* page = nullptr;
  int32_t index = -1, percent = -1, side = 0;
  DotPoint at{-1, -1};
};

class NearestTownTest : public TownTest {
 protected:
  // Cases are written in town-plan dots, and At turns them into degrees for the search.
  Nearest Find(double x, double y) {
    const GeoPoint p = At(x, y);
    return FindDeg(p.longitude, p.latitude);
  }
  Nearest FindDeg(double longitude, double latitude) {
    Nearest n;
    double lon = 0, lat = 0;
    n.found = map.FindNearestLink(longitude, latitude, n.page, n.index, n.percent, n.side, lon, lat, true);
    // The snapped position comes back in degrees and is turned back into dots, so it can be
    // compared with the expected foot point.
    if (n.found) n.at = Dots(lon, lat);
    return n;
  }
};

// Each case gives a query in dots, the expected road, the percent along it, the side and the foot
// point. For example, (1700,1010) north of Main East snaps to (1700,1000) at 60 percent on side
// -1, while (1700,990) to the south gets side 1.
TEST_F(NearestTownTest, PointsOnNearAndFarFromTheRoads) {
  struct Case {
    const char* what;
    double x, y;
    TownRoad road;
    int32_t percent, side;
    DotPoint at;
  } cases[] = {
      {"on a link", 1250, 1000, kMainWest, 50, -1, {1250, 1000}},
      {"north of a west-east link", 1700, 1010, kMainEast, 60, -1, {1700, 1000}},
      {"south of it", 1700, 990, kMainEast, 60, 1, {1700, 1000}},
      {"west of a south-north link", 1490, 700, kOakSouth, 75, -1, {1500, 700}},
      {"beyond a link's end", 3700, 2050, kBahnhof, 0, -1, {3600, 2000}},
      {"far: several growing squares", 4000, 5000, kBahnhof, 0, -1, {3600, 2000}},
  };
  for (const auto& c : cases) {
    const Nearest n = Find(c.x, c.y);
    ASSERT_TRUE(n.found) << c.what;
    EXPECT_EQ(n.page, PageOf(c.road).first) << c.what;
    EXPECT_EQ(n.index, PageOf(c.road).second) << c.what;
    EXPECT_EQ(n.percent, c.percent) << c.what;
    EXPECT_EQ(n.side, c.side) << c.what;
    EXPECT_EQ(n.at, c.at) << c.what;

    // The same query through FindNearestLinkNumber must give the link number of the same road.
    const GeoPoint p = At(c.x, c.y);
    int32_t line = -2, percent = -1, side = 0;
    double lon = 0, lat = 0;
    ASSERT_TRUE(FindNearestLinkNumber(map, p.longitude, p.latitude, line, percent, side, lon, lat, true)) << c.what;
    EXPECT_EQ(line, Link(c.road)) << c.what;
  }
  // Just west of the map's western edge and north of its southern edge, the query lies outside the
  // map, and the search finds nothing.
  EXPECT_FALSE(FindDeg(d.west - 0.01, d.south + 0.01).found);  // outside the map
}

TEST_F(NearestTownTest, NearestMarkedLink) {
  MarkedCollections marked;
  const int32_t links[] = {Link(kElm), Link(kChurch)};
  // After marking, the nearest search considers only Elm and Church. From (1250,1000), which lies
  // on Main West, it returns Church.
  map.MarkLinks(2, links, marked);
  ASSERT_EQ(marked.m_count, 2);
  const GeoPoint p = At(1250, 1000);
  int32_t link = -2;
  ASSERT_TRUE(map.FindNearestMarkedLink(p.longitude, p.latitude, marked, link));
  EXPECT_EQ(link, Link(kChurch));
  const GeoPoint q = At(2900, 1150);
  ASSERT_TRUE(map.FindNearestMarkedLink(q.longitude, q.latitude, marked, link));
  EXPECT_EQ(link, Link(kElm));
  marked.Clear();
  // With nothing marked, the search fails and sets link to -1.
  EXPECT_FALSE(map.FindNearestMarkedLink(p.longitude, p.latitude, marked, link));
  EXPECT_EQ(link, -1);
}

TEST_F(NearestTownTest, MarksARoute) {
  // The items run from the destination to the start, and each item's second field is the value
  // that GetLinkPart later reports as a direction.
  RouteItem items[3] = {};
  items[0] = RouteItem{Link(kElm), 1, 0, 0, 0.0f, nullptr};       // destination
  items[1] = RouteItem{Link(kUnnamed), 1, 0, 0, 0.0f, nullptr};
  items[2] = RouteItem{Link(kMainEast), -1, 0, 0, 0.0f, nullptr};  // start
  const RouteSummary summary{0, 0, 3, 30, 70};
  MarkedCollections marked;
  // The 30 and 70 passed here come back from GetLinkPart as the start and end percents.
  map.MarkRouteLinks(30, 70, summary, items, marked);
  // There is one entry per item, in item order: entry 0 holds the destination's page and entry 2
  // the start's index.
  ASSERT_EQ(marked.m_count, 3);
  EXPECT_EQ(marked.m_pEntryPages[0], PageOf(kElm).first);
  EXPECT_EQ(marked.m_pIndexes[2], PageOf(kMainEast).second);
  uint8_t on = 0;
  int32_t start = 0, end = 0, last = 0, first = 0;
  marked.GetLinkPart(on, start, end, last, first);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(start, 30);
  EXPECT_EQ(end, 70);
  EXPECT_EQ(last, -1);  // the start item's direction
  EXPECT_EQ(first, 1);
}

// Over every point encoding: the nearest link equals the nearest of all links.
class NearestEncodingTest : public MapFilesTest, public ::testing::WithParamInterface<PointEncoding> {};

// Uses NearestPointOnSegment for the distance and drops its side flag and foot point.
double SegmentDistance(double px, double py, const DotPoint& a, const DotPoint& b) {
  uint8_t left = 0;
  double fx = 0, fy = 0, distance = 0;
  NearestPointOnSegment(px, py, a.x, a.y, b.x, b.y, left, fx, fy, distance);
  return distance;
}

// Returns the smallest distance to any segment of the polyline; a line with fewer than two points
// gives infinity.
double LinkDistance(double px, double py, const std::vector<DotPoint>& line) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t k = 1; k < line.size(); ++k) best = std::min(best, SegmentDistance(px, py, line[k - 1], line[k]));
  return best;
}

TEST_P(NearestEncodingTest, FindsTheNearestOfAllLinks) {
  MapDescription d;
  d.blockShift = 8;
  LinkPageDescription page;
  page.encoding = GetParam();
  page.linksPerBlock = 7;
  d.linkPages = {page};
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed keeps the roads and queries the same on
  // every run. It drops the low 8 bits before taking the modulus.
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int i = 0; i < 60; ++i) {
    const int32_t x = 200 + static_cast<int32_t>(next(2000)), y = 200 + static_cast<int32_t>(next(2000));
    const int32_t len = 10 + static_cast<int32_t>(next(100));
    RoadDescription road;
    // Odd roads run east from (x,y) and even ones run north. Each is 10 to 109 dots long, so all
    // of them lie within 200 to 2308 dots.
    road.dots = i % 2 ? std::vector<DotPoint>{{x, y}, {x + len, y}} : std::vector<DotPoint>{{x, y}, {x, y + len}};
    d.roads.push_back(road);
  }
  CEKrMap map;
  const auto w = Open(map, d);
  int exact = 0;
  for (int q = 0; q < 200; ++q) {
    // Queries cover 0 to 2599 dots on each axis, reaching beyond the roads so that some queries
    // lie far from every link.
    const double x = next(2600), y = next(2600);
    const GeoPoint p = fixture::DotsToDegrees(d, x, y);
    const MapPage* found = nullptr;
    int32_t index = -1, percent = 0, side = 0;
    double lon = 0, lat = 0;
    ASSERT_TRUE(map.FindNearestLink(p.longitude, p.latitude, found, index, percent, side, lon, lat, true));
    double best = std::numeric_limits<double>::infinity();
    // A brute-force pass over every link written to the files gives the true nearest distance.
    for (const auto& link : w.files.links) best = std::min(best, LinkDistance(x, y, link.points));
    // The returned index is used as a position in the written link list, so it must follow the
    // file's link order.
    const double got = LinkDistance(x, y, w.files.links[static_cast<size_t>(index)].points);
    // Within the first square's half width the nearest is exact; beyond it a
    // square's corner may hold a nearer find than a link just outside it.
    if (best <= 500) {
      ++exact;
      EXPECT_NEAR(got, best, 1e-9) << "query " << x << "," << y;
    } else {
      // √2 is a square's half diagonal over its half width, which bounds how much farther a link
      // found at a corner can be.
      EXPECT_LE(got, best * std::sqrt(2.0)) << "query " << x << "," << y;
    }
  }
  // At least 150 of the 200 queries must fall in the exact range, so the looser bound cannot carry
  // the test.
  EXPECT_GT(exact, 150);
}

INSTANTIATE_TEST_SUITE_P(Encodings, NearestEncodingTest,
                         ::testing::Values(PointEncoding::Explicit, PointEncoding::Extent, PointEncoding::Fixed,
                                           PointEncoding::Step));

// Going by the test's name, the search stops at 32 km: a query 32400 dots past the road's end
// still finds it, while one 40000 dots past does not.
TEST_F(MapFilesTest, NothingWithin32Kilometres) {
  MapDescription d;
  d.west = 7.0;
  d.east = 7.9;  // about 72 km
  d.roads.push_back(RoadDescription{{}, {{1000, 1000}, {1100, 1000}}});
  CEKrMap map;
  Open(map, d);
  const MapPage* page = nullptr;
  int32_t index = 0, percent = 0, side = 0;
  double lon = 0, lat = 0;
  const GeoPoint near = fixture::DotsToDegrees(d, 1100 + 32400, 1000);  // within the last square
  EXPECT_TRUE(map.FindNearestLink(near.longitude, near.latitude, page, index, percent, side, lon, lat, true));
  const GeoPoint far = fixture::DotsToDegrees(d, 1100 + 40000, 1000);
  EXPECT_FALSE(map.FindNearestLink(far.longitude, far.latitude, page, index, percent, side, lon, lat, true));
}

TEST_F(MapFilesTest, TheSearchEndsWhateverTheDotSize) {
  // 1500 m a dot: the squares would not grow by whole dots; an empty map must
  // still give up.
  MapDescription d;
  d.dotSize = 1500;
  CEKrMap map;
  Open(map, d);
  const MapPage* page = nullptr;
  int32_t index = 0, percent = 0, side = 0;
  double lon = 0, lat = 0;
  // The map has no roads, so the check is that the call returns at all, and returns false.
  EXPECT_FALSE(map.FindNearestLink(7.43, 43.73, page, index, percent, side, lon, lat, true));
}

}  // namespace
}  // namespace quen::maptest
