// The points of interest of the sample maps: the category of a tagged object,
// and a point's street, names and address on a small network.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "tools/osm/poi_model.h"

namespace quen::osm {
namespace {

// Each case gives ClassifyPoi one tag (key, value and an optional cuisine list) and checks whether
// it is taken as a point; only for taken tags are the code, subCode and subFood compared, because
// the key's contents are not checked after a rejection.
TEST(SamplePoi, TagsGiveTheCategoriesADriverExpects) {
  struct Case {
    const char *key, *value, *cuisine;
    bool poi;
    // Left as {} for the rejected cases, where the loop below never reads it.
    PoiKey expected;
  };
  const Case cases[] = {
      {"amenity", "fuel", nullptr, true, {1, 0, 0}},
      {"amenity", "parking", nullptr, true, {2, 0, 0}},
      {"amenity", "restaurant", "italian;pizza", true, {3, 0, 1}},  // the first cuisine
      {"amenity", "restaurant", "burger", true, {3, 0, 0}},         // the Code's own entry
      {"amenity", "restaurant", nullptr, true, {3, 0, 0}},
      {"amenity", "cafe", "italian", true, {3, 1, 0}},  // cuisine only sorts restaurants
      {"tourism", "hotel", nullptr, true, {4, 4, 0}},
      {"shop", "bakery", nullptr, true, {5, 9, 0}},
      {"shop", "florist", nullptr, true, {5, 0, 0}},
      {"amenity", "pharmacy", nullptr, true, {6, 10, 0}},
      {"historic", "castle", nullptr, true, {7, 17, 0}},
      {"amenity", "atm", nullptr, true, {8, 19, 0}},
      {"shop", "car_repair", nullptr, true, {10, 24, 0}},
      {"shop", "no", nullptr, false, {}},
      {"amenity", "bench", nullptr, false, {}},
      {"highway", "bus_stop", nullptr, false, {}},
      {"amenity", "", nullptr, false, {}},
  };
  for (const Case& c : cases) {
    PoiKey key;
    // The key=value message names the failing case, since several cases share a key.
    EXPECT_EQ(ClassifyPoi(c.key, c.value, c.cuisine, key), c.poi) << c.key << "=" << c.value;
    if (!c.poi) continue;
    // Comparing all three fields as one tuple makes a failure print every field at once, not only
    // the first that differs.
    EXPECT_EQ(std::make_tuple(key.code, key.subCode, key.subFood),
              std::make_tuple(c.expected.code, c.expected.subCode, c.expected.subFood))
        << c.key << "=" << c.value;
  }
}

// The frame spans 0.06 degrees each way around latitude 47.13; the three links are pushed in
// order, so network link 0, 1 and 2 stand for map links 10, 11 and 12 through linkOfRoad.
TEST(SamplePoi, PointsLinkToTheNearestNamedStreetWithinReach) {
  MapFrame frame;
  frame.west = 9.50;
  frame.east = 9.56;
  frame.south = 47.10;
  frame.north = 47.16;
  frame.referenceLatitude = 47.13;
  RoadNetwork network;
  auto link = [&](std::vector<DotPoint> dots, std::string name) {
    Link l;
    l.dots = std::move(dots);
    l.name = std::move(name);
    network.links.push_back(std::move(l));
  };
  link({{1000, 1000}, {2000, 1000}}, "Landstrasse");  // map link 10
  // Shell at y 1090 is 10 units from this link but 90 from Landstrasse, yet it is expected on link
  // 10, so an unnamed link is passed over.
  link({{1000, 1100}, {2000, 1100}}, "");              // nearer, but without a name
  link({{1000, 1500}, {1000, 2500}}, "Kirchweg");      // map link 12
  const std::vector<int32_t> linkOfRoad = {10, 11, 12};
  // The points are placed in the frame's own units and turned into degrees, so their distance from
  // each link can be read off the numbers.
  auto at = [&](double x, double y) { return frame.ToDegrees(x, y); };

  std::vector<OsmPoi> points(5);
  points[0] = {{1}, "Shell", "", "+423 1", "Landstrasse", "14", at(1500, 1090)};  // its own street: a house
  // At (1050, 1600) it is 50 units from Kirchweg (x 1000, y 1500 to 2500) and 600 from
  // Landstrasse; its street differs from Kirchweg, so the expected address is "Bergweg 2".
  points[1] = {{1}, "Esso", "Esso Station", "", "Bergweg", "2", at(1050, 1600)};  // another street: an address
  points[2] = {{1}, "", "", "", "", "", at(1500, 1500)};                          // farther than 300 m from both
  // The name is given in UTF-8 (two bytes for é) and expected below as one byte.
  points[3] = {{3, 1}, "Caf\xC3\xA9", "", "", "", "", at(1500, 1010)};
  // Longitude 10.0 lies east of the frame's 9.56, so this point drops out and leaves two
  // categories.
  points[4] = {{1}, "Outside", "", "", "", "", LonLat{10.0, 47.1}};
  const fixture::PoiDescription d = DescribePointsOfInterest(points, frame, network, linkOfRoad);

  EXPECT_EQ(d.languages, (std::vector<std::string>{"ENG", "DEU"}));
  EXPECT_EQ(d.codes.names.at(1), (fixture::PoiName{{"ENG", "Fuel"}, {"DEU", "Tankstellen"}}));
  // The first language's name for sub food 12.
  EXPECT_EQ(d.subFoods.names.at(12).front().second, "Other");
  ASSERT_EQ(d.categories.size(), 2u);  // one entry per key, sorted, the outside point left out
  const fixture::PoiCategory& fuel = d.categories[0];
  EXPECT_EQ(std::make_tuple(fuel.code, fuel.subCode), std::make_tuple(uint16_t{1}, uint16_t{0}));
  // The three fuel points are expected in the order they were given: Shell, Esso, then the
  // nameless one.
  ASSERT_EQ(fuel.points.size(), 3u);
  EXPECT_EQ(fuel.points[0].streetLink, 10);
  EXPECT_EQ(fuel.points[0].address, "");
  EXPECT_EQ(fuel.points[0].house, "14");
  EXPECT_EQ(fuel.points[0].phone, "+423 1");
  EXPECT_EQ(fuel.points[1].streetLink, 12);
  EXPECT_EQ(fuel.points[1].names, (std::vector<std::string>{"Esso", "Esso Station"}));
  EXPECT_EQ(fuel.points[1].address, "Bergweg 2");
  EXPECT_EQ(fuel.points[2].streetLink, -1);
  EXPECT_EQ(fuel.points[2].names, (std::vector<std::string>{"Fuel station"}));  // no name: its category's
  const fixture::PoiCategory& cafe = d.categories[1];
  EXPECT_EQ(std::make_tuple(cafe.code, cafe.subCode), std::make_tuple(uint16_t{3}, uint16_t{1}));
  EXPECT_EQ(cafe.points[0].names, (std::vector<std::string>{"Caf\xE9"}));  // in the map's code page
  EXPECT_EQ(cafe.points[0].streetLink, 10);
  // A positive cell size is expected once the category holds points.
  EXPECT_GT(fuel.cellSize, 0);
}

// A point without a name is called what one of its category is called: "Bank",
// not the category's "Banks".
TEST(SamplePoi, ANamelessPointReadsAsOneOfItsCategory) {
  MapFrame frame;
  frame.west = 9.50, frame.east = 9.56, frame.south = 47.10, frame.north = 47.16, frame.referenceLatitude = 47.13;
  struct Case {
    PoiKey key;
    const char* name;
  };
  const Case cases[] = {
      {{6, 11}, "Hospital"},   {{8, 18}, "Bank"},      {{8, 19}, "Cash machine"},       {{1}, "Fuel station"},
      {{3}, "Restaurant"},     {{3, 0, 4}, "Pizzeria"}, {{3, 0, 1}, "Italian restaurant"}, {{5}, "Shop"},
      {{5, 9}, "Bakery"},      {{4, 4}, "Hotel"},      {{9, 20}, "Post office"},        {{3, 1}, "Caf\xE9"},
  };
  // Every point sits at the same spot inside the frame with no names, and the network and
  // linkOfRoad are empty, so only the naming by category is exercised.
  std::vector<OsmPoi> points;
  for (const Case& c : cases) points.push_back(OsmPoi{c.key, "", "", "", "", "", LonLat{9.53, 47.13}});
  const fixture::PoiDescription d = DescribePointsOfInterest(points, frame, RoadNetwork{}, {});
  for (const Case& c : cases) {
    // Categories are matched on the whole key, so {3, 0, 4} and {3, 0, 1} are told apart by
    // subFood; each key is used once, so each category holds exactly one point.
    const auto category = std::find_if(d.categories.begin(), d.categories.end(), [&](const fixture::PoiCategory& p) {
      return std::make_tuple(p.code, p.subCode, p.subFood) == std::make_tuple(c.key.code, c.key.subCode, c.key.subFood);
    });
    ASSERT_NE(category, d.categories.end()) << c.name;
    ASSERT_EQ(category->points.size(), 1u) << c.name;
    EXPECT_EQ(category->points[0].names, std::vector<std::string>{c.name});
  }
}

}  // namespace
}  // namespace quen::osm
