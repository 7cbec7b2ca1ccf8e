/*
 * Describes small fixture towns as map descriptions and turns them into map target inputs. Town
 * builds one description: five roads meeting at shared dots, an address table that ties streets to
 * those roads, point, line, closed-line and area pages, styles, and two scales.
 * SeedMapDescriptions makes four variants that differ in point encoding and in whether the pages
 * carry an index. SeedMapInputs builds each variant's files and joins only its map and tab parts
 * into one input. With `real`, it then adds the map and tab of each map from RealMaps.
 */
#include "tests/fuzz/seed_maps.h"

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/real_map_seeds.h"

namespace quen::fuzz {

namespace {

using fixture::LayerDescription;
using fixture::MapDescription;
using fixture::PointEncoding;

// Every style gets 3 for all three sizes and a pen of width 2 in the same colour as its brush;
// with `bitmap`, it also gets a 4×3 framed bitmap with a black frame.
fixture::ObjectStyleDescription Style(uint8_t shape, COLORREF colour, bool bitmap = false) {
  fixture::ObjectStyleDescription s;
  s.shape = shape;
  s.sizeA = s.sizeB = s.sizeC = 3;
  s.pens[0] = fixture::Pen(2, colour);
  s.brushColor = colour;
  if (bitmap) s.bitmap = fixture::FramedBitmap(4, 3, colour, RGB(0, 0, 0));
  return s;
}

// Roads of every encoding around (2000, 2000), named streets with house numbers,
// two cities and zips, points, lines, closed lines and areas with labels.
MapDescription Town(PointEncoding encoding, bool withIndex) {
  MapDescription d;
  d.cellSize = 64;
  fixture::LinkPageDescription roads;
  roads.code = 100;
  roads.encoding = encoding;
  roads.linksPerBlock = 2;
  roads.labelGate = 1;
  roads.coarseShift = 2;
  d.linkPages = {roads};
  d.roads.resize(5);
  // The roads share endpoints: roads 0, 1 and 2 meet at (2000, 2000), roads 2 and 3 at (2000,
  // 1900), and roads 1 and 4 at (2150, 2100).
  d.roads[0].dots = {{1900, 2000}, {2000, 2000}};
  d.roads[1].dots = {{2000, 2000}, {2100, 2010}, {2150, 2100}};
  d.roads[2].dots = {{2000, 2000}, {2000, 1900}};
  d.roads[3].dots = {{2000, 1900}, {2100, 1850}};
  d.roads[4].dots = {{2150, 2100}, {2300, 2100}};
  for (size_t i = 0; i < d.roads.size(); ++i) {
    // Odd indices (1, 3) become MAIN STREET and even ones (0, 2, 4) OAK AVENUE, matching the links
    // of the streets below.
    d.roads[i].name = i % 2 ? "MAIN STREET" : "OAK AVENUE";
    // Only the first two dots are kept, so road 1 loses (2150, 2100) and no longer meets road 4.
    if (encoding == PointEncoding::Step) d.roads[i].dots.resize(2);  // one step each
  }

  auto& a = d.address;
  // One city and one zip have no point (nullopt), so both the located and the unlocated cases are
  // written.
  a.cities = {{"SPRINGFIELD", DotPoint{2050, 2050}}, {"BERGDORF (ALTDORF)", std::nullopt}};
  a.zips = {{"12345", std::nullopt}, {"80331", DotPoint{2200, 2120}}};
  a.streets.resize(3);
  a.streets[0].name = "MAIN STREET";
  a.streets[0].areas = {1, 1, 1, 2};
  auto on = [](int road, std::optional<fixture::HouseRange> left = std::nullopt,
               std::optional<fixture::HouseRange> right = std::nullopt) {
    fixture::StreetLink link;
    link.road = road;
    link.left = left;
    link.right = right;
    return link;
  };
  // MAIN STREET links roads 1 and 3, the odd roads named MAIN STREET; the second link has one
  // house range of three values.
  a.streets[0].links = {on(1, fixture::HouseRange{2, 20}, fixture::HouseRange{1, 19}),
                        on(3, fixture::HouseRange{7, 7, 4})};
  // Only this link gets areas of its own; the street's other link has none set.
  a.streets[0].links[1].areas = fixture::StreetAreas{2, 2, 2, 2};
  a.streets[1].name = "OAK AVENUE";
  a.streets[1].prefix = "N";
  a.streets[1].type = "AVE";
  a.streets[1].areas = {1, 2, 1, 1};
  a.streets[1].links = {on(0), on(2, fixture::HouseRange{10, 2, 1}), on(4)};
  a.streets[2].name = "ROUTE 5";
  a.streets[2].areas = {1, 1, 1, 1};
  // Road 4 is also linked from OAK AVENUE, so one road belongs to two streets.
  a.streets[2].links = {on(4)};
  a.alternativeNames = {{4, {2, 3}}};
  a.exits = {{3, "42"}};

  d.pointPages = {{10, 0, {{1980, 1990}, {2030, 1930}}, {"FOUNTAIN", "MARKET"}, 1, withIndex}};
  // The closed line's last dot repeats its first, and its name is empty.
  d.linePages = {{20, {{{1900, 1960}, {1990, 1910}, {2100, 1950}}}, kObjectLines, {"RIVER"}, 1, withIndex},
                 {21, {{{1910, 2050}, {1950, 2090}, {1990, 2050}, {1910, 2050}}}, kObjectClosedLines, {""}, 0,
                  withIndex}};
  fixture::AreaPageDescription park;
  park.code = 40;
  // The park is a rectangle 60 dots wide and 40 high, inside the roads' square.
  park.areas = {{{2020, 2000}, {2080, 2000}, {2080, 1960}, {2020, 1960}}};
  park.names = {"PARK"};
  park.labelGate = 1;
  park.withIndex = withIndex;
  d.areaPages = {park};

  d.objectStyles = {Style(0, RGB(200, 0, 0)), Style(0, RGB(0, 0, 200), true), Style(2, RGB(0, 0, 255)),
                    Style(0, RGB(0, 128, 0), true)};
  fixture::LabelStyleDescription label;
  label.textColor = RGB(0, 120, 0);
  label.icon = fixture::FramedBitmap(3, 3, RGB(255, 255, 0), RGB(0, 0, 0));
  d.labelStyles = {label};
  const std::vector<LayerDescription> layers = {{40, 1, 1, 3, 3, 0, 0}, {21, 1, 0, 1, 1},
                                                {20, 1, 1, 0, 0, 0, 0}, {10, 1, 1, 2, 2, 0, 0},
                                                {100, 1, 1, 0, 0, 0, 0}, {30, 1, 1, 1, 1, 0, 0}};
  // Only the first scale holds every layer; the scale from 5000 keeps layers[4] alone, the roads'
  // code 100.
  d.scales = {fixture::ScaleDescription{0, RGB(255, 255, 255), RGB(0, 0, 64), layers},
              fixture::ScaleDescription{5000, RGB(250, 250, 250), RGB(0, 0, 32), {layers[4]}}};
  return d;
}

}  // namespace

std::vector<MapDescription> SeedMapDescriptions() {
  // Indexed pages go with the Fixed and Extent encodings, unindexed ones with Explicit and Step,
  // so both cases are covered.
  return {Town(PointEncoding::Fixed, true), Town(PointEncoding::Explicit, false), Town(PointEncoding::Extent, true),
          Town(PointEncoding::Step, false)};
}

std::vector<std::vector<uint8_t>> SeedMapInputs(bool real) {
  std::vector<std::vector<uint8_t>> inputs;
  for (const MapDescription& d : SeedMapDescriptions()) {
    const fixture::MapFiles files = fixture::BuildMapFiles(d);
    // Only the map and tab files go into the input; the other built files are dropped.
    inputs.push_back(JoinParts({files.map, files.tab}));
  }
  if (real)
    for (const RealMapFiles& files : RealMaps()) inputs.push_back(JoinParts({files.map, files.tab}));
  return inputs;
}

}  // namespace quen::fuzz
