// The name list filled from a map: cities, zips and streets of the small town
// of the address tests, the street rows with their prefix column, and the
// distance column of a point-of-interest list.
#include <map>

#include "controls/name_list_box.h"
#include "map/poi/ekr_poi.h"
#include "tests/controls/controls_fixture.h"
#include "tests/map/address_town.h"
#include "tools/fixture/poi_writer.h"

namespace quen::controls::test {
namespace {

using maptest::kBergdorf;
using maptest::kKing;
using maptest::kMain;
using maptest::kSpringfield;

class NameListMapTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    town = fixture::WriteMapFiles(maptest::AddressTownMap(), u"\\Maps\\Test");
    ASSERT_TRUE(map.OpenForQuery(town.mapPath.c_str(), town.tabPath.c_str()));
  }
  void Make(uint8_t mode) { ASSERT_TRUE(list.Create(&owner, RECT{10, 10, 230, 200}, 300, 1227, mode)); }
  CString Selected() const {
    CString t;
    list.GetSelectedText(t);
    return t;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.m_nCount; ++i) texts.push_back(list.ItemText(i).ToUtf8());
    return texts;
  }

  fixture::WrittenMap town;
  CEKrMap map;
  CNameListBox list;
};

TEST_F(NameListMapTest, CitiesAndZipsComeWithTheirNames) {
  Make(kNameListAnsi);
  list.FillAllCities(&map);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"SPRINGFIELD", "BERGDORF (ALTDORF, NEUDORF)"}));
  EXPECT_EQ(owner.Count(1227), 1);
  EXPECT_TRUE(list.SelectValue(kBergdorf));
  EXPECT_EQ(Selected(), u"BERGDORF (ALTDORF, NEUDORF)");
  list.FillZipsOfStreet(&map, kMain);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"12345", "12399"}));
  list.FillCitiesOfStreet(&map, kMain);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"SPRINGFIELD"}));
  list.FillAllZips(&map);
  EXPECT_EQ(list.m_nCount, 3);
  // A street fill does not suit a list of names: it stays empty.
  list.FillAllStreets(&map);
  EXPECT_EQ(list.m_nCount, 0);
  EXPECT_EQ(list.m_nCurrent, -1);
  list.FillAllCities(nullptr);
  EXPECT_EQ(list.m_nCount, 0);
}

TEST_F(NameListMapTest, StreetRowsShowTypeSuffixAndPrefix) {
  Make(kNameListStreets);
  list.FillStreetsOfCity(&map, kSpringfield);
  ASSERT_GT(list.m_nCount, 3);
  CString row, prefix;
  list.FormatMapItemRow(kKing, row, prefix);
  EXPECT_EQ(row, u"KING ST, Ext");
  EXPECT_EQ(prefix, u"N");
  // The filter and the selected text read the name part only.
  EXPECT_TRUE(list.ApplyFilter(u"kin"));
  EXPECT_EQ(list.m_nCount, 1);
  EXPECT_EQ(Selected(), u"KING");
  EXPECT_FALSE(list.ApplyFilter(u"QQ"));
  EXPECT_EQ(Selected(), u"KING") << "kept through a filter that matched nothing";
  list.SelectIndex(0);
  Pump();
  // The prefix column stays striped beside the black cursor row.
  const int mid = list.m_nRowHeight / 2;
  EXPECT_EQ(quen::ui::WindowPixel(&list, list.m_nColumnWidth - 1, mid), 0xE3D3C9u);
  EXPECT_EQ(quen::ui::WindowPixel(&list, 180, mid), 0x000000u);
  list.FillAllStreets(&map);
  EXPECT_EQ(list.m_nCount, 10) << "every named street";
  list.FillStreetsOfZip(&map, 99);  // no such zip
  EXPECT_EQ(list.m_nCount, 0);
}

TEST_F(NameListMapTest, TheDistanceColumnRoundsAndNamesShortDistances) {
  // Points east of the reference position (1000, 1000); half a unit a dot.
  const std::map<int32_t, std::string> expected = {
      {1001, "<1 km"}, {1017, "<9 km"}, {1018, "9 km"}, {1197, "99 km"}, {1199, "100"}, {1400, "200"}};
  fixture::PoiDescription d;
  fixture::PoiCategory c{1};
  for (const auto& [x, text] : expected) {
    fixture::PoiPoint p;
    p.at = DotPoint{x, 1000};
    p.names = {"POINT"};
    c.points.push_back(p);
  }
  d.categories = {c};
  const auto file = fixture::BuildPoiFile(d, town.files.map);
  CEKrPoi poi;
  ASSERT_TRUE(poi.LoadPoi(fixture::WritePoiBytes(file.bytes, u"\\Maps\\Test").c_str(), nullptr, nullptr));
  int32_t* values = nullptr;
  CString** lines = nullptr;
  int32_t count = 0;
  poi.SearchPoi(1, -1, 0, values, lines, count, 1000, 1000, 0, &map);
  ASSERT_EQ(count, static_cast<int32_t>(expected.size()));
  Make(kNameListStrings);
  ASSERT_TRUE(list.SetStringItems(lines, values, count));
  list.m_bDistanceColumn = true;
  list.m_pPoiDatabase = &poi;
  list.m_nRefX = list.m_nRefY = 1000;
  list.m_dDistanceFactor = 0.5;
  list.m_strDistanceUnit = u" km";
  for (int32_t n = 1; n <= count; ++n) {
    int32_t x = 0, y = 0;
    ASSERT_TRUE(poi.GetResultPosition(n, x, y));
    EXPECT_EQ(list.DistanceText(n).ToUtf8(), expected.at(x)) << x;
  }
  EXPECT_TRUE(list.DistanceText(count + 1).IsEmpty()) << "a value that is no result";
  Pump();
  list.RemoveAll();  // before the database goes
  poi.PoiClose();
}

}  // namespace
}  // namespace quen::controls::test
