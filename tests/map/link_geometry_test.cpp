// Link geometry in every point encoding, link pages and their cache.
#include <cstdlib>

#include "map/key_range.h"
#include "map/map_format.h"
#include "map_test_support.h"

namespace quen::maptest {
namespace {

// Three roads around grid block (1, 1) of 1024 dots: one inside it, one reaching
// into the block below, one reaching into the block to the east; a fourth in
// another block. Steps stay within a delta pair.
std::vector<std::vector<DotPoint>> Roads() {
  // With 1024-dot blocks, block (1, 1) spans 1024..2047 on both axes. Road 1 dips below y 1024 at
  // (1280, 1000), road 2 passes x 2048 between 2047 and 2100, and road 3 lies in block (4, 2).
  return {
      {{1500, 1400}, {1560, 1450}, {1600, 1380}, {1700, 1500}},
      {{1300, 1100}, {1280, 1000}, {1260, 990}},
      {{2000, 1800}, {2047, 1810}, {2100, 1830}},
      {{5000, 3000}, {5100, 3100}},
  };
}

// A blockShift of 10 gives the 1024-dot blocks. Roads are appended in order, so road r is found
// through linkOfRoad[r].
MapDescription WithRoads(const std::vector<std::vector<DotPoint>>& roads, LinkPageDescription page) {
  MapDescription d;
  d.blockShift = 10;
  d.linkPages = {page};
  for (const auto& r : roads) d.roads.push_back(RoadDescription{{}, r});
  return d;
}

struct EncodingCase {
  const char* name;
  PointEncoding encoding;
  uint32_t code;  // fixed or explicit code; 0 = chosen by the writer
};

void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class EncodingTest : public MapFilesTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingTest, EveryPolylineDecodesToItsPoints) {
  LinkPageDescription page;
  page.encoding = GetParam().encoding;
  // An explicit code is set only when the case gives one, while a fixed code of 0 is passed as is
  // and left to the writer.
  if (GetParam().encoding == PointEncoding::Explicit && GetParam().code) page.explicitCode = GetParam().code;
  if (GetParam().encoding == PointEncoding::Fixed) page.fixedCode = GetParam().code;
  const auto roads = Roads();
  CEKrMap map;
  const auto w = Open(map, WithRoads(roads, page));
  for (size_t r = 0; r < roads.size(); ++r) {
    const int32_t link = w.files.linkOfRoad[r];
    EXPECT_EQ(LineOf(map, link), roads[r]) << "road " << r;
    int32_t n = 0;
    // The copy is a heap buffer owned by the caller and released with std::free; n receives its
    // point count.
    DotPoint* copy = map.CopyLineForLink(link, n, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::vector<DotPoint>(copy, copy + n), roads[r]);
    std::free(copy);
    // The stored bounds hold the whole polyline.
    const MapPage* p = nullptr;
    int32_t index = 0;
    ASSERT_TRUE(map.FindPageForLink(link, p, index, 1));
    DWORD x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    // The stored bounds may be wider than the points, but they must contain each of them.
    map.GetLimitsForLink(p, index, x0, x1, y0, y1);
    for (const DotPoint& q : roads[r]) {
      EXPECT_LE(x0, static_cast<DWORD>(q.x));
      EXPECT_GE(x1, static_cast<DWORD>(q.x));
      EXPECT_LE(y0, static_cast<DWORD>(q.y));
      EXPECT_GE(y1, static_cast<DWORD>(q.y));
    }
  }
  EXPECT_TRUE(Boxes().empty()) << LastBox();
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodingTest,
                         ::testing::Values(EncodingCase{"Explicit255", PointEncoding::Explicit, 255},
                                           EncodingCase{"Explicit300", PointEncoding::Explicit, 300},
                                           EncodingCase{"Extent254", PointEncoding::Extent, 0},
                                           EncodingCase{"FixedChosen", PointEncoding::Fixed, 0},
                                           EncodingCase{"Fixed9Padded", PointEncoding::Fixed, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapFilesTest, StepLinksAndSinglePoints) {
  LinkPageDescription page;
  page.encoding = PointEncoding::Step;
  const std::vector<std::vector<DotPoint>> roads = {{{1100, 1100}, {1900, 1050}}, {{3000, 3000}}};
  CEKrMap map;
  const auto w = Open(map, WithRoads(roads, page));
  EXPECT_EQ(LineOf(map, w.files.linkOfRoad[0]), roads[0]);
  // A single point must decode as a Step link as well as a two-point link.
  EXPECT_EQ(LineOf(map, w.files.linkOfRoad[1]), roads[1]);  // step (0, 0): one point

  page.encoding = PointEncoding::Fixed;
  page.fixedCode = 1;
  CEKrMap single;
  // The second map is written under its own folder and kept open beside the first.
  const auto w1 = Open(single, WithRoads({{{3000, 3000}}}, page), u"\\Maps\\One");
  EXPECT_EQ(LineOf(single, w1.files.linkOfRoad[0]), (std::vector<DotPoint>{{3000, 3000}}));
}

// One step of 800 east and 100 north is too long for a delta pair, so the writer inserts points.
// The decoded line equals the written link's points, has more than two, and keeps the road's ends.
TEST_F(MapFilesTest, LongStepsAreSplitForDeltaPairs) {
  const std::vector<DotPoint> road = {{1100, 1100}, {1900, 1200}};
  CEKrMap map;
  LinkPageDescription page;
  page.encoding = PointEncoding::Extent;
  const auto w = Open(map, WithRoads({road}, page));
  const auto line = LineOf(map, 0);
  EXPECT_EQ(line, w.files.links[0].points);
  ASSERT_GT(line.size(), 2u);
  EXPECT_EQ(line.front(), road.front());
  EXPECT_EQ(line.back(), road.back());
}

TEST_F(MapFilesTest, LinksAcrossPagesAndBlocks) {
  MapDescription d;
  LinkPageDescription a, b;
  a.code = 300;
  a.encoding = PointEncoding::Fixed;
  a.linksPerBlock = 2;
  // Ascending code order makes page 200 number its links first, so links[0] lies on page 200
  // although page 300 is listed first.
  b.code = 200;  // numbered first: link pages go by ascending code
  b.encoding = PointEncoding::Explicit;
  b.linksPerBlock = 3;
  d.linkPages = {a, b};
  for (int i = 0; i < 14; ++i) {
    const int32_t x = 200 + 300 * i;
    // The third field picks the page by its index in d.linkPages, so even i go to page 300 and odd
    // i to page 200.
    d.roads.push_back(RoadDescription{{}, {{x, 500}, {x + 50, 560}, {x + 90, 540}}, i % 2});
  }
  CEKrMap map;
  const auto w = Open(map, d);
  ASSERT_EQ(w.files.links.size(), 14u);
  for (const auto& link : w.files.links) {
    EXPECT_EQ(LineOf(map, link.number), d.roads[link.road].dots) << link.number;
    EXPECT_EQ(link.pageCode, link.road % 2 ? 200u : 300u);
  }
  EXPECT_EQ(w.files.links[0].pageCode, 200u);
  EXPECT_EQ(map.m_linkCount, 14u);
  // Link numbers run 0..13, so 14 and -1 give an empty line.
  EXPECT_EQ(LineOf(map, 14), std::vector<DotPoint>{});  // beyond the last link
  EXPECT_EQ(LineOf(map, -1), std::vector<DotPoint>{});
  EXPECT_TRUE(Boxes().empty()) << LastBox();
}

// Road 0 is link 0 on page 100, and roads 1 and 2 are links 1 and 2 on page 150, whose flags make
// it no road page. Asking with 1 rejects link 2 and writes index 0. Asking with 0 finds it as
// index 1 on its page and caches the page with its link range 1..2, which the next lookup reuses.
TEST_F(MapFilesTest, PageForLinkAndItsCache) {
  MapDescription d;
  LinkPageDescription roads, other;
  roads.code = 100;
  other.code = 150;
  other.flags = 2;  // geometry, but not a road page
  d.linkPages = {roads, other};
  d.roads = {RoadDescription{{}, {{100, 100}, {150, 150}}, 0}, RoadDescription{{}, {{300, 300}, {350, 320}}, 1},
             RoadDescription{{}, {{400, 300}, {450, 320}}, 1}};
  CEKrMap map;
  Open(map, d);
  const MapPage* page = nullptr;
  int32_t index = -5;
  EXPECT_FALSE(map.FindPageForLink(2, page, index, 1));
  EXPECT_EQ(page, nullptr);
  EXPECT_EQ(index, 0);
  ASSERT_TRUE(map.FindPageForLink(2, page, index, 0));
  EXPECT_EQ(page->code, 150u);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(map.m_pCachedPage, page);
  EXPECT_EQ(map.m_cachedFirst, 1);
  EXPECT_EQ(map.m_cachedLast, 2);
  const MapPage* again = nullptr;
  int32_t index2 = 0;
  ASSERT_TRUE(map.FindPageForLink(2, again, index2, 0));  // from the cache
  EXPECT_EQ(again, page);
  EXPECT_EQ(index2, 1);
  // Numbers below 0, or at m_linkCount (3) and above, are not found even with a page cached.
  EXPECT_FALSE(map.FindPageForLink(-1, again, index2, 0));
  EXPECT_FALSE(map.FindPageForLink(3, again, index2, 0));

  // Making page 100 current moves the cache to its range, which is link 0 alone.
  EXPECT_TRUE(map.SetCurrentLinkPageInTable(&map.m_pPages[map.FindPageIndex(100)]));
  EXPECT_EQ(map.m_cachedFirst, 0);
  EXPECT_EQ(map.m_cachedLast, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MapFilesTest, UnknownPageCodeAndPagesWithoutRoads) {
  MapDescription d;
  d.roads = {RoadDescription{{}, {{100, 100}, {150, 150}}}};
  d.pointPages = {fixture::PointPageDescription{10, 0, {{5, 5}}}};
  CEKrMap map;
  Open(map, d);
  // An unknown code gives index 0 along with a message box, not a failure value.
  EXPECT_EQ(map.FindPageIndex(999), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, u"Page code not found!");
  EXPECT_EQ(Boxes()[0].caption, u"Draw Map Error:");

  const MapPage* points = &map.m_pPages[map.FindPageIndex(10)];
  int32_t n = 7;
  // A point page holds no link geometry: n is set to 0 and a box is shown, and making it the
  // current link page fails.
  map.GetLineForLink(points, 0, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Boxes().back().text, u"Roads Sign not found!");
  EXPECT_EQ(Boxes().back().caption, u"GetLineForLink Error:");
  EXPECT_FALSE(map.SetCurrentLinkPageInTable(points));
  EXPECT_EQ(Boxes().back().text, u"Page not found!");
}

TEST_F(MapFilesTest, FixedLinkBoundsStopAtTheWestEdge) {
  LinkPageDescription page;
  page.encoding = PointEncoding::Fixed;
  page.fixedCode = 3;
  CEKrMap map;
  Open(map, WithRoads({{{100, 2000}, {150, 2040}}}, page));
  const MapPage* p = nullptr;
  int32_t index = 0;
  ASSERT_TRUE(map.FindPageForLink(0, p, index, 1));
  DWORD x0 = 1, x1 = 0, y0 = 0, y1 = 0;
  map.GetLimitsForLink(p, index, x0, x1, y0, y1);
  // Bounds lie 384 dots on either side of the first point. To the west, 100 - 384 would go below
  // zero, so x0 stops at 0; it starts at 1 to show that it is written.
  EXPECT_EQ(x0, 0u);
  EXPECT_EQ(x1, 100u + 384u);
  EXPECT_EQ(y0, 2000u - 384u);
  EXPECT_EQ(y1, 2000u + 384u);
}

TEST(KeyRange, FindsFirstAndLastEntryWithinTheKeys) {
  // 4-byte entries keyed by their first byte.
  const uint8_t rows[] = {1, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0};
  // rows holds five entries keyed 1, 3, 3, 5, 9. a and b come back as the first and last entry
  // index whose key lies in low..high, so keys 2..5 give entries 1..3. The second and third
  // arguments bound the entries searched, inclusive, so 3..2 finds nothing.
  int32_t a = -1, b = -1;
  EXPECT_TRUE(FindRowRange(rows, 0, 4, 2, 5, a, b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  EXPECT_TRUE(FindRowRange(rows, 0, 4, 0, 255, a, b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 4);
  EXPECT_FALSE(FindRowRange(rows, 0, 4, 6, 8, a, b));
  EXPECT_FALSE(FindRowRange(rows, 0, 4, 10, 20, a, b));
  EXPECT_FALSE(FindRowRange(rows, 0, 4, 5, 2, a, b));  // low above high
  EXPECT_FALSE(FindRowRange(rows, 3, 2, 0, 255, a, b));
  // Keys laid 10 bytes apart give three entries keyed 4, 6, 7, and keys 5..7 pick entries 1..2.
  uint8_t columns[30] = {};
  columns[0] = 4, columns[10] = 6, columns[20] = 7;
  EXPECT_TRUE(FindColumnRange(columns, 0, 2, 5, 7, a, b));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  uint8_t areaColumns[16] = {};
  // Two entries laid 8 bytes apart are both keyed 2, so 2..2 takes both.
  areaColumns[0] = 2, areaColumns[8] = 2;
  EXPECT_TRUE(FindAreaColumnRange(areaColumns, 0, 1, 2, 2, a, b));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace quen::maptest
