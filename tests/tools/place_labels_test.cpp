// The place names of a map at every zoom: taken by rank (cities, towns,
// villages, then the rest) and by population within a rank, so that a town is
// never left out for a village, whether it is a city of the address lists,
// a town only the addresses name within another municipality, or a town the
// lists do not hold; and the map view draws them so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "map/map_view.h"
#include "platform/base/textconv.h"
#include "platform/gdi/text_record.h"
#include "tests/support/device_root_test.h"
#include "tools/fixture/map_writer.h"
#include "tools/osm/address_model.h"
#include "tools/osm/osm_description.h"
#include "tools/osm/road_network.h"

namespace quen::osm {
namespace {

LonLat At(double x, double y) {  // metres east and north of a point in the Alps
  constexpr double kLat = 47.1;
  return LonLat{9.5 + x / (111320.0 * std::cos(kLat * 3.14159265358979 / 180)), kLat + y / 110950.0};
}

struct ValleyPlace {
  const char* name;
  PlaceKind kind;
  double x, y;
  uint64_t population;
  bool capital;
  int roads;
};

// A valley: four towns close together in its middle (Talstadt, which only its
// addresses name, and Brunnen, both within the municipality of Talgemeinde;
// Seewil with a boundary of its own; Auen outside every boundary), and
// villages up and down the valley and on its slopes, nearer the edges of a
// view of the valley, all larger than the towns and with more roads: the
// capital Oberdorf and Unterdorf within boundaries of their own, Bergdorf and
// Riedheim outside them; and the hamlet of Weiler among the towns.
constexpr ValleyPlace kValley[] = {
    {"Talstadt", PlaceKind::Town, 0, 0, 4000, false, 2},
    {"Brunnen", PlaceKind::Town, 0, 1100, 3000, false, 1},
    {"Seewil", PlaceKind::Town, 700, -900, 2500, false, 1},
    {"Auen", PlaceKind::Town, -900, -500, 2000, false, 1},
    {"Oberdorf", PlaceKind::Village, 0, 3200, 9000, true, 4},
    {"Unterdorf", PlaceKind::Village, 300, -3000, 8000, false, 4},
    {"Bergdorf", PlaceKind::Village, 1800, 600, 6000, false, 3},
    {"Riedheim", PlaceKind::Village, -1900, 800, 5000, false, 3},
    {"Weiler", PlaceKind::Hamlet, 400, 300, 200, false, 1},
};

// The map of the valley with the places of rank `lowest` and above (the roads
// and boundaries all the same).
fixture::MapDescription Valley(PlaceKind lowest) {
  OsmData data;
  int64_t node = 0;
  auto road = [&](const std::string& name, double x0, double y0, double x1, double y1) {
    RoadWay r;
    r.id = static_cast<int64_t>(data.roads.size() + 1);
    r.name = name;
    r.nodes = {RoadNode{++node, At(x0, y0)}, RoadNode{++node, At(x1, y1)}};
    data.roads.push_back(std::move(r));
  };
  auto box = [&](const std::string& name, double x0, double y0, double x1, double y1) {
    Boundary b;
    b.name = name;
    b.adminLevel = 8;
    b.rings = {{At(x0, y0), At(x1, y0), At(x1, y1), At(x0, y1), At(x0, y0)}};
    data.boundaries.push_back(std::move(b));
  };
  for (const ValleyPlace& p : kValley) {
    if (p.kind <= lowest) data.places.push_back(Place{p.name, p.kind, "", At(p.x, p.y), p.population, p.capital});
    for (int k = 0; k < p.roads; ++k)
      road(std::string(p.name) + "weg " + std::to_string(k), p.x - 150, p.y + 50.0 * k, p.x + 150, p.y + 50.0 * k);
  }
  for (int k = 0; k < 8; ++k)
    data.addresses.push_back(
        AddressPoint{std::to_string(k + 1), "Talstadtweg 0", "Talstadt", "9490", At(-140 + 40.0 * k, 10)});
  road("Talstrasse", 0, -3600, 0, 3800);
  box("Talgemeinde", -500, -300, 500, 1600);
  box("Seewil", 400, -1200, 1000, -600);
  box("Oberdorf", -500, 2700, 500, 3700);
  box("Unterdorf", -200, -3500, 800, -2500);

  const MapFrame frame = FrameAround(data);
  const RoadNetwork network = BuildRoadNetwork(data, frame);
  const AddressModel model = BuildAddresses(data, frame, network);
  return DescribeMap(frame, network, model, {}, {}, "Valley");
}

const fixture::PointPageDescription& NamesAt(const fixture::MapDescription& d, size_t zoom) {
  const uint32_t code = kCityNamesPageCode + static_cast<uint32_t>(zoom);
  const auto page = std::find_if(d.pointPages.begin(), d.pointPages.end(), [&](const auto& p) { return p.code == code; });
  if (page == d.pointPages.end()) throw std::runtime_error("no names page of zoom " + std::to_string(zoom));
  return *page;
}

// The names of places of rank `rank` and above among `names`.
std::set<std::string> Ranked(const std::vector<std::string>& names, PlaceKind rank) {
  std::set<std::string> out;
  for (const ValleyPlace& p : kValley)
    if (p.kind <= rank && std::count(names.begin(), names.end(), p.name)) out.insert(p.name);
  return out;
}

// The stored names of every zoom: the towns (and the villages) a zoom names
// are those it names where no place of a lower rank is there at all, the
// largest town is named at every zoom, and near zooms name villages too.
TEST(PlaceLabels, NoTownIsLeftOutForAVillageAtAnyZoom) {
  const fixture::MapDescription all = Valley(PlaceKind::Other);
  const fixture::MapDescription townsOnly = Valley(PlaceKind::Town), noHamlets = Valley(PlaceKind::Village);
  const std::vector<ZoomScale> zooms = ZoomScales(all.dotSize);
  size_t villagesNamed = 0;
  for (size_t e = 0; e < zooms.size(); ++e) {
    const std::vector<std::string>& named = NamesAt(all, e).names;
    const std::set<std::string> towns = Ranked(named, PlaceKind::Town), villages = Ranked(named, PlaceKind::Village);
    const std::string at = std::to_string(zooms[e].zoom / 42) + " m/px";
    EXPECT_EQ(towns, Ranked(NamesAt(townsOnly, e).names, PlaceKind::Town)) << at;
    EXPECT_EQ(villages, Ranked(NamesAt(noHamlets, e).names, PlaceKind::Village)) << at;
    EXPECT_TRUE(towns.count("Talstadt")) << at;
    villagesNamed += villages.size() - towns.size();
  }
  EXPECT_GT(villagesNamed, 0u);
}

// The map view centred on the valley at every zoom draws the same towns with
// the villages around them as without, and the largest town always.
class PlaceLabelsOnTheMap : public DeviceRootTest {
 protected:
  // The texts drawn at a scale value.
  static std::vector<std::string> Drawn(CEKrMapView& view, uint32_t scale) {
    const LonLat centre = At(0, 0);  // Talstadt
    view.m_centreLon = centre.lon;
    view.m_centreLat = centre.lat;
    view.SetScale(scale);
    view.m_dayColours = 1;
    std::vector<std::string> drawn;
    gdi::SetTextRecorder([&](const gdi::DrawnText& t) { drawn.push_back(Utf16ToUtf8(t.text)); });
    for (int calls = 0; view.RenderMap() && calls < 100; ++calls) {
    }
    gdi::SetTextRecorder(nullptr);
    return drawn;
  }
};

TEST_F(PlaceLabelsOnTheMap, NoTownIsLeftOutForAVillageAtAnyZoom) {
  const fixture::MapDescription all = Valley(PlaceKind::Other);
  const fixture::WrittenMap withVillages = fixture::WriteMapFiles(all, u"\\Maps\\Valley");
  const fixture::WrittenMap townsOnly = fixture::WriteMapFiles(Valley(PlaceKind::Town), u"\\Maps\\Towns");
  CEKrMapView a, b;
  ASSERT_TRUE(a.LoadMap(withVillages.mapPath.c_str(), withVillages.tabPath.c_str(), nullptr, 480, 640, 0, 0));
  ASSERT_TRUE(b.LoadMap(townsOnly.mapPath.c_str(), townsOnly.tabPath.c_str(), nullptr, 480, 640, 0, 0));
  a.m_viewport = b.m_viewport = {0, 0, 480, 640};
  size_t villagesDrawn = 0;
  for (const ZoomScale& z : ZoomScales(all.dotSize)) {
    if (z.zoom < all.minScale || z.zoom > all.maxScale) continue;  // the view never shows it
    const auto scale = static_cast<uint32_t>(z.zoom);
    const std::vector<std::string> drawn = Drawn(a, scale);
    const std::set<std::string> towns = Ranked(drawn, PlaceKind::Town);
    EXPECT_EQ(towns, Ranked(Drawn(b, scale), PlaceKind::Town)) << z.zoom / 42 << " m/px";
    EXPECT_TRUE(towns.count("Talstadt")) << z.zoom / 42 << " m/px";
    villagesDrawn += Ranked(drawn, PlaceKind::Village).size() - towns.size();
  }
  EXPECT_GT(villagesDrawn, 0u);
  a.MapClose();
  b.MapClose();
}

}  // namespace
}  // namespace quen::osm
