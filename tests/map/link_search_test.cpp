// Road pieces and links around a position.
#include "map/link_search.h"

#include "map_test_support.h"

namespace quen::maptest {
namespace {

// Grid blocks of 256 dots, one dot a metre. The search at (1000, 1000) with
// 50 m covers x and y 950..1050: grid blocks 3..4, ring 2 and 5.
enum Road { kThrough, kFar, kFromAbove, kLeftColumn, kJustEast, kEastEdgeOut, kEastEdgeIn, kRoadCount };

MapDescription SearchMap(PointEncoding encoding) {
  MapDescription d;
  d.blockShift = 8;
  LinkPageDescription page;
  page.encoding = encoding;
  page.linksPerBlock = 4;
  d.linkPages = {page};
  d.roads.resize(kRoadCount);
  d.roads[kThrough].dots = {{900, 1000}, {1000, 1010}, {1100, 1000}};
  d.roads[kFar].dots = {{2000, 2000}, {2000, 2100}};
  d.roads[kFromAbove].dots = {{1030, 1300}, {1030, 1200}, {1030, 1100}, {1030, 1040}};  // top group of row 5
  d.roads[kLeftColumn].dots = {{600, 1000}, {700, 1000}};
  d.roads[kJustEast].dots = {{1060, 1000}, {1100, 1000}};
  d.roads[kEastEdgeOut].dots = {{1100, 1020}, {1050, 1020}};
  d.roads[kEastEdgeIn].dots = {{1050, 990}, {1100, 990}};
  return d;
}

GeoPoint At(const MapDescription& d, double x, double y) { return fixture::DotsToDegrees(d, x, y); }

class SearchTest : public MapFilesTest, public ::testing::WithParamInterface<PointEncoding> {
 protected:
  void SetUp() override {
    MapFilesTest::SetUp();
    d = SearchMap(GetParam());
    w = Open(map, d);
  }
  int32_t Link(Road r) const { return w.files.linkOfRoad[r]; }
  MapDescription d;
  fixture::WrittenMap w;
  CEKrMap map;
};

TEST_P(SearchTest, FindsTheNearPiecesInLinkAndPieceOrder) {
  const GeoPoint p = At(d, 1000, 1000);
  RoadSegment segments[100];
  int32_t count = -1;
  map.FindSegmentsAroundPoint(100, p.longitude, p.latitude, count, segments, 50, 1);
  std::vector<RoadSegment> expected = {
      {Link(kThrough), 0, 2, 900, 1000, 1000, 1010},
      {Link(kThrough), 1, 2, 1000, 1010, 1100, 1000},
      {Link(kFromAbove), 2, 2, 1030, 1100, 1030, 1040},
      {Link(kEastEdgeIn), 0, 2, 1050, 990, 1100, 990},
  };
  // The explicit encoding's pre-test skips a box whose west side lies on the
  // window's east edge, before its pieces are looked at.
  if (GetParam() == PointEncoding::Explicit) expected.pop_back();
  std::sort(expected.begin(), expected.end(),
            [](const RoadSegment& a, const RoadSegment& b) { return CompareRoadSegments(a, b) < 0; });
  ASSERT_EQ(count, static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < count; ++i) {
    EXPECT_EQ(segments[i].link, expected[i].link) << i;
    EXPECT_EQ(segments[i].segment, expected[i].segment) << i;
    EXPECT_EQ(segments[i].roadClass, 2);
    EXPECT_EQ(DotPoint(segments[i].x1, segments[i].y1), DotPoint(expected[i].x1, expected[i].y1)) << i;
    EXPECT_EQ(DotPoint(segments[i].x2, segments[i].y2), DotPoint(expected[i].x2, expected[i].y2)) << i;
  }
  EXPECT_TRUE(Boxes().empty()) << LastBox();
}

TEST_P(SearchTest, FindsTheNearLinks) {
  const GeoPoint p = At(d, 1000, 1000);
  int32_t links[100];
  int32_t count = 0;
  map.FindLinksAroundPoint(50, 100, p.longitude, p.latitude, count, links, 1);
  std::vector<int32_t> found(links, links + count);
  std::sort(found.begin(), found.end());
  std::vector<int32_t> expected = {Link(kThrough), Link(kFromAbove)};
  if (GetParam() != PointEncoding::Explicit) expected.push_back(Link(kEastEdgeIn));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);

  map.FindLinksAroundPoint(50, 1, p.longitude, p.latitude, count, links, 1);  // stops when full
  EXPECT_EQ(count, 1);

  map.FindLinksAroundPoint(3000, 100, p.longitude, p.latitude, count, links, 1);
  EXPECT_EQ(count, static_cast<int32_t>(kRoadCount));  // everything within 3 km
}

TEST_P(SearchTest, AFullArrayStopsAdding) {
  const GeoPoint p = At(d, 1000, 1000);
  RoadSegment all[10], one[1];
  int32_t count = 0, countOne = 0;
  map.FindSegmentsAroundPoint(10, p.longitude, p.latitude, count, all, 50, 1);
  map.FindSegmentsAroundPoint(1, p.longitude, p.latitude, countOne, one, 50, 1);
  ASSERT_GE(count, 3);
  EXPECT_EQ(countOne, 1);
  // The first piece the walk met (the links come in link order here): a full
  // array is not overwritten.
  EXPECT_EQ(one[0].link, all[0].link);
  EXPECT_EQ(one[0].segment, all[0].segment);
}

INSTANTIATE_TEST_SUITE_P(Encodings, SearchTest,
                         ::testing::Values(PointEncoding::Explicit, PointEncoding::Extent, PointEncoding::Fixed),
                         [](const auto& info) {
                           return std::string(info.param == PointEncoding::Explicit ? "Explicit"
                                              : info.param == PointEncoding::Extent ? "Extent"
                                                                                    : "Fixed");
                         });

TEST_F(MapFilesTest, SearchOnTheWestEdgeAndOutsideTheMap) {
  MapDescription d;
  d.blockShift = 8;
  d.roads = {RoadDescription{{}, {{10, 500}, {10, 560}}}, RoadDescription{{}, {{300, 500}, {300, 560}}}};
  CEKrMap map;
  Open(map, d);
  RoadSegment segments[10];
  int32_t count = 0;
  map.FindSegmentsAroundPoint(10, d.west, fixture::DotsToDegrees(d, 0, 530).latitude, count, segments, 40, 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(segments[0].x1, 10);
  map.FindSegmentsAroundPoint(10, d.west - 0.01, 43.72, count, segments, 40, 1);
  EXPECT_EQ(count, 0);
  int32_t links[4];
  map.FindLinksAroundPoint(5000, 4, d.east + 1, 43.72, count, links, 1);
  EXPECT_EQ(count, 0);
  map.FindSegmentsAroundPoint(10, d.west, 43.72, count, nullptr, 40, 1);
  EXPECT_EQ(count, 0);
}

TEST_F(MapFilesTest, RoadPagesOnlyLeavesOtherLinkPagesOut) {
  MapDescription d;
  d.blockShift = 8;
  LinkPageDescription roads, paths;
  roads.code = 100;
  paths.code = 110;
  paths.flags = 2;
  d.linkPages = {roads, paths};
  d.roads = {RoadDescription{{}, {{450, 450}, {470, 470}}, 0}, RoadDescription{{}, {{460, 450}, {480, 470}}, 1}};
  CEKrMap map;
  Open(map, d);
  const GeoPoint p = fixture::DotsToDegrees(d, 465, 460);
  RoadSegment segments[10];
  int32_t count = 0;
  map.FindSegmentsAroundPoint(10, p.longitude, p.latitude, count, segments, 30, 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(segments[0].roadClass, 2);
  map.FindSegmentsAroundPoint(10, p.longitude, p.latitude, count, segments, 30, 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(segments[1].link, 1);
  EXPECT_EQ(segments[1].roadClass, 0);
}

TEST(RoadSegments, CompareByLinkThenPiece) {
  const RoadSegment a{3, 1, 2, 0, 0, 0, 0}, b{3, 4, 2, 0, 0, 0, 0}, c{5, 0, 2, 0, 0, 0, 0};
  EXPECT_LT(CompareRoadSegments(a, b), 0);
  EXPECT_LT(CompareRoadSegments(b, c), 0);
  EXPECT_GT(CompareRoadSegments(c, a), 0);
  EXPECT_EQ(CompareRoadSegments(a, a), 0);
}

}  // namespace
}  // namespace quen::maptest
