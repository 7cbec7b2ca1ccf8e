// Where two straight pieces, and two streets of the town, meet.
#include "map/intersections.h"

#include "address_town.h"
#include "map/marked_collections.h"

namespace quen::maptest {
namespace {

// a and b each hold x1, y1, x2, y2 of a segment. tolerance goes into the call, and tolerance2 is
// what the call must leave in it.
struct SegmentCase {
  const char* what;
  int32_t a[4];
  int32_t b[4];
  double tolerance;
  int code;
  double x, y;       // checked for codes 0, 3, 4
  double tolerance2;  // afterwards
};

TEST(IntersectSegmentsTest, CrossingsOverlapsAndNearMisses) {
  // 2e9 fits in int32, but differences such as big - (-big) = 4e9 do not, so the last two cases
  // check crossing and separation at that scale.
  const int32_t big = 2000000000;
  // As the cases show: code 0 is a crossing or touch, and 3 is a collinear overlap, reported at
  // where the overlap starts on A. Code 4 is a near miss within the tolerance, with t then holding
  // the gap (20 or 5). Code 5 is neither, and it leaves t as passed.
  const SegmentCase cases[] = {
      {"cross", {0, 0, 10, 10}, {0, 10, 10, 0}, 50, 0, 5, 5, 0},
      {"touch at an end", {0, 0, 10, 0}, {10, 0, 10, 10}, 50, 0, 10, 0, 0},
      {"collinear, B over the end", {0, 0, 10, 0}, {5, 0, 20, 0}, 50, 3, 5, 0, 0},
      {"collinear, touching end to end", {0, 0, 10, 0}, {10, 0, 20, 0}, 50, 0, 10, 0, 0},
      {"collinear, B beyond both ends", {0, 0, 10, 0}, {-5, 0, 15, 0}, 50, 3, 0, 0, 0},
      {"collinear, falling", {10, 0, 0, 0}, {-5, 0, 0, 0}, 50, 0, 0, 0, 0},
      {"vertical overlap", {0, 0, 0, 10}, {0, 5, 0, 20}, 50, 3, 0, 5, 0},
      {"A a point on B", {5, 0, 5, 0}, {0, 0, 10, 0}, 50, 0, 5, 0, 0},
      {"parallel, 20 apart", {0, 0, 10, 0}, {0, 20, 10, 20}, 50, 4, 0, 0, 20},
      {"near miss from B's end", {0, 0, 100, 0}, {50, 5, 50, 30}, 50, 4, 50, 0, 5},
      {"too far for the tolerance", {0, 0, 10, 0}, {0, 20, 10, 20}, 10, 5, 0, 0, 10},
      {"boxes apart", {0, 0, 10, 0}, {100, 100, 110, 110}, 50, 5, 0, 0, 50},
      {"huge coordinates cross", {-big, -big, big, big}, {-big, big, big, -big}, 50, 0, 0, 0, 0},
      {"huge coordinates apart", {-big, -big, big, big - 2}, {-big, -big + 4, big, big + 1}, 0.5, 5, 0, 0, 0.5},
  };
  for (const auto& c : cases) {
    // x and y start at -1 so that a code 5 result can be seen to leave them unwritten.
    double x = -1, y = -1, t = c.tolerance;
    const int code = IntersectSegments(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1], c.b[2], c.b[3], x, y, t);
    EXPECT_EQ(code, c.code) << c.what;
    if (code != 5) {
      EXPECT_NEAR(x, c.x, 1e-6) << c.what;
      EXPECT_NEAR(y, c.y, 1e-6) << c.what;
    } else {
      EXPECT_EQ(x, -1) << c.what;  // nothing written
    }
    EXPECT_NEAR(t, c.tolerance2, 1e-9) << c.what;
  }
}

class StreetIntersectionTest : public TownTest {
 protected:
  // Each street's links are marked into a collection of its own. The coordinates those calls write
  // are thrown away and reset to -1000 before the search.
  int Meet(DWORD first, DWORD second, DotPoint* at = nullptr) {
    MarkedCollections a, b;
    double lon = 0, lat = 0;
    map.MarkStreetLinks(0, 0, first, &a, lon, lat);
    map.MarkStreetLinks(0, 0, second, &b, lon, lat);
    lon = lat = -1000;
    const int code = map.FindStreetIntersection(a, b, lon, lat);
    if (at && code != kStreetsNoAnswer) *at = Dots(lon, lat);
    return code;
  }
};

// At one metre a dot, OAK ends at (1500, 1400) and CHURCH LANE starts at (1500, 1420), 20 m apart.
// MAIN's east end (2000, 1000) and ELM's start (2100, 1200) are sqrt(100² + 200²) ≈ 224 m apart. A
// near or apart result is reported on the first street, so swapping the order moves the point.
// Street 99 is past the eleven the town defines.
TEST_F(StreetIntersectionTest, CrossingParallelNearAndUnknownStreets) {
  struct Case {
    const char* what;
    DWORD first, second;
    int code;
    DotPoint at;
  } cases[] = {
      {"crossing", kMain, kOak, kStreetsCross, {1500, 1000}},
      {"crossing, other order", kOak, kMain, kStreetsCross, {1500, 1000}},
      {"20 m apart, nearest on the first", kOak, kChurchLane, kStreetsWithin25m, {1500, 1400}},
      {"the same, other order", kChurchLane, kOak, kStreetsWithin25m, {1500, 1420}},
      {"parallel, 224 m apart", kMain, kElmRoad, kStreetsApart, {2000, 1000}},
      {"crossing twice", kMain, kLoopStreet, kStreetsCrossTwice, {}},
      {"sharing a link", kOak, kRoute5, kStreetsCrossTwice, {}},
      {"a street without links", kMain, kKing, kStreetsNoAnswer, {}},
      {"an unknown street", 99, kMain, kStreetsNoAnswer, {}},
  };
  for (const auto& c : cases) {
    DotPoint at{-1, -1};
    EXPECT_EQ(Meet(c.first, c.second, &at), c.code) << c.what;
    // Only single-point results are compared: crossing twice gives no one point, and no-answer
    // cases never have at written.
    if (c.code <= kStreetsApart && c.code != kStreetsCrossTwice) {
      EXPECT_EQ(at, c.at) << c.what;
    }
  }
}

}  // namespace
}  // namespace quen::maptest
