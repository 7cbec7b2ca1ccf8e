// The saved route "\Path.DAT": read, written again and read again, which must
// give the same file, and checked against a small town's map and road graph.
// Input: the file.
#include <cstdlib>

#include "app/window/saved_route.h"
#include "map/ekr_map.h"
#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/fixture/ascii_map.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/map_writer.h"

namespace quen::fuzz {
namespace {

constexpr char16_t kFolder[] = u"\\PathMap";

// The town's map and graph, made and opened once.
struct Town {
  fixture::AsciiMap ascii;
  CEKrMap map;
  RoadGraph graph;
  bool open = false;
};

Town& TheTown() {
  static Town* town = [] {
    DeviceFolder();
    auto* t = new Town;
    t->ascii = fixture::MapFromAscii(
        "a--u-b----c-x--y-d--v-e\n"
        "     |           |     \n"
        "     f           g     \n",
        {{"aub"}, {"bc"}, {"cxyd"}, {"dve"}, {"bf"}, {"dg", 1}}, 20);
    const fixture::WrittenMap written = fixture::WriteMapFiles(t->ascii.description, kFolder);
    fixture::WriteGraphFile(fixture::GraphFromMap(t->ascii.description, written.files), {}, kFolder);
    const std::u16string folder = kFolder;
    t->open = t->map.OpenForQuery((folder + u"\\WCE_A.MAP").c_str(), (folder + u"\\WCE_A.TAB").c_str()) &&
              t->graph.LoadGraph((folder + u"\\WCE_A.DAT").c_str());
    return t;
  }();
  return *town;
}

void RunPathDat(const uint8_t* data, size_t size) {
  Town& town = TheTown();
  if (!town.open) std::abort();
  SavedRoute route;
  if (!DecodeSavedRoute(data, size, route)) return;
  std::vector<uint8_t> again, thrice;
  SavedRoute reread;
  if (!EncodeSavedRoute(route, again) || !DecodeSavedRoute(again.data(), again.size(), reread) ||
      !EncodeSavedRoute(reread, thrice) || thrice != again) {
    std::abort();  // what was read must survive its own writing
  }
  SavedRouteFitsMap(route, town.map, town.graph);
}

// A located point at a place of the town, on the line nearest to it.
LocatedPoint PointAt(const Town& town, char place, int line, int direction) {
  LocatedPoint p;
  const DotPoint at = town.ascii.places.at(place);
  const fixture::GeoPoint g = fixture::DotsToDegrees(town.ascii.description, at.x, at.y);
  p.found = 1;
  p.longitude = p.lineLongitude = g.longitude;
  p.latitude = p.lineLatitude = g.latitude;
  p.position = LinePosition{line, direction, 50};
  return p;
}

// The files of routes the town's graph finds, from one line to itself and
// across the town.
std::vector<Input> PathDatSeeds() {
  Town& town = TheTown();
  std::vector<Input> seeds;
  const struct {
    int from, to;
  } routes[] = {{2, 2}, {0, 3}, {3, 0}};
  for (const auto& r : routes) {
    RouteSummary summary{};
    RouteSearchError code = 0;
    RouteItem* items = FindPath(town.graph, LinePosition{r.from, 2, 60}, LinePosition{r.to, 2, 40}, summary,
                                kCriterionQuickest, &code, nullptr, nullptr);
    if (!items) std::abort();
    SavedRoute route;
    const DotPoint centre = town.ascii.places.at('c');
    const fixture::GeoPoint g = fixture::DotsToDegrees(town.ascii.description, centre.x, centre.y);
    route.centreLongitude = g.longitude;
    route.centreLatitude = g.latitude;
    route.summary = summary;
    for (int i = 0; i < summary.count; ++i) {
      route.lines.push_back(SavedRouteLine{items[i].line, items[i].direction});
      std::free(items[i].pJunction);
    }
    route.pendingStart = route.routeStart = PointAt(town, 'u', items[summary.count - 1].line, 2);
    route.routeDestination.Location = PointAt(town, 'v', items[0].line, items[0].direction);
    route.routeDestination.Source = u"API:fuzz";
    route.routeDestination.Street = u"MAIN STREET";
    route.pendingDestination = route.routeDestination;
    route.pendingDestination.Name = u"Caf\u00e9";
    std::free(items);
    Input bytes;
    SavedRoute read;
    // A seed is a file the window would take.
    if (!EncodeSavedRoute(route, bytes) || !DecodeSavedRoute(bytes.data(), bytes.size(), read) ||
        !SavedRouteFitsMap(read, town.map, town.graph)) {
      std::abort();
    }
    seeds.push_back(bytes);
  }
  return seeds;
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(path_dat, quen::fuzz::RunPathDat, quen::fuzz::PathDatSeeds);
