// The points of interest of a sample map: amenities, shops, lodging, sights
// and fuel stations of an extract sorted into the category tree a driver
// expects, with names in English and German, an icon per category, and each
// point linked to its nearest named street.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/fixture/poi_writer.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_data.h"
#include "tools/osm/road_network.h"

namespace quen::osm {

// The category key of a point.
struct PoiKey {
  uint16_t code = 0;
  uint16_t subCode = 0;
  uint16_t subFood = 0;
};

// One point of interest read from an extract; texts in UTF-8.
struct OsmPoi {
  PoiKey key;
  std::string name;
  std::string otherName;  // name:en when it differs
  std::string phone;
  std::string street;  // addr:street
  std::string house;   // addr:housenumber
  LonLat at;
};

// The category of an object from one of its tags (amenity, shop, tourism,
// historic) and its cuisine; false when the tag makes no point of interest.
bool ClassifyPoi(const char* key, const char* value, const char* cuisine, PoiKey& out);

// Streets farther than this from a point are not its street.
inline constexpr double kPoiStreetReach = 300.0;  // metres

// The description of the file: the category tree and the points inside the
// map's frame, each linked to the nearest link with a name within reach
// (`linkOfRoad`: the map's link number of each network link).
fixture::PoiDescription DescribePointsOfInterest(const std::vector<OsmPoi>& points, const MapFrame& frame,
                                                 const RoadNetwork& network, const std::vector<int32_t>& linkOfRoad);

}  // namespace quen::osm
