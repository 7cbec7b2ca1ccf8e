// Route ends on pieces of road that lead nowhere (the fixture writer's cut
// pieces): an end whose nearest line leads nowhere is placed again on the
// nearest line within reach that leads on, and only an end with none near
// finds no route.
#include <cstdlib>

#include "navigation/context/navigation_context.h"
#include "navigation/maneuver_list.h"
#include "tests/navigation/engine_fixture.h"
#include "tools/fixture/ascii_map.h"

namespace quen::navtest {
namespace {

class RouteEndsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(LoadSampleMessages());
    Build(fixture::kCutPiecesDrawing, fixture::CutPiecesRoads(), 10);
    context_.Init(view_.get(), &map_, nullptr, &graph_, nullptr, kCriterionShortest);
  }
  void TearDown() override {
    FreeManeuverList(&graph_, list_);
    EngineTest::TearDown();
  }
  fixture::GeoPoint Near(char place, int dx) const { return Degrees(Place(place).x + dx, Place(place).y); }

  NavigationContext context_;
  ManeuverList list_;
};

TEST_F(RouteEndsTest, AnEndThatLeadsNowhereIsPlacedOnTheLineThatLeadsOnWithinReach) {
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
      {"a start there leads nowhere and the network is 160 m away", 'k', -40, 'a', 10, nullptr, nullptr},
      {"a start on a piece with nothing near", 'x', 10, 'a', 10, nullptr, nullptr},
      {"two ends on one piece are joined within it", 'x', 10, 'y', -10, "xz", "zy"},
      {"a start on a motorway piece looks further, 122 m", 'm', 10, 'a', 10, "be", "ab"},
      {"a destination there does not", 'a', 10, 'm', 10, nullptr, nullptr},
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

}  // namespace
}  // namespace quen::navtest
