// The roads the maps of the real extracts keep: every road a car may drive
// (motorways the extract's edge cut among them), and only those; barriers
// that stop cars cut their roads, and tracks closed to cars are no roads.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "map/map_view.h"
#include "navigation/road_graph.h"
#include "tests/osm_maps/built_maps.h"
#include "tools/osm/map_frame.h"

namespace quen::osm {
namespace {

const char* const kMaps[] = {"Monaco", "Liechtenstein", "Krems", "Harrisburg"};

double MetresBetween(const PlacedPoint& a, const PlacedPoint& b) {
  return Distance(LonLat{a.longitude, a.latitude}, LonLat{b.longitude, b.latitude});
}

TEST(KeptRoads, TheMainRoadsOfTheExtractsAreKept) {
  const std::pair<const char*, RoadKind> kinds[] = {
      {"motorway", RoadKind::Motorway}, {"trunk", RoadKind::Trunk}, {"primary", RoadKind::Primary}};
  for (const char* name : kMaps) {
    BuiltMap& map = Map(name);
    for (const auto& [highway, kind] : kinds) {
      const double held = HeldKilometres(Survey(map), highway, true);
      const double kept = KeptKilometres(map.parts.roads, map.parts.network, kind, true);
      EXPECT_NEAR(kept, held, 0.1 + held / 100) << name << " " << highway << " and its ramps";
    }
  }
  // Monaco's motorway, the A8, runs along the extract's edge: 29.3 km with its ramps.
  EXPECT_GT(KeptKilometres(Map("Monaco").parts.roads, Map("Monaco").parts.network, RoadKind::Motorway, true), 29.0);
}

// A car on the A8 heading into Monaco, before the Monaco exit or just past
// it, is placed on the motorway; the first gets a route into the town.
TEST(KeptRoads, ACarOnTheMotorwayIntoMonacoGetsARoute) {
  BuiltMap& map = Map("Monaco");
  ASSERT_TRUE(map.opened);
  std::vector<PlacedPoint> onA8;
  for (const LonLat at : {LonLat{7.4492716, 43.7684478}, LonLat{7.4111331, 43.7515184}}) {
    const PlacedPoint p = map.session->Place(at.lon, at.lat);
    ASSERT_TRUE(p.found);
    EXPECT_LT(Distance(at, LonLat{p.longitude, p.latitude}), 15.0);
    CString road;
    map.session->View().GetRoadNameForLink(p.position.line, road);
    EXPECT_EQ(road.ToUtf8(), "La Provençale");
    onA8.push_back(p);
  }
  const PlacedPoint town = map.session->Place(7.4008178, 43.7388172);
  ASSERT_TRUE(town.found);
  const Route route = map.session->FindRoute(onA8[0], town, 0);
  ASSERT_EQ(route.code, 0);
  EXPECT_GT(route.summary.length, 9000);
  EXPECT_LT(route.summary.length, 16000);
}

// Spitalgasse in Krems, a one-way street whose end the extract's edge cut.
TEST(KeptRoads, SpitalgasseIsFoundAndRoutedTo) {
  BuiltMap& map = Map("Krems");
  ASSERT_TRUE(map.opened);
  SampleSession& s = *map.session;
  const FoundAddress found = s.Find("Krems", "Spitalgasse", "");
  ASSERT_TRUE(found.found);
  EXPECT_EQ(found.text, "Spitalgasse, Krems");
  const PlacedPoint street = s.Place(found.longitude, found.latitude);
  const PlacedPoint oldTown = s.Place(15.6016, 48.4127);
  ASSERT_TRUE(street.found && oldTown.found);
  const Route route = s.FindRoute(oldTown, street, 0);
  ASSERT_EQ(route.code, 0);
  CString road;
  s.View().GetRoadNameForLink(route.items.front().line, road);
  EXPECT_EQ(road.ToUtf8(), "Spitalgasse");
}

// The named car roads of each extract that its map lacks are those a car may
// not drive, each for its reason; and no road of the map is one a car may
// not drive.
TEST(KeptRoads, OnlyRoadsACarMayNotDriveAreMissing) {
  const std::pair<const char*, size_t> expected[] = {
      {"Monaco", 15}, {"Liechtenstein", 81}, {"Krems", 3}, {"Harrisburg", 0}};
  for (const auto& [name, count] : expected) {
    BuiltMap& map = Map(name);
    const RoadSurvey& survey = Survey(map);
    const std::vector<MissingRoad> missing = MissingNamedRoads(survey, map.parts.roads, map.parts.network);
    std::string list;
    for (const MissingRoad& m : missing) {
      list += m.name + ": " + m.why + "\n";
      EXPECT_EQ(m.why.find("left out of the network"), std::string::npos) << name << " " << m.name;
      EXPECT_EQ(m.why.find("not read"), std::string::npos) << name << " " << m.name;
    }
    EXPECT_EQ(missing.size(), count) << name << ", missing:\n" << list;
    for (const Link& l : map.parts.network.links) {
      const int64_t way = map.parts.roads[static_cast<size_t>(l.road)].id;
      ASSERT_TRUE(survey.ways.count(way)) << name << " way " << way;
      EXPECT_TRUE(survey.ways.at(way).road.drivable) << name << " way " << way;
    }
  }
}

// A point a few metres along a road from one of its ends.
LonLat Along(const RoadWay& road, bool fromFront, double metres) {
  std::vector<RoadNode> nodes = road.nodes;
  if (!fromFront) std::reverse(nodes.begin(), nodes.end());
  for (size_t k = 1; k < nodes.size(); ++k) {
    const double step = Distance(nodes[k - 1].at, nodes[k].at);
    if (step >= metres) {
      const double t = metres / step;
      return LonLat{nodes[k - 1].at.lon + t * (nodes[k].at.lon - nodes[k - 1].at.lon),
                    nodes[k - 1].at.lat + t * (nodes[k].at.lat - nodes[k - 1].at.lat)};
    }
    metres -= step;
  }
  return nodes.back().at;
}

// Liechtenstein's Mattlaweg is closed by a bollard, and Mühlebachweg by two
// blocks (the paved track between them joined to nothing else a car may
// drive): between points 15 m either side of each the route goes round, or
// there is none.
TEST(KeptRoads, RoutesGoRoundBarriers) {
  BuiltMap& map = Map("Liechtenstein");
  ASSERT_TRUE(map.opened);
  const struct {
    const char* what;
    LonLat barrier;
    int code;
    int longerThan;  // metres, the way round
  } cases[] = {
      {"the bollard on Mattlaweg", {9.5154250, 47.1455352}, 0, 100},
      {"a block on Mühlebachweg", {9.5633386, 47.2219331}, -6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LonLat> sides;
    for (const RoadWay& r : map.parts.roads) {
      if (Distance(r.nodes.front().at, c.barrier) < 0.5) sides.push_back(Along(r, true, 15));
      if (Distance(r.nodes.back().at, c.barrier) < 0.5) sides.push_back(Along(r, false, 15));
    }
    ASSERT_EQ(sides.size(), 2u) << "the road ends on both sides of the barrier";
    const PlacedPoint a = map.session->Place(sides[0].lon, sides[0].lat);
    const PlacedPoint b = map.session->Place(sides[1].lon, sides[1].lat);
    ASSERT_TRUE(a.found && b.found);
    EXPECT_LT(MetresBetween(a, b), 35.0);
    const Route route = map.session->FindRoute(a, b, 1);
    ASSERT_EQ(route.code, c.code);
    if (route.code == 0) {
      EXPECT_GT(route.summary.length, c.longerThan);
    }
  }
}

// 80 random routes on Liechtenstein, quickest and shortest, take no track but
// those whose tags open them to motor vehicles.
TEST(KeptRoads, RandomRoutesTakeNoTrackClosedToCars) {
  BuiltMap& map = Map("Liechtenstein");
  ASSERT_TRUE(map.opened);
  const SampleMapParts& parts = map.parts;
  const RoadSurvey& survey = Survey(map);
  std::vector<size_t> linkOfLine(parts.lineOfLink.size());
  for (size_t i = 0; i < parts.lineOfLink.size(); ++i) linkOfLine[static_cast<size_t>(parts.lineOfLink[i])] = i;
  RoadGraph& graph = map.session->Graph();
  std::mt19937 random(80);
  std::uniform_int_distribution<int> anyLine(0, graph.m_lineCount - 1);
  auto placed = [&](int line) {
    PlacedPoint p;
    p.found = true;
    p.position = LinePosition{line, GetLineTravelDirection(graph, line), 50};
    return p;
  };
  int routes = 0, tracks = 0;
  for (int k = 0; k < 80; ++k) {
    const PlacedPoint a = placed(anyLine(random)), b = placed(anyLine(random));
    for (int criterion : {0, 1}) {
      const Route route = map.session->FindRoute(a, b, criterion);
      if (route.code != 0) continue;
      ++routes;
      for (const RouteItem& item : route.items) {
        const Link& link = parts.network.links[linkOfLine[static_cast<size_t>(item.line)]];
        if (link.kind != RoadKind::Track) continue;
        ++tracks;
        const SurveyedWay& way = survey.ways.at(parts.roads[static_cast<size_t>(link.road)].id);
        EXPECT_TRUE(way.road.drivable) << "a track closed to cars";
      }
    }
  }
  EXPECT_GT(routes, 140);
  RecordProperty("open_track_lines", tracks);
}

}  // namespace
}  // namespace quen::osm
