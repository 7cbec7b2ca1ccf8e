// The destinations of every named street of a map, as the window's screens
// and a host make them: a house with its street, town and the zip of its side
// (Street, city and a house; a house the map does not number where it numbers
// none, as a user writes one), the street and its town (Street, city), the
// street and its zip (Zip code, street: no town), and the address a host adds
// to the book (house, street, town, zip, state, country).
#pragma once

#include <string>
#include <vector>

#include "foundation/destination_record.h"

class CEKrMap;

namespace quen::rows {

enum class Kind { House, StreetTown, StreetZip, HostAddress };
inline constexpr Kind kKinds[] = {Kind::House, Kind::StreetTown, Kind::StreetZip, Kind::HostAddress};
const char* KindName(Kind kind);

struct StreetDestination {
  Kind kind;
  DestinationRecord record;  // placed at the street's point in its town or zip
};

// What a host writes after the town on this map.
struct HostPlace {
  std::u16string state, country;
};

std::vector<StreetDestination> StreetDestinations(CEKrMap& map, const HostPlace& host);

// The map's town (city) names.
std::vector<std::u16string> TownNames(CEKrMap& map);

}  // namespace quen::rows
