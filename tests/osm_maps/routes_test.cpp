// The maps built from the real OpenStreetMap extracts, used as the system uses
// them: routes against an independent Dijkstra over the same road graph,
// streets found by misspelt names, and streets found back from points on them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <limits>
#include <memory>
#include <queue>

#include "map/map_view.h"
#include "navigation/maneuver_list.h"
#include "navigation/road_graph.h"
#include "navigation/route_ends.h"
#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "tests/osm_maps/built_maps.h"
#include "tests/support/graph_parts_reference.h"
#include "tools/fixture/graph_writer.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_reader.h"
#include "tools/osm/sample_map.h"
#include "tools/osm/sample_session.h"

namespace quen::osm {
namespace {

// The cost of a route by length, as the route search counts it, from a plain
// Dijkstra over the graph's adjacency: the start line's share toward the peak
// it leaves by, whole lines between, the destination line's share from the
// peak it is entered at.
int64_t DijkstraLength(const RoadGraph& g, const LinePosition& from, const LinePosition& to) {
  const int m = g.PeakCount();
  std::vector<int64_t> cost(static_cast<size_t>(m), std::numeric_limits<int64_t>::max());
  using Entry = std::pair<int64_t, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  auto share = [&](int line, int percent) { return static_cast<int64_t>(percent * g.LineLength(line) / 100.0); };
  auto seed = [&](int peak, int64_t c) {
    if (peak >= 0 && c < cost[static_cast<size_t>(peak)]) open.push({cost[static_cast<size_t>(peak)] = c, peak});
  };
  if (from.direction != -1) seed(g.ToPeak(from.line), share(from.line, from.percent));
  if (from.direction != 1) seed(g.FromPeak(from.line), share(from.line, 100 - from.percent));
  int64_t best = std::numeric_limits<int64_t>::max();
  while (!open.empty()) {
    const auto [c, p] = open.top();
    open.pop();
    if (c > cost[static_cast<size_t>(p)] || c >= best) continue;
    int degree = 0;
    const BYTE* entries = nullptr;
    g.GetPeakLines(p, degree, entries);
    for (int i = 0; i < degree; ++i) {
      int line = 0, direction = 0;
      g.GetPeakLine(i, entries, line, direction);
      if (line == to.line && (to.direction == 2 || to.direction == direction))
        best = std::min(best, c + share(line, direction == 1 ? 100 - to.percent : to.percent));
      const int next = g.PeakAhead(line, direction);
      if (next >= 0 && c + g.LineLength(line) < cost[static_cast<size_t>(next)])
        open.push({cost[static_cast<size_t>(next)] = c + g.LineLength(line), next});
    }
  }
  return best;
}

struct Trip {
  const char* what;
  double fromLon, fromLat, toLon, toLat;
};

void ExpectShortestRoutes(BuiltMap& map, const std::vector<Trip>& trips) {
  ASSERT_TRUE(map.opened);
  SampleSession& s = *map.session;
  for (const Trip& t : trips) {
    SCOPED_TRACE(t.what);
    const PlacedPoint a = s.Place(t.fromLon, t.fromLat);
    const PlacedPoint b = s.Place(t.toLon, t.toLat);
    ASSERT_TRUE(a.found && b.found);
    ASSERT_NE(a.position.line, b.position.line);
    const Route route = s.FindRoute(a, b, 1);  // shortest
    ASSERT_EQ(route.code, 0);
    ASSERT_FALSE(route.items.empty());
    EXPECT_EQ(route.items.front().line, b.position.line);
    EXPECT_EQ(route.items.back().line, a.position.line);
    EXPECT_EQ(route.summary.length, DijkstraLength(s.Graph(), a.position, b.position));
    const double straight =
        Distance(LonLat{a.longitude, a.latitude}, LonLat{b.longitude, b.latitude});
    EXPECT_GE(route.summary.length, straight * 0.98);
    EXPECT_LE(route.summary.length, straight * 3.0);
    // The quickest route is no shorter than the shortest one.
    const Route quickest = s.FindRoute(a, b, 0);
    ASSERT_EQ(quickest.code, 0);
    EXPECT_GE(quickest.summary.length, route.summary.length);
  }
}

// A route within each extract is the shortest by an independent Dijkstra.
TEST(BuiltMaps, RoutesAreTheShortestByAnIndependentDijkstra) {
  ExpectShortestRoutes(Map("Monaco"), {
                                          {"Casino to Stade Louis II", 7.4279, 43.7394, 7.4158, 43.7276},
                                          {"Place d'Armes to the Casino", 7.4197, 43.7336, 7.4279, 43.7394},
                                          {"the Casino to Beausoleil", 7.4279, 43.7394, 7.4240, 43.7440},
                                      });
  ExpectShortestRoutes(Map("Liechtenstein"), {
                                                 {"Vaduz to Schaan", 9.5209, 47.1410, 9.5095, 47.1660},
                                                 {"Triesen to Triesenberg", 9.5280, 47.1070, 9.5420, 47.1180},
                                                 {"Vaduz to Balzers", 9.5209, 47.1410, 9.5000, 47.0660},
                                             });
  ExpectShortestRoutes(Map("Krems"), {
                                         {"the old town to Neustift", 15.6016, 48.4127, 15.6600, 48.4100},
                                         {"Ringstrasse to Dr.-Franz-Wilhelm-Straße", 15.6060, 48.4090, 15.6391, 48.4040},
                                     });
  ExpectShortestRoutes(Map("Harrisburg"), {
                                              {"Locust Lane to Paxton Street", -76.8037, 40.2931, -76.8297, 40.2529},
                                              {"Colonial Park to Steelton", -76.8100, 40.3000, -76.8300, 40.2300},
                                          });
}

// A road that the extract holds apart from the rest stays on the map, and a
// route from it is reported impossible.
TEST(BuiltMaps, ARouteFromARoadHeldApartIsImpossible) {
  BuiltMap& map = Map("Monaco");
  ASSERT_TRUE(map.opened);
  SampleSession& s = *map.session;
  const PlacedPoint apart = s.Place(7.4365, 43.7460);
  const PlacedPoint beausoleil = s.Place(7.4240, 43.7440);
  ASSERT_TRUE(apart.found && beausoleil.found);
  EXPECT_LT(Distance(LonLat{7.4365, 43.7460}, LonLat{apart.longitude, apart.latitude}), 200.0);
  const Route route = s.FindRoute(apart, beausoleil, 0);
  EXPECT_EQ(route.code, -6);  // impossible to build way
  EXPECT_TRUE(route.items.empty());
}

// The requests whose nearest road led nowhere (a piece the extract's edge cut,
// a road joined only by a closed road or a track): an end goes onto the road
// beside it that leads on, within reach, and the quickest route is about the
// length another router gives on the same data; with no such road within
// reach there is no route.
TEST(BuiltMaps, AnEndOnARoadThatLeadsNowhereTakesTheRoadThatLeadsOnBesideIt) {
  struct Case {
    const char* map;
    const char* what;
    double fromLon, fromLat, toLon, toLat;
    double metres;  // the other router's route (-1 not measured); 0: none within reach
    double toReach = kLeadingLineReach;  // how far from the destination asked the route's lies at most
    int criterion = 0;                   // the route type of `metres`: 0 quickest, 1 shortest
  };
  const Case cases[] = {
      {"Monaco", "a start on a cut piece of the A8, a ramp 8 m away", 7.4478118, 43.7625868, 7.4193389, 43.7381768,
       5900},
      {"Monaco", "a destination on a cut motorway link, the tunnel's ramp 3.6 m away", 7.3536309, 43.7271323,
       7.3816992, 43.7455687, 6400},
      {"Liechtenstein", "a start on Am Schellenberg, joined by a track, a road 360 m away", 9.5582760, 47.2282137,
       9.5540049, 47.1138028, 0},
      {"Liechtenstein", "a start on Hueschistrasse, joined by a closed road, a road 68 m away", 9.5462668, 47.1193267,
       9.5587828, 47.2388672, 18900},
      {"Krems", "a destination on a cut trunk link, the trunk 5 m away", 15.6214204, 48.4141483, 15.6275912,
       48.3958775, 5000},
      {"Harrisburg", "a destination on a cut ramp goes onto Valley Road 6.5 m away, not I 83 50 m away", -76.8047675,
       40.2630267, -76.8304661, 40.3041167, 6491, 10, 1},
      {"Krems", "a destination beside a cut trunk line goes onto Wilheringstraße 1 m away, not the trunk 9 m away",
       15.6200, 48.4100, 15.6251075, 48.4114149, -1, 5},
      {"Monaco", "a destination on a cut motorway goes onto the living street 63 m away, not the D 53 99 m away",
       7.4182461, 43.7281854, 7.4061501, 43.7519876, -1, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuiltMap& map = Map(c.map);
    ASSERT_TRUE(map.opened);
    SampleSession& s = *map.session;
    const Route nearest = s.FindRoute(s.Place(c.fromLon, c.fromLat), s.Place(c.toLon, c.toLat), 0);
    EXPECT_EQ(nearest.code, -6) << "the nearest roads lead nowhere";
    PlacedPoint from, to;
    const Route route = s.RouteBetween(c.fromLon, c.fromLat, c.toLon, c.toLat, c.criterion, &from, &to);
    if (c.metres == 0) {
      EXPECT_EQ(route.code, -6);
      EXPECT_TRUE(route.items.empty());
      continue;
    }
    ASSERT_EQ(route.code, 0);
    if (c.metres > 0) {
      EXPECT_NEAR(route.summary.length, c.metres, 0.15 * c.metres);
    }
    EXPECT_LE(Distance(LonLat{c.fromLon, c.fromLat}, LonLat{from.longitude, from.latitude}), kLeadingLineReach);
    EXPECT_LE(Distance(LonLat{c.toLon, c.toLat}, LonLat{to.longitude, to.latitude}), c.toReach);
    EXPECT_EQ(s.RouteBetween(c.fromLon, c.fromLat, c.toLon, c.toLat, 1 - c.criterion).code, 0) << "the other type too";
  }
}

// The builder stores which lines lead on; they are the lines the plainest
// analysis finds, and so are the ones a reader finds itself in a map without
// them (built before they were stored: the same file, its flag cleared).
TEST(BuiltMaps, TheStoredLinePartsAreThoseTheAnalysisFinds) {
  for (const char* name : {"Monaco", "Liechtenstein", "Krems", "Harrisburg"}) {
    SCOPED_TRACE(name);
    BuiltMap& map = Map(name);
    ASSERT_TRUE(map.opened);
    const std::u16string folder = u"\\Maps\\" + std::u16string(name, name + std::strlen(name));
    const auto file = fs::ResolveDevicePath(folder + u"\\WCE_A.DAT");
    ASSERT_TRUE(file);
    std::ifstream in(*file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 12u);
    for (bool stored : {true, false}) {
      SCOPED_TRACE(stored ? "stored" : "found");
      if (!stored) bytes[8] &= static_cast<uint8_t>(~kGraphFlagLineParts);
      const std::u16string path = fixture::WriteGraphBytes(bytes, folder + u"Parts");
      RoadGraph g;
      ASSERT_TRUE(g.LoadGraph(path.c_str()));
      ASSERT_TRUE(g.m_parts.Make(g));
      EXPECT_EQ(g.m_parts.ReadFromFile(), stored);
      test::ExpectSameGraphParts(test::KeptGraphParts(g), test::ReferenceGraphParts(g));
    }
  }
}

// A start on Monaco's A8 (La Provençale), whose eastbound carriageway the
// extract's edge cut, is placed again only on the motorway: a start on the cut
// carriageway beside the D 53, and one just past the Monaco exit, go onto the
// westbound carriageway; a start further east, where no line of the motorway
// that leads on lies within reach, finds no route (before, the D 53 and a
// one-way service road beside them). A destination there goes onto the nearest
// road that leads on, Route de Menton 72 m away, not the service road 40 m away.
TEST(BuiltMaps, AStartOnTheCutMotorwayIsPlacedAgainOnlyOnTheMotorway) {
  BuiltMap& map = Map("Monaco");
  ASSERT_TRUE(map.opened);
  SampleSession& s = *map.session;
  const LonLat town{7.4193389, 43.7381768};
  struct Case {
    const char* what;
    LonLat onA8;
    bool start;
    bool routed;  // else no route
    const char* road;  // the cut carriageway, or the line the end went onto
    int roadClass;
  };
  const Case cases[] = {
      {"a start on the cut carriageway beside the D 53", {7.4038066, 43.7526566}, true, true, "La Provençale", 0},
      {"a start further east, beside a one-way service road", {7.4176651, 43.7533415}, true, false, "La Provençale",
       0},
      {"a destination there", {7.4176651, 43.7533415}, false, true, "Route de Menton", 1},
      {"a start just past the Monaco exit", {7.4111331, 43.7515184}, true, true, "La Provençale", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LonLat from = c.start ? c.onA8 : town, to = c.start ? town : c.onA8;
    PlacedPoint start, destination;
    const Route route = s.RouteBetween(from.lon, from.lat, to.lon, to.lat, 0, &start, &destination);
    const PlacedPoint& end = c.start ? start : destination;
    CString road;
    s.View().GetRoadNameForLink(end.position.line, road);
    EXPECT_EQ(road.ToUtf8(), c.road);
    EXPECT_EQ(s.Graph().LineClass(end.position.line), c.roadClass);
    if (!c.routed) {
      EXPECT_EQ(route.code, -6);
      continue;
    }
    ASSERT_EQ(route.code, 0);
    EXPECT_EQ(route.items.back().line, start.position.line);
    EXPECT_EQ(route.items.front().line, destination.position.line);
    EXPECT_LE(Distance(c.onA8, LonLat{end.longitude, end.latitude}),
              c.start ? kMotorwayStartReach : kLeadingLineReach);
  }
}

// The best candidate of a search with a misspelt street (and city) is the
// street, in its city: in Liechtenstein, whose cities are boundaries, and in
// the US extract, whose city and zip codes come from the addresses alone.
TEST(BuiltMaps, MisspeltStreetsAreFoundInTheirCities) {
  struct Case {
    const char* map;
    const char* city;
    const char* street;
    const char* house;
    const char* expected;  // the address text of the best candidate
  };
  const Case cases[] = {
      {"Liechtenstein", "Schan", "Zolstrase", "14", "#14, Zollstrasse, Schaan, 9494"},
      {"Liechtenstein", "Vaduz", "Aeulestrasse", "", "Äulestrasse, Vaduz"},
      {"Liechtenstein", "Triesenberg", "Bergstrase", "", "Bergstrasse, Triesenberg"},
      {"Liechtenstein", "Eschen", "Essanestr", "", "Essanestrasse, Eschen"},
      {"Harrisburg", "Harisburg", "Lokust Lane", "", "Locust Lane, Harrisburg"},
      {"Harrisburg", "Harrisburg", "Londondery Road", "4200", "#4200, Londonderry Road, Harrisburg, 17109"},
      {"Krems", "Krem", "Hoher Markt", "", "Hoher Markt, Krems"},
  };
  for (const Case& c : cases) {
    BuiltMap& map = Map(c.map);
    ASSERT_TRUE(map.opened);
    const FoundAddress found = map.session->Find(c.city, c.street, c.house);
    EXPECT_TRUE(found.found) << c.street;
    EXPECT_EQ(found.text, c.expected) << c.street;
  }
}

// A point on a street, taken from the extract's own way geometry, gives that
// street's name back through the nearest link: streets of Liechtenstein, and
// the old town of narrow one-way streets in Krems, which the map keeps.
TEST(BuiltMaps, APointOnAStreetGivesTheStreetBack) {
  const std::pair<const char*, std::vector<const char*>> cases[] = {
      {"Liechtenstein", {"Zollstrasse", "Landstrasse", "Bergstrasse", "Essanestrasse", "Fürst-Franz-Josef-Strasse"}},
      {"Krems",
       {"Hoher Markt", "Wegscheid", "Piaristengasse", "Untere Landstraße", "Wachtertorgasse", "Margarethenstraße",
        "Burggasse", "Wallgasse", "Neuweidlinger Straße"}},
  };
  for (const auto& [mapName, names] : cases) {
    BuiltMap& map = Map(mapName);
    ASSERT_TRUE(map.opened);
    const OsmData data = ReadExtract(map.extract);
    for (const char* name : names) {
      const RoadWay* way = nullptr;
      for (const RoadWay& r : data.roads)
        if (r.name == name && (!way || r.nodes.size() > way->nodes.size())) way = &r;
      ASSERT_NE(way, nullptr) << name;
      // Halfway between two nodes: a node may be a junction with another street.
      const size_t k = std::max<size_t>(1, way->nodes.size() / 2);
      const LonLat a = way->nodes[k - 1].at, b = way->nodes[k].at;
      const PlacedPoint p = map.session->Place((a.lon + b.lon) / 2, (a.lat + b.lat) / 2);
      ASSERT_TRUE(p.found) << name;
      CString road;
      map.session->View().GetRoadNameForLink(p.position.line, road);
      EXPECT_EQ(road.ToUtf8(), name);
    }
  }
}

// The last row of a route's manoeuvre list names the street the route ends
// on, where a name change at a junction passed straight on folded it into the
// street before it: routes to addresses (found, or at the extract's address
// point where the map's address index holds none: a pedestrian street's), the
// last the demo's trip.
TEST(BuiltMaps, TheDestinationRowNamesTheStreetTheRouteEndsOn) {
  struct Place {
    const char* city;  // empty: the position
    const char* street;
    const char* house;
    double longitude = 0.0, latitude = 0.0;
  };
  struct Case {
    const char* map;
    Place from, to;
    const char* folded;  // the street the row named before
  };
  const Case cases[] = {
      {"Liechtenstein", {"", "", "", 9.524511, 47.166820}, {"Triesenberg", "Leitawisstrasse", "38"}, "Hegastrasse"},
      {"Krems", {"", "", "", 15.605566, 48.407967}, {"", "Obere Landstraße 5", "", 15.5995734, 48.4106482},
       "Judengasse"},
      {"Monaco", {"", "", "", 7.426055, 43.731346}, {"Monaco", "Avenue Albert II", "25"}, "Tunnel Rocher Fontvieille"},
      {"Liechtenstein", {"Vaduz", "Aeulestrasse", ""}, {"Schaan", "Zollstrasse", "14"}, "Bahnhofstrasse"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.street);
    BuiltMap& map = Map(c.map);
    ASSERT_TRUE(map.opened);
    SampleSession& s = *map.session;
    auto placed = [&](const Place& p) {
      if (!*p.city) return s.Place(p.longitude, p.latitude);
      const FoundAddress found = s.Find(p.city, p.street, p.house);
      EXPECT_TRUE(found.found);
      return s.Place(found.longitude, found.latitude);
    };
    const PlacedPoint a = placed(c.from), b = placed(c.to);
    ASSERT_TRUE(a.found && b.found);
    Route route = s.FindRoute(a, b, 0);
    ASSERT_EQ(route.code, 0);
    ManeuverList list;
    BuildManeuverList(s.Graph(), list, route.items.data(), route.summary, &s.View(), &s.View());
    ASSERT_GE(list.count, 3);
    const std::string row = list.names[list.count - 1].ToUtf8();
    FreeManeuverList(&s.Graph(), list);
    CString end;
    s.View().GetRoadNameForLink(b.position.line, end);
    EXPECT_EQ(row, end.ToUtf8());
    EXPECT_NE(row, c.folded);
  }
}

}  // namespace
}  // namespace quen::osm
