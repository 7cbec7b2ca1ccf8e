// Damaged address tables: every operation reads only inside the tab file and
// ends, whatever the tables hold (the sanitizers watch every read).
#include <cstdlib>

#include "address_town.h"
#include "map/address_search.h"
#include "map/intersections.h"
#include "map/marked_collections.h"
#include "tests/support/address_reads.h"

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
  const fixture::MapFiles good = fixture::BuildMapFiles(TownMap());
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

}  // namespace
}  // namespace quen::maptest
