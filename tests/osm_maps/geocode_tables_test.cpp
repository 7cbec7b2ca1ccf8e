// The host's geocoding on the four extracts, over tables made from each map's
// own streets: a name the map does not have is not found (-4), even when its
// type words are the map's and its words are near the map's (a near miss two
// forgiven things from a real street); a misspelt street, one in another
// written form, and a street line as address books write it (the house after
// the name, a flat, written together, typed part-way) is found, and never
// another street; a house after the name, before it or apart gives one answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/map_view.h"
#include "tests/osm_maps/built_maps.h"
#include "tools/osm/geocode_tables.h"

namespace quen::osm {
namespace {

constexpr size_t kCasesPerTable = 100;

std::string Listed(const std::vector<std::string>& failures) {
  std::string s;
  for (size_t i = 0; i < failures.size() && i < 10; ++i) s += "\n  " + failures[i];
  return s;
}

TEST(BuiltMaps, GeocodingFindsTheStreetMeantAndNoAbsentOne) {
  const char* const names[] = {"Monaco", "Liechtenstein", "Krems", "Harrisburg"};
  std::vector<BuiltMap*> maps;
  std::vector<std::vector<std::u16string>> words;
  for (const char* name : names) {
    BuiltMap& map = Map(name);
    ASSERT_TRUE(map.opened);
    maps.push_back(&map);
    words.push_back(MapWords(map.session->View()));
  }
  for (size_t m = 0; m < maps.size(); ++m) {
    // Absent words from the other maps' streets and cities.
    std::vector<std::u16string> foreign;
    for (size_t o = 0; o < words.size(); ++o)
      if (o != m) foreign.insert(foreign.end(), words[o].begin(), words[o].end());
    CEKrMapView& view = maps[m]->session->View();
    const GeocodeTables tables = MakeGeocodeTables(view, foreign, kCasesPerTable);
    const std::string map = names[m];

    const GeocodeFigures absent = RunGeocodeTable(view, tables.absent);
    EXPECT_EQ(absent.cases, kCasesPerTable) << map;
    EXPECT_EQ(absent.right, absent.cases) << map << ": absent names found" << Listed(absent.failures);

    const std::pair<const char*, const std::vector<GeocodeCase>*> found[] = {
        {"misspelt", &tables.typos},        {"other forms", &tables.forms},   {"number after", &tables.numberAfter},
        {"flat", &tables.flats},            {"written together", &tables.together}, {"part-typed", &tables.partTyped}};
    for (const auto& [what, table] : found) {
      const GeocodeFigures f = RunGeocodeTable(view, *table);
      // Names written apart from their type word after them are the US city's.
      EXPECT_GE(f.cases, table != &tables.together || map == "Harrisburg" ? 90u : 0u) << map << " " << what;
      EXPECT_EQ(f.wrong, 0u) << map << " " << what << ": another street found" << Listed(f.failures);
      EXPECT_GE(f.right * 100, f.cases * 95) << map << " " << what << ": not found" << Listed(f.failures);
    }
    // A house written after the name, before it or apart: one answer.
    const GeocodeFigures houses = CompareHouseForms(view, tables.numberAfter);
    EXPECT_EQ(houses.right, houses.cases) << map << ": house forms differ" << Listed(houses.failures);
  }
}

}  // namespace
}  // namespace quen::osm
