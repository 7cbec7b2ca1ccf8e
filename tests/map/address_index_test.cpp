// The address index of the town: names, house numbers on streets, positions of
// streets, houses, cities and zips, and the addresses of points on links.
#include "map/address_index.h"

#include <cmath>
#include <cstdlib>

#include "address_town.h"
#include "map/marked_collections.h"

namespace quen::maptest {
namespace {

std::string Utf8(const CString& s) { return s.ToUtf8(); }

// --- House-number records --------------------------------------------------------

struct SideCase {
  uint8_t flag;
  int code;
  std::vector<uint8_t> data;
  DWORD start, end;
};

TEST(HouseSideTest, DecodesEveryCodeAsStored) {
  const SideCase cases[] = {
      {1, 1, {0x2B}, 8, 5},                    // base 5, difference 3, falling
      {2, 1, {0x2B}, 11, 5},                   // the difference doubled with the parity flag
      {1, 2, {0x2B}, 5, 8},
      {1, 3, {0x2B}, 2, 11},
      {1, 4, {0x85, 0x02}, 5 + 5, 5},          // v = 0x285: base 5, difference 5
      {1, 6, {0x14, 0x02}, 2, 20},
      {1, 9, {0x0C, 0x30, 0x01}, 0x13, 0x00C},
      {2, 11, {0x03, 0x00, 0x01, 0x00}, 4, 4 + 6},
      {1, 12, {0x28, 0x00, 0x0A, 0x00}, 10, 40},
      {1, 13, {0x02, 0x00, 0x01, 0x00, 0x21}, 1 + (2 << 16), 2 + (1 << 16)},
      {1, 14, {0x01, 0x00, 0x00, 0x09, 0x00, 0x00}, 1, 9},
      {4, 2, {0x07, 0x00}, 7, 7},              // a single number of two bytes
      {5, 4, {0x01, 0x02, 0x03, 0x04}, 0x04030201, 0x04030201},
  };
  for (const auto& c : cases) {
    DWORD start = 0, end = 0;
    ASSERT_TRUE(DecodeHouseSide(c.flag, c.code, c.data.data(), start, end)) << "code " << c.code;
    EXPECT_EQ(start, c.start) << "code " << c.code;
    EXPECT_EQ(end, c.end) << "code " << c.code;
  }
  const uint8_t bytes[8] = {};
  DWORD s = 0, e = 0;
  EXPECT_FALSE(DecodeHouseSide(1, 0, bytes, s, e));
  EXPECT_FALSE(DecodeHouseSide(1, 15, bytes, s, e));
  EXPECT_FALSE(DecodeHouseSide(4, 5, bytes, s, e));  // a single number is at most 4 bytes
}

TEST(HouseSideTest, MatchesByRangeAndParity) {
  EXPECT_TRUE(HouseOnSide(2, 2, 10, 6));
  EXPECT_FALSE(HouseOnSide(2, 2, 10, 5));
  EXPECT_TRUE(HouseOnSide(2, 10, 2, 4));  // either order
  EXPECT_TRUE(HouseOnSide(1, 2, 10, 5));
  EXPECT_FALSE(HouseOnSide(1, 2, 10, 11));
  EXPECT_TRUE(HouseOnSide(4, 7, 7, 7));
  EXPECT_FALSE(HouseOnSide(4, 7, 7, 8));
  EXPECT_FALSE(HouseOnSide(0, 2, 10, 6));
}

// --- Names -------------------------------------------------------------------------

TEST_F(TownTest, NamesOfCitiesZipsAndStreets) {
  CString s;
  map.GetCityName(kSpringfield, s);
  EXPECT_EQ(Utf8(s), "SPRINGFIELD");
  map.GetCityName(3, s);
  EXPECT_TRUE(s.IsEmpty());
  map.GetZipName(kZip80331, s);
  EXPECT_EQ(Utf8(s), "80331");
  map.GetZipName(0, s);
  EXPECT_TRUE(s.IsEmpty());

  map.MakeStreetName(kKing, s);
  EXPECT_EQ(Utf8(s), "N KING ST, Ext");
  map.MakeStreetName(kMain, s);
  EXPECT_EQ(Utf8(s), "MAIN STREET");
  map.MakeStreetName(kEuropa + 1, s);
  EXPECT_TRUE(s.IsEmpty());

  const char *name = nullptr, *suffix = nullptr, *prefix = nullptr, *type = nullptr;
  map.GetStreetNameParts(name, suffix, prefix, type, kMain);
  EXPECT_STREQ(name, "MAIN STREET");
  EXPECT_EQ(suffix, nullptr);
  map.GetStreetNameParts(name, suffix, prefix, type, kNoName);
  EXPECT_EQ(name, nullptr);

  const AddressCandidate candidates[] = {{0, kSpringfield, kMain, kZip12345, 12}, {0, kBergdorf, 0, kZip80331, 0}};
  map.MakeAddressText(1, candidates, 2, s);
  EXPECT_EQ(Utf8(s), "#12, MAIN STREET, SPRINGFIELD, 12345");
  map.MakeAddressText(2, candidates, 2, s);
  EXPECT_EQ(Utf8(s), "BERGDORF (ALTDORF, NEUDORF), 80331");
  map.MakeAddressText(3, candidates, 2, s);
  EXPECT_TRUE(s.IsEmpty());
}

// --- Houses ------------------------------------------------------------------------

struct HouseCase {
  DWORD city, zip, street, house;
  bool found;
  TownRoad road;
  int32_t percent, side;
};

TEST_F(TownTest, FindsHousesOnStreets) {
  const HouseCase cases[] = {
      {kSpringfield, 0, kMain, 12, true, kMainWest, 45, -1},   // left 2..20: (8 * 100 + 100) / 20
      {kSpringfield, 0, kMain, 13, true, kMainWest, 35, 1},    // right 1..19
      {0, 0, kMain, 21, true, kMainEast, 95, 1},
      {kSpringfield, 0, kMain, 41, false, kMainWest, 0, 0},
      {0, kZip12399, kMain, 13, true, kMainWest, 35, 1},       // the west link's right side is in 12399
      {0, kZip12399, kMain, 22, false, kMainWest, 0, 0},       // the east link is not
      {0, 0, kOak, 10, true, kOakSouth, 90, -1},               // falling range 10..2
      {0, 0, kOak, 2, true, kOakSouth, 10, -1},
      {0, 0, kOak, 5, true, kOakSouth, 50, 1},                 // right 1..9 in code 14
      {0, 0, kOak, 4, true, kOakSouth, 30, -1},              // 100 - (6 * 100 + 100) div 10
      {0, 0, kElmRoad, 50, true, kElm, 50, 1},                 // every number 1..99
      {0, 0, kBahnhofStrasse, 7, true, kBahnhof, 50, -1},      // a single number
      {0, 0, kBahnhofStrasse, 8, false, kBahnhof, 0, 0},
      {kBergdorf, 0, kMain, 12, false, kMainWest, 0, 0},       // filtered out
      {0, 0, kMain, 0, false, kMainWest, 0, 0},
      {0, 0, kEuropa + 1, 12, false, kMainWest, 0, 0},
      {3, 0, kMain, 12, false, kMainWest, 0, 0},               // city beyond the count
  };
  for (const auto& c : cases) {
    double lon = 0, lat = 0;
    int32_t link = -1, percent = -1, side = 0;
    const bool found = map.FindHouseOnStreet(c.city, c.zip, c.street, c.house, lon, lat, link, percent, side);
    ASSERT_EQ(found, c.found) << "house " << c.house << " street " << c.street;
    if (!found) continue;
    EXPECT_EQ(link, Link(c.road)) << "house " << c.house;
    EXPECT_EQ(percent, c.percent) << "house " << c.house;
    EXPECT_EQ(side, c.side) << "house " << c.house;
    // The position is that percent to end on the link.
    const auto [page, index] = PageOf(c.road);
    double x = 0, y = 0;
    map.FindPointByPercent(page, index, c.percent, x, y);
    const DotPoint at = Dots(lon, lat);
    EXPECT_NEAR(at.x, x, 1.0);
    EXPECT_NEAR(at.y, y, 1.0);
  }
}

TEST_F(TownTest, HouseGivesTheOtherAreaOfItsSide) {
  double lon = 0, lat = 0;
  int32_t link = 0, percent = 0, side = 0, other = -1;
  EXPECT_TRUE(map.FindHouseOnStreet(kSpringfield, 0, kMain, 13, lon, lat, link, percent, side, nullptr, &other));
  EXPECT_EQ(other, kZip12399);  // the right side's zip
  EXPECT_TRUE(map.FindHouseOnStreet(kSpringfield, 0, kMain, 12, lon, lat, link, percent, side, nullptr, &other));
  EXPECT_EQ(other, kZip12345);
  EXPECT_TRUE(map.FindHouseOnStreet(0, kZip80331, kBahnhofStrasse, 7, lon, lat, link, percent, side, nullptr, &other));
  EXPECT_EQ(other, kBergdorf);

  CString otherName;
  EXPECT_TRUE(map.FindHouseOnStreet(kSpringfield, 0, kMain, 13, lon, lat, link, percent, side, &otherName));
  EXPECT_EQ(Utf8(otherName), "12399");
}

TEST_F(TownTest, HouseRangeOfFilteredLinks) {
  DWORD lo = 7, hi = 7;
  map.GetHouseRangeForStreet(0, 0, kMain, lo, hi);
  EXPECT_EQ(lo, 1u);
  EXPECT_EQ(hi, 40u);
  map.GetHouseRangeForStreet(0, kZip12399, kMain, lo, hi);
  EXPECT_EQ(lo, 1u);
  EXPECT_EQ(hi, 20u);
  map.GetHouseRangeForStreet(0, 0, kChurchLane, lo, hi);
  EXPECT_EQ(lo, 0u);
  EXPECT_EQ(hi, 0u);
}

// --- Positions -----------------------------------------------------------------------

TEST_F(TownTest, MarksAStreetsFilteredLinks) {
  MarkedCollections marked;
  double lon = 0, lat = 0;
  ASSERT_TRUE(map.MarkStreetLinks(0, 0, kMain, &marked, lon, lat));
  ASSERT_EQ(marked.m_count, 2);
  EXPECT_LE(marked.m_minX, 1000);  // the links' stored bounds
  EXPECT_GE(marked.m_maxX, 2000);
  EXPECT_EQ(Dots(lon, lat), (DotPoint{1250, 1000}));  // half of the first link

  ASSERT_TRUE(map.MarkStreetLinks(0, kZip12399, kMain, &marked, lon, lat));
  EXPECT_EQ(marked.m_count, 1);
  EXPECT_FALSE(map.MarkStreetLinks(kBergdorf, 0, kMain, &marked, lon, lat));
  EXPECT_EQ(marked.m_count, 0);
  EXPECT_TRUE(map.MarkStreetLinks(0, 0, kOak, nullptr, lon, lat));
  EXPECT_FALSE(map.MarkStreetLinks(0, 0, kKing, nullptr, lon, lat));  // no links
}

TEST_F(TownTest, AGroupChangeBeforeTheFirstLinkHoldsForThatLink) {
  // CHURCH LANE lies in SPRINGFIELD by its own group; its only link opens with
  // a change to BERGDORF.
  map.MapClose();
  d.address.streets[kChurchLane - 1].links[0].areas = fixture::StreetAreas{kBergdorf, kBergdorf, kZip80331, kZip80331};
  w = Open(map, d);
  MarkedCollections marked;
  double lon = 0, lat = 0;
  EXPECT_FALSE(map.MarkStreetLinks(kSpringfield, 0, kChurchLane, &marked, lon, lat));
  EXPECT_TRUE(map.MarkStreetLinks(kBergdorf, 0, kChurchLane, &marked, lon, lat));
  EXPECT_EQ(marked.m_count, 1);
  CString city, zip;
  map.GetLinkCityZip(Link(kChurch), &city, &zip);
  EXPECT_EQ(Utf8(city), "BERGDORF (ALTDORF, NEUDORF)");
  EXPECT_EQ(Utf8(zip), "80331");
  // The own group still names one of the street's cities.
  int32_t* ids = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  ASSERT_TRUE(map.GetCitiesOrZipsForStreet(true, false, kChurchLane, ids, names, total, kept));
  EXPECT_EQ(total, 2);
  ASSERT_EQ(kept, 2);
  EXPECT_EQ(ids[0], kSpringfield);
  EXPECT_EQ(ids[1], kBergdorf);
  std::free(ids);
  std::free(names);
}

TEST_F(TownTest, PositionsOfCitiesAndZips) {
  double lon = 0, lat = 0;
  ASSERT_TRUE(map.GetCityPosition(kSpringfield, lon, lat));  // its point object
  EXPECT_EQ(Dots(lon, lat), (DotPoint{1500, 1100}));
  // Without a point: half of the first link of its middle street (of B 27,
  // BAHNHOFSTRASSE, EUROPASTRASSE in list order, the second).
  ASSERT_TRUE(map.GetCityPosition(kBergdorf, lon, lat));
  EXPECT_EQ(Dots(lon, lat), (DotPoint{3300, 2000}));
  ASSERT_TRUE(map.GetZipPosition(kZip80331, lon, lat));
  EXPECT_EQ(Dots(lon, lat), (DotPoint{3300, 2100}));
  ASSERT_TRUE(map.GetZipPosition(kZip12399, lon, lat));  // ELM ROAD, MAIN STREET: the first
  EXPECT_EQ(Dots(lon, lat), (DotPoint{2550, 1200}));
  EXPECT_FALSE(map.GetCityPosition(0, lon, lat));
  EXPECT_FALSE(map.GetZipPosition(4, lon, lat));
}

TEST_F(TownTest, LocatesCandidates) {
  const AddressCandidate candidates[] = {
      {0, kSpringfield, kMain, 0, 13},           // house by city
      {0, 0, kMain, kZip12399, 13},              // house by zip
      {0, kSpringfield, kMain, 0, 99},           // a house that is not there: no fall-back
      {0, kSpringfield, kOak, 0, 0},             // the street
      {0, 0, 0, 0, 0},                           // nothing to locate
      {0, 0, 0, kZip80331, 0},                   // the zip's point
  };
  double lon = 0, lat = 0;
  ASSERT_TRUE(map.LocateAddress(1, candidates, 6, lon, lat));
  EXPECT_EQ(Dots(lon, lat), (DotPoint{1325, 1000}));
  ASSERT_TRUE(map.LocateAddress(2, candidates, 6, lon, lat));
  EXPECT_EQ(Dots(lon, lat), (DotPoint{1325, 1000}));
  EXPECT_FALSE(map.LocateAddress(3, candidates, 6, lon, lat));
  ASSERT_TRUE(map.LocateAddress(4, candidates, 6, lon, lat));
  EXPECT_EQ(Dots(lon, lat), (DotPoint{1500, 800}));
  EXPECT_FALSE(map.LocateAddress(5, candidates, 6, lon, lat));
  ASSERT_TRUE(map.LocateAddress(6, candidates, 6, lon, lat));
  EXPECT_EQ(Dots(lon, lat), (DotPoint{3300, 2100}));
  EXPECT_FALSE(map.LocateAddress(0, candidates, 6, lon, lat));
  EXPECT_FALSE(map.LocateAddress(7, candidates, 6, lon, lat));
}

// --- Link addresses ---------------------------------------------------------------------

TEST_F(TownTest, AddressRangesOfALink) {
  const auto [page, index] = PageOf(kMainWest);
  CString lc, rc, lz, rz, main, alt1, alt2, ls, le, rs, re;
  map.GetLinkAddressRanges(page, index, lc, rc, lz, rz, main, alt1, alt2, ls, le, rs, re);
  EXPECT_EQ(Utf8(lc), "SPRINGFIELD");
  EXPECT_EQ(Utf8(rc), "SPRINGFIELD");
  EXPECT_EQ(Utf8(lz), "12345");
  EXPECT_EQ(Utf8(rz), "12399");
  EXPECT_EQ(Utf8(main), "MAIN STREET");
  EXPECT_TRUE(alt1.IsEmpty());
  EXPECT_EQ(Utf8(ls) + "-" + Utf8(le) + " " + Utf8(rs) + "-" + Utf8(re), "2-20 1-19");

  const auto [elmPage, elmIndex] = PageOf(kElm);
  map.GetLinkAddressRanges(elmPage, elmIndex, lc, rc, lz, rz, main, alt1, alt2, ls, le, rs, re);
  EXPECT_EQ(Utf8(main) + "|" + Utf8(alt1) + "|" + Utf8(alt2), "ELM ROAD|B 27|EUROPASTRASSE");
  EXPECT_TRUE(ls.IsEmpty());
  EXPECT_EQ(Utf8(rs) + "-" + Utf8(re), "1-99");

  map.GetLinkAddressRanges(page, static_cast<int32_t>(page->objectCount), lc, rc, lz, rz, main, alt1, alt2, ls, le,
                           rs, re);
  EXPECT_TRUE(main.IsEmpty());
  EXPECT_TRUE(lc.IsEmpty());
}

TEST_F(TownTest, AddressOfAPointOnALink) {
  const auto [page, index] = PageOf(kMainWest);
  CString city, zip, main, alt1, alt2, house;
  struct Case {
    int32_t side, percent;
    const char* zip;
    const char* house;
  } cases[] = {
      {-1, 100, "12345", "2"}, {-1, 0, "12345", "20"}, {-1, 50, "12345", "10"},  // 2 + (19 * 50 div 200) * 2
      {1, 100, "12399", "1"},  {1, 0, "12399", "19"},  {1, 150, "12399", "1"},  // percent held to 0..100
      {1, -20, "12399", "19"},
  };
  for (const auto& c : cases) {
    map.GetAddressAtLinkPoint(page, index, c.side, c.percent, city, zip, main, alt1, alt2, house);
    EXPECT_EQ(Utf8(city), "SPRINGFIELD");
    EXPECT_EQ(Utf8(zip), c.zip);
    EXPECT_EQ(Utf8(house), c.house) << c.side << " " << c.percent;
    EXPECT_EQ(Utf8(main), "MAIN STREET");
  }
  map.GetAddressAtLinkPoint(page, index, 0, 50, city, zip, main, alt1, alt2, house);
  EXPECT_TRUE(city.IsEmpty());
  EXPECT_TRUE(house.IsEmpty());
  // Every number: lo + ((2 (hi - lo) + 1) h) div 200; the left side is empty.
  const auto [elmPage, elmIndex] = PageOf(kElm);
  map.GetAddressAtLinkPoint(elmPage, elmIndex, 1, 50, city, zip, main, alt1, alt2, house);
  EXPECT_EQ(Utf8(house), "50");
  EXPECT_EQ(Utf8(zip), "12399");  // the right side has none: the left one
  map.GetAddressAtLinkPoint(elmPage, elmIndex, -1, 50, city, zip, main, alt1, alt2, house);
  EXPECT_TRUE(house.IsEmpty());
}

TEST_F(TownTest, StreetGroupOfALink) {
  uint16_t group = 0;
  const BYTE* record = nullptr;
  CString main, alt;
  ASSERT_TRUE(map.GetLinkStreetGroup(Link(kOakNorth) + 1, group, record, &main, &alt));
  EXPECT_EQ(Utf8(main), "OAK AVENUE");
  EXPECT_EQ(Utf8(alt), "ROUTE 5");
  EXPECT_FALSE(map.GetLinkStreetGroup(Link(kUnnamed) + 1, group, record));  // name id 0
  EXPECT_FALSE(map.GetLinkStreetGroup(0, group, record));
  EXPECT_FALSE(map.GetLinkStreetGroup(map.m_linkCount + 1, group, record));
}

// --- Id lists ---------------------------------------------------------------------------

std::vector<int32_t> Take(int32_t* ids, int32_t kept) {
  std::vector<int32_t> v(ids, ids + kept);
  std::free(ids);
  return v;
}

TEST_F(TownTest, AreasOfAStreet) {
  int32_t* ids = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  // Own group zips 12345 and 12399, then a change to 12345 / 12345.
  ASSERT_TRUE(map.GetCitiesOrZipsForStreet(false, true, kMain, ids, names, total, kept));
  EXPECT_EQ(total, 3);
  EXPECT_STREQ(names[1], "12399");
  std::free(names);
  EXPECT_EQ(Take(ids, kept), (std::vector<int32_t>{kZip12345, kZip12399}));
  ASSERT_TRUE(map.GetCitiesOrZipsForStreet(true, false, kElmRoad, ids, names, total, kept));
  std::free(names);
  EXPECT_EQ(Take(ids, kept), (std::vector<int32_t>{kSpringfield}));
  EXPECT_FALSE(map.GetCitiesOrZipsForStreet(true, true, kMain, ids, names, total, kept));
  EXPECT_EQ(ids, nullptr);
  EXPECT_EQ(names, nullptr);

  EXPECT_TRUE(map.StreetHasCityOrZip(true, false, kKing));
  EXPECT_FALSE(map.StreetHasCityOrZip(false, true, kB27));
  EXPECT_FALSE(map.StreetHasCityOrZip(true, false, 0));
}

TEST_F(TownTest, StreetsOfAreasAndAllLists) {
  int32_t* ids = nullptr;
  int32_t total = 0, kept = 0;
  ASSERT_TRUE(map.GetStreetsForCityOrZip(true, false, kBergdorf, ids, total, kept));
  EXPECT_EQ(total, 3);
  EXPECT_EQ(Take(ids, kept), (std::vector<int32_t>{kB27, kBahnhofStrasse, kEuropa}));  // by name
  // The unnamed street is in the city's list but not delivered.
  ASSERT_TRUE(map.GetStreetsForCityOrZip(true, false, kSpringfield, ids, total, kept));
  EXPECT_EQ(total, kept + 1);
  std::free(ids);
  ASSERT_TRUE(map.GetStreetsForCityOrZip(false, true, 9, ids, total, kept));  // unknown zip
  EXPECT_EQ(total, 0);
  std::free(ids);

  ASSERT_TRUE(map.GetAllStreets(ids, total, kept));
  EXPECT_EQ(total, kEuropa);
  const std::vector<int32_t> all = Take(ids, kept);
  EXPECT_EQ(all.size(), static_cast<size_t>(kEuropa - 1));
  EXPECT_EQ(std::count(all.begin(), all.end(), kNoName), 0);

  const char** names = nullptr;
  ASSERT_TRUE(map.GetAllCitiesOrZips(false, false, ids, names, total, kept));
  EXPECT_EQ(total, 3);
  EXPECT_STREQ(names[2], "80331");
  std::free(names);
  EXPECT_EQ(Take(ids, kept), (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace quen::maptest

namespace quen::maptest {
namespace {

// Names on a city page are cities of the index, placed at their point objects
// even when the page's cell index stores the objects in another order.
TEST_F(MapFilesTest, CityPageNamesAreCitiesAtTheirPoints) {
  MapDescription d;
  d.cellSize = 256;
  fixture::PointPageDescription page;
  page.code = 40;
  page.pageClass = kPageClassCity;
  page.withIndex = true;
  page.points = {{3000, 3000}, {100, 100}, {2000, 500}};
  page.names = {"NORTHTOWN", "", "EASTVILLE"};
  d.pointPages = {page};
  d.address.cities = {{"DESCRIBED", DotPoint{700, 700}}};
  CEKrMap map;
  Open(map, d);
  ASSERT_EQ(map.m_cityCount, 3u);
  const std::pair<DWORD, DotPoint> cases[] = {{1, {700, 700}}, {2, {3000, 3000}}, {3, {2000, 500}}};
  for (const auto& [city, at] : cases) {
    double lon = 0, lat = 0;
    ASSERT_TRUE(map.GetCityPosition(city, lon, lat)) << city;
    DWORD x = 0, y = 0;
    map.DegToDot(lon, lat, x, y);
    EXPECT_EQ((DotPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)}), at) << city;
  }
  CString name;
  map.GetCityName(3, name);
  EXPECT_EQ(name.ToUtf8(), "EASTVILLE");
}

}  // namespace
}  // namespace quen::maptest
