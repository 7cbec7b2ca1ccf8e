// An address search with every candidate's text and position read back: the
// sweep that tests of damaged tab files and the map fuzz target both run.
#pragma once

#include <cstdlib>

#include "map/ekr_map.h"

inline void SearchAndReadCandidates(CEKrMap& map, const WCHAR* city, const WCHAR* zip, const WCHAR* street,
                                    const WCHAR* house, int limit) {
  AddressCandidate* found = nullptr;
  int count = 0;
  map.SearchAddress(city, zip, street, house, found, count, true, true, limit);
  CString text;
  double lon = 0, lat = 0;
  for (int n = 1; n <= count; ++n) {
    map.MakeAddressText(n, found, count, text);
    map.LocateAddress(n, found, count, lon, lat);
  }
  std::free(found);
}
