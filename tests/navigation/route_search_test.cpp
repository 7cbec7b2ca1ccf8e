#include "navigation/route_search.h"

#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <random>

#include "navigation/open_list.h"
#include "navigation/route_items.h"
#include "navigation/route_search_steps.h"
#include "navigation/search_scratch.h"
#include "tests/navigation/navigation_test_support.h"

namespace quen::navtest {
namespace {

using RouteSearchTest = NavigationTest;

struct Found {
  RouteSearchError code = 0;
  RouteSummary summary{};
  Drive drive;
  bool route = false;
};

Found Find(RoadGraph& g, LinePosition start, LinePosition destination, int criterion = kCriterionShortest) {
  Found f;
  RouteItem* items = FindPath(g, start, destination, f.summary, criterion, &f.code, nullptr, nullptr);
  f.route = items != nullptr;
  if (items) {
    EXPECT_TRUE(RouteIsConnected(g, items, f.summary.count));
    f.drive = Driving(items, f.summary);
  }
  std::free(items);
  return f;
}

//   1 --0-- 2 --1-- 3
//   |               |
//   2               3
//   |               |
//   4 ------4------ 5
GraphDescription Square(int oneWayOfLine1) {
  return Graph({{1, 2, 100}, {2, 3, 100, -1, oneWayOfLine1}, {1, 4, 50}, {3, 5, 50}, {4, 5, 300}});
}

TEST_F(RouteSearchTest, OneWayStreetForcesTheLongWayRound) {
  for (int format : {10, 11, 12, 13}) {
    SCOPED_TRACE(::testing::Message() << "format " << format);
    RoadGraph g;
    Load(g, Square(0), format);
    Found open = Find(g, {0, 2, 50}, {3, 2, 50});
    EXPECT_EQ(open.code, 0);
    EXPECT_EQ(open.drive, (Drive{{0, 1}, {1, 1}, {3, 1}}));
    EXPECT_EQ(open.summary.length, 50 + 100 + 25);
    EXPECT_EQ(open.summary.count, 3);
    EXPECT_EQ(open.summary.startPercent, 50);
    EXPECT_EQ(open.summary.destinationPercent, 50);

    Load(g, Square(-1), format);  // line 1 only from 3 to 2
    Found closed = Find(g, {0, 2, 50}, {3, 2, 50});
    EXPECT_EQ(closed.code, 0);
    EXPECT_EQ(closed.drive, (Drive{{0, -1}, {2, 1}, {4, 1}, {3, -1}}));
    EXPECT_EQ(closed.summary.length, 50 + 50 + 300 + 25);
    // Against the one-way line it is the short way again.
    Found back = Find(g, {3, 2, 50}, {0, 2, 50});
    EXPECT_EQ(back.drive, (Drive{{3, -1}, {1, -1}, {0, -1}}));
    EXPECT_EQ(back.summary.length, 25 + 100 + 50);
  }
}

TEST_F(RouteSearchTest, LeavingTowardADeadEndTurnsRoundThere) {
  // 1 --0-- 2 --1-- 3 (dead end); the start heads for 3, the destination is behind.
  RoadGraph g;
  Load(g, Graph({{1, 2, 100}, {2, 3, 100}}));
  Found f = Find(g, {1, 1, 50}, {0, 2, 50});
  EXPECT_EQ(f.code, 0);
  EXPECT_EQ(f.drive, (Drive{{1, 1}, {1, -1}, {0, -1}}));
  EXPECT_EQ(f.summary.length, 50 + 100 + 50);
  EXPECT_EQ(f.summary.startPercent, 50);
}

// A roundabout of four one-way lines (counter-clockwise 1 -> 2 -> 3 -> 4 -> 1)
// with an approach road at each junction.
GraphDescription Roundabout() {
  return Graph({{1, 2, 30, -1, 1, true},
                {2, 3, 30, -1, 1, true},
                {3, 4, 30, -1, 1, true},
                {4, 1, 30, -1, 1, true},
                {5, 1, 100},
                {6, 2, 100},
                {7, 3, 100},
                {8, 4, 100}});
}

TEST_F(RouteSearchTest, RoundaboutIsDrivenInItsOwnSense) {
  for (int format : {12, 13}) {
    RoadGraph g;
    Load(g, Roundabout(), format);
    Found across = Find(g, {4, 1, 50}, {6, 2, 50});
    EXPECT_EQ(across.drive, (Drive{{4, 1}, {0, 1}, {1, 1}, {6, -1}}));
    EXPECT_EQ(across.summary.length, 50 + 30 + 30 + 50);
    // The way back goes on round the circle, not against it.
    Found back = Find(g, {6, 1, 50}, {4, 2, 50});
    EXPECT_EQ(back.drive, (Drive{{6, 1}, {2, 1}, {3, 1}, {4, -1}}));
    EXPECT_EQ(back.summary.length, 50 + 30 + 30 + 50);
  }
}

struct SameLineCase {
  int e, h, startPercent, destinationPercent;
  bool oneWay;
  Drive drive;
  int length;
};

TEST_F(RouteSearchTest, StartAndDestinationOnTheSameLine) {
  // Line 0 of a square of lines of 100: 1 -0- 2 -1- 3 -2- 4 -3- 1.
  const SameLineCase cases[] = {
      {2, 2, 70, 30, false, {{0, 1}}, 40},
      {-1, -1, 20, 60, false, {{0, -1}}, 40},
      {1, 1, 60, 20, false, {{0, 1}}, 40},
      {1, 2, 20, 60, false, {{0, -1}}, 40},  // either way at the destination: the line itself
      // Destination behind the start in the only permitted sense: turn at the next peak...
      {1, 1, 20, 60, false, {{0, 1}, {0, -1}, {0, 1}}, 20 + 100 + 40},
      {-1, -1, 60, 20, false, {{0, -1}, {0, 1}, {0, -1}}, 40 + 100 + 20},
      // ...or, on a one-way line, all the way round.
      {1, 1, 20, 60, true, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 1}}, 20 + 300 + 40},
  };
  for (const SameLineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "e " << c.e << " h " << c.h << " " << c.startPercent << " -> "
                                      << c.destinationPercent << (c.oneWay ? " one-way" : ""));
    RoadGraph g;
    Load(g, Graph({{1, 2, 100, 10, c.oneWay ? 1 : 0}, {2, 3, 100}, {3, 4, 100}, {4, 1, 100}}));
    Found f = Find(g, {0, c.e, c.startPercent}, {0, c.h, c.destinationPercent});
    EXPECT_EQ(f.code, 0);
    EXPECT_EQ(f.drive, c.drive);
    EXPECT_EQ(f.summary.length, c.length);
    EXPECT_EQ(f.summary.count, static_cast<int>(c.drive.size()));
  }
}

TEST_F(RouteSearchTest, SameLineRouteReportsTimeInTenthsDividedByTen) {
  GraphDescription d = Graph({{1, 2, 100, 500}, {2, 3, 100, 500}});
  d.timesInTenths = true;
  RoadGraph g;
  Load(g, d, 13);
  Found one = Find(g, {0, 2, 70}, {0, 2, 30});
  EXPECT_EQ(one.summary.time, 40 * 500 / 100 / 10);
  Found two = Find(g, {0, 1, 50}, {1, 2, 50});
  EXPECT_EQ(two.summary.time, (250 + 250) / 10);
  EXPECT_EQ(two.summary.length, 100);
}

// Destination either way on 1 -0- 2, 90 percent of the way toward its to-peak
// end: arriving along it first, with the cheaper share, AlgFind stops there;
// AlgFindPacked goes on until it has arrived against it too.
TEST_F(RouteSearchTest, OnlyAlgFindStopsAtTheCheaperOfTwoTargets) {
  const GraphDescription d = Graph({{1, 2, 100}, {3, 1, 10}, {2, 4, 10}});
  for (int format : {12, 13}) {
    SCOPED_TRACE(::testing::Message() << "format " << format);
    RoadGraph g;
    Load(g, d, format);
    Found f = Find(g, {1, 1, 100}, {0, 2, 90});
    EXPECT_EQ(f.code, 0);
    EXPECT_EQ(f.drive, (Drive{{1, 1}, {0, 1}}));
    EXPECT_EQ(f.summary.length, 10 + 10);
    const bool destinationRelaxed = (g.m_lineFlags.m_pFlags[0] & kLineRelaxed) != 0;
    EXPECT_EQ(destinationRelaxed, format == 13);
    EXPECT_EQ(g.m_lineFlags.m_pFlags[2] & kLineRelaxed, 0);
  }
}

TEST_F(RouteSearchTest, QuickestAndShortestChooseTheirOwnRoads) {
  // 1 to 3 by a short slow road through 2, or a long fast one through 4.
  RoadGraph g;
  Load(g, Graph({{1, 2, 100, 200}, {2, 3, 100, 200}, {1, 4, 150, 20}, {4, 3, 150, 20}, {5, 1, 10}, {3, 6, 10}}));
  Found shortest = Find(g, {4, 1, 100}, {5, 1, 100}, kCriterionShortest);
  EXPECT_EQ(shortest.drive, (Drive{{4, 1}, {0, 1}, {1, 1}, {5, 1}}));
  EXPECT_EQ(shortest.summary.length, 10 + 200);
  EXPECT_EQ(shortest.summary.time, 10 + 400);
  Found quickest = Find(g, {4, 1, 100}, {5, 1, 100}, kCriterionQuickest);
  EXPECT_EQ(quickest.drive, (Drive{{4, 1}, {2, 1}, {3, 1}, {5, 1}}));
  EXPECT_EQ(quickest.summary.length, 10 + 300);
  EXPECT_EQ(quickest.summary.time, 10 + 40);
}

GraphDescription RandomGraph(std::mt19937& rng, int peaks, int lines);
LinePosition RandomEnd(std::mt19937& rng, const GraphDescription& d);

// Runs the searches of a test on the sorted-array open list, then restores the buckets.
class SortedOpenList {
 public:
  SortedOpenList() { quen::testing::UseSortedOpenList(true); }
  ~SortedOpenList() { quen::testing::UseSortedOpenList(false); }
};

TEST_F(RouteSearchTest, OpenListGrowsBeyondItsScratchShare) {
  // A star: 60 lines from peak 1; peaks/4 places are far too few for the sorted open list.
  GraphDescription d;
  for (int i = 0; i < 60; ++i) d.lines.push_back({1, 2 + i, 0, false, static_cast<uint16_t>(100 + i), 1});
  d.peakCount = 62;
  SortedOpenList sorted;
  for (int format : {12, 13}) {
    RoadGraph g;
    Load(g, d, format);
    Found f = Find(g, {59, -1, 0}, {30, 2, 50});
    EXPECT_EQ(f.code, 0);
    EXPECT_EQ(f.drive, (Drive{{59, -1}, {30, 1}}));
    EXPECT_EQ(f.summary.length, 159 + 65);
  }
}

// Both open lists expand the peaks in the same order, and so does the bucket
// list reading the file's adjacency instead of the search's copy of it: the
// same routes, and the same lines relaxed, on graphs with many equal costs, in
// every mode. Short lines give many ties; long ones a wide ring of mostly
// empty buckets, stepped over a word at a time and round the ring's end.
TEST_F(RouteSearchTest, BucketOpenListKeepsTheSortedListsOrder) {
  for (unsigned seed : {4u, 9u, 16u, 25u}) {
    const bool wide = seed == 25u;
    std::mt19937 rng(seed);
    GraphDescription d = RandomGraph(rng, 400, 900);
    for (GraphLine& l : d.lines) {
      l.length = static_cast<uint16_t>(wide ? 1 + (l.length * 37u + rng()) % 3000 : 1 + l.length % 7);
      l.time = static_cast<uint16_t>(l.length % (wide ? 700 : 3));
    }
    d.classStarts = {0, 100, 200, 300, 600};
    for (int format : {12, 13}) {
      RoadGraph g;
      Load(g, d, format);
      std::mt19937 queries(seed);
      for (int q = 0; q < 10; ++q) {
        const LinePosition s = RandomEnd(queries, d), t = RandomEnd(queries, d);
        for (int criterion : {kCriterionShortest, kCriterionQuickest}) {
          SCOPED_TRACE(::testing::Message()
                       << "seed " << seed << " format " << format << " query " << q << " criterion " << criterion);
          Found buckets = Find(g, s, t, criterion);
          const std::vector<BYTE> relaxed(g.m_lineFlags.m_pFlags, g.m_lineFlags.m_pFlags + g.m_lineCount);
          Found array, file;
          {
            SortedOpenList sorted;
            array = Find(g, s, t, criterion);
          }
          EXPECT_TRUE(std::equal(relaxed.begin(), relaxed.end(), g.m_lineFlags.m_pFlags));
          quen::testing::WithoutSearchAdjacency(true);
          file = Find(g, s, t, criterion);
          quen::testing::WithoutSearchAdjacency(false);
          EXPECT_TRUE(std::equal(relaxed.begin(), relaxed.end(), g.m_lineFlags.m_pFlags));
          for (const Found* other : {&array, &file}) {
            EXPECT_EQ(buckets.code, other->code);
            EXPECT_EQ(buckets.drive, other->drive);
            EXPECT_EQ(buckets.summary.length, other->summary.length);
            EXPECT_EQ(buckets.summary.time, other->summary.time);
          }
        }
      }
    }
  }
}

struct CodeCase {
  const char* what;
  LinePosition start;
  LinePosition destination;
  RouteSearchError code;
};

TEST_F(RouteSearchTest, EveryRefusalHasItsCode) {
  RoadGraph g;
  // Line 3 is one-way along; line 4 lies apart from the rest.
  Load(g, Graph({{1, 2, 100}, {2, 3, 100}, {3, 4, 100}, {4, 1, 100, -1, 1}, {5, 6, 100}}));
  const CodeCase cases[] = {
      {"start line past the end", {5, 1, 50}, {0, 2, 50}, -2},
      {"start line before the start", {-1, 1, 50}, {0, 2, 50}, -2},
      {"destination line outside", {0, 1, 50}, {5, 2, 50}, -3},
      {"start direction 0", {0, 0, 50}, {1, 2, 50}, -4},
      {"start against a one-way line", {3, -1, 50}, {1, 2, 50}, -4},
      {"start either way on a one-way line", {3, 2, 50}, {1, 2, 50}, -4},
      {"destination direction 0", {0, 1, 50}, {1, 0, 50}, -5},
      {"destination against a one-way line", {0, 1, 50}, {3, -1, 50}, -5},
      {"start percent 101", {0, 1, 101}, {1, 2, 50}, -17},
      {"destination percent -1", {0, 1, 50}, {1, 2, -1}, -18},
      {"no way to the destination", {0, 1, 50}, {4, 2, 50}, -6},
  };
  for (const CodeCase& c : cases) {
    Found f = Find(g, c.start, c.destination);
    EXPECT_FALSE(f.route) << c.what;
    EXPECT_EQ(f.code, c.code) << c.what;
  }

  // The scratch memory cannot be had: a code, never success without a route.
  quen::testing::FailNextSearchScratch();
  Found noScratch = Find(g, {0, 1, 50}, {2, 2, 50});
  EXPECT_FALSE(noScratch.route);
  EXPECT_EQ(noScratch.code, kRouteNoScratchMemory);
  EXPECT_TRUE(Find(g, {0, 1, 50}, {2, 2, 50}).route);

  RoadGraph unloaded;
  EXPECT_EQ(Find(unloaded, {0, 1, 50}, {1, 2, 50}).code, -1);
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
  unloaded.m_showMessages = true;
  g.m_showMessages = true;
  Find(unloaded, {0, 1, 50}, {1, 2, 50});
  Find(g, {0, 1, 50}, {4, 2, 50});
  auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, u"AlgFind warning:");
  EXPECT_EQ(boxes[0].text, u"Graph isn't loaded...");
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_EQ(boxes[1].caption, u"AlgFind error:");
  EXPECT_EQ(boxes[1].text, u"Impossible to build way...");
  EXPECT_EQ(boxes[1].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(std::u16string(RouteSearchErrorText(-6)), u"Path not found: IMPOSSIBLE TO BUILD WAY");
}

// The open-list searches behind codes -7, -8 and -10, which a consistent search never meets.
TEST(OpenListSearch, InsertPositionsAndLookups) {
  const int32_t cost[] = {10, 20, 20, 20, 30, 40};
  const int32_t open[] = {0, 1, 2, 3, 4, 5};
  EXPECT_EQ(FindInsertPosition(40, open, 0, 5, cost), 6);  // not below the last: at the end
  EXPECT_EQ(FindInsertPosition(5, open, 0, 5, cost), -1);  // below the first
  EXPECT_EQ(FindInsertPosition(20, open, 0, 5, cost), 1);  // before entries of equal cost
  EXPECT_EQ(FindInsertPosition(25, open, 0, 5, cost), 4);
  EXPECT_EQ(FindInsertPosition(10, open, 0, 5, cost), 1);  // never at the peak being expanded
  EXPECT_EQ(FindOpenPeak(20, 3, open, 0, 5, cost), 3);
  EXPECT_EQ(FindOpenPeak(20, 4, open, 0, 5, cost), -1);
  EXPECT_EQ(FindOpenPeak(50, 5, open, 0, 5, cost), -1);
  EXPECT_EQ(FindOpenPeak(10, 0, open, 0, 5, cost), 0);
}

TEST_F(RouteSearchTest, ReconstructionGapIsCodeTwelve) {
  RoadGraph g;
  Load(g, Graph({{1, 2, 100}, {2, 3, 100}, {4, 5, 100}}));
  // Peak 5 claims peak 2 as its predecessor, but no line joins them.
  int32_t predecessor[6] = {0, kPeakSeeded, 1, 2, 0, 2};
  int32_t cost[6] = {0};
  RouteSummary s{0, 0, 1, 0, 0};
  RouteSearchError code = 0;
  g.m_showMessages = true;
  EXPECT_EQ(BuildRouteItems(g, 1, 5, predecessor, cost, {0, 1, 50}, s, &code), nullptr);
  EXPECT_EQ(code, kRouteBadIncomingLine);
  auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Invalid incoming line number");
  EXPECT_EQ(boxes[0].caption, u"Error");
}

// The destination-only lines a search between `s` and `t` may take only where
// nothing else leads on: those not joined through such lines to either end.
std::vector<bool> BarredLines(const GraphDescription& d, int s, int t) {
  std::vector<int> part(static_cast<size_t>(d.peakCount));
  for (size_t p = 0; p < part.size(); ++p) part[p] = static_cast<int>(p);
  std::function<int(int)> root = [&](int p) { return part[p] == p ? p : part[p] = root(part[p]); };
  for (const GraphLine& l : d.lines)
    if (l.destinationOnly) part[static_cast<size_t>(root(l.fromPeak))] = root(l.toPeak);
  auto partOf = [&](int line) {
    const GraphLine& l = d.lines[static_cast<size_t>(line)];
    return l.destinationOnly ? root(l.fromPeak) : -1;
  };
  std::vector<bool> barred(d.lines.size());
  for (size_t i = 0; i < d.lines.size(); ++i) {
    const int p = partOf(static_cast<int>(i));
    barred[i] = p >= 0 && p != partOf(s) && p != partOf(t);
  }
  return barred;
}

// An independent Dijkstra over the same lines, with the same shares at both
// ends; with `barred` lines, the cheapest of the routes that take the fewest.
int64_t ReferenceCost(const GraphDescription& d, LinePosition s, LinePosition t, int criterion = kCriterionShortest,
                      const std::vector<bool>& barred = {}) {
  auto weight = [criterion](const GraphLine& l) { return criterion == kCriterionShortest ? l.length : l.time; };
  // A cost is (barred lines, length or time) in one number.
  constexpr int64_t kBarred = int64_t{1} << 40;
  std::vector<std::vector<std::pair<int, int64_t>>> out(static_cast<size_t>(d.peakCount));
  for (size_t i = 0; i < d.lines.size(); ++i) {
    const GraphLine& l = d.lines[i];
    const int64_t w = weight(l) + (!barred.empty() && barred[i] ? kBarred : 0);
    if (l.oneWay != -1) out[static_cast<size_t>(l.fromPeak)].push_back({l.toPeak, w});
    if (l.oneWay != 1) out[static_cast<size_t>(l.toPeak)].push_back({l.fromPeak, w});
  }
  const int64_t inf = std::numeric_limits<int64_t>::max() / 4;
  std::vector<int64_t> dist(static_cast<size_t>(d.peakCount), inf);
  using Item = std::pair<int64_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
  const GraphLine& sl = d.lines[static_cast<size_t>(s.line)];
  auto seed = [&](int peak, int64_t c) {
    if (c < dist[static_cast<size_t>(peak)]) {
      dist[static_cast<size_t>(peak)] = c;
      heap.push({c, peak});
    }
  };
  if (s.direction != -1) seed(sl.toPeak, s.percent * weight(sl) / 100);
  if (s.direction != 1) seed(sl.fromPeak, (100 - s.percent) * weight(sl) / 100);
  while (!heap.empty()) {
    auto [c, p] = heap.top();
    heap.pop();
    if (c > dist[static_cast<size_t>(p)]) continue;
    for (auto [q, w] : out[static_cast<size_t>(p)]) seed(q, c + w);
  }
  const GraphLine& tl = d.lines[static_cast<size_t>(t.line)];
  int64_t best = inf;
  if (t.direction != -1)
    best = std::min(best, dist[static_cast<size_t>(tl.fromPeak)] + (100 - t.percent) * weight(tl) / 100);
  if (t.direction != 1) best = std::min(best, dist[static_cast<size_t>(tl.toPeak)] + t.percent * weight(tl) / 100);
  return best >= inf ? -1 : best % kBarred;
}

// A random road network: a ring for connection, random chords, a fifth of the lines one-way.
GraphDescription RandomGraph(std::mt19937& rng, int peaks, int lines) {
  GraphDescription d;
  d.peakCount = peaks + 1;
  std::uniform_int_distribution<int> peak(1, peaks), length(1, 2000), sense(0, 9);
  for (int i = 1; i <= peaks; ++i)
    d.lines.push_back({i, i % peaks + 1, 0, false, static_cast<uint16_t>(length(rng)), 1});
  while (static_cast<int>(d.lines.size()) < lines) {
    const int a = peak(rng), b = peak(rng);
    if (a == b) continue;
    const int s = sense(rng);
    d.lines.push_back({a, b, s == 0 ? 1 : s == 1 ? -1 : 0, false, static_cast<uint16_t>(length(rng)), 1});
  }
  return d;
}

LinePosition RandomEnd(std::mt19937& rng, const GraphDescription& d) {
  std::uniform_int_distribution<int> line(0, static_cast<int>(d.lines.size()) - 1), percent(0, 100), pick(0, 2);
  LinePosition p;
  p.line = line(rng);
  p.percent = percent(rng);
  const int oneWay = d.lines[static_cast<size_t>(p.line)].oneWay;
  p.direction = oneWay != 0 ? oneWay : (pick(rng) == 0 ? 2 : pick(rng) == 1 ? 1 : -1);
  return p;
}

// Quickest as well: a line's second use, which costs more, leads back to a
// peak already expanded and never makes a route quicker, so the quickest time
// is the plain Dijkstra's over the lines' times.
// With line kinds, a fifth of the lines destination-only: the cheapest route
// of those that take the fewest lines outside the ends' destination-only parts.
TEST_F(RouteSearchTest, RoutesOnRandomGraphsMatchDijkstra) {
  const unsigned seeds[] = {1, 2, 3, 5, 8, 13, 21, 34};
  for (unsigned seed : seeds) {
    std::mt19937 rng(seed);
    const int peaks = 50 + static_cast<int>(seed) * 20;
    GraphDescription d = RandomGraph(rng, peaks, peaks * 2);
    for (GraphLine& l : d.lines) l.time = static_cast<uint16_t>(l.length % (seed % 2 == 1 ? 7 : 300));
    const bool kinds = seed % 3 != 0;
    if (kinds) {
      d.lineKinds = true;
      for (GraphLine& l : d.lines) l.destinationOnly = rng() % 5 == 0;
    }
    for (int format : {10, 12, 13}) {
      if (kinds && format == 10) continue;  // no flags word
      RoadGraph g;
      Load(g, d, format, seed % 2 == 1);
      std::mt19937 queries(seed * 7 + 1);
      for (int q = 0; q < 15; ++q) {
        LinePosition s = RandomEnd(queries, d), t = RandomEnd(queries, d);
        if (s.line == t.line) continue;
        for (int criterion : {kCriterionShortest, kCriterionQuickest}) {
          SCOPED_TRACE(::testing::Message() << "seed " << seed << " format " << format << " query " << q
                                            << " criterion " << criterion);
          const int64_t expected =
              ReferenceCost(d, s, t, criterion, kinds ? BarredLines(d, s.line, t.line) : std::vector<bool>{});
          Found f = Find(g, s, t, criterion);
          if (expected < 0) {
            EXPECT_EQ(f.code, kRouteImpossible);
            continue;
          }
          ASSERT_EQ(f.code, 0);
          EXPECT_EQ(criterion == kCriterionShortest ? f.summary.length : f.summary.time, expected);
          EXPECT_EQ(f.drive.front().first, s.line);
          EXPECT_EQ(f.drive.back().first, t.line);
        }
      }
    }
  }
}

//   9 --8-- 1 --0-- 2 --1-- 3 --2-- 4 --9-- 10 --10-- 11 --11-- 12
//           |       |=======|       |        |
//           3       5               4        6
//           |                       |        |
//           +---------- 5 ----------+        6 --7-- 7
// A destination-only street 3-4 through peak 5 cuts off the main road; 5 is a
// destination-only short cut beside line 1; 6 a destination-only drive-way to
// street 7, which only it reaches.
GraphDescription DestinationOnlyStreets(bool lineKinds) {
  GraphDescription d = Graph({{1, 2, 500, 50},
                              {2, 3, 500, 50},
                              {3, 4, 500, 50},
                              {1, 5, 100, 10},
                              {5, 4, 100, 10},
                              {2, 3, 100, 10},
                              {10, 6, 100, 10},
                              {6, 7, 200, 20},
                              {9, 1, 50, 5},
                              {4, 10, 50, 5},
                              {10, 11, 50, 5},
                              {11, 12, 50, 5}});
  d.lineKinds = lineKinds;
  for (int line : {3, 4, 5, 6}) d.lines[static_cast<size_t>(line)].destinationOnly = true;
  return d;
}

TEST_F(RouteSearchTest, DestinationOnlyLinesServeOnlyTheRoutesEnds) {
  const struct {
    const char* what;
    LinePosition start, destination;
    Drive drive;
  } cases[] = {
      {"through: the main road, not the short cuts", {8, 2, 50}, {11, 2, 50},
       {{8, 1}, {0, 1}, {1, 1}, {2, 1}, {9, 1}, {10, 1}, {11, 1}}},
      {"to a house on the street", {8, 2, 50}, {3, 2, 50}, {{8, 1}, {3, 1}}},
      {"from a house on the street", {4, 2, 50}, {11, 2, 50}, {{4, 1}, {9, 1}, {10, 1}, {11, 1}}},
      {"beyond the drive-way: through it, and through nothing else", {8, 2, 50}, {7, 2, 50},
       {{8, 1}, {0, 1}, {1, 1}, {2, 1}, {9, 1}, {6, 1}, {7, 1}}},
  };
  for (int format : {12, 13}) {
    for (int adjacency = 0; adjacency < 3; ++adjacency) {  // the search's copy, the file's, the sorted list
      quen::testing::WithoutSearchAdjacency(adjacency > 0);
      quen::testing::UseSortedOpenList(adjacency == 2);
      RoadGraph g;
      Load(g, DestinationOnlyStreets(true), format);
      for (const auto& c : cases) {
        for (int criterion : {kCriterionShortest, kCriterionQuickest}) {
          SCOPED_TRACE(::testing::Message() << c.what << ", format " << format << ", adjacency " << adjacency
                                            << ", criterion " << criterion);
          const Found f = Find(g, c.start, c.destination, criterion);
          ASSERT_EQ(f.code, 0);
          EXPECT_EQ(f.drive, c.drive);
        }
      }
    }
  }
  quen::testing::WithoutSearchAdjacency(false);
  quen::testing::UseSortedOpenList(false);

  // A graph written before the lines' kinds: the short cut is a line like any other.
  RoadGraph old;
  Load(old, DestinationOnlyStreets(false), 12);
  EXPECT_FALSE(old.HasLineKinds());
  const Found f = Find(old, {8, 2, 50}, {11, 2, 50});
  ASSERT_EQ(f.code, 0);
  EXPECT_EQ(f.drive, (Drive{{8, 1}, {3, 1}, {4, 1}, {9, 1}, {10, 1}, {11, 1}}));
}

TEST_F(RouteSearchTest, QuickestRouteIsTheSameInEveryFormat) {
  std::mt19937 rng(77);
  GraphDescription d = RandomGraph(rng, 300, 700);
  for (GraphLine& l : d.lines) l.time = static_cast<uint16_t>(1 + l.length % 97);
  std::vector<Found> byFormat;
  for (int format : {10, 11, 12, 13}) {
    RoadGraph g;
    Load(g, d, format);
    byFormat.push_back(Find(g, {3, 2, 40}, {250, 2, 60}, kCriterionQuickest));
  }
  for (const Found& f : byFormat) {
    EXPECT_EQ(f.code, 0);
    EXPECT_EQ(f.drive, byFormat[0].drive);
    EXPECT_EQ(f.summary.time, byFormat[0].summary.time);
  }
}

// A grid of minor roads (class 4) whose bottom row and right column are a
// major road (class 0), minor lines cheaper than major ones. The last line is the
// top row's last minor line, beside the major road.
GraphDescription Grid(int width, int height, bool withClasses) {
  GraphDescription d;
  auto peak = [&](int x, int y) { return 1 + y * width + x; };
  for (int x = 0; x + 1 < width; ++x) d.lines.push_back({peak(x, 0), peak(x + 1, 0), 0, false, 100, 10});
  for (int y = 0; y + 1 < height; ++y)
    d.lines.push_back({peak(width - 1, y), peak(width - 1, y + 1), 0, false, 100, 10});
  const int firstMinor = static_cast<int>(d.lines.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x + 1 < width; ++x) {
      if (y > 0) d.lines.push_back({peak(x, y), peak(x + 1, y), 0, false, 80, 10});
      if (y + 1 < height) d.lines.push_back({peak(x, y), peak(x, y + 1), 0, false, 80, 10});
    }
  d.peakCount = width * height + 1;
  if (withClasses) d.classStarts = {0, firstMinor, firstMinor, firstMinor, firstMinor};
  return d;
}

TEST_F(RouteSearchTest, FiveClassesKeepToMajorRoadsUntilTheDestinationIsNear) {
  const int width = 80, height = 40;
  const GraphDescription plain = Grid(width, height, false);
  const GraphDescription classed = Grid(width, height, true);
  const int lastLine = static_cast<int>(plain.lines.size()) - 1;
  const LinePosition start{0, 2, 100};
  const LinePosition destination{lastLine, 2, 50};
  // A minor line in the middle of the grid, far from both ends.
  int probe = -1;
  for (size_t i = 0; i < plain.lines.size(); ++i)
    if (plain.lines[i].fromPeak == 1 + 20 * width + 35 && plain.lines[i].toPeak == 2 + 20 * width + 35)
      probe = static_cast<int>(i);
  ASSERT_GE(probe, 0);

  RoadGraph g;
  Load(g, plain, 12);
  Found free = Find(g, start, destination);
  ASSERT_EQ(free.code, 0);
  EXPECT_EQ(free.summary.length, ReferenceCost(plain, start, destination));
  EXPECT_NE(g.m_lineFlags.m_pFlags[probe] & kLineRelaxed, 0);

  for (int format : {12, 13}) {
    SCOPED_TRACE(::testing::Message() << "format " << format);
    RoadGraph r;
    Load(r, classed, format);
    Found restricted = Find(r, start, destination);
    ASSERT_EQ(restricted.code, 0);
    EXPECT_GT(restricted.summary.length, free.summary.length);  // the major road is the longer way
    EXPECT_EQ(r.m_lineFlags.m_pFlags[probe] & kLineRelaxed, 0) << "a far minor line was expanded";
    // The route follows the major road well past the point where the minor roads would leave it.
    int majorLines = 0;
    for (auto [line, direction] : restricted.drive) majorLines += line < width - 1 + height - 1 ? 1 : 0;
    EXPECT_GT(majorLines, 30);
  }
}

TEST_F(RouteSearchTest, NeighbourhoodExplorationMarksCoreAndOuterLines) {
  const GraphDescription d = Grid(80, 40, true);
  RoadGraph g;
  Load(g, d, 12);
  const int destination = static_cast<int>(d.lines.size()) - 1;
  std::vector<NeighbourhoodLine> list;
  ASSERT_EQ(MarkDestinationNeighbourhood(g, destination, 2, list), 0);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].line, destination);
  EXPECT_EQ(list[0].mark, 1);
  int core = 0, outer = 0;
  for (const NeighbourhoodLine& l : list) (l.mark == 1 ? core : outer)++;
  EXPECT_GE(core, 200);
  EXPECT_GT(outer, 0);
  EXPECT_LE(static_cast<int>(list.size()), 2000 + 1);
  EXPECT_EQ(MarkDestinationNeighbourhood(g, destination, 0, list), -15);
  // A small graph runs out of peaks before the neighbourhood is complete.
  RoadGraph small;
  Load(small, Square(0));
  EXPECT_EQ(MarkDestinationNeighbourhood(small, 0, 2, list), -19);
}

// A slow line (length per time unit below 1) waits for the second phase and is
// then only followed, never listed; times in tenths are read as tenths.
TEST_F(RouteSearchTest, NeighbourhoodLeavesSlowLinesOutOfItsList) {
  // 1 -0- 2 -1- 3 -2- 4, line 1 of length 100 and time 500.
  for (bool tenths : {false, true}) {
    SCOPED_TRACE(tenths ? "tenths" : "units");
    GraphDescription d = Graph({{1, 2, 100}, {2, 3, 100, 500}, {3, 4, 100}});
    d.timesInTenths = tenths;
    d.peakCount = 20;  // room in the list for every line
    RoadGraph g;
    Load(g, d, 12);
    std::vector<NeighbourhoodLine> list;
    EXPECT_EQ(MarkDestinationNeighbourhood(g, 0, 1, list), -10);  // a graph too small to complete it
    std::vector<int> lines;
    for (const NeighbourhoodLine& l : list) lines.push_back(l.line);
    EXPECT_EQ(lines, tenths ? (std::vector<int>{0, 1, 2}) : (std::vector<int>{0, 2}));
  }
}

}  // namespace
}  // namespace quen::navtest
