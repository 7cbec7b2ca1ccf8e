// A built map's default centre: on a named road of the largest strongly
// connected part of the road graph, nearest the largest city.
#include <gtest/gtest.h>

#include <vector>

#include "tools/osm/default_centre.h"

namespace quen::osm {
namespace {

Link MakeLink(int32_t from, int32_t to, std::vector<DotPoint> dots, const char* name, int oneWay = 0) {
  Link l;
  l.fromPeak = from;
  l.toPeak = to;
  l.dots = std::move(dots);
  l.name = name;
  l.oneWay = oneWay;
  return l;
}

TEST(DefaultCentre, OnANamedRoadOfTheLargestPartNearestTheLargestCity) {
  MapFrame frame;
  frame.west = 9.5, frame.south = 47.1, frame.east = 9.6, frame.north = 47.2, frame.referenceLatitude = 47.15;
  RoadNetwork network;
  network.peakCount = 7;
  network.links = {
      MakeLink(1, 2, {{0, 0}, {100, 0}}, "Main"),
      MakeLink(2, 3, {{100, 0}, {200, 0}}, "Main"),
      MakeLink(3, 1, {{200, 0}, {200, 100}, {0, 100}, {0, 0}}, ""),
      MakeLink(3, 4, {{200, 0}, {400, 0}}, "Spur", 1),              // one way out: no way back
      MakeLink(5, 6, {{1000, 1000}, {1100, 1000}}, "Forest track"),  // cut off
  };
  EXPECT_EQ(InLargestConnectedPart(network), (std::vector<bool>{true, true, true, false, false}));

  AddressModel address;
  address.cities = {{"Village", DotPoint{0, 100}, 2}, {"Town", DotPoint{1050, 1000}, 9}};
  const fixture::GeoPoint centre = DefaultCentre(frame, network, address);
  const LonLat expected = frame.ToDegrees(150, 0);  // the middle of the named link nearest the town
  EXPECT_DOUBLE_EQ(centre.longitude, expected.lon);
  EXPECT_DOUBLE_EQ(centre.latitude, expected.lat);
}

}  // namespace
}  // namespace quen::osm
