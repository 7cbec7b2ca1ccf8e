// Opening and closing map/tab pairs through the shared 32-slot map list.
#include "map_test_support.h"
#include "platform/base/textconv.h"

namespace quen::maptest {
namespace {

MapDescription SmallMap() {
  MapDescription d;
  d.roads = {RoadDescription{{}, {{1000, 1000}, {1100, 1050}, {1150, 1150}}}};
  return d;
}

int SlotsInUse() {
  int used = 0;
  for (int i = 0; i < kMapListSlots; ++i) {
    const MapListEntry* e = GetMapListEntry(i);
    if (e->pGlobals || !e->mapPath.IsEmpty() || !e->tabPath.IsEmpty()) ++used;
  }
  return used;
}

TEST_F(MapFilesTest, SamePairTwiceOnOneObjectKeepsOneReference) {
  CEKrMap map;
  const auto w = Open(map, SmallMap());
  ASSERT_TRUE(map.MapOpen(w.mapPath.c_str(), w.tabPath.c_str(), nullptr, 1, 0));
  ASSERT_NE(map.m_pEntry, nullptr);
  EXPECT_EQ(map.m_pEntry->pGlobals->references, 1);
  EXPECT_EQ(SlotsInUse(), 1);
  map.MapClose();
  EXPECT_EQ(SlotsInUse(), 0);
  map.MapClose();  // harmless on a closed object
  EXPECT_FALSE(map.m_isOpen);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MapFilesTest, TwoObjectsShareOneSlotUntilTheLastCloses) {
  CEKrMap view, query;
  const auto w = Open(query, SmallMap());
  // Letter case does not make another pair.
  std::u16string upperMap = w.mapPath, upperTab = w.tabPath;
  for (auto& c : upperMap) c = ToUpperW(c);
  for (auto& c : upperTab) c = ToUpperW(c);
  ASSERT_TRUE(view.MapOpen(upperMap.c_str(), upperTab.c_str(), nullptr, 1, 1));
  EXPECT_EQ(view.m_pEntry, query.m_pEntry);
  EXPECT_EQ(view.m_pEntry->pGlobals->references, 2);
  EXPECT_EQ(SlotsInUse(), 1);
  query.MapClose();
  EXPECT_EQ(SlotsInUse(), 1);
  EXPECT_EQ(view.m_pEntry->pGlobals->references, 1);
  EXPECT_EQ(LineOf(view, 0).size(), 3u);  // still mapped
  view.MapClose();
  EXPECT_EQ(SlotsInUse(), 0);
}

TEST_F(MapFilesTest, ThirtyThirdPairFindsNoSlot) {
  std::vector<std::unique_ptr<CEKrMap>> maps;
  const auto files = fixture::BuildMapFiles(SmallMap());
  for (int i = 0; i < kMapListSlots; ++i) {
    const auto w =
        fixture::WriteFilePair(files, u"\\Maps\\M" + std::u16string(CString::FromUtf8(std::to_string(i)).str()));
    maps.push_back(std::make_unique<CEKrMap>());
    ASSERT_TRUE(maps.back()->OpenForQuery(w.mapPath.c_str(), w.tabPath.c_str())) << i << LastBox();
  }
  const auto extra = fixture::WriteFilePair(files, u"\\Maps\\Extra");
  CEKrMap map;
  EXPECT_FALSE(map.OpenForQuery(extra.mapPath.c_str(), extra.tabPath.c_str()));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, u"Too many maps!");
  EXPECT_EQ(Boxes()[0].caption, u"MapOpen Error:");
  EXPECT_FALSE(map.m_isOpen);
  EXPECT_EQ(map.m_pEntry, nullptr);
  maps.clear();  // their destructors close them
  EXPECT_EQ(SlotsInUse(), 0);
}

TEST_F(MapFilesTest, PointsBufferFollowsTheRequest) {
  CEKrMap map;
  const auto w = Open(map, SmallMap());
  ASSERT_NE(map.m_pPoints, nullptr);
  EXPECT_EQ(map.m_ownsPoints, 1);
  EXPECT_EQ(map.m_pEntry->pGlobals->pointsBufferSize, 3u * 8 + 8);
  ASSERT_TRUE(map.MapOpen(w.mapPath.c_str(), w.tabPath.c_str(), nullptr, 0, 0));
  EXPECT_EQ(map.m_pPoints, nullptr);
  EXPECT_EQ(map.m_ownsPoints, 0);
  int32_t n = 5;
  const MapPage* page = nullptr;
  int32_t index = 0;
  ASSERT_TRUE(map.FindPageForLink(0, page, index, 1));
  map.GetLineForLink(page, index, n);  // no buffer: no points, no crash
  EXPECT_EQ(n, 0);
}

TEST_F(MapFilesTest, ReopeningWithAnotherPairClosesTheFirst) {
  CEKrMap map;
  Open(map, SmallMap(), u"\\Maps\\A");
  const auto b = Write(SmallMap(), u"\\Maps\\B");
  ASSERT_TRUE(map.OpenForQuery(b.mapPath.c_str(), b.tabPath.c_str()));
  EXPECT_EQ(SlotsInUse(), 1);
  EXPECT_EQ(map.m_pEntry->mapPath, b.mapPath.c_str());
}

TEST_F(MapFilesTest, MissingFilesAreNamedInTheMessage) {
  const auto w = Write(SmallMap());
  CEKrMap map;
  EXPECT_FALSE(map.OpenForQuery(u"\\Maps\\Nowhere\\WCE_A.MAP", w.tabPath.c_str()));
  EXPECT_EQ(Boxes().back().text, u"Map file \\Maps\\Nowhere\\WCE_A.MAP isn't open!");
  EXPECT_EQ(Boxes().back().caption, u"MapOpen Error:");
  EXPECT_FALSE(map.OpenForQuery(w.mapPath.c_str(), u"\\Maps\\Nowhere\\WCE_A.TAB"));
  EXPECT_EQ(Boxes().back().text, u"Tab file \\Maps\\Nowhere\\WCE_A.TAB isn't open!");
  EXPECT_EQ(SlotsInUse(), 0);
  EXPECT_EQ(quen::OpenHandleCount(), 0u);
}

TEST_F(MapFilesTest, ClosedMapAnswersNotOpen) {
  CEKrMap map;
  EXPECT_FALSE(map.IsOpen());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, u"Map is not open!");
  EXPECT_EQ(Boxes()[0].caption, u"MapList Method Call Error:");
  double w = 0, s = 0, e = 0, n = 0, d = 0, c = 0, lon = 0, lat = 0;
  EXPECT_FALSE(map.GetMapLimits(w, s, e, n, d, c, lon, lat));
  EXPECT_EQ(Boxes().size(), 1u);  // silently
}

}  // namespace
}  // namespace quen::maptest
