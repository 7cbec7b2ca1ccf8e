// The place names of a map at every zoom: placed in rank order (towns before
// villages, whatever their populations and roads), so that a town with room
// is always named, also where it is no city of the address lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/osm/address_model.h"
#include "tools/osm/osm_description.h"
#include "tools/osm/road_network.h"

namespace quen::osm {
namespace {

LonLat At(double x, double y) {  // metres east and north of a point in the Alps
  constexpr double kLat = 47.1;
  return LonLat{9.5 + x / (111320.0 * std::cos(kLat * 3.14159265358979 / 180)), kLat + y / 110950.0};
}

// A valley: the town of Talstadt within the municipality of Talgemeinde, and
// villages up and down the valley and on its slopes, some within boundaries
// of their own, all larger than the town and with more roads.
TEST(PlaceLabels, ATownIsNamedBeforeVillagesAtEveryZoom) {
  OsmData data;
  int64_t node = 0;
  auto road = [&](const std::string& name, double x0, double y0, double x1, double y1) {
    RoadWay r;
    r.id = static_cast<int64_t>(data.roads.size() + 1);
    r.name = name;
    r.nodes = {RoadNode{++node, At(x0, y0)}, RoadNode{++node, At(x1, y1)}};
    data.roads.push_back(std::move(r));
  };
  auto box = [&](const std::string& name, double x, double y, double half) {
    Boundary b;
    b.name = name;
    b.adminLevel = 8;
    b.rings = {{At(x - half, y - half), At(x + half, y - half), At(x + half, y + half), At(x - half, y + half),
                At(x - half, y - half)}};
    data.boundaries.push_back(std::move(b));
  };
  const struct {
    const char* name;
    PlaceKind kind;
    double x, y;
    uint64_t population;
    int roads;
  } places[] = {
      {"Talstadt", PlaceKind::Town, 0, 0, 2000, 1},
      {"Oberdorf", PlaceKind::Village, 0, 2500, 6000, 4},
      {"Unterdorf", PlaceKind::Village, 300, -2600, 5000, 4},
      {"Bergdorf", PlaceKind::Village, 1600, 900, 3000, 3},
      {"Riedheim", PlaceKind::Village, -1500, -800, 2500, 3},
      {"Sonnhalde", PlaceKind::Village, 2600, -1500, 900, 2},
  };
  for (const auto& p : places) {
    data.places.push_back(Place{p.name, p.kind, "", At(p.x, p.y), p.population});
    for (int k = 0; k < p.roads; ++k)
      road(std::string(p.name) + "weg " + std::to_string(k), p.x - 200, p.y + 60.0 * k, p.x + 200, p.y + 60.0 * k);
  }
  road("Talstrasse", 0, -3000, 0, 3000);
  box("Talgemeinde", 0, 0, 700);
  box("Oberdorf", 0, 2500, 700);
  box("Unterdorf", 300, -2600, 700);

  const MapFrame frame = FrameAround(data);
  const RoadNetwork network = BuildRoadNetwork(data, frame);
  const AddressModel model = BuildAddresses(data, frame, network);
  const fixture::MapDescription d = DescribeMap(frame, network, model, {}, {}, "Valley");
  std::map<std::string, PlaceKind> rank;
  for (const auto& p : places) rank[p.name] = p.kind;
  const std::vector<ZoomScale> zooms = ZoomScales(frame.dotSize);
  size_t villagesNamed = 0;
  for (size_t e = 0; e < zooms.size(); ++e) {
    const uint32_t code = kCityNamesPageCode + static_cast<uint32_t>(e);
    const auto page = std::find_if(d.pointPages.begin(), d.pointPages.end(), [&](const auto& p) { return p.code == code; });
    ASSERT_NE(page, d.pointPages.end()) << e;
    // The names in the order the map places them: the town first.
    ASSERT_FALSE(page->names.empty()) << e;
    EXPECT_EQ(page->names.front(), "Talstadt") << "zoom " << e;
    PlaceKind last = PlaceKind::City;
    for (const std::string& name : page->names) {
      const PlaceKind kind = rank.count(name) ? rank[name] : PlaceKind::Other;
      EXPECT_LE(last, kind) << "zoom " << e << ": " << name;
      last = kind;
      villagesNamed += kind == PlaceKind::Village;
    }
  }
  EXPECT_GT(villagesNamed, 0u);  // near zooms have room for them
}

}  // namespace
}  // namespace quen::osm
