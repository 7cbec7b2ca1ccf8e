// The matcher's geometry: angles, distances and projections on a piece, the
// circle test, joints between pieces and the score weight.
#include <gtest/gtest.h>

#include <cmath>

#include "navigation/algor.h"

namespace {

constexpr double kPi = 3.14159265358979;  // the matcher's constant

class MatchingGeometry : public ::testing::Test {
 protected:
  Algor a{50.0, 100.0, 1.5, 2.0};
};

TEST_F(MatchingGeometry, DirectionAngleCoversEveryQuadrantAndAxis) {
  struct Case {
    double dx, dy, angle;
  };
  const Case cases[] = {
      {1, 0, 0},          {1, 1, kPi / 4},    {0, 1, kPi / 2},     {-1, 1, 3 * kPi / 4},
      {-1, 0, kPi},       {-1, -1, 5 * kPi / 4}, {0, -1, 3 * kPi / 2}, {1, -1, 7 * kPi / 4},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(a.DirectionAngle(c.dx, c.dy), c.angle, 1e-12) << c.dx << "," << c.dy;
  }
  // Offsets are the matcher's own constant, not the full double pi.
  EXPECT_EQ(a.DirectionAngle(-1, 0), kPi);
  EXPECT_EQ(a.DirectionAngle(0, 1), kPi / 2);
  EXPECT_EQ(a.DirectionAngle(1, -1), std::atan(-1.0) + 2 * kPi);
  EXPECT_NE(a.DirectionAngle(1, -1), std::atan(-1.0) + 2 * M_PI);
}

TEST_F(MatchingGeometry, DistanceAndProjectionInsideAndBeyondThePiece) {
  // A piece at 30 degrees, 100 long, from (10, 20).
  const double t = kPi / 6;
  const double x1 = 10, y1 = 20, x2 = 10 + 100 * std::cos(t), y2 = 20 + 100 * std::sin(t);
  auto at = [&](double along, double across, double& x, double& y) {
    x = x1 + along * std::cos(t) - across * std::sin(t);
    y = y1 + along * std::sin(t) + across * std::cos(t);
  };
  struct Case {
    double along, across;
    bool inside;
    double distance, perpendicular;
    double footAlong;  // of the projection
  };
  const Case cases[] = {
      {40, 7, true, 7, 7, 40},                                  // beside the piece
      {40, -7, true, 7, 7, 40},                                 // the other side
      {0, 5, true, 5, 5, 0},                                    // level with an end counts as inside
      {-6, 8, false, 10, 8, 0},                                 // before the first point
      {109, -12, false, 15, 12, 100},                           // beyond the second point
  };
  for (const Case& c : cases) {
    double px, py;
    at(c.along, c.across, px, py);
    const SegmentDistance d = a.DistanceToSegment(px, py, x1, y1, x2, y2, t);
    EXPECT_EQ(d.inside, c.inside) << c.along << "," << c.across;
    EXPECT_NEAR(d.distance, c.distance, 1e-9);
    EXPECT_NEAR(d.perpendicular, c.perpendicular, 1e-9);
    const SegmentProjection p = a.ProjectToSegment(px, py, x1, y1, x2, y2, t);
    double fx, fy;
    at(c.footAlong, 0, fx, fy);
    EXPECT_EQ(p.inside, c.inside);
    EXPECT_NEAR(p.x, fx, 1e-9);
    EXPECT_NEAR(p.y, fy, 1e-9);
    EXPECT_EQ(p.index, 0);
  }
}

TEST_F(MatchingGeometry, SegmentMeetsCircle) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2;
    bool meets;
  };
  // Circle of radius 100 around (1000, 1000).
  const Case cases[] = {
      {"crossing diagonal", 850, 900, 1150, 1100, true},
      {"diagonal passing by", 1000, 1200, 1200, 1000, false},
      {"wholly inside", 990, 990, 1010, 1020, true},
      {"steep, ends outside, chord inside", 980, 800, 1010, 1200, true},
      {"steep, beside the circle", 1120, 800, 1150, 1200, false},
      {"horizontal through", 800, 1050, 1200, 1050, true},
      {"horizontal ending short", 800, 1050, 900, 1050, false},
      {"horizontal above", 800, 1101, 1200, 1101, false},
      {"vertical through", 1060, 700, 1060, 1300, true},
      {"vertical ending inside", 1060, 700, 1060, 1000, true},
      {"vertical beside", 1101, 700, 1101, 1300, false},
      // A vertical piece is clipped to its own extent like any other: one far
      // above the circle does not meet it.
      {"vertical far above", 1050, 3000, 1050, 4000, false},
      {"vertical far below", 1050, -4000, 1050, -3000, false},
      {"a point inside", 1010, 1010, 1010, 1010, true},
      {"a point outside", 1100, 1100, 1100, 1100, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a.SegmentMeetsCircle(100, 1000, 1000, c.x1, c.y1, c.x2, c.y2), c.meets) << c.what;
    EXPECT_EQ(a.SegmentMeetsCircle(100, 1000, 1000, c.x2, c.y2, c.x1, c.y1), c.meets) << c.what << " reversed";
  }
  // A chord end exactly at the piece's larger x keeps its chord y (chord ends
  // at x = +-80 for y = 60, r = 100).
  EXPECT_TRUE(a.SegmentMeetsCircle(100, 0, 0, -300, 60, 80, 60));
  EXPECT_FALSE(a.SegmentMeetsCircle(100, 0, 0, -300, 60, -90, 60));
}

TEST_F(MatchingGeometry, FindJointNeedsSharedEndsEnterableWithinTheRadius) {
  // A runs east from (0, 0) to (100, 0). B starts or ends near A's second point.
  const MatchPiece aPiece{0, 0, 100, 0, 2};
  struct Case {
    const char* what;
    MatchPiece b;
    double r;
    bool joined;
    double jx, jy;
  };
  const Case cases[] = {
      {"continues east, two-way", {100, 0, 200, 0, 2}, 150, true, 100, 0},
      {"continues east, one-way along", {100, 0, 200, 0, 1}, 150, true, 100, 0},
      {"one-way away from the joint", {100, 0, 200, 0, -1}, 150, false, 100, 0},
      {"ends at the joint, one-way against", {200, 0, 100, 0, -1}, 150, true, 100, 0},
      {"ends at the joint, one-way along", {200, 0, 100, 0, 1}, 150, false, 100, 0},
      {"within the joint tolerance", {101.5, -2, 150, 50, 2}, 150, true, 101.5, -2},
      {"beyond the joint tolerance", {102.5, 0, 200, 0, 2}, 150, false, 102.5, 0},
      {"joint outside the radius", {100, 0, 200, 0, 2}, 90, false, 100, 0},
      {"no shared end", {300, 0, 400, 0, 2}, 1000, false, 300, 0},
      {"joined at A's first point", {-50, 30, 0, 0, 2}, 150, true, 0, 0},
  };
  for (const Case& c : cases) {
    const SegmentJoint j = a.FindJoint(aPiece, c.b, c.r, 0, 0);
    EXPECT_EQ(j.joined, c.joined) << c.what;
    EXPECT_DOUBLE_EQ(j.x, c.jx) << c.what;
    EXPECT_DOUBLE_EQ(j.y, c.jy) << c.what;
  }
  // A's own direction adds no condition.
  for (int code : {1, -1, 2}) {
    MatchPiece one = aPiece;
    one.code = code;
    EXPECT_TRUE(a.FindJoint(one, MatchPiece{100, 0, 200, 0, 2}, 150, 0, 0).joined) << code;
  }
}

TEST_F(MatchingGeometry, CandidateWeight) {
  EXPECT_DOUBLE_EQ(a.CandidateWeight(0, 100, 0, 1, 3), 1.0);
  EXPECT_DOUBLE_EQ(a.CandidateWeight(100, 100, 0, 1, 3), 0.5);
  EXPECT_DOUBLE_EQ(a.CandidateWeight(0, 100, kPi / 2, 1, 1), 0.5);
  EXPECT_DOUBLE_EQ(a.CandidateWeight(0, 100, kPi / 6, 1, 3), 0.5);
  EXPECT_DOUBLE_EQ(a.CandidateWeight(50, 100, kPi / 4, 2, 2), 0.25);
}

}  // namespace
