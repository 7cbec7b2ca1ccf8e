// What the map builder takes from an OpenStreetMap extract: the car roads with
// their node positions, the areas worth drawing (with the coastline and the water
// areas that the extract's edge left open), the administrative and postal
// boundaries (whole, or the runs of them that the extract holds), the named
// places and the address tags. Texts stay UTF-8 here; they become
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
  Track,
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
  bool destinationOnly = false;  // to be entered only to reach a place on it
  int maxSpeed = 0;         // km/h, 0 when not given
  std::string name;
  std::string ref;
  std::string postcode;  // its own postal code, when tagged
  std::vector<RoadNode> nodes;
};

// Land is an island of the sea, drawn over the water in the land's colour.
enum class AreaKind : uint8_t { Water, Park, Forest, Building, Land };

struct AreaShape {
  AreaKind kind = AreaKind::Building;
  std::string name;
  std::vector<LonLat> ring;  // one outer ring, closed (first point repeated at the end)
};

// A run of a way's nodes whose positions the extract holds: a way that leaves
// the extract is cut into the runs between its missing nodes.
struct WayPiece {
  std::vector<int64_t> ids;
  std::vector<LonLat> at;
};

// An area whose outline the extract holds only in part (a riverbank relation
// with members missing, a water way cut open): the pieces it has.
struct OpenArea {
  AreaKind kind = AreaKind::Water;
  std::string name;
  std::vector<WayPiece> pieces;
};

// A municipal or postal boundary: its outer rings when the extract holds its
// outline whole, else the runs of its outline that the extract holds (the
// others lie beyond the extract's edge).
struct Boundary {
  std::string name;
  int adminLevel = 0;
  std::string postalCode;  // postal_code=* of the boundary
  std::vector<std::vector<LonLat>> rings;  // outer rings
  std::vector<WayPiece> cutPieces;         // of an outline the extract cut
};

enum class PlaceKind : uint8_t { City, Town, Village, Suburb, Hamlet, Other };

struct Place {
  std::string name;
  PlaceKind kind = PlaceKind::Other;
  std::string postcode;
  LonLat at;
  uint64_t population = 0;  // 0 when not tagged
  bool capital = false;     // a country's capital
};

// An object with address tags: a house number on a street, or only the city
// or postcode of a place.
struct AddressPoint {
  std::string houseNumber;  // may be empty
  std::string street;
  std::string city;
  std::string postcode;
  LonLat at;
};

struct OsmData {
  std::vector<RoadWay> roads;
  std::vector<AreaShape> areas;
  std::vector<OpenArea> openAreas;
  std::vector<WayPiece> coastlines;  // land on the left of each piece's direction
  std::vector<Boundary> boundaries;
  std::vector<Place> places;
  std::vector<AddressPoint> addresses;
  // Bounding box of every node read.
  LonLat lowest{180, 90};
  LonLat highest{-180, -90};
  // The convex hull (counter-clockwise) of the tagged nodes that belong to no
  // way: an extract holds such nodes only within its cut, so a road ending
  // outside this outline or near it ends at the extract's edge. Empty when the
  // extract has fewer than three of them.
  std::vector<LonLat> heldRegion;
};

}  // namespace quen::osm
