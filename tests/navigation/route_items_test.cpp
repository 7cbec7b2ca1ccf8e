#include "navigation/route_items.h"

#include <cstdlib>
#include <cstring>

#include "navigation/route_search.h"
#include "tests/navigation/navigation_test_support.h"

namespace quen::navtest {
namespace {

using RouteItemsTest = NavigationTest;

TEST_F(RouteItemsTest, ALongRouteGrowsItsBlock) {
  GraphDescription d;
  for (int i = 0; i < 1000; ++i) d.lines.push_back({i + 1, i + 2, 0, false, 10, 3});
  d.peakCount = 1002;
  RoadGraph g;
  Load(g, d);
  RouteSummary s{};
  RouteSearchError code = 0;
  RouteItem* items = FindPath(g, {0, 1, 100}, {999, 2, 0}, s, kCriterionShortest, &code, nullptr, nullptr);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(s.count, 1000);
  EXPECT_EQ(s.length, 10 * 1000);
  EXPECT_EQ(s.time, 3 * 1000);
  EXPECT_TRUE(RouteIsConnected(g, items, s.count));
  EXPECT_EQ(items[0].line, 999);
  EXPECT_EQ(items[999].line, 0);
  std::free(items);
}

TEST_F(RouteItemsTest, StartSeededAtItsFromPeakTravelsAgainstIt) {
  RoadGraph g;
  Load(g, Graph({{1, 2, 200, 20}, {3, 1, 100, 10}}));
  RouteSummary s{};
  RouteSearchError code = 0;
  RouteItem* items = FindPath(g, {0, 2, 30}, {1, 2, 50}, s, kCriterionShortest, &code, nullptr, nullptr);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(Driving(items, s), (Drive{{0, -1}, {1, -1}}));
  EXPECT_EQ(s.length, (100 - 30) * 200 / 100 + 50);
  EXPECT_EQ(s.time, (100 - 30) * 20 / 100 + 5);
  EXPECT_EQ(s.startPercent, 30);
  std::free(items);
}

TEST_F(RouteItemsTest, PredecessorLineIsTheCheapestAndTheLaterOnATie) {
  RoadGraph g;
  for (int format : {12, 13}) {
    Load(g, Graph({{1, 2, 100, 50}, {1, 2, 100, 10}, {1, 2, 80, 90}, {2, 1, 80, 10}, {3, 2, 1}}), format);
    const int p1 = g.FromPeak(0), p2 = g.ToPeak(0);
    EXPECT_EQ(FindPredecessorLine(g, p2, p1, kCriterionShortest), 3) << "lines 2 and 3 tie at 80";
    EXPECT_EQ(FindPredecessorLine(g, p2, p1, kCriterionQuickest), 3) << "lines 1 and 3 tie at 10";
    EXPECT_EQ(FindPredecessorLine(g, p1, p2, kCriterionQuickest), 3);
    EXPECT_EQ(FindPredecessorLine(g, g.FromPeak(4), p1, kCriterionShortest), -1);
  }
}

TEST_F(RouteItemsTest, RouteLineSpeed) {
  RoadGraph g;
  Load(g, Graph({{1, 2, 1000, 0}, {2, 3, 500, 40}, {3, 4, 10}}));
  RouteItem items[2] = {{1, 1, 0, 0, 0, nullptr}, {0, 1, 0, 0, 0, nullptr}};
  RouteSummary s{0, 0, 2, 0, 0};
  EXPECT_EQ(GetRouteLineSpeed(g, items, s, 0), 1000);
  EXPECT_EQ(GetRouteLineSpeed(g, items, s, 1), 12);
  EXPECT_EQ(GetRouteLineSpeed(g, items, s, 2), 0);
  // Times in tenths are read as tenths: 400 tenths is 40 units; 5 tenths count as one unit.
  GraphDescription tenths = Graph({{1, 2, 1000, 5}, {2, 3, 500, 400}, {3, 4, 10}});
  tenths.timesInTenths = true;
  Load(g, tenths, 13);
  EXPECT_EQ(GetRouteLineSpeed(g, items, s, 0), 1000);
  EXPECT_EQ(GetRouteLineSpeed(g, items, s, 1), 12);
}

// A chain 1 -0- 2 -1- 3 ... -9- 11 of long lines, and a side road 4 -10- 20 -11- 7.
class RejoinTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    GraphDescription d;
    for (int i = 0; i < 10; ++i) d.lines.push_back({i + 1, i + 2, 0, false, 10000, 1000});
    d.lines.push_back({4, 20, 0, false, 50, 5});
    d.lines.push_back({20, 7, 0, false, 60000, 6000});  // longer than the chain it bypasses
    d.peakCount = 21;
    Load(graph_, d);
    old_ = FindPath(graph_, {0, 1, 100}, {9, 2, 50}, oldSummary_, kCriterionShortest, &code_, nullptr, nullptr);
    ASSERT_NE(old_, nullptr);
    ASSERT_EQ(oldSummary_.count, 10);
  }
  void TearDown() override {
    FreeRoute(old_, oldSummary_.count);
    NavigationTest::TearDown();
  }
  // Replaces the old route by the new one, as the main window does.
  void Adopt(RouteItem* items, const RouteSummary& s) {
    FreeRoute(old_, oldSummary_.count);
    old_ = items;
    oldSummary_ = s;
  }

  RoadGraph graph_;
  RouteItem* old_ = nullptr;
  RouteSummary oldSummary_{};
  RouteSearchError code_ = 0;
};

TEST_F(RejoinTest, SplicesAPartialRouteIntoTheOldOne) {
  // Old junction pictures belong to the old manoeuvre list: the new route gets copies.
  auto* picture = static_cast<JunctionPicture*>(std::calloc(1, sizeof(JunctionPicture)));
  picture->pointCount = 7;
  old_[2].pJunction = picture;
  RouteSummary s{};
  RouteSearchError code = 0;
  // Off the route on the side road, heading back to it; the nearest route line is line 2.
  RouteItem* items =
      RejoinPath(graph_, {10, -1, 50}, s, old_, oldSummary_, 2, 15000, kCriterionShortest, &code, nullptr, nullptr);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Driving(items, s), (Drive{{10, -1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}));
  EXPECT_EQ(s.count, 8);
  EXPECT_EQ(s.startPercent, 50);
  EXPECT_EQ(s.destinationPercent, 50);
  EXPECT_EQ(s.length, 25 + 6 * 10000 + 5000);
  EXPECT_EQ(s.time, 2 + 6 * 1000 + 500);
  EXPECT_EQ(graph_.m_rejoinCount, 0);
  ASSERT_NE(items[2].pJunction, nullptr);
  EXPECT_NE(items[2].pJunction, picture);
  EXPECT_EQ(items[2].pJunction->pointCount, 7);
  FreeRoute(items, s.count);  // and the old list frees its own picture in TearDown
}

TEST_F(RejoinTest, JoiningOnTheCurrentLineItselfKeepsTheStartShare) {
  // The current line is longer than the back-off: the partial route is that line alone.
  RouteSummary s{};
  RouteSearchError code = 0;
  RouteItem* items =
      RejoinPath(graph_, {2, 1, 50}, s, old_, oldSummary_, 2, 5000, kCriterionShortest, &code, nullptr, nullptr);
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Driving(items, s), (Drive{{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}}));
  EXPECT_EQ(s.startPercent, 50);
  EXPECT_EQ(s.length, 5000 + 6 * 10000 + 5000);
  EXPECT_EQ(s.time, 500 + 6 * 1000 + 500);
  FreeRoute(items, s.count);
}

TEST_F(RejoinTest, GivesUpOffTheRouteOrWhenTheBackOffReachesTheDestination) {
  RouteSummary s{};
  RouteSearchError code = 0;
  graph_.m_rejoinCount = 2;
  EXPECT_EQ(RejoinPath(graph_, {10, 2, 50}, s, old_, oldSummary_, 11, 15000, 1, &code, nullptr, nullptr), nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(graph_.m_rejoinCount, 0);
  graph_.m_rejoinCount = 1;
  code = 0;
  EXPECT_EQ(RejoinPath(graph_, {8, 2, 50}, s, old_, oldSummary_, 8, 40000, 1, &code, nullptr, nullptr), nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(graph_.m_rejoinCount, 0);
  // A partial search that fails passes its code on and keeps the counter.
  graph_.m_rejoinCount = 1;
  code = 0;
  EXPECT_EQ(RejoinPath(graph_, {2, 0, 50}, s, old_, oldSummary_, 2, 5000, 1, &code, nullptr, nullptr), nullptr);
  EXPECT_EQ(code, kRouteBadStartDirection);
  EXPECT_EQ(graph_.m_rejoinCount, 1);
}

TEST_F(RejoinTest, ThirdConsecutiveRejoinOverTheCurrentLineGivesUp) {
  const int expectedCounts[] = {1, 2};
  for (int round = 0; round < 2; ++round) {
    RouteSummary s{};
    RouteSearchError code = 0;
    RouteItem* items =
        RejoinPath(graph_, {2, 1, 50}, s, old_, oldSummary_, 2, 5000, kCriterionShortest, &code, nullptr, nullptr);
    ASSERT_NE(items, nullptr) << "round " << round;
    EXPECT_EQ(code, 0);
    EXPECT_EQ(graph_.m_rejoinCount, expectedCounts[round]);
    EXPECT_EQ(Driving(items, s).front(), (std::pair<int, int>{2, 1}));
    EXPECT_EQ(Driving(items, s).back(), (std::pair<int, int>{9, 1}));
    Adopt(items, s);
  }
  // The second rejoin backed off 25000 (three lines); the third backs off 45000.
  RouteSummary s{};
  RouteSearchError code = 0;
  EXPECT_EQ(RejoinPath(graph_, {2, 1, 50}, s, old_, oldSummary_, 2, 5000, 1, &code, nullptr, nullptr), nullptr);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(graph_.m_rejoinCount, 0);
}

}  // namespace
}  // namespace quen::navtest
