// Searching points of interest: the grid and the octagon around a centre, the
// list lines, their order, the details of a result, the automation layer's
// lists, and data that would overrun the result arrays.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "map/poi/poi_grid.h"
#include "poi_test_support.h"

namespace quen::maptest {
namespace {

using fixture::PoiName;

// The lines of a search, freed after reading; the values as they came.
struct Lines {
  std::vector<std::string> texts;
  std::vector<int32_t> values;
};

class PoiSearchTest : public PoiTest {
 protected:
  Lines Search(int32_t code, int32_t subCode, int32_t subFood, int32_t cx = 0, int32_t cy = 0, int32_t radius = 0) {
    int32_t* values = nullptr;
    CString** lines = nullptr;
    int32_t count = -1;
    poi.SearchPoi(code, subCode, subFood, values, lines, count, cx, cy, radius, &map);
    Lines out;
    EXPECT_EQ(count, poi.m_resultCount);
    EXPECT_EQ(count == 0, values == nullptr && lines == nullptr);
    for (int32_t i = 0; i < count; ++i) out.texts.push_back(lines[i]->ToUtf8()), out.values.push_back(values[i]);
    FreePoiLines(lines, values, count);
    return out;
  }
  // The described indexes of the points that category `c`'s results hold.
  std::set<int> FoundPoints(size_t c) const {
    std::set<int> found;
    for (int32_t n = 0; n < poi.m_resultCount; ++n)
      found.insert(file.storedOrder[c][static_cast<size_t>(poi.m_pResults[n].point)]);
    return found;
  }
};

TEST(PoiCellRangeTest, FindsTheEntriesWhoseCellsLieInTheRange) {
  // Four 6-byte entries with the cells 2, 4, 4, 7.
  uint8_t cells[24] = {};
  const uint8_t numbers[] = {2, 4, 4, 7};
  for (int i = 0; i < 4; ++i) cells[6 * i] = numbers[i];
  struct Case {
    DWORD low, high;
    bool found;
    int32_t first, last;
  };
  const Case cases[] = {{3, 4, true, 1, 2}, {5, 6, false, 0, 0}, {0, 9, true, 0, 3}, {7, 7, true, 3, 3},
                        {8, 200, false, 0, 0}, {0, 1, false, 0, 0}, {2, 2, true, 0, 0}, {4, 3, false, 0, 0}};
  for (const Case& c : cases) {
    int32_t first = -1, last = -1;
    EXPECT_EQ(FindCellRange(cells, 0, 3, c.low, c.high, first, last), c.found) << c.low << ".." << c.high;
    if (c.found) {
      EXPECT_EQ(std::make_pair(first, last), std::make_pair(c.first, c.last)) << c.low << ".." << c.high;
    }
  }
  int32_t first = -1, last = -1;
  EXPECT_FALSE(FindCellRange(cells, 2, 1, 0, 9, first, last));  // an empty run
}

TEST_F(PoiSearchTest, TheRadiusBoundsABoxAndAnOctagonWithAndWithoutGrid) {
  // Around (2000, 2000) with radius 1000: the octagon bound is 1500.
  const std::vector<PoiPoint> points = {
      Poi(2000, 2000), Poi(2700, 2700),  // |dx| + |dy| = 1400: in
      Poi(2800, 2800),                   // 1600: out
      Poi(3000, 2000), Poi(2000, 1000),  // straight east and south on the box: in
      Poi(2000, 999),  Poi(3001, 2000),  // just outside the box
      Poi(1100, 2700),                   // 1600: out
      Poi(4000, 4000),
  };
  const std::set<int> inside = {0, 1, 3, 4};
  for (uint16_t cell : {0, 256, 1000}) {
    SCOPED_TRACE("cell size " + std::to_string(cell));
    PoiDescription d;
    PoiCategory c{1};
    c.cellSize = cell;
    c.points = points;
    d.categories = {c};
    Load(d);
    EXPECT_EQ(Search(1, -1, 0, 2000, 2000, 1000).texts.size(), inside.size());
    EXPECT_EQ(FoundPoints(0), inside);
    EXPECT_EQ(Search(1, -1, 0).texts.size(), points.size());  // radius 0: the whole file
    EXPECT_EQ(Search(1, -1, 0, 2000, 2000, -5).texts.size(), points.size());
    EXPECT_EQ(Search(1, -1, 0, 4000, 4000, 1).texts.size(), 1u);  // a point on the centre
    // A centre nearer the map's edge than the radius: the box is cut at 0.
    Search(1, -1, 0, 1800, 300, 1000);
    EXPECT_EQ(FoundPoints(0), (std::set<int>{4, 5}));
    poi.PoiClose();
  }
}

TEST_F(PoiSearchTest, AKeyFindsItsEntriesAndNothingElse) {
  PoiDescription d;
  PoiCategory own{2}, cafe{2, 1}, italian{2, 0, 3}, empty{3};
  own.points = {Poi(100, 100, {"Own"})};
  cafe.points = {Poi(200, 200, {"Cafe"})};
  italian.points = {Poi(300, 300, {"Italian"})};
  d.categories = {own, cafe, italian, empty};
  Load(d);
  struct Case {
    int32_t code, subCode, subFood;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {2, -1, 0, {"Own", "Cafe", "Italian"}},  // every entry of the Code
      {2, 0, 0, {"Own"}},                      // only the Code's own entry
      {2, 1, 0, {"Cafe"}},
      {2, 0, 3, {"Italian"}},
      {2, 1, 3, {}},
      {3, -1, 0, {}},  // a category without points
      {9, -1, 0, {}},  // no such category
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(c.code, c.subCode, c.subFood).texts, c.lines) << c.code << "/" << c.subCode << "/" << c.subFood;
    if (c.subCode == -1) continue;  // the automation layer's -1 is the table below
    PoiKeyList list;
    poi.FindPoiForKey(c.code, c.subCode, c.subFood, 0, 0, 0, &map, list);
    EXPECT_EQ(list.count, static_cast<int32_t>(c.lines.size()));
    EXPECT_EQ(list.count == 0, list.ids == nullptr && list.names == nullptr);
    list.Free();
  }
  EXPECT_EQ(poi.m_pResults, nullptr);  // the last search found nothing
  // The automation layer takes -1 in SubCode or SubFood as any, and still
  // matches the other part of the key.
  const Case anyPart[] = {
      {2, -1, 0, {"Own", "Cafe"}},
      {2, -1, 3, {"Italian"}},
      {2, -1, 5, {}},
      {2, -1, -1, {"Own", "Cafe", "Italian"}},
      {2, 0, -1, {"Own", "Italian"}},
      {2, 1, -1, {"Cafe"}},
      {3, 0, -1, {}},
      {3, -1, 0, {}},
      {9, -1, -1, {}},
  };
  for (const Case& c : anyPart) {
    PoiKeyList list;
    poi.FindPoiForKey(c.code, c.subCode, c.subFood, 0, 0, 0, &map, list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.count; ++i) names.push_back(list.names[i]->ToUtf8());
    EXPECT_EQ(names, c.lines) << c.code << "/" << c.subCode << "/" << c.subFood;
    list.Free();
  }
}

TEST_F(PoiSearchTest, ListLinesShowNamesThenTheAddressOrTheStreet) {
  PoiDescription d;
  PoiCategory c{1};
  const int32_t main = Link(kMainWest);
  PoiPoint none = Poi(10, 10);
  none.record = false;
  PoiPoint noneOnStreet = Poi(11, 11, {}, "", main);
  noneOnStreet.record = false;
  c.points = {
      Poi(1, 1, {"Alpha", "Beta", "Gamma"}),        // one line per name
      none,                                         // nothing known
      Poi(2, 2, {}, "Am Markt 3"),                  // no name, an address
      Poi(3, 3, {"Kiosk"}, "", main),               // a name on a street
      Poi(4, 4, {}, "", main),                      // only a street
      Poi(5, 5, {"Post", "PTT"}, "Hauptplatz", main),  // the address wins over the street
      noneOnStreet,
      Poi(6, 6, {"Lonely"}, "", Link(kUnnamed)),  // a street without name
  };
  d.categories = {c};
  Load(d);
  const Lines lines = Search(1, -1, 0);
  const std::vector<std::string> expected = {
      "Alpha", "Beta", "Gamma", " <*>", " <*>, Am Markt 3", "Kiosk, MAIN STREET", " Street: MAIN STREET",
      "Post, Hauptplatz", "PTT, Hauptplatz", " Street: MAIN STREET", "Lonely"};
  EXPECT_EQ(lines.texts, expected);
  for (size_t i = 0; i < lines.values.size(); ++i) EXPECT_EQ(lines.values[i], static_cast<int32_t>(i) + 1);
  // The three names share their point's position.
  for (int32_t n = 1; n <= 3; ++n) {
    int32_t x = -1, y = -1;
    ASSERT_TRUE(poi.GetResultPosition(n, x, y));
    EXPECT_EQ((DotPoint{x, y}), (DotPoint{1, 1}));
  }
  int32_t x = 77, y = 77;
  EXPECT_FALSE(poi.GetResultPosition(0, x, y));
  EXPECT_FALSE(poi.GetResultPosition(12, x, y));
  EXPECT_EQ(x, 77);
}

TEST_F(PoiSearchTest, SortsByDistanceAndByNameMoveTheValuesAlong) {
  PoiDescription d;
  PoiCategory c{1};
  c.points = {Poi(1000, 1000, {"bakery"}), Poi(1300, 1000, {"Apotheke"}), Poi(1100, 1000, {"apotheke"}),
              Poi(1000, 1050, {"Cafe"}), Poi(1000, 800, {"Apotheke"})};
  d.categories = {c};
  Load(d);
  int32_t* values = nullptr;
  CString** lines = nullptr;
  int32_t count = 0;
  poi.SearchPoi(1, -1, 0, values, lines, count, 1000, 1000, 0, &map);
  ASSERT_EQ(count, 5);
  auto names = [&] {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(lines[i]->ToUtf8());
    return out;
  };
  // Each line keeps its own result: its name is the name at that position.
  std::map<std::pair<int32_t, int32_t>, std::string> nameAt;
  for (const PoiPoint& p : c.points) nameAt[{p.at.x, p.at.y}] = p.names[0];
  auto valuesFollow = [&] {
    for (int32_t i = 0; i < count; ++i) {
      int32_t x = 0, y = 0;
      ASSERT_TRUE(poi.GetResultPosition(values[i], x, y));
      EXPECT_EQ(nameAt[std::make_pair(x, y)], lines[i]->ToUtf8());
    }
  };

  poi.SortResultsByDistance(lines, values, 1000, 1000);
  EXPECT_EQ(names(), (std::vector<std::string>{"bakery", "Cafe", "apotheke", "Apotheke", "Apotheke"}));
  valuesFollow();
  poi.SortResultsByName(lines, values);
  std::vector<std::string> byName = names();
  for (std::string& s : byName) std::transform(s.begin(), s.end(), s.begin(), ::tolower);
  EXPECT_EQ(byName, (std::vector<std::string>{"apotheke", "apotheke", "apotheke", "bakery", "cafe"}));
  valuesFollow();
  poi.SortResultsByDistance(lines, values, 1300, 1000);
  EXPECT_EQ(names().front(), "Apotheke");
  EXPECT_EQ(names().back(), "Apotheke");  // (1000, 800): 360 dots
  valuesFollow();
  FreePoiLines(lines, values, count);
}

TEST_F(PoiSearchTest, DetailsAndPhoneOfAResult) {
  PoiDescription d;
  PoiCategory c{1};
  PoiPoint full = Poi(1, 1, {"Post", "PTT"}, "Hauptplatz 1", Link(kMainWest));
  full.phone = "+423 555";
  PoiPoint street = Poi(2, 2, {"Kiosk"}, "", Link(kMainWest));
  street.house = "14";
  PoiPoint bare = Poi(3, 3);
  bare.record = false;
  c.points = {full, street, bare};
  d.categories = {c};
  Load(d);
  ASSERT_EQ(Search(1, -1, 0).texts.size(), 4u);
  struct Case {
    int32_t n;
    const char* details;
    const char* phone;
  };
  const Case cases[] = {
      {1, "Name:\r\nPost\r\nalso known as\r\nPTT\r\n\r\nAddress:\r\nHauptplatz 1, SPRINGFIELD\r\n\r\nPhone: +423 555",
       "Phone: +423 555"},
      {2, "Name:\r\nPost\r\nalso known as\r\nPTT\r\n\r\nAddress:\r\nHauptplatz 1, SPRINGFIELD\r\n\r\nPhone: +423 555",
       "Phone: +423 555"},
      {3, "Name:\r\nKiosk\r\n\r\nAddress:\r\n14, MAIN STREET, SPRINGFIELD\r\n\r\n", "Phone: "},
      {4, "Name:\r\n\r\n\r\nAddress:\r\n\r\n\r\n", ""},
      {0, "", ""},
      {5, "", ""},
  };
  for (const Case& k : cases) {
    CString details(u"old"), phone(u"old");
    poi.MakePoiDetailsText(k.n, details, &map);
    poi.MakePoiPhoneText(k.n, phone);
    EXPECT_EQ(details.ToUtf8(), k.details) << k.n;
    EXPECT_EQ(phone.ToUtf8(), k.phone) << k.n;
  }
  poi.FreeResults();
  CString details;
  poi.MakePoiDetailsText(1, details, &map);
  EXPECT_TRUE(details.IsEmpty());
}

TEST_F(PoiSearchTest, TheAutomationListGivesPositionsAndTextsInFileOrder) {
  PoiDescription d;
  PoiCategory c{4};
  c.cellSize = 512;
  PoiPoint post = Poi(1400, 1000, {"Post", "PTT"}, "Hauptplatz 1", Link(kMainWest));
  post.phone = "555";
  post.house = "1";
  c.points = {Poi(3300, 2000, {"Bahnhof"}, "", Link(kBahnhof)), post, Poi(1500, 1100, {}, "", Link(kUnnamed))};
  d.categories = {c};
  Load(d);
  PoiKeyList list;
  poi.FindPoiForKey(4, -1, 0, 0, 0, 0, &map, list);
  ASSERT_EQ(list.count, 3);
  // Stored order: the grid's rows from the south, then columns.
  const int order[] = {1, 2, 0};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(file.storedOrder[0][static_cast<size_t>(k)], order[k]);
  EXPECT_EQ(list.ids[0], Stored(0, 1));
  EXPECT_EQ(list.names[0]->ToUtf8(), "Post also known as PTT");
  EXPECT_EQ(list.addresses[0]->ToUtf8(), "Hauptplatz 1");
  EXPECT_EQ(list.houses[0]->ToUtf8(), "1");
  EXPECT_EQ(list.phones[0]->ToUtf8(), "555");
  EXPECT_TRUE(list.streets[0]->IsEmpty());  // an address: no street looked up
  EXPECT_TRUE(list.names[1]->IsEmpty());
  EXPECT_TRUE(list.streets[1]->IsEmpty());  // an unnamed street: no city either
  EXPECT_TRUE(list.cities[1]->IsEmpty());
  EXPECT_EQ(list.streets[2]->ToUtf8(), "BAHNHOFSTRASSE");
  EXPECT_EQ(list.cities[2]->ToUtf8(), "BERGDORF (ALTDORF, NEUDORF)");
  const GeoPoint bahnhof = At(3300, 2000);
  EXPECT_NEAR(list.longitudes[2], bahnhof.longitude, 1e-7);
  EXPECT_NEAR(list.latitudes[2], bahnhof.latitude, 1e-7);
  list.Free();
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.names, nullptr);

  // 250 m around the post office (one dot a metre) leaves the Bahnhof out.
  const GeoPoint centre = At(1400, 1000);
  poi.FindPoiForKey(4, -1, 0, centre.longitude, centre.latitude, 250, &map, list);
  EXPECT_EQ(list.count, 2);
  list.Free();
  poi.FindPoiForKey(4, -1, 0, 0.0, 0.0, 250, &map, list);  // a centre outside the map
  EXPECT_EQ(list.count, 0);
  poi.FindPoiForKey(4, -1, 0, 0.0, 0.0, 0, nullptr, list);  // no map
  EXPECT_EQ(list.count, 0);
}

TEST_F(PoiSearchTest, KeysAreListedWithTheirNamesInTheLanguage) {
  PoiDescription d;
  d.languages = {"ENG", "DEU"};
  d.codes.names = {{2, PoiName{{"ENG", "Food"}, {"DEU", "Essen"}}}};
  d.subCodes.names = {{1, PoiName{{"ENG", "Cafe"}}}};
  d.subFoods.names = {{3, PoiName{{"DEU", "Italienisch"}, {"ENG", "Italian"}}}};
  d.categories = {PoiCategory{2}, PoiCategory{2, 1}, PoiCategory{2, 0, 3}, PoiCategory{7, 1, 3}};
  Load(d);
  poi.SetLanguage(u"DEU");
  PoiKeyInfo keys;
  poi.GetPoiKeys(keys);
  ASSERT_EQ(keys.count, 4);
  struct Row {
    int32_t code, subCode, subFood;
    const char *codeName, *subCodeName, *subFoodName;
  };
  const Row expected[] = {{2, 0, 0, "Essen", "", ""},
                          {2, 1, 0, "Essen", "Cafe", ""},
                          {2, 0, 3, "Essen", "", "Italienisch"},
                          {7, 1, 3, "", "Cafe", ""}};  // no Code name; SubCode before SubFood
  for (int i = 0; i < 4; ++i) {
    const Row& r = expected[i];
    EXPECT_EQ(std::make_tuple(keys.codes[i], keys.subCodes[i], keys.subFoods[i]),
              std::make_tuple(r.code, r.subCode, r.subFood));
    EXPECT_EQ(keys.codeNames[i]->ToUtf8(), r.codeName);
    EXPECT_EQ(keys.subCodeNames[i]->ToUtf8(), r.subCodeName);
    EXPECT_EQ(keys.subFoodNames[i]->ToUtf8(), r.subFoodName);
  }
  keys.Free();
}

TEST_F(PoiSearchTest, BrokenRecordsAndLineCountsAreReportedAndNeverOverrun) {
  // A category that counts fewer lines than its points give.
  PoiDescription d;
  PoiCategory c{1};
  c.points = {Poi(1, 1, {"A", "B", "C"}), Poi(2, 2, {"D"})};
  c.lineCount = 2;
  d.categories = {c};
  Load(d);
  EXPECT_EQ(Search(1, -1, 0).texts, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, u"DecodePoiText Error:");
  poi.PoiClose();

  // A bit stream cut short: the records run past its end. The point still
  // lists by its street, and its details come without texts.
  ui::ClearRecordedMessageBoxes();
  c.lineCount.reset();
  c.points = {Poi(1, 1, {"Kiosk am Markt"}, "", Link(kMainWest))};
  d.categories = {c};
  std::vector<uint8_t> bytes = fixture::BuildPoiFile(d, w.files.map).bytes;
  PoiFileHeader h;
  std::memcpy(&h, bytes.data(), sizeof h);
  h.bitStream.Count = 1;
  std::memcpy(bytes.data(), &h, sizeof h);
  const std::u16string cut = fixture::WritePoiBytes(bytes, u"\\Maps\\Test");
  ASSERT_TRUE(poi.LoadPoi(cut.c_str(), nullptr, nullptr));
  EXPECT_EQ(Search(1, -1, 0).texts, (std::vector<std::string>{" Street: MAIN STREET"}));
  EXPECT_EQ(Boxes().size(), 1u);
  CString details;
  poi.MakePoiDetailsText(1, details, &map);
  EXPECT_EQ(details.ToUtf8(), "Name:\r\n\r\n\r\nAddress:\r\nMAIN STREET, SPRINGFIELD\r\n\r\n");
  EXPECT_EQ(Boxes().size(), 2u);
}

}  // namespace
}  // namespace quen::maptest
