// The fixture writer's description of a map built from an extract: one link
// page per road class, the drawn areas, the street labels, the city and zip
// pages, the address index and the drawing rules; and the road graph over the
// same links.
#pragma once

#include <vector>

#include "tools/fixture/map_description.h"
#include "tools/osm/address_model.h"
#include "tools/osm/area_model.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/road_network.h"
#include "tools/osm/street_labels.h"

namespace quen::osm {

// Page codes: link pages by class (ascending codes number the links class by
// class, as the road graph wants them), areas, cities and zips, the street
// labels by class and the drawn city names by scale.
inline constexpr uint32_t kLinkPageCode = 100;  // + road class
inline constexpr uint32_t kWaterPageCode = 20;
inline constexpr uint32_t kParkPageCode = 21;
inline constexpr uint32_t kForestPageCode = 22;
inline constexpr uint32_t kBuildingPageCode = 23;
inline constexpr uint32_t kLandPageCode = 24;
inline constexpr uint32_t kCityPageCode = 30;  // the address index's; not drawn
inline constexpr uint32_t kZipPageCode = 31;
inline constexpr uint32_t kCityNamesPageCode = 40;  // + entry of the scale table
inline constexpr uint32_t kStreetLabelPageCode = 110;  // + 10 x scale + road class

// The bands of drawing rules of the maps: the scale values from which each
// applies.
inline constexpr int kScaleCount = 5;
inline constexpr uint32_t kScaleValues[kScaleCount] = {0, 400, 1000, 4000, 16000};
inline constexpr uint32_t kSmallestScale = 21;
inline constexpr uint32_t kLargestScale = 42 * 4096;

// One entry of a map's scale table: the band of drawing rules it takes, the
// value from which it applies, and the scale value of the one zoom the view
// shows it at (the view snaps its scale to the dot size times a power of two).
// Each has its page of the city names that fit at that zoom.
struct ZoomScale {
  int band = 0;
  uint32_t value = 0;
  double zoom = 0;
};
std::vector<ZoomScale> ZoomScales(double dotSize);

// Road i of the description is link i of the network.
fixture::MapDescription DescribeMap(const MapFrame& frame, const RoadNetwork& network, const AddressModel& address,
                                    const std::vector<DrawnArea>& areas,
                                    const std::vector<std::vector<LabelLine>>& labelsByScale,
                                    const std::string& identity);

// The places whose names fit at a zoom (its scale value) without touching one
// another, placed by rank (cities, towns, villages, suburbs, hamlets, the
// rest; within a rank a country's capital, then the larger population, then
// the more roads), so that a place is left out only where one of its rank or
// higher took its room: indexes into `cities`, which have points, in that order.
std::vector<size_t> CitiesShownAt(const std::vector<AreaName>& cities, double zoom, double dotSize);

// The scales with their layers and the day and night styles; layers only for
// the pages the description has.
void DescribeDrawing(fixture::MapDescription& description);

// Text in the map's 8-bit code page; characters it lacks become '?'.
std::string ToMapText(const std::string& utf8);

}  // namespace quen::osm
