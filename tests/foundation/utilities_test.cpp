#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/compare_utils.h"
#include "foundation/heap.h"
#include "foundation/sort_utils.h"
#include "foundation/work_area.h"
#include "platform/gdi/surface.h"
#include "platform/shell/system_params.h"

TEST(DoubleCompareTest, DecidesFromTheDifference) {
  EXPECT_FALSE(DblEqual(-0.0, +0.0));  // -0.0 - +0.0 is -0.0
  // Reversed, +0.0 - -0.0 is +0.0, so the same pair now compares equal.
  EXPECT_TRUE(DblEqual(+0.0, -0.0));
  EXPECT_TRUE(DblEqual(1.5, 1.5));
  EXPECT_FALSE(DblGreater(1.0, 1.0));
  EXPECT_TRUE(DblGreaterOrEqual(1.0, 1.0));
  EXPECT_TRUE(DblGreater(2.0, 1.0));
  EXPECT_TRUE(DblLess(1.0, 2.0));
  EXPECT_TRUE(DblLessOrEqual(-3.0, -3.0));
  EXPECT_FALSE(DblLessOrEqual(-2.0, -3.0));
  EXPECT_EQ(DblMin(4.0, -1.0), -1.0);
  EXPECT_EQ(DblMax(4.0, -1.0), 4.0);
}

TEST(QuickSortIntsTest, SortsRanges) {
  std::vector<int32_t> v{5, 3, 9, 3, 1};
  // Both bounds are inclusive: 0 and 4 cover all five elements.
  QuickSortInts(v.data(), 0, 4);
  EXPECT_EQ(v, (std::vector<int32_t>{1, 3, 3, 5, 9}));

  std::vector<int32_t> part{9, 8, 7, 6, 5, 4};
  QuickSortInts(part.data(), 1, 4);
  // Only indices 1 to 4 are sorted; the 9 and 4 at the ends stay put.
  EXPECT_EQ(part, (std::vector<int32_t>{9, 5, 6, 7, 8, 4}));

  std::vector<int32_t> big;
  // The values fall in -500..512, so 5000 elements repeat many times.
  for (int i = 0; i < 5000; ++i) big.push_back((i * 7919) % 1013 - 500);
  QuickSortInts(big.data(), 0, static_cast<int>(big.size()) - 1);
  EXPECT_TRUE(std::is_sorted(big.begin(), big.end()));
  QuickSortInts(big.data(), 3, 3);  // one element, nothing to do
}

TEST(ByteCompareTest, MatchesSignatures) {
  const uint8_t header[] = {'K', 'R', 'M', 'P', 1, 0};
  EXPECT_TRUE(MatchesPrefix("KRMP", header));
  EXPECT_FALSE(MatchesPrefix("KRTB", header));
  // An empty prefix is expected to match any header.
  EXPECT_TRUE(MatchesPrefix("", header));
  EXPECT_TRUE(EqualBytes(header, "KRMP", 4));
  EXPECT_FALSE(EqualBytes(header, "KRMX", 4));
  // A length of 0 is expected to compare equal whatever the bytes.
  EXPECT_TRUE(EqualBytes(header, "x", 0));
}

namespace {
// Orders the element against the key as -1, 0 or 1.
int CompareInts(const void* element, const void* key) {
  const int a = *static_cast<const int*>(element), b = *static_cast<const int*>(key);
  return a < b ? -1 : a > b ? 1 : 0;
}
}  // namespace

TEST(BinarySearchAnyOrderTest, FindsInBothOrders) {
  const int ascending[] = {1, 4, 9, 16, 25, 36};
  const int descending[] = {36, 25, 16, 9, 4, 1};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(BinarySearchAnyOrder(&ascending[i], ascending, 6, sizeof(int), CompareInts), i);
    EXPECT_EQ(BinarySearchAnyOrder(&descending[i], descending, 6, sizeof(int), CompareInts), i);
  }
  const int missing[] = {0, 5, 40};
  for (int k : missing) {
    // The keys 0, 5 and 40 probe below, between and above the stored values.
    EXPECT_EQ(BinarySearchAnyOrder(&k, ascending, 6, sizeof(int), CompareInts), -1);
    EXPECT_EQ(BinarySearchAnyOrder(&k, descending, 6, sizeof(int), CompareInts), -1);
  }
  const int one[] = {7};
  int seven = 7, eight = 8;
  EXPECT_EQ(BinarySearchAnyOrder(&seven, one, 1, sizeof(int), CompareInts), 0);
  EXPECT_EQ(BinarySearchAnyOrder(&eight, one, 1, sizeof(int), CompareInts), -1);
  // An empty array is expected to give -1 even with a null base.
  EXPECT_EQ(BinarySearchAnyOrder(&seven, nullptr, 0, sizeof(int), CompareInts), -1);
}

TEST(WorkAreaTest, CachesTheWorkAreaUntilRefreshRequested) {
  const SIZE screen = quen::gdi::ScreenSize();
  quen::gdi::SetScreenSize(320, 480);  // not twice 240 x 320: shown at one pixel a unit
  RequestWorkAreaRefresh();
  RECT client;
  GetClientRectAndWorkArea(&client, nullptr);
  EXPECT_EQ(client, (RECT{0, 0, 320, 480}));
  EXPECT_EQ(GetWorkAreaWidth(), 320);
  EXPECT_EQ(GetWorkAreaHeight(), 480);

  quen::gdi::SetScreenSize(240, 320);
  GetClientRectAndWorkArea(&client, nullptr);
  // The new screen size is not seen until a refresh is requested.
  EXPECT_EQ(GetWorkAreaWidth(), 320);  // cached
  RequestWorkAreaRefresh();
  GetClientRectAndWorkArea(&client, nullptr);
  EXPECT_EQ(GetWorkAreaWidth(), 240);
  // Restores the screen size so later tests see the original.
  quen::gdi::SetScreenSize(screen.cx, screen.cy);
}

TEST(WorkAreaTest, InputPanelShowsAndHidesOnce) {
  int changes = 0;
  quen::shell::SetInputPanelChangedHandler([&] { ++changes; });
  ShowInputPanel(false, nullptr);
  EXPECT_FALSE(IsInputPanelVisible());
  ShowInputPanel(true, nullptr);
  EXPECT_TRUE(IsInputPanelVisible());
  // A repeated show must not fire the handler again, so the count stays 2.
  ShowInputPanel(true, nullptr);  // no change, no new layout
  ShowInputPanel(false, nullptr);
  EXPECT_FALSE(IsInputPanelVisible());
  EXPECT_EQ(changes, 2);
  // The handler captures a local, so it is cleared before the test returns.
  quen::shell::SetInputPanelChangedHandler(nullptr);

  SIPINFO wrongSize{};
  // A cbSize of 12 is expected to be refused.
  wrongSize.cbSize = 12;
  EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &wrongSize, 0));
}

TEST(HeapTest, CompactHeapMemoryKeepsLiveBlocks) {
  // Allocated before compaction, so its contents must survive it.
  std::vector<int> live(1000, 7);
  CompactHeapMemory();
  EXPECT_EQ(live[999], 7);
}
