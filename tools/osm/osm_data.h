// What the map builder takes from an OpenStreetMap extract: the car roads with
// their node positions, the areas worth drawing, the administrative boundaries,
// the named places and the house addresses. Texts stay UTF-8 here; they become
// the map's 8-bit code page when the files are written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quen::osm {

struct LonLat {
  double lon = 0;
  double lat = 0;
};

// Car roads by their highway=* value, the most important first.
enum class RoadKind : uint8_t {
  Motorway,
  Trunk,
  Primary,
  Secondary,
  Tertiary,
  Unclassified,
  Residential,
  LivingStreet,
  Service,
};

struct RoadNode {
  int64_t id = 0;
  LonLat at;
};

struct RoadWay {
  int64_t id = 0;
  RoadKind kind = RoadKind::Residential;
  bool link = false;        // *_link: ramps and slip roads
  int oneWay = 0;           // 1 along the way's nodes only, -1 against only, 0 both
  bool roundabout = false;  // junction=roundabout or circular
  int maxSpeed = 0;         // km/h, 0 when not given
  std::string name;
  std::string ref;
  std::vector<RoadNode> nodes;
};

enum class AreaKind : uint8_t { Water, Park, Forest, Building };

struct AreaShape {
  AreaKind kind = AreaKind::Building;
  std::string name;
  std::vector<LonLat> ring;  // one outer ring, closed (first point repeated at the end)
};

struct Boundary {
  std::string name;
  int adminLevel = 0;
  std::string postalCode;  // postal_code=* of the boundary
  std::vector<std::vector<LonLat>> rings;  // outer rings
};

enum class PlaceKind : uint8_t { City, Town, Village, Suburb, Hamlet, Other };

struct Place {
  std::string name;
  PlaceKind kind = PlaceKind::Other;
  std::string postcode;
  LonLat at;
};

struct AddressPoint {
  std::string houseNumber;
  std::string street;
  std::string city;
  std::string postcode;
  LonLat at;
};

struct OsmData {
  std::vector<RoadWay> roads;
  std::vector<AreaShape> areas;
  std::vector<Boundary> boundaries;
  std::vector<Place> places;
  std::vector<AddressPoint> addresses;
  // Bounding box of every node read.
  LonLat lowest{180, 90};
  LonLat highest{-180, -90};
};

}  // namespace quen::osm
