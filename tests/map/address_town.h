// A small town for the address tests, one dot a metre, y north:
//
//   y 1700            ROUTE 5 = OAK north link
//   y 1420   +CHURCH LANE (1500..1800)
//   y 1400   | OAK AVENUE (north link)
//   y 1100   |    * SPRINGFIELD                         BAHNHOFSTRASSE (3000..3600, y 2000)
//   y 1000 --+-- MAIN STREET (1000..1500..2000) --unnamed-- exit ramp
//   y  900  LOOP (1200..1300) dips under MAIN twice         ELM ROAD (2100..3000, y 1200)
//   y  600   | OAK AVENUE (south link)
//
// Cities: 1 SPRINGFIELD (with a point), 2 BERGDORF (ALTDORF, NEUDORF) (without).
// Zips: 1 "12345", 2 "12399", 3 "80331".
#pragma once

#include "map_test_support.h"
#include "tools/fixture/address_description.h"

namespace quen::maptest {

// Each value indexes d.roads and Link(). kTownRoadCount comes last, so it sizes the vector to
// exactly the ten roads.
enum TownRoad {
  kMainWest,
  kMainEast,
  kOakSouth,
  kOakNorth,
  kElm,
  kChurch,
  kBahnhof,
  kLoop,
  kUnnamed,
  kExitRamp,
  kTownRoadCount
};

// Street numbers start at 1, so a street lives at a.streets[number - 1]. kEuropa, the highest at
// 11, also sizes that vector, and tests pass these numbers straight to the map's street queries.
enum TownStreet {
  kMain = 1,
  kOak,
  kElmRoad,
  kBahnhofStrasse,
  kChurchLane,
  kKing,
  kNoName,
  kLoopStreet,
  kRoute5,
  kB27,
  kEuropa,
};

// City and zip numbers count from 1 in the order of a.cities and a.zips below; for example,
// kZip80331 = 3 is the only zip given a point.
enum TownCity { kSpringfield = 1, kBergdorf };
enum TownZip { kZip12345 = 1, kZip12399, kZip80331 };

inline MapDescription AddressTownMap() {
  using fixture::HouseRange;
  using fixture::StreetAreas;
  using fixture::StreetDescription;
  MapDescription d;
  d.roads.resize(kTownRoadCount);
  // MAIN is cut at x 1500 into two roads, so both OAK roads meet them at the shared dot (1500,
  // 1000), the crossing the intersection tests expect.
  d.roads[kMainWest].dots = {{1000, 1000}, {1500, 1000}};
  d.roads[kMainEast].dots = {{1500, 1000}, {2000, 1000}};
  d.roads[kOakSouth].dots = {{1500, 600}, {1500, 1000}};
  d.roads[kOakNorth].dots = {{1500, 1000}, {1500, 1400}};
  d.roads[kElm].dots = {{2100, 1200}, {3000, 1200}};
  d.roads[kChurch].dots = {{1500, 1420}, {1800, 1420}};
  d.roads[kBahnhof].dots = {{3000, 2000}, {3600, 2000}};
  // LOOP rises from y 900 to 1100 at x 1200 and falls again at x 1300, so it crosses MAIN's y 1000
  // twice.
  d.roads[kLoop].dots = {{1200, 900}, {1200, 1100}, {1300, 1100}, {1300, 900}};
  d.roads[kUnnamed].dots = {{2000, 1000}, {2200, 900}};
  d.roads[kExitRamp].dots = {{2200, 900}, {2400, 800}};

  const StreetAreas springfield12345{kSpringfield, kSpringfield, kZip12345, kZip12345};
  const StreetAreas mainWestAreas{kSpringfield, kSpringfield, kZip12345, kZip12399};
  const StreetAreas bergdorf{kBergdorf, kBergdorf, kZip80331, kZip80331};
  // flag defaults to 2 and code to 0, so range(2, 20) is HouseRange{2, 20, 2, 0}.
  auto range = [](uint32_t first, uint32_t last, uint8_t flag = 2, int code = 0) {
    return HouseRange{first, last, flag, code};
  };
  // Either side may be left out; on(kChurch) makes a link with no house ranges at all.
  auto on = [](TownRoad road, std::optional<HouseRange> left = std::nullopt,
               std::optional<HouseRange> right = std::nullopt) { return fixture::StreetLinkOn(road, left, right); };

  auto& a = d.address;
  a.cities = {{"SPRINGFIELD", DotPoint{1500, 1100}}, {"BERGDORF (ALTDORF, NEUDORF)", std::nullopt}};
  a.zips = {{"12345", std::nullopt}, {"12399", std::nullopt}, {"80331", DotPoint{3300, 2100}}};
  a.streets.resize(kEuropa);
  StreetDescription& main = a.streets[kMain - 1];
  main.name = "MAIN STREET";
  main.areas = mainWestAreas;
  main.links = {on(kMainWest, range(2, 20), range(1, 19)), on(kMainEast, range(22, 40), range(21, 39))};
  // MAIN as a whole carries mainWestAreas, whose two zips differ, while its east link gets
  // springfield12345 of its own.
  main.links[1].areas = springfield12345;
  StreetDescription& oak = a.streets[kOak - 1];
  oak.name = "OAK AVENUE";
  oak.areas = springfield12345;
  // The south link's left range runs down from 10 to 2, first above last, and its right range
  // carries code 14. The north link has no ranges.
  oak.links = {on(kOakSouth, range(10, 2), range(1, 9, 2, 14)), on(kOakNorth)};
  oak.links[1].houseRecord = true;
  StreetDescription& elm = a.streets[kElmRoad - 1];
  elm.name = "ELM ROAD";
  elm.areas = StreetAreas{kSpringfield, 0, kZip12399, 0};
  elm.links = {on(kElm, std::nullopt, range(1, 99, 1, 6))};
  StreetDescription& bahnhof = a.streets[kBahnhofStrasse - 1];
  bahnhof.name = "BAHNHOFSTRASSE";
  bahnhof.areas = bergdorf;
  bahnhof.links = {on(kBahnhof, range(7, 7, 4, 2))};
  StreetDescription& church = a.streets[kChurchLane - 1];
  church.name = "CHURCH LANE";
  church.areas = springfield12345;
  church.links = {on(kChurch)};
  // KING gets name parts and areas but no links, which the intersection test expects to give no
  // answer.
  StreetDescription& king = a.streets[kKing - 1];
  king.name = "KING";
  king.prefix = "N";
  king.type = "ST";
  king.suffix = "EXT";
  king.areas = springfield12345;
  a.streets[kNoName - 1].areas = springfield12345;
  StreetDescription& loop = a.streets[kLoopStreet - 1];
  loop.name = "LOOP";
  loop.areas = springfield12345;
  loop.links = {on(kLoop)};
  StreetDescription& route5 = a.streets[kRoute5 - 1];
  route5.name = "ROUTE 5";
  route5.areas = springfield12345;
  // ROUTE 5 uses the same road as OAK's north link, so two streets share one link.
  route5.links = {on(kOakNorth)};
  a.streets[kB27 - 1].name = "B 27";
  a.streets[kB27 - 1].areas = StreetAreas{kBergdorf, 0, 0, 0};
  a.streets[kEuropa - 1].name = "EUROPASTRASSE";
  a.streets[kEuropa - 1].areas = StreetAreas{kBergdorf, 0, 0, 0};
  // Roads named by more than one street: the OAK north road by OAK and ROUTE 5, and ELM by ELM
  // ROAD, B 27 and EUROPASTRASSE.
  a.alternativeNames = {{kOakNorth, {kOak, kRoute5}}, {kElm, {kElmRoad, kB27, kEuropa}}};
  a.exits = {{kExitRamp, "42"}};
  return d;
}

// The town written and opened for queries.
class TownTest : public MapFilesTest {
 protected:
  void SetUp() override {
    MapFilesTest::SetUp();
    // The description is kept in d, so At() converts dots with the same description that Open()
    // writes into map.
    d = AddressTownMap();
    w = Open(map, d);
  }
  int32_t Link(TownRoad r) const { return w.files.linkOfRoad[r]; }
  GeoPoint At(double x, double y) const { return fixture::DotsToDegrees(d, x, y); }
  // The dots of a position in degrees, as the map converts them.
  DotPoint Dots(double longitude, double latitude) {
    DWORD x = 0, y = 0;
    map.DegToDot(longitude, latitude, x, y);
    return DotPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }
  // The page and index of a road's link.
  std::pair<const MapPage*, int32_t> PageOf(TownRoad r) {
    const MapPage* page = nullptr;
    int32_t index = -1;
    // Passing 0 lets the search accept link pages that are not road pages, as
    // PageForLinkAndItsCache shows; with 1, such links are not found.
    map.FindPageForLink(Link(r), page, index, 0);
    return {page, index};
  }

  MapDescription d;
  fixture::WrittenMap w;
  CEKrMap map;
};

}  // namespace quen::maptest
