// The manoeuvre list of routes on small drawn maps with street names.
#include "navigation/maneuver_list.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "navigation/maneuvers.h"
#include "navigation/route_search.h"
#include "tests/navigation/navigation_test_support.h"

namespace quen::navtest {
namespace {

using fixture::AsciiRoad;

CEKrMapView* SomeMapView() {
  static int view;
  return reinterpret_cast<CEKrMapView*>(&view);
}

TEST(CompassSectorTest, NearestSectorOfAHeading) {
  const std::pair<double, int> cases[] = {
      {0.0, 0}, {0.5, 1}, {1.570796, 2}, {2.3, 3}, {3.0, 4}, {-3.0, 4}, {-2.5, 5}, {-1.570796, 6}, {-0.5, 7},
      {3.14159 / 8, 0},  // halfway between north and north-west: the lower sector
  };
  for (const auto& [heading, sector] : cases) EXPECT_EQ(CompassSector(heading), sector) << heading;
}

TEST(FreeManeuverListTest, FreesOnceAndEmptyListsAreLeftAlone) {
  ManeuverList list;
  FreeManeuverList(nullptr, list);  // count -1
  list.count = 2;
  list.types = static_cast<int*>(std::calloc(2, sizeof(int)));
  list.distances = static_cast<int*>(std::calloc(2, sizeof(int)));
  list.angles = static_cast<float*>(std::calloc(2, sizeof(float)));
  list.pictures = static_cast<JunctionPicture**>(std::calloc(2, sizeof(JunctionPicture*)));
  list.pictures[1] = static_cast<JunctionPicture*>(std::malloc(sizeof(JunctionPicture)));
  list.names = new CString[2];
  FreeManeuverList(nullptr, list);
  EXPECT_EQ(list.count, -1);
  EXPECT_EQ(list.names, nullptr);
  FreeManeuverList(nullptr, list);  // harmless
}

// One list entry as the tests compare it.
struct Entry {
  int type;
  int distance;
  std::string name;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << "{" << e.type << ", " << e.distance << ", \"" << e.name << "\"}";
}

// A drawn map with street names per road, written as map, tab and graph.
class ManeuverListTest : public NavigationTest {
 protected:
  void Build(std::string_view drawing, std::vector<AsciiRoad> roads, const std::vector<std::string>& streetOfRoad) {
    roads_ = std::move(roads);
    fixture::AsciiMap ascii = fixture::MapFromAscii(drawing, roads_);
    std::map<std::string, size_t> streets;
    for (size_t r = 0; r < streetOfRoad.size(); ++r) {
      if (streetOfRoad[r].empty()) continue;
      auto [it, added] = streets.emplace(streetOfRoad[r], ascii.description.address.streets.size());
      if (added) {
        fixture::StreetDescription street;
        street.name = streetOfRoad[r];
        ascii.description.address.streets.push_back(street);
      }
      fixture::StreetLink link;
      link.road = static_cast<int>(r);
      ascii.description.address.streets[it->second].links.push_back(link);
    }
    written_ = fixture::WriteMapFiles(ascii.description, u"\\Maps\\M");
    ASSERT_TRUE(map_.OpenForQuery(written_.mapPath.c_str(), written_.tabPath.c_str()));
    Load(graph_, fixture::GraphFromMap(ascii.description, written_.files), 12, false, u"\\Maps\\M");
  }
  void TearDown() override {
    FreeManeuverList(&graph_, list_);
    FreeRoute(items_, summary_.count);
    map_.MapClose();
    NavigationTest::TearDown();
  }
  int Line(const std::string& places) const {
    for (size_t r = 0; r < roads_.size(); ++r)
      if (roads_[r].places == places) return written_.files.linkOfRoad[r];
    ADD_FAILURE() << "no road " << places;
    return -1;
  }
  // Routes from a position on one road to a position on another and lists it.
  void Drive(const std::string& from, int fromPercent, const std::string& to, int toPercent) {
    const LinePosition start{Line(from), kDirectionAlong, fromPercent};
    const LinePosition destination{Line(to), kDirectionAlong, toPercent};
    summary_ = RouteSummary{};
    summary_.startPercent = fromPercent;
    summary_.destinationPercent = toPercent;
    RouteSearchError code = 0;
    items_ = FindPath(graph_, start, destination, summary_, kCriterionShortest, &code, SomeMapView(), &map_);
    ASSERT_NE(items_, nullptr) << "code " << code;
    ASSERT_EQ(code, kRouteFound);
    BuildManeuverList(graph_, list_, items_, summary_, SomeMapView(), &map_);
  }
  std::vector<Entry> Entries() const {
    std::vector<Entry> v;
    for (int k = 0; k < list_.count; ++k)
      v.push_back(Entry{list_.types[k], list_.distances[k], list_.names[k].ToUtf8()});
    return v;
  }

  std::vector<AsciiRoad> roads_;
  fixture::WrittenMap written_;
  CEKrMap map_;
  RoadGraph graph_;
  RouteItem* items_ = nullptr;
  RouteSummary summary_{};
  ManeuverList list_;
};

// One dot a metre, ten to a character: a-b and b-c are 60 long, c-d 20, d-e 60.
constexpr const char* kCorner =
    "a-----b-----c\n"
    "            |\n"
    "            d-----e";

TEST_F(ManeuverListTest, StreetsDistancesAndTurnsOfARoute) {
  Build(kCorner, {{"ab"}, {"bc"}, {"cd"}, {"de"}}, {"MAIN STREET", "MAIN STREET", "OAK AVENUE", "ELM ROAD"});
  Drive("ab", 50, "de", 50);
  ASSERT_EQ(summary_.count, 4);
  // Start: 30 of a-b toward b and b-c in one street; the right turn into OAK
  // AVENUE after 90; 20 on it to the left turn; 30 of d-e to the destination.
  EXPECT_EQ(Entries(), (std::vector<Entry>{{kManeuverStraight, 6, "MAIN STREET"},  // heading east
                                           {kManeuverTurnRight, 90, ""},
                                           {kManeuverTurnLeft, 20, "OAK AVENUE"},
                                           {kManeuverDestinationAhead, 30, "ELM ROAD"}}));
  EXPECT_NEAR(list_.angles[0], -1.570796, 1e-5);  // the start heading
  EXPECT_NEAR(list_.angles[1], -1.570796, 1e-5);  // the turn angles
  EXPECT_NEAR(list_.angles[2], 1.570796, 1e-5);
  // The items know their groups: start group 1, destination group 3.
  EXPECT_EQ(items_[3].streetGroup, 1);
  EXPECT_EQ(items_[2].streetGroup, 1);
  EXPECT_EQ(items_[1].streetGroup, 2);
  EXPECT_EQ(items_[0].streetGroup, 3);
}

TEST_F(ManeuverListTest, ADestinationLineWithoutShareEndsThePreviousGroup) {
  Build(kCorner, {{"ab"}, {"bc"}, {"cd"}, {"de"}}, {"MAIN STREET", "MAIN STREET", "OAK AVENUE", "ELM ROAD"});
  Drive("ab", 50, "de", 100);  // the destination lies at d, on d-e's first point
  ASSERT_EQ(summary_.count, 4);
  // d-e forms its own group without length: OAK AVENUE's entry is the last, typed 17.
  EXPECT_EQ(Entries(), (std::vector<Entry>{{kManeuverStraight, 6, "MAIN STREET"},
                                           {kManeuverTurnRight, 90, ""},
                                           {kManeuverDestinationAhead, 20, "OAK AVENUE"}}));
  EXPECT_EQ(items_[0].streetGroup, 3);
}

TEST_F(ManeuverListTest, StartAndDestinationInOneStreetCountBothShares) {
  Build(kCorner, {{"ab"}, {"bc"}, {"cd"}, {"de"}}, {"MAIN STREET", "MAIN STREET", "OAK AVENUE", "ELM ROAD"});
  Drive("ab", 50, "bc", 25);
  // 30 of a-b and 45 of b-c (the destination lies 25 percent before c).
  EXPECT_EQ(Entries(), (std::vector<Entry>{{kManeuverStraight, 6, "MAIN STREET"}, {kManeuverDestinationAhead, 75, ""}}));
}

TEST_F(ManeuverListTest, OneLineRoute) {
  Build(kCorner, {{"ab"}, {"bc"}, {"cd"}, {"de"}}, {"MAIN STREET", "MAIN STREET", "OAK AVENUE", "ELM ROAD"});
  Drive("bc", 80, "bc", 30);
  const auto e = Entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].name, "MAIN STREET");
  EXPECT_EQ(e[1], (Entry{kManeuverDestinationAhead, 30, ""}));  // the 50 percent between
}

TEST_F(ManeuverListTest, UnnamedLinesBorrowTheNextName) {
  Build(kCorner, {{"ab"}, {"bc"}, {"cd"}, {"de"}}, {"MAIN STREET", "MAIN STREET", "", "ELM ROAD"});
  Drive("ab", 50, "de", 50);
  const auto e = Entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[2].name, "ELM ROAD");  // c-d has no name: the next named line's
  EXPECT_EQ(e[3].name, "ELM ROAD");
}

// A name change at a junction passed straight on: A STREET arrives at b
// heading east, B STREET leaves it bearing 0.46 rad to the right (a straight
// on for the list), the destination 150 along it; the route comes down SOUTH
// ROAD and turns into A STREET, or starts on A STREET.
constexpr const char* kBearingRight =
    "s\n"
    "|\n"
    "|\n"
    "|\n"
    "|\n"
    "a-------b\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "\n"
    "                        c";

TEST_F(ManeuverListTest, TheDestinationRowNamesTheStreetTheDestinationLiesOn) {
  Build(kBearingRight, {{"sa"}, {"ab"}, {"bc"}}, {"SOUTH ROAD", "A STREET", "B STREET"});
  // b-c is 179 long: 150 along it the destination lies 16 percent before c.
  const struct {
    const char* from;
    int fromPercent;
    std::vector<Entry> entries;
  } cases[] = {
      {"sa", 50,
       {{kManeuverStraight, 4, "SOUTH ROAD"}, {kManeuverTurnLeft, 25, ""}, {kManeuverDestinationAhead, 230, "B STREET"}}},
      {"ab", 50, {{kManeuverStraight, 6, "A STREET"}, {kManeuverDestinationAhead, 190, "B STREET"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    Drive(c.from, c.fromPercent, "bc", 16);
    ASSERT_EQ(items_[1].maneuver & kManeuverTypeMask, kManeuverStraight);
    EXPECT_EQ(Entries(), c.entries);
    FreeRoute(items_, summary_.count);
    items_ = nullptr;
  }
}

// A fork: b-c leaves to the upper right, b-d to the lower right.
constexpr const char* kFork =
    "                    c----f\n"
    "\n"
    "a------b\n"
    "\n"
    "                    d----g";

TEST_F(ManeuverListTest, KeepsOntoTheSameStreetStayInItsGroup) {
  Build(kFork, {{"ab"}, {"bc"}, {"bd"}, {"cf"}, {"dg"}},
        {"MAIN ST", "MAIN ST NORTH", "RAMP 3", "MAIN ST NORTH", "RAMP 3"});
  Drive("ab", 100, "cf", 0);
  ASSERT_EQ(items_[summary_.count - 1].maneuver & kManeuverTypeMask, kManeuverKeepLeft);
  const auto e = Entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].type, kManeuverDestinationAhead);
}

TEST_F(ManeuverListTest, KeepOntoAnotherStreetWithTheSpeedsAroundTheFork) {
  // a-b: 50 in 2 (25 a unit, fast); b-d: 150 in 10 (15, not fast).
  Build(kFork, {{"ab", 0, false, 0, 50, 2}, {"bc"}, {"bd", 0, false, 0, 150, 10}, {"cf"}, {"dg"}},
        {"MAIN ST", "MAIN ST NORTH", "RAMP 3", "MAIN ST NORTH", "RAMP 3"});
  Drive("ab", 100, "dg", 0);
  const auto e = Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1].type & kManeuverTypeMask, kManeuverKeepRight);
  EXPECT_NE(e[1].type & kManeuverFastBeforeFork, 0);
  EXPECT_EQ(e[1].type & kManeuverFastAfterFork, 0);
  EXPECT_EQ(e[1].distance, 50);
  EXPECT_EQ(e[2].name, "RAMP 3");
  EXPECT_EQ(e[2].distance, 150 + 50);  // b-d and all of d-g
}

constexpr const char* kLongFork =
    "                    c----f\n"
    "\n"
    "a---x--b\n"
    "\n"
    "                    d----g";

TEST_F(ManeuverListTest, TheSpeedsAreThoseOfTheLinesAtTheFork) {
  // MAIN ST runs a-x (slow) and x-b (fast) to the fork; b-d is slow.
  Build(kLongFork,
        {{"ax", 0, false, 0, 50, 10}, {"xb", 0, false, 0, 50, 2}, {"bc"}, {"bd", 0, false, 0, 150, 10}, {"cf"}, {"dg"}},
        {"MAIN ST", "MAIN ST", "MAIN ST NORTH", "RAMP 3", "MAIN ST NORTH", "RAMP 3"});
  Drive("ax", 100, "dg", 0);
  const auto e = Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1].type & kManeuverTypeMask, kManeuverKeepRight);
  EXPECT_NE(e[1].type & kManeuverFastBeforeFork, 0);  // x-b, not a-x
  EXPECT_EQ(e[1].type & kManeuverFastAfterFork, 0);
  EXPECT_EQ(e[1].distance, 100);
}

// Hand-made items: a right turn after two junctions with right branches.
TEST_F(ManeuverListTest, TurnsCountTheLikeBranchesBeforeThem) {
  Build(kLongFork, {{"ax"}, {"xb"}, {"bc"}, {"bd"}, {"cf"}, {"dg"}},
        {"MAIN ST", "MAIN ST", "MAIN ST", "RAMP 3", "MAIN ST", "RAMP 3"});
  summary_ = RouteSummary{0, 0, 6, 100, 0};
  items_ = static_cast<RouteItem*>(std::calloc(6, sizeof(RouteItem)));
  const int right = kSideBranchRight << kManeuverExtraShift;
  items_[5] = RouteItem{Line("ax"), 1, kManeuverStraight, 0, 0, nullptr};
  items_[4] = RouteItem{Line("xb"), 1, kManeuverStraight | right, 0, 0, nullptr};
  items_[3] = RouteItem{Line("bc"), 1, kManeuverStraight | right, 0, 0, nullptr};
  items_[2] = RouteItem{Line("cf"), 1, kManeuverTurnRight, 0, -1.5f, nullptr};
  items_[1] = RouteItem{Line("bd"), 1, kManeuverStraight, 0, 0, nullptr};
  items_[0] = RouteItem{Line("dg"), 1, kManeuverStraight, 0, 0, nullptr};
  BuildManeuverList(graph_, list_, items_, summary_, SomeMapView(), &map_);
  ASSERT_EQ(list_.count, 3);
  EXPECT_EQ(list_.types[1], kManeuverTurnRight | (2 << kManeuverExtraShift));
}

// Hand-made items: a roundabout exit with its exit number and picture.
TEST_F(ManeuverListTest, RoundaboutsKeepTheirExitAndGiveTheirPicture) {
  Build(kCorner, {{"ab"}, {"bc"}, {"cd"}, {"de"}}, {"MAIN STREET", "MAIN STREET", "OAK AVENUE", "ELM ROAD"});
  summary_ = RouteSummary{0, 0, 4, 100, 0};  // from a to e
  items_ = static_cast<RouteItem*>(std::calloc(4, sizeof(RouteItem)));
  items_[3] = RouteItem{Line("ab"), 1, kManeuverStraight | (kSideBranchRight << kManeuverExtraShift), 0, 0, nullptr};
  items_[2] = RouteItem{Line("bc"), 1, kManeuverRoundaboutLeft | (2 << kManeuverExtraShift), 0, 1.2f, nullptr};
  items_[1] = RouteItem{Line("cd"), 1, kManeuverTurnRight, 0, -1.5f, nullptr};
  items_[0] = RouteItem{Line("de"), 1, kManeuverStraight, 0, 0, nullptr};
  auto* picture = static_cast<JunctionPicture*>(std::calloc(1, sizeof(JunctionPicture)));
  items_[2].pJunction = picture;
  BuildManeuverList(graph_, list_, items_, summary_, SomeMapView(), &map_);
  ASSERT_EQ(list_.count, 4);
  // The roundabout keeps its exit number; the list owns the picture now.
  EXPECT_EQ(list_.types[1], kManeuverRoundaboutLeft | (2 << kManeuverExtraShift));
  EXPECT_EQ(list_.pictures[1], picture);
  items_[2].pJunction = nullptr;  // the list frees it
  EXPECT_EQ(list_.types[2] & kManeuverTypeMask, kManeuverTurnRight);
  EXPECT_EQ(list_.distances[1], 60 + 60);
  EXPECT_EQ(list_.distances[3], 60);  // all of d-e: the destination at its end
}

}  // namespace
}  // namespace quen::navtest
