// The search of addresses by free texts in the town.
#include "map/address_search.h"

#include <cstdlib>

#include "address_town.h"
#include "foundation/name_score.h"

namespace quen::maptest {
namespace {

std::vector<AddressCandidate> Take(AddressCandidate* array, int count) {
  std::vector<AddressCandidate> v(array, array + count);
  std::free(array);
  return v;
}

int Sq(int v) { return v * v; }

// --- Text score ---------------------------------------------------------------------

TEST(ScoreQueryTest, ScoresWithContainmentBonusAndThreshold) {
  struct Case {
    const char16_t* query;
    const char16_t* name;
    double divisor;
    int v;
  } cases[] = {
      {u"80331", u"80331", kZipDivisor, 1250},          // int(1000 / 0.8)
      {u" springfield ", u"SPRINGFIELD", kCityDivisor, 1666},
      {u"SPRINGF", u"SPRINGFIELD", kCityDivisor, 1396},  // 636 + int(364 / 1.8) = 838
      {u"SPRINGFELD", u"SPRINGFIELD", kCityDivisor, 1515},
      {u"MAIN STRET", u"MAIN STREET", kStreetDivisor, 1818},
      {u"MAIN", u"CHURCH LANE", kStreetDivisor, 0},      // below the threshold
      {u"12399", u"12345", kZipDivisor, 0},
      {u"", u"MAIN", kStreetDivisor, 0},
  };
  for (const auto& c : cases) {
    const ScoreQuery q(c.query);
    const std::u16string name(c.name);
    EXPECT_EQ(q.Score(name.c_str(), static_cast<int>(name.size()), c.divisor), c.v) << CString(c.query).ToUtf8();
  }
}

TEST(ScoreQueryTest, BoundsNeverRefuseAQualifyingName) {
  // Against the plain computation over names of every length around the query's.
  const std::u16string query = u"BAHN\u0152HOFSTR";
  const ScoreQuery q(query.c_str());
  const std::u16string alphabet = u"ABFHNORST \u0152";
  uint32_t seed = 7;
  for (int i = 0; i < 3000; ++i) {
    std::u16string name;
    const int n = 1 + static_cast<int>(seed % 24);
    for (int k = 0; k < n; ++k) {
      seed = seed * 1103515245 + 12345;
      name += alphabet[(seed >> 16) % alphabet.size()];
    }
    if (i % 7 == 0) name.insert(seed % (name.size() + 1), query);
    int s = FuzzyMatchScore(name.c_str(), query.c_str());
    if (name.find(query) != std::u16string::npos)
      s += static_cast<int>((1000 - s) * (1.0 / (1.0 + 0.2 * static_cast<double>(name.size() - query.size()))));
    const int v = static_cast<int>(s / kStreetDivisor);
    EXPECT_EQ(q.Score(name.c_str(), static_cast<int>(name.size()), kStreetDivisor), v >= 1000 ? v : 0)
        << CString(name).ToUtf8();
  }
}

TEST(CandidateOrderTest, SortsAndCompares) {
  AddressCandidate a[] = {{5, 1, 1, 1, 0}, {9, 1, 1, 1, 0}, {7, 2, 1, 1, 0}, {1, 0, 0, 0, 0}, {9, 0, 0, 0, 0}};
  SortCandidatesByScore(a, 0, 4);
  std::vector<int> scores;
  for (const auto& c : a) scores.push_back(c.score);
  EXPECT_EQ(scores, (std::vector<int>{9, 9, 7, 5, 1}));
  const AddressCandidate x{5, 1, 2, 3, 4}, y{9, 1, 2, 3, 4}, z{9, 1, 2, 3, 5};
  EXPECT_GT(CompareAddressCandidates(x, y), 0);  // equal addresses: the better score first
  EXPECT_LT(CompareAddressCandidates(y, z), 0);
  EXPECT_EQ(SameAddressCandidate(x, y), 0);
  EXPECT_LT(SameAddressCandidate(y, z), 0);
  const AddressCandidate low{0, INT32_MIN, 0, 0, 0}, high{0, INT32_MAX, 0, 0, 0};
  EXPECT_LT(CompareAddressCandidates(low, high), 0);  // no overflow of the difference
}

// --- Searches of the town --------------------------------------------------------------

struct SearchCase {
  const char* what;
  const char16_t *city, *zip, *street, *house;
  bool houseMayLead;
  AddressCandidate first;  // score 0: not checked
  int count;               // -1: not checked
};

TEST_F(TownTest, SearchesAddressesByText) {
  const int city = Sq(1666), zip = Sq(1250);
  const SearchCase cases[] = {
      {"exact street in a city", u"SPRINGFIELD", u"", u"MAIN STREET", u"", false,
       {city + Sq(2000), kSpringfield, kMain, 0, 0}, 1},
      // The street's score: (1000 - 20 for the misspelt type word) / 0.5.
      {"misspelt city and street", u"SPRINGFELD", u"", u"MAIN STRET", u"", false,
       {Sq(1515) + Sq(1960), kSpringfield, kMain, 0, 0}, 1},
      {"prefixes", u"SPRINGF", u"", u"CHURCH", u"", false, {0, kSpringfield, kChurchLane, 0, 0}, -1},
      {"street by zip", u"", u"80331", u"BAHNHOF", u"", false, {0, 0, kBahnhofStrasse, kZip80331, 0}, 1},
      {"house with its zip", u"SPRINGFIELD", u"12399", u"MAIN STREET", u"13", false,
       {city + Sq(2000) + zip + Sq(1250), kSpringfield, kMain, kZip12399, 13}, 1},
      {"house on neither side", u"SPRINGFIELD", u"", u"MAIN STREET", u"41", false,
       {city + Sq(2000), kSpringfield, kMain, 0, 0}, 1},
      {"house leading the street", u"SPRINGFIELD", u"", u"12 MAIN STREET", u"", true,
       {city + Sq(2000) + Sq(1250), kSpringfield, kMain, kZip12345, 12}, 2},
      {"house after the street", u"BERGDORF", u"", u"BAHNHOFSTRASSE 7", u"", true,
       {0, kBergdorf, kBahnhofStrasse, kZip80331, 7}, 2},
      {"house after, a flat", u"SPRINGFIELD", u"", u"MAIN ST 12, APT 4", u"", true,
       {0, kSpringfield, kMain, kZip12345, 12}, 2},
      {"a house's suffix in the line", u"SPRINGFIELD", u"", u"MAIN STREET 12 BIS", u"", true,
       {0, kSpringfield, kMain, kZip12345, 12}, 2},
      {"written together", u"SPRINGFIELD", u"", u"MAINSTREET 12", u"", true, {0, kSpringfield, kMain, kZip12345, 12}, 2},
      {"a number of the name", u"SPRINGFIELD", u"", u"ROUTE 5", u"", true, {0, kSpringfield, kRoute5, 0, 0}, 1},
      {"a name ending in its number", u"BERGDORF", u"", u"B 27", u"", true, {0, kBergdorf, kB27, 0, 0}, 1},
      {"another number is no house of it", u"BERGDORF", u"", u"B 28", u"", true, {}, 0},
      {"typed part-way", u"BERGDORF", u"", u"BAHNHOFSTRA", u"", true, {0, kBergdorf, kBahnhofStrasse, 0, 0}, 1},
      {"a zip the map holds", u"", u"80331", u"BAHNHOFSTRASSE", u"", false, {0, 0, kBahnhofStrasse, kZip80331, 0}, 1},
      {"a zip one digit off", u"", u"80332", u"BAHNHOFSTRASSE", u"", false, {}, 0},
      {"ZIP+4", u"", u"12345-6789", u"MAIN STREET", u"", false, {0, 0, kMain, kZip12345, 0}, -1},
      {"a country prefix", u"", u"D-80331", u"BAHNHOFSTRASSE", u"", false, {0, 0, kBahnhofStrasse, kZip80331, 0}, 1},
      {"a zip the map lacks, with the city", u"SPRINGFIELD", u"12346", u"MAIN STREET", u"", false,
       {city + Sq(2000), kSpringfield, kMain, 0, 0}, 1},
      {"a zip the map lacks, alone", u"", u"12346-6789", u"MAIN STREET", u"", false, {}, 0},
      {"a word before the house is whole", u"SPRINGFIELD", u"", u"CHUR 7", u"", true, {}, 0},
      {"the last word typed part-way", u"SPRINGFIELD", u"", u"7 CHUR", u"", true,
       {0, kSpringfield, kChurchLane, 0, 0}, 1},
      {"a number alone is not split", u"SPRINGFIELD", u"", u"12", u"", true, {}, 0},
      {"alias alone", u"ALTDORF", u"", u"", u"", false, {}, 0},
      {"city with aliases", u"BERGDORF", u"", u"", u"", false, {city, kBergdorf, 0, 0, 0}, 1},
      {"cities and zips", u"SPRINGFIELD", u"80331", u"", u"", false, {city, kSpringfield, 0, 0, 0}, 2},
      {"no area", u"", u"", u"MAIN STREET", u"", false, {}, 0},
      {"unknown street", u"SPRINGFIELD", u"", u"XYZ", u"", false, {}, 0},
  };
  for (const auto& c : cases) {
    AddressCandidate* found = reinterpret_cast<AddressCandidate*>(1);
    int count = -1;
    map.SearchAddress(c.city, c.zip, c.street, c.house, found, count, false, c.houseMayLead, 16);
    const std::vector<AddressCandidate> v = Take(found, count);
    if (c.count >= 0) {
      EXPECT_EQ(count, c.count) << c.what;
    }
    if (c.count == 0) {
      EXPECT_EQ(found, nullptr) << c.what;
      continue;
    }
    ASSERT_FALSE(v.empty()) << c.what;
    if (c.first.score) {
      EXPECT_EQ(v[0].score, c.first.score) << c.what;
    }
    EXPECT_EQ(v[0].city, c.first.city) << c.what;
    EXPECT_EQ(v[0].zip, c.first.zip) << c.what;
    EXPECT_EQ(v[0].street, c.first.street) << c.what;
    EXPECT_EQ(v[0].house, c.first.house) << c.what;
    for (size_t i = 1; i < v.size(); ++i) EXPECT_GE(v[i - 1].score, v[i].score) << c.what;
  }
}

// A line with a house number gives both readings: the street with the house,
// best, and the street alone.
TEST_F(TownTest, AHouseInTheLineGivesBothReadings) {
  for (const char16_t* line : {u"12, MAIN STREET", u"MAIN STREET 12"}) {
    AddressCandidate* found = nullptr;
    int count = 0;
    map.SearchAddress(u"SPRINGFIELD", u"", line, u"", found, count, false, true, 16);
    const auto v = Take(found, count);
    ASSERT_EQ(v.size(), 2u) << CString(line).ToUtf8();
    EXPECT_EQ(v[0].street, kMain);
    EXPECT_EQ(v[0].house, 12);
    EXPECT_EQ(v[1].street, kMain);
    EXPECT_EQ(v[1].house, 0);
  }
}

// A street one whole word from the name asked (OLD MAIN STREET, BAHNHOFPLATZ
// for BAHNHOFSTRASSE) is another street: the house it holds does not make it
// the answer, which is the street asked, without the house; with the city
// given, whatever zip is given. A street named exactly as asked (BAHNOFSTRASSE,
// a twin a slip away) is that street; only a slip that no street is named
// exactly may be settled by the house. A number that completes a numbered
// name (PIER 6, D 2204 A, ROUTE 9 of another town) is the name's, one after a
// year (RUE DU 8 MAI 1945) is a house. The house written after the name,
// before it and apart give one answer.
TEST_F(TownTest, TheStreetAskedWinsOverAStreetAlikeWithTheHouse) {
  map.MapClose();
  const fixture::StreetAreas springfield{kSpringfield, kSpringfield, kZip12345, kZip12345};
  const fixture::StreetAreas bergdorf{kBergdorf, kBergdorf, kZip80331, kZip80331};
  d.address.cities.push_back({"SPRINGFIELD HEIGHTS", std::nullopt});
  const auto heights = static_cast<uint32_t>(d.address.cities.size());
  auto street = [](const char* name, const fixture::StreetAreas& areas, std::vector<fixture::StreetLink> links = {}) {
    fixture::StreetDescription s;
    s.name = name;
    s.areas = areas;
    s.links = std::move(links);
    return s;
  };
  auto& streets = d.address.streets;
  auto add = [&streets](fixture::StreetDescription s) {
    streets.push_back(std::move(s));
    return static_cast<int32_t>(streets.size());
  };
  const int32_t oldMain = add(street("OLD MAIN STREET", springfield, {fixture::StreetLinkOn(kUnnamed, fixture::HouseRange{41, 59, 1, 0})}));
  const int32_t bahnhofplatz = add(street("BAHNHOFPLATZ", bergdorf, {fixture::StreetLinkOn(kExitRamp, fixture::HouseRange{9, 9, 4, 1})}));
  const int32_t bahnof = add(street("BAHNOFSTRASSE", bergdorf));
  const int32_t keystoneCourt = add(street("KEYSTONE COURT", springfield));
  add(street("KEYSTONE DRIVE", {kSpringfield, kSpringfield, kZip12399, kZip12399},
             {fixture::StreetLinkOn(kElm, fixture::HouseRange{7, 7, 4, 1})}));
  const int32_t pier6 = add(street("PIER 6", springfield, {fixture::StreetLinkOn(kChurch, fixture::HouseRange{1, 9, 1, 0})}));
  const int32_t rueDu8Mai = add(street("RUE DU 8 MAI 1945", bergdorf, {fixture::StreetLinkOn(kLoop, fixture::HouseRange{1, 19, 1, 0})}));
  add(street("D 2204 A", bergdorf));
  add(street("ROUTE 9", {heights, heights, 0, 0}));
  w = Open(map, d, u"\\Maps\\Alike");
  const struct {
    const char16_t *city, *zip, *name, *house;
    int32_t street, foundHouse;  // street 0: nothing found
  } cases[] = {
      {u"SPRINGFIELD", u"", u"MAIN STREET", u"45", kMain, 0},
      {u"BERGDORF", u"", u"BAHNHOFSTRASSE", u"9", kBahnhofStrasse, 0},
      {u"SPRINGFIELD", u"", u"OLD MAIN STREET", u"45", oldMain, 45},
      {u"BERGDORF", u"", u"BAHNHOFPLATZ", u"9", bahnhofplatz, 9},
      {u"SPRINGFIELD", u"", u"MAIN STREET", u"12", kMain, 12},
      {u"BERGDORF", u"", u"BAHNOFSTRASSE", u"7", bahnof, 0},
      {u"BERGDORF", u"", u"BAHNHFSTRASSE", u"7", kBahnhofStrasse, 7},
      {u"SPRINGFIELD", u"", u"KEYSTONE COURT", u"7", keystoneCourt, 0},
      {u"SPRINGFIELD", u"12399", u"KEYSTONE COURT", u"7", keystoneCourt, 0},  // the zip of KEYSTONE DRIVE 7
      {u"SPRINGFIELD", u"", u"PIER", u"7", 0, 0},
      {u"SPRINGFIELD", u"", u"PIER 6", u"7", pier6, 7},
      {u"BERGDORF", u"", u"RUE DU 8 MAI", u"3", rueDu8Mai, 3},
      {u"BERGDORF", u"", u"D", u"54", 0, 0},
      {u"SPRINGFIELD", u"", u"ROUTE", u"9", 0, 0},
  };
  auto first = [&](const char16_t* city, const char16_t* zip, const std::u16string& line, const char16_t* house) {
    AddressCandidate* found = nullptr;
    int count = 0;
    map.SearchAddress(city, zip, line.c_str(), house, found, count, false, true, 16);
    const auto v = Take(found, count);
    return v.empty() ? AddressCandidate{} : v[0];
  };
  for (const auto& c : cases) {
    const std::u16string name(c.name), house(c.house);
    for (const auto& [line, apart] : {std::pair{name + u" " + house, u""}, std::pair{house + u" " + name, u""},
                                      std::pair{name, c.house}}) {
      const AddressCandidate a = first(c.city, c.zip, line, apart);
      EXPECT_EQ(a.street, c.street) << CString(line).ToUtf8() << " / " << CString(apart).ToUtf8();
      EXPECT_EQ(a.house, c.foundHouse) << CString(line).ToUtf8() << " / " << CString(apart).ToUtf8();
    }
  }
  // A house field that is no house (a negative number) numbers no name: PIER
  // is still found as without it.
  EXPECT_EQ(first(u"SPRINGFIELD", u"", u"PIER", u"-3").street, first(u"SPRINGFIELD", u"", u"PIER", u"").street);
  EXPECT_EQ(first(u"SPRINGFIELD", u"", u"PIER", u"").street, pier6);
}

TEST_F(TownTest, NamePartsJoinTheSearchedName) {
  AddressCandidate* found = nullptr;
  int count = 0;
  map.SearchAddress(u"SPRINGFIELD", u"", u"N KING ST EXT", u"", found, count, true, false, 16);
  auto v = Take(found, count);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[0].street, kKing);
  EXPECT_EQ(v[0].score, Sq(1666) + Sq(2000));
  map.SearchAddress(u"SPRINGFIELD", u"", u"N KING ST EXT", u"", found, count, false, false, 16);
  v = Take(found, count);
  EXPECT_TRUE(v.empty() || v[0].street != kKing || v[0].score < Sq(1666) + Sq(2000));
}

TEST_F(TownTest, AreaSearchesKeepTheirLimit) {
  AddressCandidate* found = nullptr;
  int count = 0;
  map.SearchZips(u"80331", found, count, 16);
  auto v = Take(found, count);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].zip, kZip80331);
  EXPECT_EQ(v[0].score, Sq(1250));
  map.SearchCities(u"BERGDORF (ALTDORF, NEUDORF)", found, count, false, 0.5, 16);
  v = Take(found, count);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].score, Sq(1666));
  map.SearchStreets(u"STRASSE", found, count, false, 1);
  v = Take(found, count);
  ASSERT_EQ(v.size(), 1u);  // BAHNHOFSTRASSE and EUROPASTRASSE qualify; the limit keeps one
  map.SearchStreets(u"   ", found, count, false, 16);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace quen::maptest
