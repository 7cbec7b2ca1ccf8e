// Percent and distance along a link, and the geometry of points and segments.
#include <cmath>

#include "foundation/route_records.h"
#include "map/link_search.h"
#include "map_test_support.h"

namespace quen::maptest {
namespace {

// An L-shaped link: 60 dots east, then 40 dots north (100 dots, 2 m each).
class MeasureTest : public MapFilesTest {
 protected:
  void SetUp() override {
    MapFilesTest::SetUp();
    // A dotSize of 2 makes the 100-dot link 200 m long. It is link 0, looked up as a road page.
    d.dotSize = 2.0;
    d.roads = {RoadDescription{{}, {{200, 200}, {260, 200}, {260, 240}}}};
    Open(map, d);
    ASSERT_TRUE(map.FindPageForLink(0, page, index, 1));
  }
  MapDescription d;
  CEKrMap map;
  const MapPage* page = nullptr;
  int32_t index = 0;
};

// Percent counts from the last point: 100 is the first point and 0 the last, and values outside
// are clamped. At 50, 50 dots remain from the end: the 40 north, then 10 west along the first leg,
// giving (250, 200). At 40 the point lands on the corner (260, 200).
TEST_F(MeasureTest, PointByPercentRunsFromTheLastPointToTheFirst) {
  const struct {
    int32_t percent;
    double x, y;
  } table[] = {{100, 200, 200}, {150, 200, 200}, {0, 260, 240}, {-5, 260, 240},
               {50, 250, 200},  {40, 260, 200},  {20, 260, 220}};
  for (const auto& row : table) {
    double x = -1, y = -1;
    map.FindPointByPercent(page, index, row.percent, x, y);
    EXPECT_NEAR(x, row.x, 1e-9) << row.percent;
    EXPECT_NEAR(y, row.y, 1e-9) << row.percent;
  }
}

// A point off the line counts by its nearest place on it, so (250, 195) gives 50 and (262, 220)
// gives 20. (200, 190) lies 10 dots straight from the first piece's start, so it counts as 10
// along, and 100 - 10 = 90.
TEST_F(MeasureTest, PercentToEndAtTheEndsAndInTheMiddle) {
  const struct {
    double x, y;
    int32_t percent;
  } table[] = {{200, 200, 100}, {260, 240, 0}, {250, 200, 50}, {250, 195, 50},
               {262, 220, 20},  {200, 190, 90}};  // along a piece counts the straight distance from its start
  for (const auto& row : table) {
    int32_t percent = -1;
    double length = 0;
    map.FindPercentToEnd(page, index, row.x, row.y, percent, &length);
    EXPECT_EQ(percent, row.percent) << row.x << "," << row.y;
    EXPECT_DOUBLE_EQ(length, 200.0);  // 100 dots of 2 m
  }
  int32_t percent = -1;
  const GeoPoint middle = fixture::DotsToDegrees(d, 250, 200);
  map.FindPercentToEndDeg(page, index, middle.longitude, middle.latitude, percent);
  EXPECT_EQ(percent, 50);
  percent = 77;
  map.FindPercentToEndDeg(page, index, d.east + 1, 0, percent);  // outside: unchanged
  EXPECT_EQ(percent, 77);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MeasureTest, LinePositionStartsAtItsGeometryEnd) {
  // Percent 100 along the line starts at its first point; percent 0 against it at its last.
  const LinePosition along{0, kDirectionAlong, 100}, against{0, kDirectionAgainst, 0};
  double x = 0, y = 0;
  map.FindPointByPercent(page, index, along.percent, x, y);
  EXPECT_EQ(DotPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)), DotPoint(200, 200));
  map.FindPointByPercent(page, index, against.percent, x, y);
  EXPECT_EQ(DotPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)), DotPoint(260, 240));
}

// A one-point link has no length. Any position gives percent 100 and length 0 with one warning
// box, and any percent gives the point itself.
TEST_F(MapFilesTest, SinglePointLinkWarnsOfAccuracy) {
  MapDescription d;
  LinkPageDescription page;
  page.encoding = PointEncoding::Step;
  d.linkPages = {page};
  d.roads = {RoadDescription{{}, {{300, 300}}}};
  CEKrMap map;
  Open(map, d);
  const MapPage* p = nullptr;
  int32_t index = 0;
  ASSERT_TRUE(map.FindPageForLink(0, p, index, 1));
  int32_t percent = -1;
  double length = -1;
  map.FindPercentToEnd(p, index, 310, 300, percent, &length);
  EXPECT_EQ(percent, 100);
  EXPECT_EQ(length, 0.0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, u"Loosing of accuracy!");
  EXPECT_EQ(Boxes()[0].caption, u"FindPercentToEnd Warning:");
  double x = 0, y = 0;
  map.FindPointByPercent(p, index, 30, x, y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 300);
}

// The call returns whether the foot of the perpendicular falls on the segment; when it does not,
// the distance is to the nearer end, so (-4, 3) is 5 from A. A zero-length segment counts as on
// only for the same point.
TEST(SegmentGeometry, DistanceToSegment) {
  const struct {
    double px, py, ax, ay, bx, by, distance;
    bool onSegment;
  } table[] = {
      {5, 3, 0, 0, 10, 0, 3, true},    // above the middle
      {-4, 3, 0, 0, 10, 0, 5, false},  // beyond A: distance to A
      {13, 4, 0, 0, 10, 0, 5, false},  // beyond B
      {0, 0, 0, 0, 10, 0, 0, true},    // on A
      {3, 4, 0, 0, 0, 0, 5, false},    // degenerate, outside its box
      {0, 0, 0, 0, 0, 0, 0, true},     // degenerate, on it
      {5, 5, 0, 0, 10, 10, 0, true},   // on a diagonal
  };
  for (const auto& row : table) {
    double distance = -1;
    EXPECT_EQ(DistanceToSegment(row.px, row.py, row.ax, row.ay, row.bx, row.by, distance), row.onSegment)
        << row.px << "," << row.py;
    EXPECT_NEAR(distance, row.distance, 1e-9);
  }
}

// left is 1 for a point left of A to B, for one on its line and for a zero-length segment, and 0
// for one to the right. It starts at 9 to show that the call writes it. Past B the call returns
// false and gives B itself as the nearest point, 5 away from (14, 3).
TEST(SegmentGeometry, NearestPointOnSegment) {
  uint8_t left = 9;
  double fx = 0, fy = 0, distance = 0;
  EXPECT_TRUE(NearestPointOnSegment(5, 5, 0, 0, 10, 10, left, fx, fy, distance));  // on the line
  EXPECT_EQ(left, 1);
  EXPECT_NEAR(fx, 5, 1e-9);
  EXPECT_NEAR(fy, 5, 1e-9);
  EXPECT_NEAR(distance, 0, 1e-9);

  EXPECT_TRUE(NearestPointOnSegment(4, 3, 0, 0, 10, 0, left, fx, fy, distance));  // left of east
  EXPECT_EQ(left, 1);
  EXPECT_NEAR(fx, 4, 1e-9);
  EXPECT_NEAR(fy, 0, 1e-9);
  EXPECT_NEAR(distance, 3, 1e-9);

  EXPECT_TRUE(NearestPointOnSegment(4, -3, 0, 0, 10, 0, left, fx, fy, distance));  // right
  EXPECT_EQ(left, 0);

  EXPECT_FALSE(NearestPointOnSegment(14, 3, 0, 0, 10, 0, left, fx, fy, distance));  // beyond B
  EXPECT_EQ(fx, 10);
  EXPECT_EQ(fy, 0);
  EXPECT_NEAR(distance, 5, 1e-9);

  EXPECT_FALSE(NearestPointOnSegment(3, 4, 7, 7, 7, 7, left, fx, fy, distance));  // a point
  EXPECT_EQ(left, 1);
  EXPECT_EQ(fx, 7);
  EXPECT_NEAR(distance, 5, 1e-9);
}

}  // namespace
}  // namespace quen::maptest
