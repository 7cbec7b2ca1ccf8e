// The table of where a graph's first-class lines meet, made once per loaded
// graph for every thread that routes (built with ThreadSanitizer in
// test_threads too).
#include "navigation/first_class_joins.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "navigation/road_graph.h"
#include "tests/navigation/navigation_test_support.h"

namespace quen::navtest {
namespace {

using FirstClassJoinsTest = NavigationTest;

// A two-way square 1-2-3-4 and the one-way diagonal 1->3, first class; a lower
// line 3-5.
GraphDescription Square() {
  return Graph({{1, 2, 100}, {2, 3, 100}, {3, 4, 100}, {4, 1, 100}, {1, 3, 140, -1, 1}, {3, 5, 50}}, {0, 5});
}

// The diagonal meets the square's four lines, at the peak it leaves (which the
// file does not give a one-way line) and at the peak it leads to.
::testing::AssertionResult DiagonalMeetsTheSquare(const FirstClassJoins& joins) {
  std::vector<int32_t> joined = joins.Joined(4);
  std::sort(joined.begin(), joined.end());
  if (joins.End() != 5 || joined != std::vector<int32_t>{0, 1, 2, 3})
    return ::testing::AssertionFailure() << "end " << joins.End() << ", " << joined.size() << " lines joined";
  return ::testing::AssertionSuccess();
}

TEST_F(FirstClassJoinsTest, EveryThreadThatAsksGetsTheOneTableOfTheLoadedGraph) {
  RoadGraph graph;
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load == 0 ? "loaded" : "loaded again");
    Load(graph, Square());
    std::vector<const FirstClassJoins*> got(6, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
      threads.emplace_back([&graph, &got, i] { got[i] = &graph.m_firstClassJoins.Get(graph); });
    for (std::thread& t : threads) t.join();
    for (const FirstClassJoins* joins : got) EXPECT_EQ(joins, got[0]);
    EXPECT_TRUE(DiagonalMeetsTheSquare(*got[0]));
    EXPECT_EQ(&graph.m_firstClassJoins.Get(graph), got[0]) << "made once";
    graph.UnloadGraph();
  }
}

}  // namespace
}  // namespace quen::navtest
