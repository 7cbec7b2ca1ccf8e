/*
 * Tests how manoeuvres are defined on small junctions drawn as text, which the fixture writes as
 * map, tab and graph files. Route turns place letters into items stored destination first,
 * DefineManeuvers fills in each item's manoeuvre, angle and, at roundabouts, a junction picture,
 * and Ending picks the item that ends at a chosen place. Build must run before Route or Define,
 * and a test that needs a second junction calls TearDown and SetUp before building again. The rest
 * checks turn angles, polyline pieces, picture scaling and rotation, FindPath's error report and
 * line marks, and the counting of like opportunities before a manoeuvre.
 */
#include <cmath>
#include <cstdlib>
#include <string>

#include "navigation/maneuvers.h"
#include "navigation/route_items.h"
#include "navigation/route_search.h"
#include "navigation/route_search_steps.h"
#include "tests/navigation/navigation_test_support.h"

namespace quen::navtest {
namespace {

using fixture::AsciiRoad;

// The route code never looks into the map view; any object stands for one.
CEKrMapView* SomeMapView() {
  // Function-static, so every call returns the same address.
  static int view;
  return reinterpret_cast<CEKrMapView*>(&view);
}

// A junction drawn as text, written as map, tab and graph files and opened.
class JunctionTest : public NavigationTest {
 protected:
  void Build(std::string_view drawing, std::vector<AsciiRoad> roads, bool clockwise = false) {
    roads_ = std::move(roads);
    ascii_ = fixture::MapFromAscii(drawing, roads_);
    written_ = fixture::WriteMapFiles(ascii_.description, u"\\Maps\\J");
    ASSERT_TRUE(map_.OpenForQuery(written_.mapPath.c_str(), written_.tabPath.c_str()));
    description_ = fixture::GraphFromMap(ascii_.description, written_.files);
    // Set on the description before Load so that the loaded graph carries it; the clockwise test
    // asserts m_clockwiseRoundabouts is 1 after this.
    description_.clockwiseRoundabouts = clockwise;
    Load(graph_, description_, 12, false, u"\\Maps\\J");
  }
  // Closes the opened map before the base teardown; tests also call this directly, with SetUp, to
  // build a second drawing inside one test.
  void TearDown() override {
    map_.MapClose();
    NavigationTest::TearDown();
  }

  // Only the first and last letters of a road's places are compared: with kCrossRoads, Link('c',
  // 'b', d) matches "bc" read backwards and sets d to -1. When nothing matches, the failure is
  // recorded, direction is left unchanged and -1 is returned.
  int Link(char from, char to, int& direction) const {
    for (size_t r = 0; r < roads_.size(); ++r) {
      const std::string& p = roads_[r].places;
      if (p.front() == from && p.back() == to)
        direction = 1;
      else if (p.front() == to && p.back() == from)
        direction = -1;
      else
        continue;
      // Maps the road's index in roads_ to the line number it was written under.
      return written_.files.linkOfRoad[r];
    }
    ADD_FAILURE() << "no road " << from << to;
    return -1;
  }
  // Route items, destination first, along the places of `path` ("abc").
  std::vector<RouteItem> Route(const std::string& path) const {
    std::vector<RouteItem> items;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      int direction = 0;
      const int line = Link(path[i], path[i + 1], direction);
      // Inserting at the front puts the destination first: "abc" gives {bc, ab}. Each item starts
      // with manoeuvre 0, angle 0 and no picture.
      items.insert(items.begin(), RouteItem{line, direction, 0, 0, 0.0f, nullptr});
    }
    return items;
  }
  int Define(std::vector<RouteItem>& items) {
    const RouteSummary s{0, 0, static_cast<int>(items.size()), 100, 0};
    // The tests treat a result of 0 as success.
    return DefineManeuvers(graph_, items.data(), s, SomeMapView(), &map_, 0);
  }
  // The manoeuvre of the item that ends at place `at` of the path.
  static const RouteItem& Ending(const std::vector<RouteItem>& items, const std::string& path, char at) {
    // For "abc", 'c' gives k = 2 and items[0], the b-c item; 'b' gives k = 1 and items[1]. `at`
    // must not be the path's first place, since k = 0 would index one past the end. A repeated
    // letter resolves to its first occurrence.
    const size_t k = path.find(at);  // the item from path[k-1] to path[k]
    return items[items.size() - k];
  }

  std::vector<AsciiRoad> roads_;
  fixture::AsciiMap ascii_;
  fixture::WrittenMap written_;
  GraphDescription description_;
  CEKrMap map_;
  RoadGraph graph_;
};

// Four arms meet at b: c north, d east, e south, a west.
constexpr const char* kCross =
    "      c\n"
    "      |\n"
    "a-----b-----d\n"
    "      |\n"
    "      e";

const std::vector<AsciiRoad> kCrossRoads = {{"ab"}, {"bc"}, {"bd"}, {"be"}};

// The row holding x is only reached through kThreeWayFork, which adds the b-x-y branch between c
// and d.
constexpr const char* kFork =
    "                    c----f\n"
    "                    x----y\n"
    "a------b\n"
    "                    d----g";

const std::vector<AsciiRoad> kForkRoads = {{"ab"}, {"bc"}, {"bd"}, {"cf"}, {"dg"}};
const std::vector<AsciiRoad> kThreeWayFork = {{"ab"}, {"bc"}, {"bd"}, {"bx"}, {"xy"}};

// p, q and r lie close together to the upper right of b, so turning onto q has near alternatives
// on both sides.
constexpr const char* kSharp =
    "             p\n"
    "        r q\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "a       b";

// b-c is a short diagonal from the east-west road down to c, from which c-e continues.
constexpr const char* kConnector =
    "a     b         d\n"
    "\n"
    "\n"
    "                c\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "                   e";

struct JunctionCase {
  const char* what;
  const char* drawing;
  std::vector<AsciiRoad> roads;
  std::string path;
  char at;  // the junction
  int maneuver;
  double angle;  // NAN: not checked
};

TEST_F(JunctionTest, JunctionsAreClassifiedByTheirGeometry) {
  const int straight = kManeuverStraight;
  // Side-branch flags are shifted above the manoeuvre type and combined with it in one value.
  const int bothSides = (kSideBranchLeft | kSideBranchRight) << kManeuverExtraShift;
  const int leftSide = kSideBranchLeft << kManeuverExtraShift;
  const JunctionCase cases[] = {
      {"left turn", kCross, kCrossRoads, "abc", 'b', kManeuverTurnLeft, 1.570796},
      {"right turn", kCross, kCrossRoads, "abe", 'b', kManeuverTurnRight, -1.570796},
      {"straight across, branches on both sides", kCross, kCrossRoads, "abd", 'b', straight | bothSides, 0},
      {"straight on at a T (the road behind counts as a left branch)",
       kCross,
       {{"ab"}, {"bc"}, {"bd"}},
       "abd",
       'b',
       straight | leftSide,
       0},
      {"U-turn at a dead end", kCross, {{"ab"}}, "aba", 'b', kManeuverUTurn, 3.141592},
      {"keep left at a fork", kFork, kForkRoads, "abcf", 'b', kManeuverKeepLeft, NAN},
      {"keep right at a fork", kFork, kForkRoads, "abdg", 'b', kManeuverKeepRight, NAN},
      {"keep left just before the destination is not announced", kFork, kForkRoads, "abc", 'b', straight, NAN},
      {"keep right just before the destination is", kFork, kForkRoads, "abd", 'b', kManeuverKeepRight, NAN},
      {"middle of a three-way fork", kFork, kThreeWayFork, "abxy", 'b', straight, NAN},
      {"sharp turn between close alternatives",
       kSharp,
       {{"ab"}, {"bp"}, {"bq"}, {"br"}},
       "abq",
       'b',
       kManeuverComplexTurn,
       NAN},
  };
  // Each case rebuilds the fixture; TearDown then SetUp at the end leaves a fresh state for the
  // next drawing.
  for (const JunctionCase& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.drawing, c.roads);
    std::vector<RouteItem> items = Route(c.path);
    ASSERT_EQ(Define(items), 0);
    const RouteItem& item = Ending(items, c.path, c.at);
    EXPECT_EQ(item.maneuver, c.maneuver);
    if (!std::isnan(c.angle)) {
      EXPECT_NEAR(item.angle, c.angle, 1e-5);
    }
    // items.front() is the destination item, which is never given a manoeuvre of its own.
    EXPECT_EQ(items.front().maneuver, straight) << "the destination item keeps the default";
    TearDown();
    SetUp();
  }
}

TEST_F(JunctionTest, KeepRightOntoAShortConnectorBecomesATurnAfterIt) {
  // The fifth field of the road is its length; here the connector is 50 long.
  Build(kConnector, {{"ab"}, {"bc", 0, false, 0, 50}, {"bd"}, {"ce"}});
  std::vector<RouteItem> items = Route("abce");
  ASSERT_EQ(Define(items), 0);
  EXPECT_EQ(Ending(items, "abce", 'b').maneuver, kManeuverStraight);
  EXPECT_EQ(Ending(items, "abce", 'c').maneuver, kManeuverTurnRight);
  // The turn after a short connector is reported with an angle of 0.
  EXPECT_EQ(Ending(items, "abce", 'c').angle, 0.0f);
  // With a connector of 100 or more the fork itself is announced.
  TearDown();
  SetUp();
  Build(kConnector, {{"ab"}, {"bc", 0, false, 0, 100}, {"bd"}, {"ce"}});
  items = Route("abce");
  ASSERT_EQ(Define(items), 0);
  EXPECT_EQ(Ending(items, "abce", 'b').maneuver, kManeuverKeepRight);
}

TEST_F(JunctionTest, StartHeadingAndARouteOfOneItem) {
  Build(kCross, kCrossRoads);
  std::vector<RouteItem> one = Route("ab");
  ASSERT_EQ(Define(one), 0);
  // Headings are measured from north with positive values to the left, so due east is -pi/2 and
  // due north (route e to b) is 0.
  EXPECT_NEAR(graph_.m_startHeading, -1.570796, 1e-9);  // due east
  EXPECT_EQ(one[0].maneuver, kManeuverStraight);
  std::vector<RouteItem> north = Route("eb");
  ASSERT_EQ(Define(north), 0);
  EXPECT_NEAR(graph_.m_startHeading, 0.0, 1e-9);
}

constexpr const char* kRoundabout = fixture::kRoundaboutDrawing;
using fixture::RoundaboutRoads;

TEST_F(JunctionTest, RoundaboutExitIsCountedAndDrawn) {
  Build(kRoundabout, RoundaboutRoads(false));
  // Enters the circle at s, passes e and n and leaves at w: the third exit, counted in the extra
  // bits.
  std::vector<RouteItem> items = Route("SsenwW");
  ASSERT_EQ(Define(items), 0);
  const RouteItem& entry = Ending(items, "SsenwW", 's');
  EXPECT_EQ(entry.maneuver, kManeuverRoundaboutLeft | (3 << kManeuverExtraShift));
  EXPECT_NEAR(entry.angle, 1.570796, 1e-5);  // leaving to the west, to the left of the approach
  ASSERT_NE(entry.pJunction, nullptr);
  const JunctionPicture& p = *entry.pJunction;
  EXPECT_EQ(p.polylineCount, 4);
  EXPECT_EQ(p.pointCount, 8);
  EXPECT_EQ(p.exitCount, 3);  // east, north and the approach itself
  // The approach points up, scaled to a fifth of the circle (4 lines of 36).
  EXPECT_EQ(p.entry[0], p.entry[2]);
  // The circle's 4 lines of 36 total 144, and 144 / 5 is 28 in integer division; the route's exit
  // arrow is twice that length.
  EXPECT_NEAR(p.entry[3] - p.entry[1], 144 / 5, 1);
  EXPECT_NEAR(std::hypot(p.routeExit[2] - p.routeExit[0], p.routeExit[3] - p.routeExit[1]), 2 * (144 / 5), 1.5);
  for (const RouteItem& it : items) {
    if (&it != &entry) {
      EXPECT_EQ(it.pJunction, nullptr);
    }
  }
  // The picture is allocated by DefineManeuvers and released here with std::free.
  std::free(entry.pJunction);

  // From the west the picture is turned a quarter to the left.
  items = Route("WwsenN");
  ASSERT_EQ(Define(items), 0);
  const RouteItem& west = Ending(items, "WwsenN", 'w');
  EXPECT_EQ(west.maneuver, kManeuverRoundaboutLeft | (3 << kManeuverExtraShift));
  ASSERT_NE(west.pJunction, nullptr);
  EXPECT_NEAR(west.pJunction->entry[2], west.pJunction->entry[0], 1);
  EXPECT_GT(west.pJunction->entry[3], west.pJunction->entry[1]);
  std::free(west.pJunction);

  // First exit, to the right.
  items = Route("SseE");
  ASSERT_EQ(Define(items), 0);
  // e is the first exit after s and lies to the right.
  EXPECT_EQ(Ending(items, "SseE", 's').maneuver, kManeuverRoundaboutRight | (1 << kManeuverExtraShift));
  std::free(Ending(items, "SseE", 's').pJunction);
}

TEST_F(JunctionTest, ClockwiseRoundaboutFollowsItsRightmostLine) {
  // Clockwise roads and the clockwise flag together: from s the route passes w and n, leaving at
  // e, the third exit, now to the right.
  Build(kRoundabout, RoundaboutRoads(true), true);
  ASSERT_EQ(graph_.m_clockwiseRoundabouts, 1);
  std::vector<RouteItem> items = Route("SswneE");
  ASSERT_EQ(Define(items), 0);
  const RouteItem& entry = Ending(items, "SswneE", 's');
  EXPECT_EQ(entry.maneuver, kManeuverRoundaboutRight | (3 << kManeuverExtraShift));
  std::free(entry.pJunction);
}

TEST_F(JunctionTest, DestinationOnTheRoundaboutEndsTheDefinition) {
  Build(kRoundabout, RoundaboutRoads(false));
  std::vector<RouteItem> items = Route("Ssen");
  ASSERT_EQ(Define(items), 0);
  // When the destination lies on the circle no exit is counted and no picture is made.
  EXPECT_EQ(Ending(items, "Ssen", 's').maneuver, kManeuverDestinationOnRoundabout);
  EXPECT_EQ(Ending(items, "Ssen", 's').pJunction, nullptr);
}

TEST_F(JunctionTest, ACircleTooLongIsATurn) {
  // With the circle built this long, entering it is classified as a plain turn and no picture is
  // drawn.
  Build(kRoundabout, RoundaboutRoads(false, 50, 600));
  std::vector<RouteItem> items = Route("SsenwW");
  ASSERT_EQ(Define(items), 0);
  const RouteItem& entry = Ending(items, "SsenwW", 's');
  EXPECT_EQ(entry.maneuver, kManeuverTurnRight);  // onto the circle, about 1 rad to the right
  EXPECT_EQ(entry.pJunction, nullptr);
}

TEST_F(JunctionTest, FindPathDefinesManeuversAndReportsMissingGeometry) {
  Build(kCross, kCrossRoads);
  RouteSummary s{};
  RouteSearchError code = 0;
  int da = 0, dc = 0;
  const int ab = Link('a', 'b', da), bc = Link('b', 'c', dc);
  // Positions are {line, direction, percent}: halfway along a-b, then halfway along b-c.
  RouteItem* items = FindPath(graph_, {ab, 1, 50}, {bc, 2, 50}, s, kCriterionShortest, &code, SomeMapView(), &map_);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(items[1].maneuver, kManeuverTurnLeft);
  std::free(items);

  // A graph line the map does not have: the route is found, its manoeuvres are not.
  GraphDescription d = description_;
  // A line joining a-b's start peak to b-c's end peak, with no geometry in the opened map.
  d.lines.push_back(
      {d.lines[static_cast<size_t>(ab)].fromPeak, d.lines[static_cast<size_t>(bc)].toPeak, 0, false, 1, 1});
  const int extra = static_cast<int>(d.lines.size()) - 1;
  // Reloads the graph under a second path name so the extra line becomes part of it.
  Load(graph_, d, 12, false, u"\\Maps\\J2");
  graph_.m_showMessages = true;
  code = 0;
  items = FindPath(graph_, {extra, 2, 50}, {bc, 2, 50}, s, kCriterionShortest, &code, SomeMapView(), &map_);
  ASSERT_NE(items, nullptr);
  // The route is still returned; only the manoeuvre step fails, and with m_showMessages set two
  // message boxes are recorded.
  EXPECT_EQ(code, kRouteManeuversFailed);
  std::free(items);
  auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"Invalid line pointer");
  EXPECT_EQ(boxes[1].text, u"Error at manoeuvre definition ");
  EXPECT_EQ(boxes[1].caption, u"Error");
}

TEST_F(JunctionTest, SearchWithAMapMarksTheLinksAroundTheDestination) {
  // Five road classes: the search restricts itself and, given the map, marks every
  // link within 5 km of the destination (here the whole small map).
  Build(kCross,
        {{"ab", 0, false, 0}, {"bc", 0, false, 1}, {"bd", 0, false, 2}, {"be", 0, false, 4}, {"ea", 0, false, 3}});
  // The fourth road field sets the class; classes 0 to 4 give five.
  ASSERT_EQ(graph_.m_classCount, 5);
  int dir = 0;
  const int ab = Link('a', 'b', dir), bd = Link('b', 'd', dir);
  RouteSummary s{};
  RouteSearchError code = 0;
  RouteItem* items = FindPath(graph_, {ab, 1, 50}, {bd, 2, 50}, s, kCriterionShortest, &code, nullptr, &map_);
  ASSERT_NE(items, nullptr);
  std::free(items);
  for (int line = 0; line < graph_.m_lineCount; ++line)
    EXPECT_EQ(graph_.m_lineFlags.m_pFlags[line] & kLineMarkMask, 2) << "line " << line;
  // With no map passed, a later search leaves every line's mark at 0, clearing the marks set by
  // the search above.
  items = FindPath(graph_, {ab, 1, 50}, {bd, 2, 50}, s, kCriterionShortest, &code, nullptr, nullptr);
  std::free(items);
  for (int line = 0; line < graph_.m_lineCount; ++line) EXPECT_EQ(graph_.m_lineFlags.m_pFlags[line] & kLineMarkMask, 0);
}

TEST(TurnAngle, SignedAngleBetweenPieces) {
  const LineSegment north{0, 0, 0, 1}, east{0, 0, 1, 0}, south{0, 0, 0, -1}, west{5, 5, 4, 5};
  const LineSegment northEast{0, 0, 1, 1}, southWest{0, 0, -1, -1.2}, none{3, 3, 3, 3};
  // The angle is signed, positive to the left: from north, turning east is -pi/2.
  EXPECT_DOUBLE_EQ(GetTurnAngle(north, east), -1.570796);
  EXPECT_DOUBLE_EQ(GetTurnAngle(east, north), 1.570796);
  EXPECT_DOUBLE_EQ(GetTurnAngle(north, north), 0);
  // A full reversal gives exactly 3.141592, since these checks use EXPECT_DOUBLE_EQ against that
  // literal.
  EXPECT_DOUBLE_EQ(GetTurnAngle(north, south), 3.141592);
  EXPECT_DOUBLE_EQ(GetTurnAngle(east, west), 3.141592);
  EXPECT_NEAR(GetTurnAngle(north, northEast), -M_PI / 4, 1e-12);
  EXPECT_NEAR(GetTurnAngle(east, southWest), std::atan(1.2) - 3.141592, 1e-12);
  EXPECT_NEAR(GetTurnAngle(north, southWest), std::atan(-1 / 1.2) + 3.141592, 1e-12);
  // A piece of zero length on either side yields 0.
  EXPECT_EQ(GetTurnAngle(none, north), 0);
  EXPECT_EQ(GetTurnAngle(north, none), 0);
}

TEST(TurnAngle, SegmentsOfAPolyline) {
  const DotPoint line[] = {{0, 0}, {10, 0}, {10, 20}};
  // Walked along, the exit piece is the last piece, (10, 0) to (10, 20); walked against, it is the
  // first piece reversed, (10, 0) to (0, 0).
  const LineSegment exitAlong = GetExitSegment(1, line, 3);
  EXPECT_EQ(exitAlong.x0, 10);
  EXPECT_EQ(exitAlong.y1, 20);
  const LineSegment exitAgainst = GetExitSegment(-1, line, 3);
  EXPECT_EQ(exitAgainst.x0, 10);
  EXPECT_EQ(exitAgainst.x1, 0);
  const LineSegment entryAgainst = GetEntrySegment(-1, line, 3);
  EXPECT_EQ(entryAgainst.y0, 20);
  EXPECT_EQ(entryAgainst.y1, 0);
  // A direction other than 1 or -1 gives an all-zero segment.
  const LineSegment other = GetEntrySegment(2, line, 3);
  EXPECT_EQ(other.x0 + other.y0 + other.x1 + other.y1, 0);
  // With one point the segment has no length, so its angle to any piece is 0.
  const LineSegment single = GetExitSegment(1, line, 1);
  EXPECT_EQ(GetTurnAngle(single, exitAlong), 0);
}

TEST(JunctionPictureRecords, ScaleAndRotate) {
  int32_t exit[4] = {100, 100, 110, 100};
  // Kind 0 keeps the start and stretches the record to 500 / 5 = 100: the end goes from x 110 to
  // 200.
  ScaleJunctionRecord(exit, 0, 500);  // a fifth of the circle: 100
  EXPECT_EQ(exit[2], 200);
  EXPECT_EQ(exit[0], 100);
  int32_t entry[4] = {0, 0, 0, 10};
  // Kind 1 keeps the end at y 10 and moves the start 100 back, to -90.
  ScaleJunctionRecord(entry, 1, 500);
  EXPECT_EQ(entry[1], -90);
  int32_t routeExit[4] = {0, 0, 3, 4};
  // Kind 2 doubles the fifth: the direction (3, 4) scaled to length 200 gives (120, 160).
  ScaleJunctionRecord(routeExit, 2, 500);
  EXPECT_EQ(routeExit[2], 120);
  EXPECT_EQ(routeExit[3], 160);
  JunctionPicture p{};
  p.pointCount = 1;
  p.points[0][0] = 100;
  p.exitCount = 1;
  p.exits[0][2] = 50;
  p.entry[3] = 10;
  // A rotation by 1.570796, just under a quarter turn to the left: (100, 0) becomes (0, 99.99...)
  // and is truncated to 99; the exit's x of 50 becomes y 49 and the entry's y of 10 becomes x -9,
  // truncated toward zero.
  RotateJunctionPicture(p, 1.570796);
  EXPECT_EQ(p.points[0][0], 0);
  EXPECT_EQ(p.points[0][1], 99);  // truncated
  EXPECT_EQ(p.exits[0][3], 49);
  EXPECT_EQ(p.entry[2], -9);
}

using OpportunityTest = NavigationTest;

TEST_F(OpportunityTest, CountsLikeOpportunitiesWithin400BeforeAManoeuvre) {
  RoadGraph g;
  // Five lines of 150 followed by one of 500.
  Load(g, Graph({{1, 2, 150}, {2, 3, 150}, {3, 4, 150}, {4, 5, 150}, {5, 6, 150}, {6, 7, 500}}));
  // The last argument of CountManeuverOpportunities is compared against these side bits: 2 for
  // right, 1 for left.
  const int right = 2 << kManeuverExtraShift, left = 1 << kManeuverExtraShift;
  // Destination first; group 2 ends with the turn at the end of item 1.
  RouteItem items[6] = {{0, 1, 1, 3, 0, nullptr},         {1, 1, 3, 2, 0, nullptr},
                        {2, 1, 1 | right, 2, 0, nullptr}, {3, 1, 1 | left, 2, 0, nullptr},
                        {4, 1, 1 | right, 2, 0, nullptr}, {5, 1, 1, 1, 0, nullptr}};
  // The third field is the item count, 6.
  const RouteSummary s{0, 0, 6, 0, 0};
  EXPECT_EQ(CountManeuverOpportunities(g, items, s, 2, 2), 1) << "item 4 lies beyond 400";
  EXPECT_EQ(CountManeuverOpportunities(g, items, s, 2, 1), 1);
  EXPECT_EQ(CountManeuverOpportunities(g, items, s, 1, 1), 0) << "a group ending on a line of 400 or more";
  // There is no group 9, so nothing is counted.
  EXPECT_EQ(CountManeuverOpportunities(g, items, s, 9, 1), 0);
  items[2].maneuver = kManeuverKeepRight;
  items[3].maneuver = kManeuverKeepLeft;
  // Once the items carry keep manoeuvres, passing a keep type counts those, and the right-branch
  // bit set on item 2 earlier is gone, so the count with 2 drops to 0.
  EXPECT_EQ(CountManeuverOpportunities(g, items, s, 2, kManeuverKeepLeft), 1);
  EXPECT_EQ(CountManeuverOpportunities(g, items, s, 2, kManeuverKeepRight), 1);
  EXPECT_EQ(CountManeuverOpportunities(g, items, s, 2, 2), 0);
}

}  // namespace
}  // namespace quen::navtest
