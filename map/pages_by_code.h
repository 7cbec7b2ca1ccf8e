// The pages of one class by their code, for the lookups of the tab file's page
// codes.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "map/map_format.h"

namespace quen {

// One pass over the pages (city and zip pages: point objects only); when
// several pages share a code the last wins.
inline std::unordered_map<uint32_t, const MapPage*> PagesByCode(const MapPage* pages, uint32_t count,
                                                                uint8_t pageClass, bool needPointType) {
  std::unordered_map<uint32_t, const MapPage*> byCode;
  for (uint32_t p = 0; p < count; ++p) {
    const MapPage& page = pages[p];
    if (page.pageClass == pageClass && (!needPointType || page.objectType == kObjectPoints)) byCode[page.code] = &page;
  }
  return byCode;
}

}  // namespace quen
