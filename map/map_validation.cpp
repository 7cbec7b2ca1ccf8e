#include "map/map_validation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "map/drawing_pages.h"
#include "map/map_format.h"
#include "map/pages_by_code.h"
#include "map/projection.h"
#include "map/road_block.h"

namespace quen {

namespace {

bool Fits(uint64_t size, uint64_t offset, uint64_t bytes) { return offset <= size && bytes <= size - offset; }

bool TextAt(const BYTE* file, uint64_t size, uint64_t offset, const char* text) {
  const size_t n = std::strlen(text);
  return Fits(size, offset, n) && std::memcmp(file + offset, text, n) == 0;
}

bool MapFileIntact(const BYTE* map, size_t size) {
  if (size < kMinMapFileSize) return false;
  const auto* h = reinterpret_cast<const MapHeader*>(map);
  if (h->fileSize != size) return false;
  if (std::memcmp(map, kMapSignature, 4) != 0 || std::memcmp(map + size - 4, kMapSignature, 4) != 0) return false;
  return TextAt(map, size, h->scalesOffset, kScalesBlockText) && TextAt(map, size, h->pagesOffset, kPagesBlockText);
}

bool TabFileIntact(const BYTE* tab, size_t size) {
  if (size < kMinTabFileSize) return false;
  if (LoadU32(tab + offsetof(TabHeader, fileSize)) != size) return false;
  return std::memcmp(tab, kTabSignature, 4) == 0 && std::memcmp(tab + size - 4, kTabSignature, 4) == 0;
}

// The extent, the clip limits and the default centre, in the order of the checks.
bool LimitsSound(const MapHeader& h) {
  return h.west >= -180 && h.east <= 180 && h.west < h.east && h.south >= -90 && h.north <= 90 && h.south < h.north &&
         h.clipWest >= h.west && h.clipEast <= h.east && h.clipWest < h.clipEast && h.clipSouth >= h.south &&
         h.clipNorth <= h.north && h.clipSouth < h.clipNorth && h.west <= h.centreLongitude &&
         h.centreLongitude <= h.east && h.south <= h.centreLatitude && h.centreLatitude <= h.north;
}

// A second limit rectangle in force must leave some of the map valid once it is
// cut to the map's extent (positions outside the extent have no dots).
bool LimitRectangleSound(const MapHeader& h) {
  if (h.limitSouth == 0.0 && h.limitNorth == 0.0) return true;
  const double west = std::fmax(h.limitWest, h.west), east = std::fmin(h.limitEast, h.east);
  const double south = std::fmax(h.limitSouth, h.south), north = std::fmin(h.limitNorth, h.north);
  return west <= east && south <= north;  // false for NaN too
}

// Grid block numbers are 8-bit: the origin of block 255 plus a 16-bit offset in
// it must stay a signed 32-bit dot, as every map extent does.
bool BlockShiftSound(uint32_t word) { return (int64_t{255} << (word & 31)) + 0xFFFF <= 0x7FFFFFFF; }

// The projection and the header's sizes: a dot size above 0, a reference latitude
// off the poles, dot extents that fit signed 32 bits, the scale and page records
// inside the file, and a points buffer no larger than the file could fill.
bool HeaderSound(const MapHeader& h, size_t size) {
  if (!(h.dotSize > 0) || !std::isfinite(h.dotSize)) return false;
  if (!(std::fabs(h.referenceLatitude) < 90)) return false;
  const double dotsX = (h.east - h.west) / DegreesPerDotLongitude(h.referenceLatitude, h.dotSize) + 0.5;
  const double dotsY = (h.north - h.south) / DegreesPerDotLatitude(h.dotSize) + 0.5;
  if (!(dotsX < 2147483647.0) || !(dotsY < 2147483647.0)) return false;
  if (!BlockShiftSound(h.blockShift)) return false;
  if (!Fits(size, uint64_t{h.scalesOffset} + kBlockTextSize, uint64_t{h.scaleCount} * sizeof(MapScale))) return false;
  if (!Fits(size, uint64_t{h.pagesOffset} + kBlockTextSize, uint64_t{h.pageCount} * sizeof(MapPage))) return false;
  return h.maxPointCount <= size;
}

// The directory entries that the system reads: packed tables within the file and
// no wider than 24 bits, plain arrays of known length within the file, and the
// offsets of the others no further than the file's end.
bool TabDirectorySound(const BYTE* tab, size_t size) {
  const auto* h = reinterpret_cast<const TabHeader*>(tab);
  auto word = [h](uint32_t tabOffset, int i = 0) {
    return LoadU32(reinterpret_cast<const BYTE*>(h->directory) + (tabOffset - 0x100) + 4 * i);
  };
  static constexpr uint32_t kPacked[] = {kTabCityNames,          kTabStreetsPerCity,      kTabFirstCityStreet,
                                         kTabCityPage,           kTabCityObject,          kTabZipNames,
                                         kTabStreetsPerZip,      kTabFirstZipStreet,      kTabZipPage,
                                         kTabZipObject,          kTabStreetGroupLeftCity, kTabStreetGroupRightCity,
                                         kTabStreetGroupLeftZip, kTabStreetGroupRightZip, kTabStreetNames,
                                         kTabStreetNamePartRow,  kTabStreetGroup,         kTabSecondNames,
                                         kTabSecondNamesAlt,     kTabThirdNames,          kTabThirdNamesAlt1,
                                         kTabThirdNamesAlt2,     kTabCityStreetList,      kTabZipStreetList,
                                         kTabLinkNameId,         kTabLinkHouseNumbers,    kTabExitNames,
                                         kTabExitLinks};
  for (uint32_t e : kPacked) {
    const uint32_t width = word(e, 2);
    // A table of width 0 stores nothing, yet searches and lists size their work
    // by its count: it may name no more elements than the file has bits. Ids
    // are signed 32-bit numbers for the callers.
    const uint32_t count = word(e, 1);
    if (width > kPackedMaxWidth || count > 0x7FFFFFFF || !Fits(size, word(e), PackedTableBytes(count, width)) ||
        (width == 0 && count > 8 * uint64_t{size}))
      return false;
  }
  // Page-code arrays and the link ranges.
  if (!Fits(size, word(kTabCityPageCodes), 4ull * word(kTabCityPageCodeCount))) return false;
  if (!Fits(size, word(kTabZipPageCodes), 4ull * word(kTabZipPageCodeCount))) return false;
  const uint64_t linkPages = word(kTabLinkPageCodes, 1);
  for (uint32_t e : {kTabLinkPageCodes, kTabLinkPageFirst, kTabLinkPageLast})
    if (!Fits(size, word(e), 4 * linkPages)) return false;
  // Name-part texts: offset, count, row size.
  for (uint32_t e : {kTabNameSuffixes, kTabNamePrefixes, kTabNameTypes})
    if (!Fits(size, word(e), uint64_t{word(e, 1)} * word(e, 2))) return false;
  // Arrays whose length their readers know.
  for (uint32_t e : {kTabTextPool, kTabLinkListStartLow, kTabLinkListStartHigh, kTabLeftHouseFlags, kTabRightHouseFlags,
                     kTabLinkListArea})
    if (word(e) > size) return false;
  return true;
}

// Road pages with their coarse records, and the drawing pages.
bool PagesSound(const BYTE* map, size_t size) {
  const auto* h = reinterpret_cast<const MapHeader*>(map);
  const auto* pages = reinterpret_cast<const MapPage*>(map + h->pagesOffset + kBlockTextSize);
  for (uint32_t i = 0; i < h->pageCount; ++i) {
    const MapPage& page = pages[i];
    const bool sound = page.flags != 0
                           ? CheckRoadPage(map, size, page, h->maxPointCount) && CheckCoarseRoads(map, size, page)
                           : CheckDrawingPage(map, size, page);
    if (!sound) return false;
  }
  return true;
}

// The link numbers of each link page: 1-based, signed 32-bit, and no more of
// them than its road page holds (the lookups would find no block for the rest).
bool LinkRangesSound(const BYTE* map, const BYTE* tab) {
  const auto* h = reinterpret_cast<const MapHeader*>(map);
  const auto* pages = reinterpret_cast<const MapPage*>(map + h->pagesOffset + kBlockTextSize);
  const auto linkPages = PagesByCode(pages, h->pageCount, kPageClassLink, false);
  const BYTE* directory = tab + offsetof(TabHeader, directory);
  auto word = [directory](uint32_t entry, uint32_t i = 0) { return LoadU32(directory + (entry - 0x100) + 4 * i); };
  const uint32_t count = word(kTabLinkPageCodes, 1);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t first = LoadU32(tab + word(kTabLinkPageFirst) + 4ull * i);
    const uint64_t last = LoadU32(tab + word(kTabLinkPageLast) + 4ull * i);
    if (first == 0 || last > 0x7FFFFFFF || last + 1 < first) return false;
    const auto found = linkPages.find(LoadU32(tab + word(kTabLinkPageCodes) + 4ull * i));
    if (found == linkPages.end() || found->second->flags == 0) continue;  // no road page: nothing to look up
    const RoadPageView road = GetRoadPage(map + h->pagesOffset, *found->second);
    const int32_t links = BlockFirstLink(road, road.blockCount);  // the end word, checked with the pages
    if (static_cast<int64_t>(last - first + 1) > std::max(links, 0)) return false;
  }
  return true;
}

}  // namespace

bool ValidateMapPair(const BYTE* map, size_t mapSize, const BYTE* tab, size_t tabSize, const CString& mapPath,
                     const CString& tabPath, CString& message) {
  const CString mapCorrupted = CString(u"Map file ") + mapPath + u" is corrupted!";
  const CString tabCorrupted = CString(u"Tab file ") + tabPath + u" is corrupted!";
  auto fail = [&message](const CString& text) {
    message = text;
    return false;
  };
  if (!map || !MapFileIntact(map, mapSize)) return fail(mapCorrupted);
  if (!tab || !TabFileIntact(tab, tabSize)) return fail(tabCorrupted);
  const auto& h = *reinterpret_cast<const MapHeader*>(map);
  const auto& t = *reinterpret_cast<const TabHeader*>(tab);
  if (h.scaleCount == 0) return fail(CString(u"Scales number is 0 in source file ") + mapPath);
  if (h.pageCount == 0) return fail(CString(u"Pages number is 0 in source file ") + mapPath);
  if (h.scalesOffset == 0) return fail(CString(u"No scales data segment in source file ") + mapPath);
  if (h.pagesOffset == 0) return fail(CString(u"No pages data segment in source file ") + mapPath);
  if (h.version != kMapFormatVersion) return fail(CString(u"Unknown map file format in ") + mapPath);
  if (t.tabVersion != kTabFormatVersion) return fail(CString(u"Unknown tab file format in ") + tabPath);
  if (t.mapVersion != h.version || t.pageCount != h.pageCount ||
      std::memcmp(t.identity, h.identity, kIdentitySize) != 0)
    return fail(CString(u"Map/tab files ") + mapPath + u"," + tabPath + u" - correspondence error!");
  if (!LimitsSound(h) || !LimitRectangleSound(h)) return fail(u"Bad map clip limits setting!");
  // Beyond the checks above, nothing in either file is trusted unchecked.
  if (!HeaderSound(h, mapSize)) return fail(mapCorrupted);
  if (tabSize < sizeof(TabHeader) || !TabDirectorySound(tab, tabSize)) return fail(tabCorrupted);
  if (!CheckScalesBlock(map, mapSize) || !PagesSound(map, mapSize)) return fail(mapCorrupted);
  if (!LinkRangesSound(map, tab)) return fail(tabCorrupted);
  return true;
}

}  // namespace quen
