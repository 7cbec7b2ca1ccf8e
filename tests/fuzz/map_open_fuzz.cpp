// The map and tab pair: the open, then every page, link, name and address table
// read through the map object's own calls. Input: map file, then tab file.
#include <algorithm>
#include <cstdlib>

#include "map/ekr_map.h"
#include "map/link_search.h"
#include "platform/ui/messagebox.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/seed_maps.h"
#include "tests/support/address_reads.h"

namespace quen::fuzz {
namespace {

// Enough of each table to reach every kind of record, few enough to stay fast.
constexpr int32_t kMostLinks = 2048;
// Caps on the ids walked per table; the loops in ReadAddresses run up to and including this value.
constexpr DWORD kMostIds = 256;

// Walks links from -1 to one past the capped count, so both out-of-range neighbours are asked too:
// with m_linkCount 5 the loop visits -1 through 5. The page-based calls run only when
// FindPageForLink finds the link's page.
void ReadLinks(CEKrMap& map) {
  // Capped while still a DWORD, so the cast to int32_t never sees a count above 2048.
  const int32_t links = static_cast<int32_t>(std::min<DWORD>(map.m_linkCount, kMostLinks));
  for (int32_t link = -1; link <= links; ++link) {
    int32_t n = 0;
    std::free(map.CopyLineForLink(link, n, 0));
    CString name, city, zip;
    map.GetRoadNameForLink(link, name);
    map.GetLinkCityZip(link, &city, &zip);
    const MapPage* page = nullptr;
    int32_t index = 0;
    if (!map.FindPageForLink(link, page, index, 0)) continue;
    DWORD a = 0, b = 0, c = 0, e = 0;
    map.GetLimitsForLink(page, index, a, b, c, e);
    int32_t percent = 0;
    double x = 0, y = 0;
    map.FindPercentToEnd(page, index, 2000, 2000, percent);
    map.FindPointByPercent(page, index, 50, x, y);
    // Eleven strings used only as output slots; the later call reuses the first six, and no value
    // is checked.
    CString s[11];
    map.GetLinkAddressRanges(page, index, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10]);
    map.GetAddressAtLinkPoint(page, index, 1, 50, s[0], s[1], s[2], s[3], s[4], s[5]);
  }
}

// Each id or name array handed back is released with std::free right after its call, and the same
// pointers are reused by the next call.
void ReadAddresses(CEKrMap& map) {
  int32_t* ids = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  map.GetAllStreets(ids, total, kept);
  std::free(ids);
  // Two passes: cities (true, false), then zips (false, true).
  for (bool cities : {true, false}) {
    map.GetAllCitiesOrZips(cities, !cities, ids, names, total, kept);
    std::free(ids);
    std::free(names);
  }
  CString text;
  double lon = 0, lat = 0;
  // Inclusive bound: ids 0 through the capped count, so one id past the end of each table is asked
  // for as well.
  for (DWORD id = 0; id <= std::min(map.m_cityCount, kMostIds); ++id) {
    map.GetCityName(id, text);
    map.GetCityPosition(id, lon, lat);
    map.GetStreetsForCityOrZip(true, false, id, ids, total, kept);
    std::free(ids);
  }
  for (DWORD id = 0; id <= std::min(map.m_zipCount, kMostIds); ++id) {
    map.GetZipName(id, text);
    map.GetZipPosition(id, lon, lat);
  }
  for (DWORD street = 0; street <= std::min(map.m_streetCount, kMostIds); ++street) {
    map.MakeStreetName(street, text);
    map.StreetHasCityOrZip(true, false, street);
    map.GetCitiesOrZipsForStreet(true, false, street, ids, names, total, kept);
    std::free(ids);
    std::free(names);
    DWORD low = 0, high = 0;
    map.GetHouseRangeForStreet(0, 0, street, low, high);
    map.MarkStreetLinks(0, 0, street, nullptr, lon, lat);
    int32_t link = 0, percent = 0, side = 0;
    map.FindHouseOnStreet(0, 0, street, 7, lon, lat, link, percent, side);
  }
  SearchAndReadCandidates(map, u"SPRINGFIELD", u"12345", u"MAIN", u"7", 20);
}

// Searches around the map's origin, the middle and the far corner of its extent in dots, converted
// to degrees; 64 is passed as the most results, matching the buffers' size.
void ReadAround(CEKrMap& map) {
  RoadSegment segments[64];
  int32_t links[64];
  int32_t count = 0;
  for (const double fraction : {0.0, 0.5, 1.0}) {
    double lon = 0, lat = 0;
    map.DotToDeg(map.m_extentX * fraction, map.m_extentY * fraction, lon, lat);
    map.FindSegmentsAroundPoint(64, lon, lat, count, segments, 500, 0);
    map.FindLinksAroundPoint(2000, 64, lon, lat, count, links, 0);
    const MapPage* page = nullptr;
    int32_t index = 0, percent = 0, side = 0;
    double x = 0, y = 0;
    map.FindNearestLink(lon, lat, page, index, percent, side, x, y, false);
  }
}

// The input splits into map file then tab file. The map sits in its own scope so it is destroyed
// before the recorded message boxes are cleared.
void RunMapOpen(const uint8_t* data, size_t size) {
  const std::vector<Input> files = SplitInput(data, size, 2);
  PutDeviceFile(u"\\Maps\\F\\WCE_A.MAP", files[0]);
  PutDeviceFile(u"\\Maps\\F\\WCE_A.TAB", files[1]);
  {
    CEKrMap map;
    if (map.OpenForQuery(u"\\Maps\\F\\WCE_A.MAP", u"\\Maps\\F\\WCE_A.TAB")) {
      ReadLinks(map);
      ReadAddresses(map);
      ReadAround(map);
    }
  }
  quen::ui::ClearRecordedMessageBoxes();
}

// Seeds come from SeedMapInputs(true), shared with the render target.
std::vector<Input> MapOpenSeeds() { return SeedMapInputs(true); }

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(map_open, quen::fuzz::RunMapOpen, quen::fuzz::MapOpenSeeds);
