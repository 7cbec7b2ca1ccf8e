// The fixture writer's description of a map built from an extract: one link
// page per road class, the drawn areas, the city and zip pages, the address
// index and the drawing rules; and the road graph over the same links.
#pragma once

#include <vector>

#include "tools/fixture/map_description.h"
#include "tools/osm/address_model.h"
#include "tools/osm/area_model.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/road_network.h"

namespace quen::osm {

// Page codes: link pages by class (ascending codes number the links class by
// class, as the road graph wants them), areas, cities and zips.
inline constexpr uint32_t kLinkPageCode = 100;  // + road class
inline constexpr uint32_t kWaterPageCode = 20;
inline constexpr uint32_t kParkPageCode = 21;
inline constexpr uint32_t kForestPageCode = 22;
inline constexpr uint32_t kBuildingPageCode = 23;
inline constexpr uint32_t kCityPageCode = 30;
inline constexpr uint32_t kZipPageCode = 31;

// Road i of the description is link i of the network.
fixture::MapDescription DescribeMap(const MapFrame& frame, const RoadNetwork& network, const AddressModel& address,
                                    const std::vector<DrawnArea>& areas, const std::string& identity);

// The scales with their layers and the day and night styles.
void DescribeDrawing(fixture::MapDescription& description);

// Text in the map's 8-bit code page; characters it lacks become '?'.
std::string ToMapText(const std::string& utf8);

}  // namespace quen::osm
