// The search of addresses by free texts in the town.
#include "map/address_search.h"

#include <cstdlib>

#include "address_town.h"
#include "foundation/name_score.h"
#include "map/address_ranking.h"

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
  // The points of a street of the areas asked named and written exactly as
  // asked, and of each other part of the address it agrees with
  // (map/address_ranking.h).
  const int exact = kRanking.askedArea + kRanking.exactly + 1000 + kRanking.written, inCity = kRanking.city,
            inZip = kRanking.zip, held = kRanking.house;
  // An area's own score when no street is asked.
  const int city = Sq(1666);
  const SearchCase cases[] = {
      {"exact street in a city", u"SPRINGFIELD", u"", u"MAIN STREET", u"", false,
       {exact + inCity, kSpringfield, kMain, 0, 0}, 1},
      // Named as asked, 20 off for the misspelt type word, in the city the text names best.
      {"misspelt city and street", u"SPRINGFELD", u"", u"MAIN STRET", u"", false,
       {kRanking.askedArea + kRanking.asNamed + 980 + inCity, kSpringfield, kMain, 0, 0}, 1},
      {"prefixes", u"SPRINGF", u"", u"CHURCH", u"", false, {0, kSpringfield, kChurchLane, 0, 0}, -1},
      {"street by zip", u"", u"80331", u"BAHNHOF", u"", false, {0, 0, kBahnhofStrasse, kZip80331, 0}, 1},
      {"house with its zip", u"SPRINGFIELD", u"12399", u"MAIN STREET", u"13", false,
       {exact + inCity + inZip + held, kSpringfield, kMain, kZip12399, 13}, 1},
      {"house on neither side", u"SPRINGFIELD", u"", u"MAIN STREET", u"41", false,
       {exact + inCity, kSpringfield, kMain, 0, 0}, 1},
      {"house leading the street", u"SPRINGFIELD", u"", u"12 MAIN STREET", u"", true,
       {exact + inCity + held, kSpringfield, kMain, kZip12345, 12}, 2},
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
       {exact + inCity, kSpringfield, kMain, 0, 0}, 1},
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
// the answer, which is the street asked (or one a slip from it), without the
// house, whatever zip is given. A street named exactly as asked (BAHNOFSTRASSE,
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
  const int32_t lindeweg = add(street("LINDEWEG", bergdorf));
  add(street("ALTER LINDENWEG", bergdorf, {fixture::StreetLinkOn(kLoop, fixture::HouseRange{5, 5, 4, 1})}));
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
      {u"BERGDORF", u"", u"LINDENWEG", u"5", lindeweg, 0},  // a slip away, not a word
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

// The line's own forms of a name: a short form of its type word is the name
// (STEINORTSTR. is STEINORTSTRASSE, above its slip twin holding the house); a
// number of the name is never a slip nor a house (RUE DU 8 MAI 1946); a
// letter after a number, glued or apart, is the name's where the map has
// that name, else the house's suffix; a number with a letter ending the line
// is the house with its suffix, an ordinal before a word of the name.
TEST_F(TownTest, TheLineIsReadAsTheMapNamesItsStreets) {
  map.MapClose();
  const fixture::StreetAreas springfield{kSpringfield, kSpringfield, kZip12345, kZip12345};
  const fixture::StreetAreas bergdorf{kBergdorf, kBergdorf, kZip80331, kZip80331};
  auto& streets = d.address.streets;
  auto add = [&streets](const char* name, const fixture::StreetAreas& areas, TownRoad road, uint32_t first = 0,
                        uint32_t last = 0) {
    fixture::StreetDescription s;
    s.name = name;
    s.areas = areas;
    s.links = {first ? fixture::StreetLinkOn(road, fixture::HouseRange{first, last, 1, 0}) : fixture::StreetLinkOn(road)};
    streets.push_back(std::move(s));
    return static_cast<int32_t>(streets.size());
  };
  const int32_t steinort = add("STEINORTSTRASSE", bergdorf, kBahnhof, 1, 9);
  const int32_t steinest = add("STEINESTSTRASSE", bergdorf, kExitRamp, 20, 30);
  const int32_t rueDu8Mai = add("RUE DU 8 MAI 1945", bergdorf, kLoop, 1, 19);
  const int32_t route9 = add("ROUTE 9", springfield, kOakSouth, 1, 60);
  const int32_t route9w = add("ROUTE 9W", springfield, kUnnamed, 40, 50);
  const int32_t block12 = add("BLOCK 12", springfield, kMainWest);
  const int32_t block12a = add("BLOCK 12 A", springfield, kMainEast);
  const int32_t nineW = add("9 W", springfield, kChurch, 70, 80);
  const int32_t bStreet = add("B STREET", springfield, kElm, 10, 14);
  const int32_t pier6a = add("PIER 6A", bergdorf, kExitRamp, 1, 9);
  const int32_t grimaldi = add("RUE GRIMALDI", bergdorf, kLoop, 1, 9);
  const int32_t gewerbepark = add("GEWERBEPARKSTRASSE", bergdorf, kBahnhof, 1, 9);
  const int32_t deuxiemeRue = add("2E RUE", bergdorf, kLoop, 1, 9);
  const int32_t us22 = add("US 22", springfield, kOakNorth, 1, 60);
  const int32_t us22e = add("US 22 E", springfield, kMainEast, 1, 60);
  const int32_t juillet = add("RUE DU 14 JUILLET", bergdorf, kExitRamp, 1, 9);
  const int32_t juillet1789 = add("RUE DU 14 JUILLET 1789", bergdorf, kBahnhof, 1, 9);
  const int32_t ruggellerStrasse = add("RUGGELLER STRASSE", bergdorf, kChurch, 1, 9);
  const int32_t ruggellerstrasse = add("RUGGELLERSTRASSE", bergdorf, kElm, 1, 9);
  w = Open(map, d, u"\\Maps\\Lines");
  const struct {
    const char16_t *city, *line;
    int32_t street, house;  // street 0: nothing found
  } cases[] = {
      {u"BERGDORF", u"STEINORTSTR. 28", steinort, 0},
      {u"BERGDORF", u"STEINORTSTR 28", steinort, 0},
      {u"BERGDORF", u"28 STEINORTSTR.", steinort, 0},
      {u"BERGDORF", u"STEINESTSTR. 3", steinest, 0},
      {u"BERGDORF", u"STEINORTSTRASSE 28", steinort, 0},
      {u"BERGDORF", u"STEINOTSTRASSE 28", steinest, 28},  // a slip: the house settles it
      {u"BERGDORF", u"RUE DU 8 MAI 1946", 0, 0},
      {u"BERGDORF", u"RUE DU 8 MAI 1918", 0, 0},
      {u"BERGDORF", u"RUE DU 8 MAI 1945", rueDu8Mai, 0},
      {u"BERGDORF", u"RUE DU 8 MAI 3", rueDu8Mai, 3},
      {u"SPRINGFIELD", u"ROUTE 9 W", route9w, 0},
      {u"SPRINGFIELD", u"ROUTE 9 W 44", route9w, 44},
      {u"SPRINGFIELD", u"ROUTE 9W 44", route9w, 44},
      {u"SPRINGFIELD", u"ROUTE 9 44", route9, 44},
      {u"SPRINGFIELD", u"BLOCK 12A", block12a, 0},
      {u"SPRINGFIELD", u"BLOCK 12 A", block12a, 0},
      {u"SPRINGFIELD", u"BLOCK 12", block12, 0},
      {u"SPRINGFIELD", u"9 W 72", nineW, 72},
      {u"SPRINGFIELD", u"72 9 W", nineW, 72},
      {u"SPRINGFIELD", u"12 B STREET", bStreet, 12},
      {u"BERGDORF", u"PIER 6 A 2", pier6a, 2},
      {u"BERGDORF", u"PIER 6A 2", pier6a, 2},
      {u"BERGDORF", u"PIER 7A", 0, 0},
      {u"BERGDORF", u"PIER 6B", 0, 0},
      {u"BERGDORF", u"7 B RUE GRIMALDI", grimaldi, 7},
      {u"BERGDORF", u"7 BIS RUE GRIMALDI", grimaldi, 7},
      {u"BERGDORF", u"RUE GRIMALDI 7 B", grimaldi, 7},
      // A number with one letter ending the line is the house with its
      // suffix; before a word of the name, an ordinal.
      {u"BERGDORF", u"GEWERBEPARKSTRASSE 4E", gewerbepark, 4},
      {u"BERGDORF", u"GEWERBEPARKSTRASSE 4 E", gewerbepark, 4},
      {u"BERGDORF", u"2E RUE", deuxiemeRue, 0},
      {u"BERGDORF", u"DEUXIEME RUE 5", deuxiemeRue, 5},
      // No letter of the name is dropped: US 22 E is no US 22, and a year of
      // the name no house of a name without it.
      {u"SPRINGFIELD", u"US 22 E 35", us22e, 35},
      {u"SPRINGFIELD", u"US 22E 35", us22e, 35},
      {u"SPRINGFIELD", u"US 22 35", us22, 35},
      {u"BERGDORF", u"RUE DU 14 JUILLET 1789", juillet1789, 0},
      {u"BERGDORF", u"RUE DU 14 JUILLET 1789 3", juillet1789, 3},
      {u"BERGDORF", u"RUE DU 14 JUILLET 3", juillet, 3},
      // Of two streets named alike, the one written as asked.
      {u"BERGDORF", u"RUGGELLER STRASSE 3", ruggellerStrasse, 3},
      {u"BERGDORF", u"RUGGELLERSTRASSE 3", ruggellerstrasse, 3},
  };
  for (const auto& c : cases) {
    AddressCandidate* found = nullptr;
    int count = 0;
    map.SearchAddress(c.city, u"", c.line, u"", found, count, false, true, 16);
    const auto v = Take(found, count);
    const AddressCandidate a = v.empty() ? AddressCandidate{} : v[0];
    EXPECT_EQ(a.street, c.street) << CString(c.line).ToUtf8();
    EXPECT_EQ(a.house, c.house) << CString(c.line).ToUtf8();
  }
}

// Two towns four kilometres apart, each with its own zip and a street of the
// same name, and a street that runs through both (its houses numbered anew
// in each town); a town with two names (as an address book writes it and as
// the map's boundary does) with one zip, a street running through both names;
// and a town whose name is alike to one of them. Every part of the address
// weighs: the city given, the zip given and the house, and of two streets
// that agree in the rest the city decides.
class TwoTownsTest : public MapFilesTest {
 protected:
  enum Road {
    kD2204A,
    kColbertV,
    kD54,
    kColbertB,
    kGrandeV,
    kGrandeB,
    kAusShort,
    kAusLong,
    kHafen,
    kVignes,
    kVigne,
    kRoadCount
  };
  enum Street {
    kVilleneuveD2204A = 1,
    kVilleneuveColbert,
    kBourgD54,
    kBourgColbert,
    kGrandeRue,
    kAustrasse,
    kHafenstrasse,
    kHafengasse,
    kBourgVignes,
    kBourgesVigne
  };
  enum City { kVilleneuve = 1, kBourg, kKrems, kKremsDonau, kBourges };
  enum Zip { kZipVilleneuve = 1, kZipBourg, kZipKrems, kZipStein };

  void SetUp() override {
    MapFilesTest::SetUp();
    MapDescription d;
    d.roads.resize(kRoadCount);
    d.roads[kD2204A].dots = {{1000, 1000}, {1800, 1000}};
    d.roads[kColbertV].dots = {{1000, 1200}, {1600, 1200}};
    d.roads[kD54].dots = {{5700, 1000}, {6500, 1000}};
    d.roads[kColbertB].dots = {{5700, 1200}, {6300, 1200}};
    d.roads[kGrandeV].dots = {{1000, 1400}, {1800, 1400}};
    d.roads[kGrandeB].dots = {{5700, 1400}, {6500, 1400}};
    d.roads[kAusShort].dots = {{3000, 3000}, {3600, 3000}};
    d.roads[kAusLong].dots = {{3600, 3000}, {4200, 3000}};
    d.roads[kHafen].dots = {{3000, 3400}, {3600, 3400}};
    d.roads[kVignes].dots = {{5700, 1600}, {6300, 1600}};
    d.roads[kVigne].dots = {{7000, 1600}, {7600, 1600}};
    auto& a = d.address;
    a.cities = {{"VILLENEUVE", std::nullopt}, {"BOURG", std::nullopt}, {"KREMS", std::nullopt},
                {"KREMS AN DER DONAU", std::nullopt}, {"BOURGES", std::nullopt}};
    a.zips = {{"12345", std::nullopt}, {"12399", std::nullopt}, {"3500", std::nullopt}, {"3504", std::nullopt}};
    const fixture::StreetAreas villeneuve{kVilleneuve, kVilleneuve, kZipVilleneuve, kZipVilleneuve};
    const fixture::StreetAreas bourg{kBourg, kBourg, kZipBourg, kZipBourg};
    const fixture::StreetAreas krems{kKrems, kKrems, kZipKrems, kZipKrems};
    const fixture::StreetAreas kremsDonau{kKremsDonau, kKremsDonau, kZipKrems, kZipKrems};
    const fixture::StreetAreas stein{kKrems, kKrems, kZipStein, kZipStein};
    const fixture::StreetAreas bourges{kBourges, kBourges, 0, 0};
    auto link = [](Road road, uint32_t first, uint32_t last, const fixture::StreetAreas& areas) {
      fixture::StreetLink l = fixture::StreetLinkOn(road, fixture::HouseRange{first, last, 1, 0});
      l.areas = areas;
      return l;
    };
    auto street = [](const char* name, const fixture::StreetAreas& areas, std::vector<fixture::StreetLink> links) {
      fixture::StreetDescription s;
      s.name = name;
      s.areas = areas;
      s.links = std::move(links);
      return s;
    };
    a.streets = {street("D 2204 A", villeneuve, {link(kD2204A, 1, 9, villeneuve)}),
                 street("RUE COLBERT", villeneuve, {link(kColbertV, 1, 20, villeneuve)}),
                 street("D 54", bourg, {link(kD54, 1, 60, bourg)}),
                 street("RUE COLBERT", bourg, {link(kColbertB, 1, 99, bourg)}),
                 street("GRANDE RUE", villeneuve, {link(kGrandeV, 1, 30, villeneuve), link(kGrandeB, 1, 60, bourg)}),
                 street("AUSTRASSE", krems, {link(kAusShort, 1, 20, krems), link(kAusLong, 21, 40, kremsDonau)}),
                 street("HAFENSTRASSE", krems, {link(kHafen, 1, 9, krems)}),
                 street("HAFENGASSE", stein, {link(kHafen, 1, 9, stein)}),
                 street("CHEMIN DES VIGNES", bourg, {link(kVignes, 1, 9, bourg)}),
                 street("VIGNE", bourges, {link(kVigne, 1, 9, bourges)})};
    w = Open(map, d, u"\\Maps\\Towns");
  }

  fixture::WrittenMap w;
  CEKrMap map;
};

TEST_F(TwoTownsTest, EveryPartOfTheAddressWeighs) {
  const struct {
    const char16_t *city, *zip, *name, *house;
    AddressCandidate first;  // street 0: nothing found
  } cases[] = {
      // Bourg's zip given with Villeneuve (a postal city): the zip's road of
      // the exact name, the zip's street that holds the house.
      {u"VILLENEUVE", u"12399", u"D 54", u"", {0, 0, kBourgD54, kZipBourg, 0}},
      {u"VILLENEUVE", u"12399", u"RUE COLBERT", u"50", {0, kBourg, kBourgColbert, kZipBourg, 50}},
      {u"VILLENEUV", u"12399", u"RUE COLBERT", u"50", {0, kBourg, kBourgColbert, kZipBourg, 50}},
      {u"VILLENEUVE", u"12399", u"GRANDE RUE", u"50", {0, kBourg, kGrandeRue, kZipBourg, 50}},
      // Where both hold the house, or neither, the city decides.
      {u"VILLENEUVE", u"12399", u"RUE COLBERT", u"12", {0, kVilleneuve, kVilleneuveColbert, kZipVilleneuve, 12}},
      {u"VILLENEUVE", u"12399", u"RUE COLBERT", u"", {0, kVilleneuve, kVilleneuveColbert, 0, 0}},
      {u"VILLENEUVE", u"12399", u"GRANDE RUE", u"12", {0, kVilleneuve, kGrandeRue, kZipVilleneuve, 12}},
      {u"VILLENEUVE", u"12399", u"D 2204 A", u"", {0, kVilleneuve, kVilleneuveD2204A, 0, 0}},
      // Without the zip, the city's part of the street.
      {u"VILLENEUVE", u"", u"GRANDE RUE", u"50", {0, kVilleneuve, kGrandeRue, 0, 0}},
      // A name that neither the city nor the zip has.
      {u"VILLENEUVE", u"12345", u"D 54", u"", {}},
      // The zip alone, or beside a city the map lacks.
      {u"", u"12399", u"D 54", u"", {0, 0, kBourgD54, kZipBourg, 0}},
      {u"", u"12399", u"RUE COLBERT", u"50", {0, kBourg, kBourgColbert, kZipBourg, 50}},
      {u"LYON", u"12399", u"RUE COLBERT", u"50", {0, kBourg, kBourgColbert, kZipBourg, 50}},
      // The town's two names: the house on the part the other name holds.
      {u"KREMS", u"3500", u"AUSTRASSE", u"33", {0, kKremsDonau, kAustrasse, kZipKrems, 33}},
      {u"KREMS AN DER DONAU", u"3500", u"AUSTRASSE", u"18", {0, kKrems, kAustrasse, kZipKrems, 18}},
      {u"KREMS", u"3500", u"AUSTRASSE", u"18", {0, kKrems, kAustrasse, kZipKrems, 18}},
      {u"KREMS", u"", u"AUSTRASSE", u"33", {0, kKrems, kAustrasse, 0, 0}},
      // Of two streets of the city that the name fits alike, the zip's.
      {u"KREMS", u"3504", u"HAFEN", u"", {0, kKrems, kHafengasse, 0, 0}},
      {u"KREMS", u"3500", u"HAFEN", u"", {0, kKrems, kHafenstrasse, 0, 0}},
      // A town whose name is alike (Bourges for BOURG): a street a slip away
      // there is no answer beside one of the city alike to the name, one
      // named exactly there is.
      {u"BOURG", u"", u"VIGNES", u"", {0, kBourg, kBourgVignes, 0, 0}},
      {u"BOURG", u"", u"VIGNE", u"", {0, kBourges, kBourgesVigne, 0, 0}},
  };
  for (const auto& c : cases) {
    // The house after the name, before it and apart: one answer.
    const std::u16string name(c.name), house(c.house);
    std::vector<std::pair<std::u16string, std::u16string>> forms{{name, u""}};
    if (!house.empty()) forms = {{name + u" " + house, u""}, {house + u" " + name, u""}, {name, house}};
    for (const auto& [street, apart] : forms) {
      AddressCandidate* found = nullptr;
      int count = 0;
      map.SearchAddress(c.city, c.zip, street.c_str(), apart.c_str(), found, count, false, true, 16);
      const auto v = Take(found, count);
      const std::string what = CString(c.city).ToUtf8() + " / " + CString(c.zip).ToUtf8() + " / " +
                               CString(street).ToUtf8() + " / " + CString(apart).ToUtf8();
      if (c.first.street == 0) {
        EXPECT_TRUE(v.empty()) << what;
        continue;
      }
      ASSERT_FALSE(v.empty()) << what;
      EXPECT_EQ(v[0].city, c.first.city) << what;
      EXPECT_EQ(v[0].zip, c.first.zip) << what;
      EXPECT_EQ(v[0].street, c.first.street) << what;
      EXPECT_EQ(v[0].house, c.first.house) << what;
    }
  }
}

TEST_F(TownTest, NamePartsJoinTheSearchedName) {
  AddressCandidate* found = nullptr;
  int count = 0;
  map.SearchAddress(u"SPRINGFIELD", u"", u"N KING ST EXT", u"", found, count, true, false, 16);
  auto v = Take(found, count);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v[0].street, kKing);
  const int exactInTheCity = kRanking.askedArea + kRanking.exactly + 1000 + kRanking.written + kRanking.city;
  EXPECT_EQ(v[0].score, exactInTheCity);
  map.SearchAddress(u"SPRINGFIELD", u"", u"N KING ST EXT", u"", found, count, false, false, 16);
  v = Take(found, count);
  EXPECT_TRUE(v.empty() || v[0].street != kKing || v[0].score < exactInTheCity);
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
