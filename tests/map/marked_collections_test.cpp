/*
 * Checks the marked-object collection through its public fields. A fresh collection is empty, its
 * bounding box is inverted and it has a default drawing style. SetLinkPart clamps what it stores
 * and GetLinkPart reads it back. AddObject appends page-and-index entries and widens the box only
 * for point and line pages, and Clear resets everything. The 10000-entry limit is checked with and
 * without the fixed buffer, once with its single message box and once with messages off.
 */
#include "map/marked_collections.h"

#include "map_test_support.h"

namespace quen::maptest {
namespace {

TEST(MarkedCollections, ConstructedEmptyWithTheDefaultStyle) {
  MarkedCollections c;
  EXPECT_EQ(c.m_count, 0);
  EXPECT_EQ(c.m_capacity, 0);
  // Messages start switched on; TenThousandAndNoMore depends on this before it turns them off.
  EXPECT_EQ(c.m_showMessages, 1);
  EXPECT_EQ(c.m_visible, 0);
  EXPECT_EQ(c.m_changed, 0);
  EXPECT_EQ(c.m_drawn, 0);
  EXPECT_EQ(c.m_fixedBuffer, 0);
  // The box starts inverted, with each minimum at INT32_MAX and each maximum at 0, so the first
  // boxed object sets both ends.
  EXPECT_EQ(c.m_minX, 2147483647);
  EXPECT_EQ(c.m_maxX, 0);
  EXPECT_EQ(c.m_minY, 2147483647);
  EXPECT_EQ(c.m_maxY, 0);
  EXPECT_EQ(c.m_style.shape, 6);
  EXPECT_EQ(c.m_style.subPass[0], 1);
  EXPECT_EQ(c.m_style.subPass[1], 1);
  EXPECT_EQ(c.m_style.subPass[2], 0);
  EXPECT_EQ(c.m_style.sizeA, 8);
  EXPECT_EQ(c.m_style.sizeB, 8);
  EXPECT_EQ(c.m_style.pens[0].lopnWidth.x, 6);
  EXPECT_EQ(c.m_style.pens[0].lopnColor, 0xFF0000u);
  EXPECT_EQ(c.m_style.pens[1].lopnWidth.x, 2);
  EXPECT_EQ(c.m_style.pens[1].lopnColor, 0xFFFFFFu);
  EXPECT_EQ(c.m_style.hasBitmap, 0);
  // The outputs start at values that differ from the expected ones, so a pass shows that
  // GetLinkPart wrote every one of them.
  uint8_t on = 9;
  int32_t start = -1, end = -1, last = 0, first = 0;
  c.GetLinkPart(on, start, end, last, first);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(first, 1);
}

TEST(MarkedCollections, LinkPartIsClamped) {
  MarkedCollections c;
  // Start 150 is clamped to 100 and end -3 to 0. Last 5 comes back as 1 and first -7 as -1, so the
  // two direction values keep only their sign.
  c.SetLinkPart(1, 150, -3, 5, -7);
  uint8_t on = 0;
  int32_t start = 0, end = 0, last = 0, first = 0;
  c.GetLinkPart(on, start, end, last, first);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(start, 100);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(c.m_changed, 0);  // no entries yet
}

class MarkedWithMap : public MapFilesTest {
 protected:
  void SetUp() override {
    MapFilesTest::SetUp();
    MapDescription d;
    // One road from (100,100) to (150,150), two points on page 10 and one line on page 20; the
    // pages are then looked up by these numbers.
    d.roads = {RoadDescription{{}, {{100, 100}, {150, 150}}}};
    d.pointPages = {fixture::PointPageDescription{10, 0, {{1000, 2000}, {70000, 300}}}};
    d.linePages = {fixture::LinePageDescription{20, {{{600, 700}, {700, 760}}}}};
    Open(map, d);
    roadPage = &map.m_pPages[map.FindPageIndex(100)];
    pointPage = &map.m_pPages[map.FindPageIndex(10)];
    linePage = &map.m_pPages[map.FindPageIndex(20)];
  }
  CEKrMap map;
  const MapPage *roadPage = nullptr, *pointPage = nullptr, *linePage = nullptr;
};

TEST_F(MarkedWithMap, BoxGrowsWithDrawingPagesOnly) {
  MarkedCollections c;
  c.AddObject(map.m_pHeader, 0, roadPage);
  EXPECT_EQ(c.m_count, 1);
  EXPECT_EQ(c.m_changed, 1);
  // A road page adds an entry and sets m_changed but leaves the box untouched.
  EXPECT_EQ(c.m_minX, 2147483647);  // road links are boxed by their callers
  c.AddObject(map.m_pHeader, 0, pointPage);
  c.AddObject(map.m_pHeader, 1, pointPage);
  // With both points boxed, x spans 1000 to 70000 and y spans 300 to 2000; the low y comes from
  // the second point.
  EXPECT_EQ(c.m_minX, 1000);
  EXPECT_EQ(c.m_maxX, 70000);
  EXPECT_EQ(c.m_minY, 300);
  EXPECT_EQ(c.m_maxY, 2000);
  c.AddObject(map.m_pHeader, 0, linePage);  // its record's box, in units of 256 dots
  // The line's x of 600 falls in unit 2 of 256 dots, which lowers minX to 512; its y stays below
  // the points' maximum of 2000.
  EXPECT_EQ(c.m_minX, 512);
  EXPECT_EQ(c.m_maxY, 2000);
  c.AddObject(map.m_pHeader, 5000000, pointPage);  // beyond the file: kept, not boxed
  // Five entries: the road, the two points, the line and the out-of-range index.
  EXPECT_EQ(c.m_count, 5);
  EXPECT_EQ(c.m_pEntryPages[1], pointPage);
  // m_pIndexes keeps each index as passed to AddObject, so entry 2, the second point, holds 1.
  EXPECT_EQ(c.m_pIndexes[2], 1);
  EXPECT_EQ(c.m_pHeader, map.m_pHeader);
  // m_changed is reset by hand so that Clear's own setting of it can be seen.
  c.m_changed = 0;
  c.Clear();
  EXPECT_EQ(c.m_changed, 1);
  EXPECT_EQ(c.m_count, 0);
  // Without a fixed buffer, Clear also drops the storage, and it inverts the box again.
  EXPECT_EQ(c.m_capacity, 0);
  EXPECT_EQ(c.m_minX, 2147483647);
  EXPECT_EQ(c.m_maxY, 0);
  c.m_changed = 0;
  c.Clear();  // empty: unchanged
  EXPECT_EQ(c.m_changed, 0);
}

TEST_F(MarkedWithMap, TenThousandAndNoMore) {
  for (uint8_t fixed : {0, 1}) {
    quen::ui::ClearRecordedMessageBoxes();
    MarkedCollections c;
    c.m_fixedBuffer = fixed;
    // Exactly 10000 adds raise no message, for both buffer kinds.
    for (int i = 0; i < 10000; ++i) c.AddObject(map.m_pHeader, 0, roadPage);
    EXPECT_EQ(c.m_count, 10000);
    EXPECT_TRUE(Boxes().empty());
    // The 10001st add is refused and reported once.
    c.AddObject(map.m_pHeader, 0, roadPage);
    EXPECT_EQ(c.m_count, 10000);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, u"Too much objects in collection!");
    EXPECT_EQ(Boxes()[0].caption, u"MarkedCollections:");
    c.Clear();
    EXPECT_EQ(c.m_capacity, fixed ? 10000 : 0);  // the fixed buffer stays
    c.m_showMessages = 0;
    for (int i = 0; i < 10001; ++i) c.AddObject(map.m_pHeader, 0, roadPage);
    EXPECT_EQ(Boxes().size(), 1u);  // messages off
  }
}

}  // namespace
}  // namespace quen::maptest
