// The matcher on fixture maps with noisy tracks: the matched roads follow the
// driven ones through junctions and U-turns, a parallel road does not take
// over, and leaving the road network shows as no match.
#include <algorithm>

#include "matching_support.h"

namespace quen::matchtest {
namespace {

// A crossing with four arms, a curvy road beyond the north arm, and a parallel
// service road 30 m north of a straight main road further east.
//
//                 F (curvy, from C's end)
//                 |
//                 C
//                 |
//   A ----------- + ----------- B        M1 ------------ M2 ------------
//                 |                      P  ............................  (30 m north)
//                 D (one-way, south)
enum Road { A, B, C, D, F, M1, M2, P, Q1, Q2, R, S, kRoads };

std::vector<std::vector<DotPoint>> Roads() {
  std::vector<std::vector<DotPoint>> r(kRoads);
  r[A] = {{1000, 2000}, {1500, 2000}};
  r[B] = {{1500, 2000}, {2000, 2000}};
  r[C] = {{1500, 2000}, {1500, 2500}};
  r[D] = {{1500, 2000}, {1500, 1500}};
  r[F] = {{1500, 2500}, {1530, 2580}, {1600, 2650}, {1700, 2690}, {1820, 2700}};
  r[M1] = {{2600, 2000}, {3300, 2000}};
  r[M2] = {{3300, 2000}, {4000, 2000}};
  r[P] = {{2600, 2030}, {4000, 2030}};
  r[Q1] = {{2600, 2000}, {2600, 2030}};
  r[Q2] = {{4000, 2000}, {4000, 2030}};
  // A road running north with open fields around it, and an east-west road
  // 500 m beyond its end.
  r[R] = {{1000, 3500}, {1000, 4500}};
  r[S] = {{1200, 5000}, {2500, 5000}};
  return r;
}

// Lateral drift of the fixes towards the parallel road: up to 20 m (closer to
// it than to the main road) over fixes 15-45.
void DriftNorth(int k, double& dx, double& dy) {
  dx = 0.0;
  dy = 0.0;
  if (k >= 15 && k < 45) dy = 20.0 * std::min(1.0, std::min(k - 15, 45 - k) / 8.0);
}

struct TrackCase {
  const char* name;
  std::vector<Waypoint> route;
  std::vector<std::pair<int, int>> expected;  // (road, direction); road -1 for "no match"
  std::function<void(int, double&, double&)> offset;
  // Off the roads the travel sense is undefined: compare lines only.
  bool linesOnly = false;
};

std::vector<TrackCase> Cases() {
  return {
      {"StraightAcrossTheCrossing",
       {{1030, 2000, 14}, {1970, 2000, 14}},
       {{A, 1}, {B, 1}},
       {}},
      {"LeftTurnAtTheCrossing",
       {{1030, 2000, 13}, {1470, 2000, 7}, {1492, 2008, 5}, {1500, 2030, 6}, {1500, 2480, 13}},
       {{A, 1}, {C, 1}},
       {}},
      {"RightTurnIntoOneWayStreet",
       {{1030, 2000, 12}, {1475, 2000, 6}, {1494, 1994, 5}, {1500, 1975, 6}, {1500, 1520, 12}},
       {{A, 1}, {D, 1}},
       {}},
      {"AgainstTheGeometryThenLeft",
       {{1970, 2000, 12}, {1525, 2000, 6}, {1506, 2006, 5}, {1500, 2025, 6}, {1500, 2480, 12}},
       {{B, -1}, {C, 1}},
       {}},
      {"UTurnAndBackThroughTheCrossing",
       {{1030, 2000, 12},
        {1750, 2000, 4},
        {1762, 2003, 2.5},
        {1765, 2008, 2.5},
        {1762, 2013, 2.5},
        {1750, 2016, 4},
        {1030, 2016, 12}},
       {{A, 1}, {B, 1}, {B, -1}, {A, -1}},
       {}},
      {"CurvyRoad",
       {{1500, 2030, 11}, {1500, 2500, 11}, {1530, 2580, 11}, {1600, 2650, 11}, {1700, 2690, 11}, {1800, 2700, 11}},
       {{C, 1}, {F, 1}},
       {}},
      {"ParallelRoadThirtyMetresAway",
       {{2630, 2000, 20}, {3970, 2000, 20}},
       {{M1, 1}, {M2, 1}},
       {}},
      {"ParallelRoadWithFixesDriftingTowardsIt",
       {{2630, 2000, 16}, {3970, 2000, 16}},
       {{M1, 1}, {M2, 1}},
       DriftNorth},
      {"TheParallelRoadItself",
       {{3970, 2030, 15}, {2630, 2030, 15}},
       {{P, -1}},
       {}},
      {"LeavingTheRoadsAndComingBack",
       {{1000, 3530, 12}, {1000, 3880, 8}, {1015, 3910, 8}, {1440, 4960, 8}, {1480, 5000, 10}, {2400, 5000, 14}},
       {{R, 1}, {-1, 0}, {S, 1}},
       {},
       true},
  };
}

void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class TrackTable : public MatchingMapTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackTable, MatchedRoadsAreTheDrivenOnes) {
  const TrackCase& c = GetParam();
  CEKrMap map;
  const auto w = OpenRoads(map, Roads());
  ASSERT_TRUE(map.IsOpen());
  auto link = [&](int road) { return road < 0 ? -1 : w.files.linkOfRoad[road]; };
  std::vector<LineRun> expected;
  for (const auto& [road, direction] : c.expected) expected.push_back({link(road), direction});

  for (uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Noise noise;
    noise.offset = c.offset;
    const std::vector<Fix> fixes = MakeTrack(c.route, noise, seed);
    TrackerLoop loop(map, {{link(D), 1}});
    std::vector<MatchedPosition> matched;
    for (const Fix& f : fixes) matched.push_back(loop.Step(f));

    if (c.linesOnly) {
      EXPECT_EQ(Describe(LinesOnly(Runs(matched))), Describe(LinesOnly(expected)));
    } else {
      EXPECT_EQ(Describe(Runs(matched)), Describe(expected));
    }
    // Acquired within a few fixes; far from every road not matched; once the
    // vehicle has been on a road for a few fixes, matched close to where it is.
    const auto first = std::find_if(matched.begin(), matched.end(), [](auto& m) { return m.line >= 0; });
    EXPECT_LE(first - matched.begin(), 3);
    int onRoad = 0;
    for (size_t k = 0; k < matched.size(); ++k) {
      const double offRoad = DistanceToRoads(fixes[k].trueX, fixes[k].trueY, Roads());
      if (offRoad > 120.0) {
        EXPECT_EQ(matched[k].line, -1) << "fix " << k;
      }
      onRoad = offRoad < 0.5 ? onRoad + 1 : 0;
      if (k < 5 || onRoad < 5) continue;
      EXPECT_GE(matched[k].line, 0) << "fix " << k;
      EXPECT_LT(std::hypot(matched[k].x - fixes[k].trueX, matched[k].y - fixes[k].trueY), 30.0) << "fix " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quen::matchtest
