// Route ends on pieces of road that lead nowhere (the fixture writer's cut
// pieces and motorway pieces): an end whose nearest line leads nowhere is
// placed again on the nearest line within reach that leads on and that a car
// on its road can be on, and only an end with none near finds no route.
#include <cstdlib>

#include "navigation/context/navigation_context.h"
#include "navigation/maneuver_list.h"
#include "navigation/route_ends.h"
#include "tests/navigation/engine_fixture.h"
#include "tools/fixture/ascii_map.h"

namespace quen::navtest {
namespace {

class RouteEndsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(LoadSampleMessages());
  }
  void TearDown() override {
    FreeManeuverList(&graph_, list_);
    EngineTest::TearDown();
  }
  void UseMap(std::string_view drawing, std::vector<fixture::AsciiRoad> roads) {
    Build(drawing, std::move(roads), 10);
    context_.Init(view_.get(), &map_, nullptr, &graph_, nullptr, kCriterionShortest);
  }
  fixture::GeoPoint Near(char place, int dx, int dy = 0) const {
    return Degrees(Place(place).x + dx, Place(place).y + dy);
  }
  // The route between the points as the window asks for it, the start driven
  // along its line in the sense `heading` (0 standing): it runs between the
  // roads named (null: no route, the ends staying on their nearest lines),
  // leaving its start in the sense `startDirection` (0: either).
  void ExpectRoute(const fixture::GeoPoint& from, const fixture::GeoPoint& to, int heading, const char* startRoad,
                   const char* destinationRoad, int startDirection = 0) {
    NavigationContext copy = context_;
    LocatedPoint start, destination;
    copy.LocatePoint(start, from.longitude, from.latitude, false, false);
    copy.LocatePoint(destination, to.longitude, to.latitude, false, false);
    ASSERT_TRUE(start.found && destination.found);
    const int32_t nearestStart = start.position.line, nearestDestination = destination.position.line;
    if (heading != 0) start.position.direction = heading;
    RouteSummary summary{};
    RouteSearchError code = 0;
    RouteItem* items = FindPathBetweenPoints(graph_, start, destination, summary, kCriterionShortest, &code,
                                             view_.get(), &map_, heading != 0);
    if (!startRoad) {
      EXPECT_EQ(items, nullptr);
      EXPECT_EQ(code, kRouteImpossible);
      EXPECT_EQ(start.position.line, nearestStart) << "the ends stay";
      EXPECT_EQ(destination.position.line, nearestDestination) << "the ends stay";
      return;
    }
    ASSERT_NE(items, nullptr) << "no route, code " << code;
    EXPECT_EQ(items[summary.count - 1].line, Line(startRoad));
    if (startDirection != 0) {
      EXPECT_EQ(items[summary.count - 1].direction, startDirection);
    }
    EXPECT_EQ(items[0].line, Line(destinationRoad));
    EXPECT_EQ(start.position.line, Line(startRoad));
    EXPECT_EQ(destination.position.line, Line(destinationRoad));
    for (int i = 0; i < summary.count; ++i) std::free(items[i].pJunction);
    std::free(items);
  }

  NavigationContext context_;
  ManeuverList list_;
};

TEST_F(RouteEndsTest, AnEndThatLeadsNowhereIsPlacedOnTheLineThatLeadsOnWithinReach) {
  UseMap(fixture::kCutPiecesDrawing, fixture::CutPiecesRoads());
  struct Case {
    const char* what;
    char from;
    int fromDx;
    char to;
    int toDx;
    const char* startRoad;  // the lines the route runs between; null: no route
    const char* destinationRoad;
  };
  const Case cases[] = {
      {"a start on the cut piece goes onto the road beside it", 'q', -10, 'a', 10, "be", "ab"},
      {"and so does a destination", 'a', 10, 'q', -10, "ab", "be"},
      {"at the piece's far end the main road is nearest, 70 m away", 'p', 10, 'c', -10, "ab", "bc"},
      {"a destination on a road that leaves the network stays", 'a', 10, 'k', -40, "ab", "ck"},
      {"a start there leads nowhere: it goes onto the network 160 m away, within a lower road's wider reach", 'k',
       -40, 'a', 10, "bc", "ab"},
      {"a start on a piece with nothing near", 'x', 10, 'a', 10, nullptr, nullptr},
      {"two ends on one piece are joined within it", 'x', 10, 'y', -10, "xz", "zy"},
      {"a start on a motorway piece does not go onto the lower road 122 m away", 'm', 10, 'a', 10, nullptr, nullptr},
      {"nor does a destination there", 'a', 10, 'm', 10, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavigationContext copy = context_;
    const fixture::GeoPoint from = Near(c.from, c.fromDx), to = Near(c.to, c.toDx);
    copy.LocatePoint(copy.m_pendingStart, from.longitude, from.latitude, false, false);
    copy.LocatePoint(copy.m_pendingDestination.Location, to.longitude, to.latitude, false, false);
    ASSERT_TRUE(copy.m_pendingStart.found && copy.m_pendingDestination.Location.found);
    ui::ClearRecordedMessageBoxes();
    copy.CalculatePath(list_);
    if (!c.startRoad) {
      EXPECT_EQ(copy.m_pRouteItems, nullptr);
      ASSERT_EQ(ui::RecordedMessageBoxes().size(), 1u);
      EXPECT_EQ(ui::RecordedMessageBoxes()[0].text, u"Path not found: IMPOSSIBLE TO BUILD WAY");
      EXPECT_EQ(copy.m_routeStart.position.line, copy.m_pendingStart.position.line) << "the ends stay";
      continue;
    }
    ASSERT_NE(copy.m_pRouteItems, nullptr);
    EXPECT_TRUE(ui::RecordedMessageBoxes().empty());
    const RouteItem* items = copy.m_pRouteItems;
    EXPECT_EQ(items[copy.m_routeSummary.count - 1].line, Line(c.startRoad));
    EXPECT_EQ(items[0].line, Line(c.destinationRoad));
    // The route's ends are the lines it runs between, at the points nearest to
    // where they were asked; the points themselves stay.
    const LocatedPoint& start = copy.m_routeStart;
    const LocatedPoint& destination = copy.m_routeDestination.Location;
    EXPECT_EQ(start.position.line, Line(c.startRoad));
    EXPECT_EQ(destination.position.line, Line(c.destinationRoad));
    EXPECT_EQ(start.longitude, from.longitude);
    EXPECT_EQ(destination.longitude, to.longitude);
    for (const LocatedPoint* end : {&start, &destination}) {
      const DotPoint onLine = Dots(end->lineLongitude, end->lineLatitude);
      if (end->position.line == Line("be")) {
        EXPECT_NEAR(onLine.x, Place('b').x, 1);
      }
    }
    EXPECT_EQ(copy.m_routeSummary.startPercent, start.position.percent);
    copy.FreeRouteItems(list_);
  }
}

// A car on a motorway is on that motorway: a start on a motorway piece goes
// only onto the same road (its ramps too, known by a reference or not), while a
// destination there goes onto the nearest road that leads on; tracks come last, and motorways last of all for an end on a lower
// road, which looks further for a road of its own kind or lower than for a
// motorway; a moving start keeps its heading on the line it goes onto.
TEST_F(RouteEndsTest, AnEndIsPlacedAgainOnlyOnARoadTheCarCanBeOn) {
  UseMap(fixture::kMotorwayPiecesDrawing, fixture::MotorwayPiecesRoads());
  struct Case {
    const char* what;
    char from;
    int fromDx;
    int heading;  // the start's direction along its line as the tracker gives it; 0 standing
    char to;
    int toDx, toDy;
    const char* startRoad;  // the lines the route runs between; null: no route
    const char* destinationRoad;
    int startDirection;  // the sense the route leaves its start line
  };
  const Case cases[] = {
      {"a start on the cut carriageway goes onto its other carriageway, past the track", 'C', 100, 0, 'G', 100, 0,
       "BA", "GH", 1},
      {"and so does a destination", 'G', 100, 0, 'C', 100, 0, "GH", "BA", 1},
      {"a car driving east on it cannot be on the westbound carriageway", 'C', 100, 1, 'G', 100, 0, nullptr,
       nullptr, 0},
      {"a start on a piece of another motorway takes neither A1, the lower road nor the tracks", 'I', 100, 0, 'G',
       100, 0, nullptr, nullptr, 0},
      {"a destination there goes onto the lower road 20 m away, past the track 10 m away", 'G', 100, 0, 'I', 100, 0,
       "GH", "GH", 1},
      {"a start on another piece of A1 goes onto its ramp known by a reference, not onto A1 158 m away", 'V', 0, 0,
       'G', 100, 0, "ST", "GH", -1},
      {"and so does a destination there", 'G', 100, 0, 'V', 0, 0, "GH", "ST", 1},
      {"a start on a track beside A1 goes onto the track 40 m away, not onto A1 10 m away", 'M', 30, 0, 'G', 100, 0,
       "EF", "GH", -1},
      {"a start on a road beside A1 goes onto the road 80 m away, past the track and A1", 'P', -30, 0, 'G', 100, 0,
       "BF", "GH", 1},
      {"a start on a track beside a trunk road goes onto the road 150 m away, not onto the trunk 10 m away", 'W', 0,
       0, 'G', 100, 0, "HT", "GH", -1},
      {"a start on a road piece goes onto the road beside it, past the track", 'K', 100, 0, 'H', 0, 20, "GH", "FH",
       1},
      {"a car driving west there leaves that road westward", 'K', 100, -1, 'H', 0, 20, "GH", "FH", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRoute(Near(c.from, c.fromDx), Near(c.to, c.toDx, c.toDy), c.heading, c.startRoad, c.destinationRoad,
                c.startDirection);
  }
}

// M1 runs east along the top, P->Q->R; G->H and C->D are pieces of it joined
// to nothing, G->H 20 m below it and 10 m above the road I-J. The motorway M2
// comes from 2 km west of W (W->E) and joins M1 at Q (E->F->Q), 20 m above
// C->D. K-L, a road piece joined to nothing, lies 20 m below I-J and 10 m
// above the living street M-N (10 km/h). Lower roads join it all round.
constexpr char kOtherMotorwayDrawing[] =
    "P---------------Q---------------R\n"
    "|               |               |\n"
    "|   G-------H   |               |\n"
    "I-------------J |               |\n"
    "|               |               |\n"
    "|   K-------L   |               |\n"
    "M-------------N |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "|               |               |\n"
    "W-----E---------F               |\n"
    "|                               |\n"
    "|  C-------D                    |\n"
    "|                               |\n"
    "S-------------------------------T";

std::vector<fixture::AsciiRoad> OtherMotorwayRoads() {
  const auto motorway = [](const char* places, const char* name, int length = -1) {
    return fixture::AsciiRoad{.places = places, .oneWay = 1, .roadClass = 0, .length = length, .name = name};
  };
  const auto road = [](const char* places) { return fixture::AsciiRoad{.places = places, .roadClass = 2}; };
  // 140 m in 50 s: 2.8 m/s, a living street's walking pace.
  const fixture::AsciiRoad living{.places = "MN", .roadClass = 3, .time = 50};
  return {motorway("PQ", "M1"),       motorway("QR", "M1"), motorway("GH", "M1"), motorway("CD", "M1"),
          motorway("WE", "M2", 2000), motorway("EF", "M2"), motorway("FQ", "M2"), road("PI"),
          road("IM"),                 road("MW"),           road("WS"),           road("ST"),
          road("TR"),                 road("IJ"),           road("KL"),           living};
}

// Another motorway that meets the end's road is another road; a destination
// goes onto the nearest road that leads on, whatever road it is on; a living
// street is a street people drive to, not a track.
TEST_F(RouteEndsTest, AnotherMotorwayIsAnotherRoadAndALivingStreetAStreet) {
  UseMap(kOtherMotorwayDrawing, OtherMotorwayRoads());
  struct Case {
    const char* what;
    char from;
    int fromDx, fromDy;
    char to;
    int toDx, toDy;
    const char* startRoad;  // the lines the route runs between; null: no route
    const char* destinationRoad;
  };
  const Case cases[] = {
      {"a start on a piece of M1 takes M1 20 m away, past the road 10 m away", 'G', 40, 0, 'S', 100, 0, "PQ", "ST"},
      {"a destination there goes onto the road 10 m away", 'S', 100, 0, 'G', 40, 0, "ST", "IJ"},
      {"a start on a piece of M1 does not take M2 20 m away, which meets M1 after 330 m of its own lines", 'C', 50,
       0, 'S', 100, 0, nullptr, nullptr},
      {"a destination there goes onto the road 15 m away, past M2 25 m away", 'S', 100, 0, 'C', 50, -5, "ST", "ST"},
      {"a start on a road piece goes onto the living street 10 m away, past the road 20 m away", 'K', 40, 0, 'S',
       100, 0, "MN", "ST"},
      {"and so does a destination", 'S', 100, 0, 'K', 40, 0, "ST", "MN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRoute(Near(c.from, c.fromDx, c.fromDy), Near(c.to, c.toDx, c.toDy), 0, c.startRoad, c.destinationRoad);
  }
}

}  // namespace
}  // namespace quen::navtest
