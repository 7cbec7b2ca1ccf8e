// The real addresses of an extract asked of its map as a host asks
// (GetCoordinatesFromAddress): every address point with a street, a house
// number, a zip and a city, with its own city and zip, and with the town that
// the nearest addresses of its street write (an address book's postal city);
// the house apart and in the street line. Right: the answer lies where the
// address is.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/osm/osm_data.h"

class CEKrMap;

namespace quen::osm {

struct AddressPointCase {
  std::u16string street, house, zip;
  std::u16string city;            // its own
  std::u16string neighboursCity;  // what the nearest addresses of its street write
  LonLat at;
};

// The address points of `data` within the map's bounds whose house number
// begins with a digit.
std::vector<AddressPointCase> AddressPointCases(CEKrMap& map, const OsmData& data);

// An answer this near the address point is right: a house is put on the
// nearest link of its street within this reach (tools/osm/address_model.h).
inline constexpr double kRightWithin = 150.0;

struct AddressPointFigures {
  size_t cases = 0;
  size_t right = 0;     // found within kRightWithin metres
  size_t wrong = 0;     // found farther
  size_t refused = 0;   // not found
  size_t withHouse = 0;  // of the found: with the house asked
  std::vector<std::string> failures;  // "asked -> answer, metres off", UTF-8
  double seconds = 0;                 // spent in the searches
};

// Each case asked once: with its own city or its neighbours' town, with the
// house apart or after the name in the line; only the cases whose
// neighbours' town differs from their own when `differingOnly`.
AddressPointFigures AskAddressPoints(CEKrMap& map, const std::vector<AddressPointCase>& cases, bool neighboursTown,
                                     bool houseInLine, bool differingOnly = false);

}  // namespace quen::osm
