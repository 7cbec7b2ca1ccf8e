// The city and zip code of a road that its own addresses do not name: the
// boundary it lies in, the addresses around it, its street's addresses nearby,
// a place's reach by its rank; never a city or zip known from one address
// far away. Reverse geocoding gives them back on unnamed roads too.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "map/ekr_map.h"
#include "map/link_address.h"
#include "tests/support/device_root_test.h"
#include "tools/fixture/map_writer.h"
#include "tools/osm/address_model.h"
#include "tools/osm/osm_description.h"
#include "tools/osm/road_network.h"

namespace quen::osm {
namespace {

// A position x metres east and y metres north of a point near 47 degrees north.
LonLat At(double x, double y) {
  constexpr double kLat = 47.1;
  return LonLat{9.5 + x / (111320.0 * std::cos(kLat * 3.14159265358979 / 180)), kLat + y / 110950.0};
}

// Roads, addresses, a boundary and places on one east-west line of about 10 km:
// Ashby known from the 23 addresses of Ash Street, Barton from one address
// with a wrong zip code 2.4 km east of them; Cole a boundary further east with
// three addresses, then the village of Dunmore and the hamlet of Heath with
// roads around them. North of it, Marlow known from four addresses some 2 km
// apart around a neighbourhood, and a hamlet beyond them; south of it, the
// adjoining boundaries of Copse, Alder and Bracken, only Alder's and
// Bracken's with addresses. Far east, Ferndale's boundary, which the
// extract cut, holds a road.
class AddressAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    int64_t node = 0;
    auto road = [&](const std::string& name, std::vector<std::pair<double, double>> points) {
      RoadWay r;
      r.id = static_cast<int64_t>(data.roads.size() + 1);
      r.name = name;
      for (auto [x, y] : points) r.nodes.push_back(RoadNode{++node, At(x, y)});
      data.roads.push_back(std::move(r));
    };
    road("Ash Street", {{-100, 0}, {1200, 0}});
    road("Birch Lane", {{0, 300}, {600, 300}});     // among Ashby's addresses, none its own
    road("", {{100, -300}, {500, -300}});           // a service road among them
    road("Dale Street", {{1700, -200}, {1700, 200}});  // 0.6 km beyond Ashby's last address, 0.7 km from Barton's
    road("Barton Road", {{2300, 0}, {2500, 0}});
    road("Elm Road", {{3100, -200}, {3100, 200}});   // 0.7 km beyond Barton's one address, far from Ashby
    road("Cole Road", {{4050, 80}, {4250, 80}});
    road("Fir Street", {{6500, -200}, {6500, 200}});  // in Cole, far from its addresses
    road("Gorse Lane", {{8800, -200}, {8800, 200}});  // in the village's reach
    road("Holly Way", {{9100, -200}, {9100, 200}});   // in the village's reach, by the hamlet
    road("Ivy Close", {{9600, -200}, {9600, 200}});   // beyond the village's reach, in the hamlet's
    road("Juniper Road", {{12000, -200}, {12000, 200}});  // nowhere
    road("Oak Row", {{400, 6000}, {600, 6000}});
    road("Pine Row", {{1900, 7500}, {2100, 7500}});
    road("Yew Row", {{3400, 6200}, {3600, 6200}});
    road("Elder Row", {{2100, 4600}, {2300, 4600}});
    road("Willow Close", {{1900, 6000}, {2100, 6000}});  // among Marlow's addresses, by a neighbourhood
    road("Far Lane", {{1900, 9500}, {2100, 9500}});      // beyond them, by a hamlet
    road("Copse Way", {{-300, -6300}, {-300, -5700}});   // 0.4 km from Alder's addresses
    road("Alder Road", {{100, -6000}, {950, -6000}});
    road("Bracken Lane", {{1200, -6300}, {1200, -5700}});  // 0.25 km from Alder's, 1.6 km from its own
    road("Bracken Row", {{2700, -6000}, {2900, -6000}});
    road("Kestrel Road", {{13400, 8500}, {13600, 8500}});  // in the cut boundary
    road("Lark Lane", {{15000, 8300}, {15000, 8700}});     // outside it, with a postcode of its own
    data.roads.back().postcode = "77777";
    for (int k = 0; k <= 22; ++k)
      data.addresses.push_back(AddressPoint{std::to_string(2 * k + 2), "Ash Street", "Ashby", "11111", At(50.0 * k, 20)});
    data.addresses.push_back(AddressPoint{"7", "Barton Road", "Barton", "09999", At(2400, 20)});
    for (int k = 0; k < 3; ++k)
      data.addresses.push_back(AddressPoint{std::to_string(2 * k + 1), "Cole Road", "", "22222", At(4100 + 50.0 * k, 100)});
    Boundary cole;
    cole.name = "Cole";
    cole.adminLevel = 8;
    cole.rings = {{At(4000, -500), At(7000, -500), At(7000, 500), At(4000, 500), At(4000, -500)}};
    data.boundaries.push_back(cole);
    data.places.push_back(Place{"Dunmore", PlaceKind::Village, "", At(8000, 0)});
    data.places.push_back(Place{"Heath", PlaceKind::Hamlet, "", At(9200, 0)});
    const std::pair<const char*, LonLat> marlow[] = {{"Oak Row", At(500, 6020)},
                                                     {"Pine Row", At(2000, 7520)},
                                                     {"Yew Row", At(3500, 6220)},
                                                     {"Elder Row", At(2200, 4620)}};
    for (const auto& [street, at] : marlow) data.addresses.push_back(AddressPoint{"1", street, "Marlow", "33333", at});
    data.places.push_back(Place{"Hill Estates", PlaceKind::Suburb, "", At(2100, 6050)});
    data.places.push_back(Place{"Brook End", PlaceKind::Hamlet, "", At(2000, 9700)});
    auto square = [](double west, double east) {
      return std::vector<LonLat>{At(west, -6500), At(east, -6500), At(east, -5500), At(west, -5500), At(west, -6500)};
    };
    for (const auto& [name, west, east] :
         {std::tuple{"Copse", -2000.0, 0.0}, {"Alder", 0.0, 1000.0}, {"Bracken", 1000.0, 3000.0}}) {
      Boundary b;
      b.name = name;
      b.adminLevel = 8;
      b.rings = {square(west, east)};
      data.boundaries.push_back(b);
    }
    for (int k = 0; k < 10; ++k)
      data.addresses.push_back(
          AddressPoint{std::to_string(k + 1), "Alder Road", "", "55555", At(100 + 94.0 * k, -5980)});
    for (int k = 0; k < 3; ++k)
      data.addresses.push_back(
          AddressPoint{std::to_string(k + 1), "Bracken Row", "", "66666", At(2750 + 50.0 * k, -5980)});
    // Ferndale's outline runs into the extract from its northern edge and out
    // again: the side that holds the other boundaries is not Ferndale.
    Boundary ferndale;
    ferndale.name = "Ferndale";
    ferndale.adminLevel = 8;
    WayPiece piece;
    for (auto [x, y] : {std::pair{13000.0, 9800.0}, {13000.0, 8000.0}, {14000.0, 8000.0}, {14000.0, 9800.0}}) {
      piece.ids.push_back(++node);
      piece.at.push_back(At(x, y));
    }
    ferndale.cutPieces = {piece};
    data.boundaries.push_back(ferndale);
    frame = FrameAround(data);
    network = BuildRoadNetwork(data, frame);
    model = BuildAddresses(data, frame, network);
  }

  // The names of the cities and zip codes of a street's links ("" for none).
  struct Areas {
    std::set<std::string> cities, zips;
  };
  Areas Of(const std::string& street) const {
    Areas areas;
    for (const StreetEntry& s : model.streets) {
      if (s.name != street) continue;
      for (const StreetLinkEntry& e : s.links) {
        areas.cities.insert(e.city ? model.cities[e.city - 1].name : "");
        areas.zips.insert(e.zip ? model.zips[e.zip - 1].name : "");
      }
    }
    return areas;
  }

  OsmData data;
  MapFrame frame;
  RoadNetwork network;
  AddressModel model;
};

TEST_F(AddressAreas, ARoadTakesTheCityAndZipItLiesIn) {
  using Names = std::set<std::string>;
  const struct {
    const char* street;
    Names cities, zips;
  } cases[] = {
      {"Ash Street", {"Ashby"}, {"11111"}},      // its own addresses
      {"Birch Lane", {"Ashby"}, {"11111"}},      // the addresses around it
      {"", {"Ashby"}, {"11111"}},                // unnamed roads too
      {"Dale Street", {"Ashby"}, {"11111"}},     // the many addresses beyond the one nearer
      {"Barton Road", {"Barton"}, {"09999"}},    // the one address's own street
      {"Elm Road", {""}, {""}},                  // one address far away claims nothing
      {"Cole Road", {"Cole"}, {"22222"}},        // the boundary it lies in
      {"Fir Street", {"Cole"}, {"22222"}},       // and the zip code its city's addresses agree on
      {"Gorse Lane", {"Dunmore"}, {""}},         // a village's reach
      {"Holly Way", {"Dunmore"}, {""}},          // before a hamlet's
      {"Ivy Close", {"Heath"}, {""}},            // a hamlet's beyond it
      {"Juniper Road", {""}, {""}},              // nothing tells
      {"Willow Close", {"Marlow"}, {"33333"}},   // a city's scattered addresses around, not the neighbourhood by it
      {"Far Lane", {"Brook End"}, {""}},         // a hamlet where no city reaches
      {"Copse Way", {"Copse"}, {""}},            // no zip of another city's addresses
      {"Bracken Lane", {"Bracken"}, {"66666"}},  // its own city's zip, not its neighbour's around it
      {"Kestrel Road", {"Ferndale"}, {""}},      // a boundary the extract cut
      {"Lark Lane", {""}, {"77777"}},            // no city, found by its own postcode
  };
  for (const auto& c : cases) {
    const Areas areas = Of(c.street);
    EXPECT_EQ(areas.cities, c.cities) << c.street;
    EXPECT_EQ(areas.zips, c.zips) << c.street;
  }
}

// Reverse geocoding on a road without a name, away from named streets and
// from the nearest address, gives the city and zip code of the addresses
// around it.
class AddressAreasOnTheMap : public DeviceRootTest {};

TEST_F(AddressAreasOnTheMap, AnUnnamedRoadHasTheZipOfTheAddressesAroundIt) {
  OsmData data;
  int64_t node = 0;
  auto road = [&](const std::string& name, std::vector<std::pair<double, double>> points) {
    RoadWay r;
    r.id = static_cast<int64_t>(data.roads.size() + 1);
    r.name = name;
    for (auto [x, y] : points) r.nodes.push_back(RoadNode{++node, At(x, y)});
    data.roads.push_back(std::move(r));
  };
  road("Ash Street", {{0, 0}, {600, 0}});
  road("", {{100, -700}, {500, -700}});
  road("", {{100, 2500}, {500, 2500}});  // too far from the addresses: no zip
  for (int k = 0; k <= 12; ++k)
    data.addresses.push_back(AddressPoint{std::to_string(k + 1), "Ash Street", "Ashby", "11111", At(50.0 * k, 20)});
  const MapFrame frame = FrameAround(data);
  const RoadNetwork network = BuildRoadNetwork(data, frame);
  const AddressModel model = BuildAddresses(data, frame, network);
  const fixture::MapDescription d = DescribeMap(frame, network, model, {}, {}, "Areas");
  const fixture::WrittenMap written = fixture::WriteMapFiles(d, u"\\Maps\\Areas");
  CEKrMap map;
  ASSERT_TRUE(map.OpenForQuery(written.mapPath.c_str(), written.tabPath.c_str()));
  const struct {
    double y;
    const char *city, *zip;
  } cases[] = {{-690, "Ashby", "11111"}, {2510, "", ""}};
  for (const auto& c : cases) {
    const LonLat p = At(300, c.y);
    CString city, zip, street, house;
    ASSERT_TRUE(GetAddressAtPosition(&map, p.lon, p.lat, city, zip, street, house));
    EXPECT_EQ(street.ToUtf8(), "");
    EXPECT_EQ(city.ToUtf8(), c.city) << c.y;
    EXPECT_EQ(zip.ToUtf8(), c.zip) << c.y;
  }
}

}  // namespace
}  // namespace quen::osm
