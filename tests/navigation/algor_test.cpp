// The matcher's step on hand-made road pieces: time and speed filters, resets,
// skipped fixes, the single-entry result and the hysteresis of a road switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "navigation/algor.h"

namespace {

RoadSegment Piece(int32_t link, int16_t segment, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code = 2) {
  return RoadSegment{link, segment, static_cast<uint8_t>(code), x1, y1, x2, y2};
}

// A straight east-west road of ten 100 m pieces, line 7, along y = 1000.
std::vector<RoadSegment> StraightRoad() {
  std::vector<RoadSegment> road;
  for (int k = 0; k < 10; ++k) road.push_back(Piece(7, static_cast<int16_t>(k), 100 * k, 1000, 100 * k + 100, 1000));
  return road;
}

// A matcher set up as the tracker sets it up.
struct Matcher {
  Algor a{50.0, 100.0, 1.5, 2.0};
  Matcher() {
    a.m_pRoads = static_cast<RoadSegment*>(std::calloc(Algor::kRoadCapacity, sizeof(RoadSegment)));
    a.m_historyCount = 0;
    a.m_haveBase = 0;
    a.m_lost = 1;
  }
  void Roads(const std::vector<RoadSegment>& roads) {
    for (size_t k = 0; k < roads.size(); ++k) a.m_pRoads[k] = roads[k];
    a.m_roadCount = static_cast<int32_t>(roads.size());
  }
  MatchedPosition Step(double x, double y, double vx, double vy, float t) { return a.MatchPosition(x, y, vx, vy, t); }
  // Drives east along y at 10 m/s for `fixes` seconds from x, starting at time t.
  MatchedPosition Drive(double& x, double y, float& t, int fixes) {
    MatchedPosition m;
    for (int k = 0; k < fixes; ++k) {
      m = Step(x, y, 10.0, 0.0, t);
      x += 10.0;
      t += 1000.0f;
    }
    return m;
  }
};

TEST(Algor, ConstructionAsTheTrackerCreatesIt) {
  Algor a(50.0, 100.0, 1.5, 2.0);
  EXPECT_EQ(a.m_tolerance, 100.0);
  EXPECT_EQ(a.m_maxSpeed, 100.0);
  EXPECT_EQ(a.m_minSpeed, 1.5);
  EXPECT_EQ(a.m_jointTolerance, 2.0);
  EXPECT_EQ(a.m_reacquiring, 1);
  EXPECT_EQ(a.m_lastTime, -1e20f);
  EXPECT_EQ(a.m_prev.line, -1);
  EXPECT_EQ(a.m_current.line, -1);
  EXPECT_EQ(a.m_pRoads, nullptr);
  EXPECT_EQ(Algor(150.0, 100.0, 1.5, 2.0).m_tolerance, 150.0);
}

TEST(Algor, FollowsAStraightRoad) {
  Matcher m;
  m.Roads(StraightRoad());
  double x = 100;
  float t = 1000.0f;
  const MatchedPosition r = m.Drive(x, 1004, t, 20);
  EXPECT_EQ(r.line, 7);
  EXPECT_EQ(r.direction, 1);
  EXPECT_EQ(r.segment, 2);
  EXPECT_NEAR(r.y, 1000.0, 1e-6);
  EXPECT_NEAR(r.x, x - 10.0, 1.0);
  // Driving west gives the other sense.
  Matcher w;
  w.Roads(StraightRoad());
  MatchedPosition back;
  for (int k = 0; k < 10; ++k) back = w.Step(800 - 10 * k, 997, -10.0, 0.0, 1000.0f * k);
  EXPECT_EQ(back.line, 7);
  EXPECT_EQ(back.direction, -1);
}

TEST(Algor, TheSameTimeTwiceReturnsThePreviousResult) {
  Matcher m;
  m.Roads(StraightRoad());
  double x = 100;
  float t = 1000.0f;
  const MatchedPosition before = m.Drive(x, 1000, t, 5);
  const float last = t - 1000.0f;
  const MatchedPosition again = m.Step(x + 50, 1030, 12.0, 3.0, last);
  EXPECT_EQ(again.line, before.line);
  EXPECT_EQ(again.x, before.x);
  EXPECT_EQ(again.y, before.y);
  EXPECT_EQ(m.a.m_lastX, x - 10.0);
}

TEST(Algor, StandingStillOnlyMovesTheClock) {
  Matcher m;
  m.Roads(StraightRoad());
  double x = 100;
  float t = 1000.0f;
  const MatchedPosition before = m.Drive(x, 1000, t, 5);
  const MatchedPosition still = m.Step(x + 30, 1000, 0.04, -0.04, t);
  EXPECT_EQ(still.x, before.x);
  EXPECT_EQ(m.a.m_lastTime, t);
  EXPECT_EQ(m.a.m_lastX, x - 10.0);
}

TEST(Algor, OnlySpeedsBelowTheMinimumAreAccumulated) {
  // No road: the history stays empty, so the GPS velocity is used as it is.
  for (const double speed : {1.4, 1.5}) {
    Matcher m;
    m.Roads({});
    m.Step(100, 100, 10.0, 0.0, 1000.0f);
    ASSERT_EQ(m.a.m_lastTime, 1000.0f);
    m.Step(102, 100, speed, 0.0, 2000.0f);
    if (speed < 1.5) {
      EXPECT_EQ(m.a.m_acc.x, speed) << "accumulated over one second";
      EXPECT_EQ(m.a.m_lastX, 100.0) << "and the step ends there";
    } else {
      EXPECT_EQ(m.a.m_acc.x, 0.0);
      EXPECT_EQ(m.a.m_lastX, 102.0) << "a full step";
    }
    EXPECT_EQ(m.a.m_lastTime, 2000.0f);
  }
}

TEST(Algor, FasterThanTheMaximumIsIgnored) {
  Matcher m;
  m.Roads(StraightRoad());
  double x = 100;
  float t = 1000.0f;
  const MatchedPosition before = m.Drive(x, 1000, t, 5);
  // Once on a road the speed is the displacement per second: 110 m here.
  const MatchedPosition fast = m.Step(x + 100, 1000, 10.0, 0.0, t);
  EXPECT_EQ(fast.x, before.x);
  EXPECT_EQ(m.a.m_lastTime, t - 1000.0f);
  EXPECT_EQ(m.a.m_lastInput.time, t);
  EXPECT_EQ(m.a.m_velocity.length, 110.0);
}

TEST(Algor, NoPieceWithinTheToleranceOfTheFixGivesNoMatchAndLost) {
  Matcher m;
  m.Roads(StraightRoad());
  m.a.m_lost = 0;
  const MatchedPosition r = m.Step(150, 1150, 10.0, 0.0, 1000.0f);
  EXPECT_EQ(r.line, -1);
  EXPECT_EQ(m.a.m_lost, 1);
  EXPECT_EQ(m.a.m_historyCount, 0);
  EXPECT_EQ(m.a.m_candidateCount, 0);
  EXPECT_EQ(m.a.m_lastTime, 1000.0f);
}

TEST(Algor, AJumpAwayFromThePredictionResetsToTheFix) {
  Matcher m;
  m.Roads(StraightRoad());
  double x = 100;
  float t = 1000.0f;
  ASSERT_EQ(m.Drive(x, 1000, t, 5).line, 7);
  ASSERT_EQ(m.a.m_reacquiring, 1);  // no plausibility test yet
  // 150 m north, three seconds on: slow enough to be believed, but far from
  // where the vehicle can be.
  const MatchedPosition r = m.Step(x + 20, 1150, 10.0, 0.0, t + 2000.0f);
  EXPECT_EQ(r.line, -1);
  EXPECT_EQ(m.a.m_reacquiring, 1);
  EXPECT_EQ(m.a.m_historyCount, 0);
  EXPECT_EQ(m.a.m_lost, 0);
  // The result stands at the fix, not on the road left behind.
  EXPECT_EQ(r.direction, 2);
  EXPECT_EQ(r.x, x + 20);
  EXPECT_EQ(r.y, 1150.0);
}

TEST(Algor, AnImplausibleFixIsRefusedAndTheNextTwoAreSkipped) {
  Matcher m;
  m.Roads(StraightRoad());
  double x = 50;
  float t = 1000.0f;
  const MatchedPosition settled = m.Drive(x, 1000, t, 20);
  ASSERT_EQ(m.a.m_reacquiring, 0);
  ASSERT_EQ(settled.line, 7);
  // 80 m in a second.
  MatchedPosition r = m.Step(x + 70, 1000, 10.0, 0.0, t);
  EXPECT_EQ(r.x, settled.x);
  EXPECT_EQ(m.a.m_reacquiring, 1);
  EXPECT_EQ(m.a.m_skipSteps, 1);
  t += 1000.0f;
  x += 10.0;
  for (int k = 0; k < 2; ++k, t += 1000.0f, x += 10.0) {
    r = m.Step(x, 1000, 10.0, 0.0, t);
    EXPECT_EQ(r.x, settled.x) << "skipped " << k;
  }
  r = m.Step(x, 1000, 10.0, 0.0, t);
  EXPECT_EQ(m.a.m_skipSteps, 0);
  EXPECT_EQ(r.line, 7);
  EXPECT_GT(r.x, settled.x);
}

TEST(Algor, WithOneHistoryEntryTheResultIsThatPieceProjected) {
  Matcher m;
  m.Roads({Piece(3, 0, 0, 0, 400, 0)});
  MatchedPosition r;
  for (int k = 0; k < 3; ++k) r = m.Step(100 + 10 * k, 25, 10.0, 0.0, 1000.0f * (k + 1));
  ASSERT_EQ(m.a.m_historyCount, 1);
  EXPECT_EQ(m.a.m_uniqueRoad, 1);
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ(r.segment, 0);
  EXPECT_NEAR(r.x, m.a.m_pred.x, 1e-9);
  EXPECT_NEAR(r.y, 0.0, 1e-9);
}

// Two parallel roads, 30 apart; the prediction lies close to the one not
// selected. It takes over in the second step in which it out-scores the other.
TEST(Algor, ABetterRoadTakesOverOnlyInTheStepAfterItFirstOutScored) {
  Matcher m;
  const RoadSegment selected = Piece(1, 0, 0, 30, 200, 30);
  const RoadSegment better = Piece(2, 0, 0, 0, 200, 0);
  m.Roads({selected, better});
  Algor& a = m.a;
  a.m_reacquiring = 0;
  a.m_lost = 0;
  a.m_lostSteps = 0;
  a.m_historyValid = 1;
  a.m_historyCount = 2;
  a.m_history[0] = MatchHistoryEntry{0, 30, 200, 30, 0.9, 200.0, 1, 0, 2, 1, 1, 1};
  a.m_history[1] = MatchHistoryEntry{0, 0, 200, 0, 0.9, 200.0, 2, 0, 2, 1, 1, 0};
  const MatchVector pred{100, 2};
  a.m_input = MatchInput{100, 2, 10, 0, 1000.0f};
  a.m_velocity = MatchVelocity{10, 0, 10};
  a.m_pred = pred;

  int n = a.CollectCandidates(pred, pred, 100);
  a.UpdateCandidates(n, pred, 10, 0, 100);
  EXPECT_EQ(a.m_switchSteps, 1);
  EXPECT_EQ(a.m_new.line, 1) << "the selected road holds for one step";
  EXPECT_NEAR(a.m_new.y, 30.0, 1e-9);

  a.m_velocity.length = 10;
  n = a.CollectCandidates(pred, pred, 100);
  a.UpdateCandidates(n, pred, 10, 0, 100);
  EXPECT_EQ(a.m_switchSteps, 2);
  EXPECT_EQ(a.m_new.line, 2) << "and yields in the next";
  EXPECT_NEAR(a.m_new.y, 0.0, 1e-9);
}

TEST(Algor, ConsecutivePiecesOfOneLineAreNoParallelBranch) {
  Algor a(50.0, 100.0, 1.5, 2.0);
  a.m_pred = MatchVector{100, 0};
  a.m_historyCount = 2;
  // Line 4 runs on straight through (100, 0); the prediction is inside both.
  a.m_history[0] = MatchHistoryEntry{0, 0, 100, 0, 0.9, 100, 4, 0, 2, 1, 1, 1};
  a.m_history[1] = MatchHistoryEntry{100, 0, 200, 0, 0.9, 100, 4, 1, 2, 1, 1, 0};
  EXPECT_FALSE(a.HasParallelBranch());
  // A second line forking off at (100, 0), nearly parallel, is one.
  a.m_history[1] = MatchHistoryEntry{100, 0, 200, 20, 0.9, 102, 5, 0, 2, 1, 1, 0};
  EXPECT_TRUE(a.HasParallelBranch());
  // Unless the fork is far from the prediction.
  a.m_pred = MatchVector{300, 0};
  EXPECT_FALSE(a.HasParallelBranch());
}

TEST(Algor, ABadRoadCountReadsNoFurtherThanTheBuffer) {
  Matcher m;
  m.Roads(StraightRoad());
  m.a.m_roadCount = 1000000;
  EXPECT_LE(m.a.CollectCandidates({150, 1000}, {150, 1000}, 100), Algor::kCandidateCapacity);
  m.a.m_roadCount = -5;
  EXPECT_EQ(m.a.CollectCandidates({150, 1000}, {150, 1000}, 100), 0);
  Algor bare(50.0, 100.0, 1.5, 2.0);
  bare.m_roadCount = 10;
  EXPECT_EQ(bare.CollectCandidates({0, 0}, {0, 0}, 100), 0);
}

}  // namespace
