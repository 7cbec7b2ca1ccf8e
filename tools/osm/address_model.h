// The address index of an extract: cities (municipal boundaries, places
// outside them, and the cities of addr:city), zip codes (addr:postcode, the
// roads' own postcodes, postal boundaries), streets (the names of the links) placed in the city and
// zip of their addresses, else in those they lie in (tools/osm/address_areas.h),
// and house-number ranges on the two sides of each link, from the addresses of
// nodes and buildings projected onto the nearest link of their street. Every
// list in the order the name lists search (one city or street however its name
// is spelt); the unnamed links carry the city and zip they lie in too.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "map/map_format.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_data.h"
#include "tools/osm/road_network.h"

namespace quen::osm {

struct AreaName {
  std::string name;  // UTF-8
  // Where the map shows it: a city's place node, or the middle of its boundary
  // (within the map); a zip code's addresses' middle, when it has any.
  std::optional<DotPoint> point;
  size_t links = 0;  // a city's named links: how much of the map it holds
  PlaceKind kind = PlaceKind::Other;  // a city's most important place node
  uint64_t population = 0;            // 0 when not tagged
  bool capital = false;
};

// House numbers of one side of a link: `first` at the link's first point, `last`
// at its last; flag 1 every number between, 2 those of first's parity, 4 the
// single number `first`.
struct HouseSide {
  uint32_t first = 0;
  uint32_t last = 0;
  uint8_t flag = 1;
};

struct StreetLinkEntry {
  int link = 0;       // index into RoadNetwork::links
  uint32_t city = 0;  // 1-based ids, 0 none; the same on both sides
  uint32_t zip = 0;
  std::optional<HouseSide> left;  // left and right of the link's direction
  std::optional<HouseSide> right;
};

// A street; the one without a name holds the unnamed links with their areas.
struct StreetEntry {
  std::string name;  // UTF-8
  std::vector<StreetLinkEntry> links;
};

struct AddressModel {
  std::vector<AreaName> cities;  // city id = index + 1
  // Towns and villages of the map that are no city of the lists: only named
  // on the map.
  std::vector<AreaName> places;
  std::vector<AreaName> zips;    // zip id = index + 1
  std::vector<StreetEntry> streets;
  size_t placedAddresses = 0;  // house numbers put on a link
  size_t unplacedAddresses = 0;
};

AddressModel BuildAddresses(const OsmData& data, const MapFrame& frame, const RoadNetwork& network);

// An address joins a link of its street no further away than this (metres).
inline constexpr double kAddressReach = 150.0;

// The key under which names are one street or city however they are spelt:
// case and accents folded as the lists order them, no blanks at the ends.
std::u16string StreetKey(const std::string& name);

// Where a point lies beside a polyline: its distance (dots), the fraction of
// the polyline's length from its first point, its side (-1 left, 1 right).
struct LinkNearest {
  double distance = std::numeric_limits<double>::infinity();
  double t = 0;
  int side = 0;
};
LinkNearest NearestOnLink(const std::vector<DotPoint>& dots, double px, double py);

// The number at the start of a house number ("12a" -> 12, "3-5" -> 3); 0 when
// it does not start with a digit.
uint32_t LeadingNumber(const std::string& houseNumber);

// The range that holds numbers seen at fractions t (0 at the first point, 1 at
// the last) along one side of a link.
struct HouseSample {
  double t;
  uint32_t number;
};
HouseSide RangeOf(std::vector<HouseSample> samples);
// Whether a side's range holds a number, and where along the link (0 at its
// first point, 1 at its last) the map puts it, as the address search reads
// the range.
bool HouseOnSide(const HouseSide& side, uint32_t number);
double HousePosition(const HouseSide& side, uint32_t number);

}  // namespace quen::osm
