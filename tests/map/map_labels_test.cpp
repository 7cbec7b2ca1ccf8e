// Label anchors and the occupancy grid of CEKrMapLabels.
#include "map/map_labels.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/messagebox.h"

namespace {

std::vector<MapPage> Pages(std::initializer_list<uint32_t> codes) {
  std::vector<MapPage> pages;
  for (uint32_t c : codes) {
    MapPage p{};
    p.code = c;
    pages.push_back(p);
  }
  return pages;
}

class MapLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override { quen::ui::ClearRecordedMessageBoxes(); }
  static std::vector<std::u16string> Texts() {
    std::vector<std::u16string> texts;
    for (const auto& b : quen::ui::RecordedMessageBoxes()) texts.push_back(b.text);
    return texts;
  }
};

TEST_F(MapLabelsTest, GridOfEightPixelCells) {
  const auto pages = Pages({10, 20, 100});
  CEKrMapLabels labels(3, pages.data(), 100, 60);
  EXPECT_EQ(labels.m_gridColumns, 13);
  EXPECT_EQ(labels.m_gridRows, 8);
  // An anchor at x = 3 with an estimated width of 41: columns 0..3.
  const int32_t left = 3 - (41 >> 1);
  const CEKrMapLabels::CellSpan s = labels.CellsOf(left, left + 41, 10, 20);
  EXPECT_EQ(s.c0, 0);
  EXPECT_EQ(s.c1, 4);
  EXPECT_EQ(s.r0, 1);
  EXPECT_EQ(s.r1, 3);
  // Near the far edges the span stops at the grid.
  const CEKrMapLabels::CellSpan e = labels.CellsOf(90, 140, 50, 90);
  EXPECT_EQ(e.c1, 13);
  EXPECT_EQ(e.r1, 8);
}

TEST_F(MapLabelsTest, APlaceIsTakenOnceUntilTheReset) {
  const auto pages = Pages({10});
  CEKrMapLabels labels(1, pages.data(), 100, 60);
  const CEKrMapLabels::CellSpan s = labels.CellsOf(20, 60, 10, 30);
  EXPECT_TRUE(labels.Reserve(s));
  EXPECT_TRUE(labels.CellTaken(5, 2));
  EXPECT_FALSE(labels.Reserve(s));                             // a second name at the same anchor
  EXPECT_FALSE(labels.Reserve(labels.CellsOf(55, 70, 0, 8)));  // overlapping in one cell
  EXPECT_TRUE(labels.Reserve(labels.CellsOf(80, 95, 0, 8)));
  labels.Reset();
  EXPECT_FALSE(labels.CellTaken(5, 2));
  EXPECT_TRUE(labels.Reserve(s));
}

TEST_F(MapLabelsTest, AnchorsByPage) {
  const auto pages = Pages({10, 20, 100});
  CEKrMapLabels labels(3, pages.data(), 100, 60);
  EXPECT_FALSE(labels.SetCurrentPage(15));
  EXPECT_EQ(Texts(), std::vector<std::u16string>{u"Page code not found!"});
  labels.AddAnchor(1, 2, 3);  // no current page: nothing
  ASSERT_TRUE(labels.SetCurrentPage(20));
  labels.AddAnchor(5, 6, 7);
  labels.AddAnchor(8, 9, 10);
  ASSERT_TRUE(labels.SetCurrentPage(100));
  labels.AddAnchor(11, 12, 13);
  EXPECT_EQ(labels.m_pages[1].count, 2);
  EXPECT_EQ(labels.m_pages[1].anchors[1].object, 10u);
  EXPECT_EQ(labels.m_pages[2].count, 1);
  EXPECT_EQ(labels.m_totalCapacity, 40000);
  labels.Reset();
  EXPECT_EQ(labels.m_pages[1].count, 0);
  EXPECT_EQ(labels.m_pages[1].capacity, 20000);  // kept for the next drawing
}

TEST_F(MapLabelsTest, AFullArrayDropsNewAnchorsAndKeepsItsOwn) {
  const auto pages = Pages({10, 20});
  CEKrMapLabels labels(2, pages.data(), 100, 60);
  ASSERT_TRUE(labels.SetCurrentPage(10));
  for (int32_t i = 0; i < kLabelTotalLimit; ++i) labels.AddAnchor(i % 100, i % 60, static_cast<uint32_t>(i));
  EXPECT_EQ(labels.m_pages[0].count, kLabelTotalLimit);  // 25 growths
  EXPECT_TRUE(Texts().empty());
  labels.AddAnchor(1, 1, 4242);
  EXPECT_EQ(Texts(), std::vector<std::u16string>{u"Too many labels!"});
  EXPECT_EQ(labels.m_pages[0].count, kLabelTotalLimit);
  EXPECT_EQ(labels.m_pages[0].anchors[kLabelTotalLimit - 1].object, static_cast<uint32_t>(kLabelTotalLimit - 1));
  // Another page cannot grow either.
  ASSERT_TRUE(labels.SetCurrentPage(20));
  labels.AddAnchor(1, 1, 1);
  EXPECT_EQ(labels.m_pages[1].count, 0);
}

}  // namespace
