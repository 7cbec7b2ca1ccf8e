// Damaged address tables: every operation reads only inside the tab file and
// ends, whatever the tables hold (the sanitizers watch every read).
#include <cstdlib>
#include <cstring>

#include "address_town.h"
#include "map/address_search.h"
#include "map/intersections.h"
#include "map/marked_collections.h"
#include "map/street_word_store.h"
#include "tests/support/address_reads.h"
#include "tools/fixture/tab_builder.h"

namespace quen::maptest {
namespace {

void ExerciseAddressIndex(CEKrMap& map) {
  CString s, t, u, v, w, x, y, z, a, b, c;
  double lon = 0, lat = 0;
  int32_t link = 0, percent = 0, side = 0, other = 0;
  for (DWORD id = 0; id <= map.m_streetCount + 1; ++id) {
    map.MakeStreetName(id, s);
    map.GetCityName(id, s);
    map.GetZipName(id, s);
    map.FindHouseOnStreet(0, 0, id, 13, lon, lat, link, percent, side, &s);
    map.FindHouseOnStreet(1, 0, id, 12, lon, lat, link, percent, side, nullptr, &other);
    DWORD lo = 0, hi = 0;
    map.GetHouseRangeForStreet(0, 0, id, lo, hi);
    MarkedCollections marked, second;
    map.MarkStreetLinks(0, 0, id, &marked, lon, lat);
    map.MarkStreetLinks(0, 0, 1, &second, lon, lat);
    map.FindStreetIntersection(marked, second, lon, lat);
    map.StreetHasCityOrZip(true, false, id);
    int32_t* ids = nullptr;
    const char** names = nullptr;
    int32_t total = 0, kept = 0;
    map.GetCitiesOrZipsForStreet(false, true, id, ids, names, total, kept);
    std::free(ids);
    std::free(names);
    map.GetStreetsForCityOrZip(true, false, id, ids, total, kept);
    std::free(ids);
    map.GetCityPosition(id, lon, lat);
    map.GetZipPosition(id, lon, lat);
  }
  for (int32_t l = 0; l < static_cast<int32_t>(map.m_linkCount); ++l) {
    map.GetRoadNameForLink(l, s);
    map.GetLinkCityZip(l, &s, &t);
    const MapPage* page = nullptr;
    int32_t index = 0;
    if (!map.FindPageForLink(l, page, index, 0)) continue;
    map.GetLinkAddressRanges(page, index, s, t, u, v, w, x, y, z, a, b, c);
    map.GetAddressAtLinkPoint(page, index, -1, 50, s, t, u, v, w, x);
  }
  SearchAndReadCandidates(map, u"SPRINGFIELD", u"12345", u"12 MAIN STREET", u"", 16);
  AddressCandidate* found = nullptr;
  int count = 0;
  map.SearchStreets(u"STRASSE", found, count, true, 16);
  std::free(found);
  int32_t* ids = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  if (map.GetAllStreets(ids, total, kept)) std::free(ids);
  if (map.GetAllCitiesOrZips(true, false, ids, names, total, kept)) {
    std::free(ids);
    std::free(names);
  }
}

TEST_F(MapFilesTest, DamagedAddressTablesAreReadSafely) {
  const fixture::MapFiles good = fixture::BuildMapFiles(AddressTownMap());
  uint32_t seed = 2024;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  const uint32_t first = sizeof(TabHeader), span = static_cast<uint32_t>(good.tab.size()) - 4 - first;
  int opened = 0;
  for (int round = 0; round < 120; ++round) {
    fixture::MapFiles damaged = good;
    for (int k = 0; k < 12; ++k) damaged.tab[first + next(span)] = static_cast<uint8_t>(next(256));
    const auto written = fixture::WriteFilePair(damaged, u"\\Maps\\Damaged");
    CEKrMap map;
    if (!map.OpenForQuery(written.mapPath.c_str(), written.tabPath.c_str())) continue;
    ++opened;
    ExerciseAddressIndex(map);
    map.MapClose();
  }
  EXPECT_GT(opened, 40);  // damaged link-page tables fail the open; the others open
}

// The tab file with its city street list rewritten 24 bits wide and street
// `from` in it replaced by `to`: a value the width holds, the table does not.
std::vector<uint8_t> WithCityStreet(std::vector<uint8_t> tab, uint32_t from, uint32_t to) {
  auto word = [&tab](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, tab.data() + at, 4);
    return v;
  };
  const uint32_t offset = word(kTabCityStreetList), count = word(kTabCityStreetList + 4);
  const uint32_t width = word(kTabCityStreetList + 8);
  std::vector<uint32_t> values;
  bool replaced = false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t v = GetPackedValue(i, width, tab.data() + offset);
    replaced = replaced || v == from;
    values.push_back(v == from ? to : v);
  }
  EXPECT_TRUE(replaced) << "street " << from << " is in no city's list";
  const std::vector<uint8_t> packed = fixture::PackValues(values, 24);
  tab.resize(tab.size() - 4);  // the closing signature goes after the new table
  const uint32_t at = static_cast<uint32_t>(tab.size());
  tab.insert(tab.end(), packed.begin(), packed.end());
  tab.insert(tab.end(), kTabSignature, kTabSignature + 4);
  const uint32_t words[] = {at, count, 24, static_cast<uint32_t>(tab.size())};
  std::memcpy(tab.data() + kTabCityStreetList, words, 12);
  std::memcpy(tab.data() + offsetof(TabHeader, fileSize), &words[3], 4);
  return tab;
}

// A city's street list that names a street beyond the street table: the
// search skips it, and keeps no words for it (which would grow its store to
// that id).
TEST_F(MapFilesTest, AStreetIdBeyondTheTableIsSkipped) {
  fixture::MapFiles files = fixture::BuildMapFiles(AddressTownMap());
  files.tab = WithCityStreet(std::move(files.tab), kNoName, 0xFFFFFF);
  const auto written = fixture::WriteFilePair(files, u"\\Maps\\FarStreet");
  CEKrMap map;
  ASSERT_TRUE(map.OpenForQuery(written.mapPath.c_str(), written.tabPath.c_str()));
  for (const bool nameParts : {false, true}) {
    AddressCandidate* found = nullptr;
    int count = 0;
    map.SearchAddress(u"SPRINGFIELD", u"", u"MAIN STREET", u"", found, count, nameParts, true, 16);
    ASSERT_GT(count, 0);
    EXPECT_EQ(found[0].street, kMain);
    std::free(found);
  }
  ASSERT_NE(map.m_pStreetWords, nullptr);
  EXPECT_LT(map.m_pStreetWords->Bytes(), 64u * 1024);
}

}  // namespace
}  // namespace quen::maptest
