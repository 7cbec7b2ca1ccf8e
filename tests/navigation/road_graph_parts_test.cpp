// The line parts, found from the graph or read from its file, against the
// plainest form of their analysis, on random graphs of every shape that
// matters to it: one large part, many small ones of equal size (which one is
// main then rests on the order of the walk), one-way lines and closed ends,
// lines from a peak to itself, peaks without lines.
#include <cstring>
#include <random>

#include "tests/navigation/navigation_test_support.h"
#include "tests/support/graph_parts_reference.h"

namespace quen::navtest {
namespace {

using RoadGraphPartsTest = NavigationTest;

struct Shape {
  const char* what;
  int graphs;
  int peaksFrom, peaksTo;  // real peaks, numbered from 1
  double linesPerPeak;
  double oneWay;  // share of one-way lines
  int reach;      // 0: any peak; else a line joins peaks at most this far apart in number
};

GraphDescription RandomGraph(std::mt19937& random, const Shape& s) {
  GraphDescription g;
  const int peaks = std::uniform_int_distribution<int>(s.peaksFrom, s.peaksTo)(random);
  const int lines = std::max(1, static_cast<int>(peaks * s.linesPerPeak));
  // Some peaks keep no lines, as many as the packed format lets a graph have.
  g.peakCount = std::min(peaks + 1 + static_cast<int>(random() % 3), 2 * lines + 1);
  std::uniform_int_distribution<int> peak(1, peaks);
  std::uniform_real_distribution<double> share(0, 1);
  for (int i = 0; i < lines; ++i) {
    GraphLine l;
    l.fromPeak = peak(random);
    l.toPeak = s.reach == 0 ? peak(random)
                            : std::clamp(l.fromPeak + std::uniform_int_distribution<int>(-s.reach, s.reach)(random), 1,
                                         peaks);
    if (share(random) < s.oneWay) {
      l.oneWay = random() % 2 ? 1 : -1;
      l.roundabout = random() % 4 == 0;
    }
    l.length = l.time = 10;
    g.lines.push_back(l);
  }
  return g;
}

// Found from the graph (a file without them) and read from the file that the
// writer gave them, in both formats that can hold them.
TEST_F(RoadGraphPartsTest, AgreeWithThePlainAnalysisOnRandomGraphs) {
  const Shape shapes[] = {
      {"tiny graphs: parts of equal size", 100, 1, 8, 1.0, 0.5, 0},
      {"mostly one-way: many parts of one peak", 20, 20, 200, 1.5, 0.9, 0},
      {"one large part with pieces apart", 20, 50, 400, 1.3, 0.3, 0},
      {"long chains: a deep walk", 4, 2000, 5000, 1.2, 0.4, 3},
      {"few lines: many pieces", 20, 20, 300, 0.6, 0.3, 5},
  };
  std::mt19937 random(73);
  for (const Shape& s : shapes) {
    for (int i = 0; i < s.graphs; ++i) {
      SCOPED_TRACE(::testing::Message() << s.what << ", graph " << i);
      GraphDescription d = RandomGraph(random, s);
      for (int format : {12, 13}) {
        for (bool stored : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "format " << format << (stored ? ", parts in the file" : ""));
          d.lineParts = stored;
          RoadGraph g;
          Load(g, d, format);
          ASSERT_TRUE(g.m_parts.Make(g));
          EXPECT_EQ(g.m_parts.ReadFromFile(), stored);
          test::ExpectSameGraphParts(test::KeptGraphParts(g), test::ReferenceGraphParts(g));
          if (HasFailure()) return;
        }
      }
    }
  }
}

// Parts whose check fails (damaged, or written for a graph since changed) are
// found from the graph instead: never a route from parts that are not its own.
TEST_F(RoadGraphPartsTest, PartsThatDoNotCheckAreFoundFromTheGraph) {
  std::mt19937 random(7);
  GraphDescription d = RandomGraph(random, {"", 1, 60, 60, 0.9, 0.3, 4});
  d.lineParts = true;
  d.lineKinds = true;
  const std::vector<uint8_t> whole = fixture::BuildGraphFile(d, {12, false});
  const size_t n = d.lines.size(), kinds = (n + 3) & ~size_t{3};
  int32_t sectionBytes = 0;
  std::memcpy(&sectionBytes, whole.data() + whole.size() - kinds - 4, 4);
  const size_t section = whole.size() - kinds - static_cast<size_t>(sectionBytes);
  const size_t linesAt = 16 + 4 + 4;  // one class
  int32_t apart = 0;
  std::memcpy(&apart, whole.data() + section + kinds, 4);
  ASSERT_GT(apart, 0) << "a graph with pieces apart";
  struct Case {
    const char* what;
    size_t at;
    uint8_t flip;
  } cases[] = {
      {"a line's ways", section + n / 2, kLineLeavesAlong},
      {"a piece", section + kinds + 4 + 4, 1},
      {"the check", whole.size() - kinds - 12, 0x40},
      {"the graph's to-peaks since", linesAt + 4 * n + 4 * (n / 3), 1},
      {"the graph's lengths (which the check covers too)", linesAt + 8 * n, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = whole;
    bytes[c.at] ^= c.flip;
    fixture::WriteGraphBytes(bytes, u"\\Maps\\Damaged");
    RoadGraph g;
    ASSERT_TRUE(g.LoadGraph(u"\\Maps\\Damaged\\WCE_A.DAT"));
    ASSERT_TRUE(g.m_parts.Make(g));
    EXPECT_FALSE(g.m_parts.ReadFromFile());
    test::ExpectSameGraphParts(test::KeptGraphParts(g), test::ReferenceGraphParts(g));
  }
}

}  // namespace
}  // namespace quen::navtest
