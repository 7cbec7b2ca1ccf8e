// The tick's arithmetic: the speed warning against line length and time and its
// spacing, the off-route tolerance, time across the tick counter's wrap, and
// the arrival of a car that stands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/window/guidance_rules.h"
#include "app/window/route_line.h"

namespace {

TEST(GuidanceRulesTest, LineSpeedLimitFromLengthAndTime) {
  struct Case {
    int length, time;
    bool tenths;
    int limit;
  } cases[] = {
      {80, 2, false, 0},      // shorter than 81: never warned on
      {81, 3, false, 27},     // the shortest line that is
      {200, 10, false, 20},   // seconds
      {200, 100, true, 20},   // tenths of seconds
      {205, 10, false, 20},   // integer division, as the limit is kept
      {1000, 0, false, 0},    // no time: no limit, rather than a division by zero
      {1000, 0, true, 0},
      {65535, 1, true, 655350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " in " << c.time << (c.tenths ? " tenths" : " s"));
    EXPECT_EQ(LineSpeedLimit(c.length, c.time, c.tenths), c.limit);
  }
}

// Ticks at `speed` on `line`: the ticks (0-based) at which the warning came.
std::vector<int> WarningTicks(const std::vector<int>& lines, const std::vector<double>& speeds, int limit,
                              DWORD start, DWORD step, int lastWarning) {
  int count = 0, line = -1;
  std::vector<int> warned;
  for (size_t i = 0; i < speeds.size(); ++i) {
    const DWORD now = start + static_cast<DWORD>(i) * step;
    if (OverSpeedWarningDue({count, line, lastWarning}, lines[i % lines.size()], limit, speeds[i], now))
      warned.push_back(static_cast<int>(i));
  }
  return warned;
}

TEST(GuidanceRulesTest, OverSpeedWarningAndItsSpacing) {
  const std::vector<double> over(30, 23.0);  // limit 20: over 22
  struct Case {
    const char* name;
    std::vector<int> lines;
    std::vector<double> speeds;
    int limit;
    DWORD step;
    std::vector<int> warned;
  } cases[] = {
      // The first tick over the limit starts the count; the sixth further one warns.
      {"steady over the limit", {7}, over, 20, 400, {6}},
      // 10 s later, six further ticks on again.
      {"every 10 s at most", {7}, over, 20, 1000, {6, 17, 28}},
      {"at the limit's 1.1", {7}, std::vector<double>(30, 22.0), 20, 1000, {}},
      {"no limit", {7}, over, 0, 1000, {}},
      // Ticks under the limit in between leave the count alone.
      {"under the limit between", {7},
       {23, 10, 23, 10, 23, 10, 23, 10, 23, 10, 23, 10, 23, 10}, 20, 1000, {12}},
      // Every change of line starts the count again.
      {"changing lines", {7, 8}, over, 20, 1000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WarningTicks(c.lines, c.speeds, c.limit, 100000, c.step, 0), c.warned);
  }
}

TEST(GuidanceRulesTest, TickDifferencesSurviveTheCounterWrap) {
  const DWORD nearWrap = 0xFFFFF000u;
  EXPECT_EQ(TicksSince(static_cast<int>(nearWrap), nearWrap + 0x2000u), 0x2000u);
  EXPECT_EQ(TicksSince(-100, 900), 1000u);
  // A warning given just before the wrap spaces the next one across it.
  EXPECT_EQ(WarningTicks({7}, std::vector<double>(30, 23.0), 20, nearWrap - 5000, 1000,
                         static_cast<int>(nearWrap - 20000)),
            (std::vector<int>{6, 17, 28}));
}

TEST(GuidanceRulesTest, OffRouteToleranceGrowsWithSpeedAndStaysFinite) {
  const double metre = 8.99321605918731e-06;
  struct Case {
    double speed, metres;
  } cases[] = {{0.0, 100.0}, {15.0, 100.0}, {20.0, 200.0}, {25.0, 300.0}, {40.0, 300.0},
               {-3.0, 100.0}, {std::numeric_limits<double>::quiet_NaN(), 100.0},
               {std::numeric_limits<double>::infinity(), 300.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_NEAR(OffRouteToleranceLat(c.speed), c.metres * metre, 1e-12);
  }
  const double lat = OffRouteToleranceLat(0.0);
  EXPECT_NEAR(OffRouteToleranceLon(lat, 0.5), 2 * lat, 1e-12);
  for (double cosine : {0.0, -0.2, std::numeric_limits<double>::quiet_NaN(), 1e-300}) {
    SCOPED_TRACE(cosine);
    EXPECT_TRUE(std::isfinite(OffRouteToleranceLon(lat, cosine)));
  }
}

// The route's ends cut where it starts and ends: 80 m east to a junction
// (the first line of 100 m entered 20 m along it), then back at a turn of 160
// degrees, the destination 25 m into the second line.
TEST(GuidanceRulesTest, TheRoutesLineCutAtItsStartAndDestination) {
  const double a = 20.0 * M_PI / 180.0;
  auto back = [&](double metres) { return PlanePoint{-metres * std::cos(a), -metres * std::sin(a)}; };
  const std::vector<PlanePoint> first = LineFrom({{-100.0, 0.0}, {0.0, 0.0}}, 0.2);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_NEAR(first[0].x, -80.0, 1e-9);
  const std::vector<PlanePoint> last = LineUpTo({{0.0, 0.0}, back(30.0)}, back(25.0));
  ASSERT_EQ(last.size(), 2u);
  EXPECT_NEAR(last[1].x, back(25.0).x, 1e-9);
  EXPECT_NEAR(last[1].y, back(25.0).y, 1e-9);
}

// Where a fix lies along the route: the nearest point of the route's earliest
// pass within the part looked at, never a point of that part far from the fix.
TEST(GuidanceRulesTest, AFixOnTheEarliestPassOfTheRoute) {
  // 100 m east, 10 m north, 100 m back west: two passes 10 m apart.
  const RouteLine folded({{0.0, 0.0}, {100.0, 0.0}, {100.0, 10.0}, {0.0, 10.0}});
  EXPECT_NEAR(folded.Length(), 210.0, 1e-9);
  // A straight 300 m out and 300 m back over the same road.
  const RouteLine outAndBack({{0.0, 0.0}, {300.0, 0.0}, {0.0, 0.0}});
  const RouteLine straight({{0.0, 0.0}, {100.0, 0.0}});
  // 100 m east and back west, 10 m north at its end: a hairpin's two legs.
  const RouteLine hairpin({{0.0, 0.0}, {100.0, 0.0}, {0.0, 10.0}});
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* what;
    const RouteLine& line;
    PlanePoint fix;
    double from, to, along;  // along negative: not found
    double expected = std::numeric_limits<double>::quiet_NaN();
    double margin = 0.0;
  } cases[] = {
      {"on the first pass", folded, {50.0, 1.0}, 0.0, 210.0, 50.0},
      {"between the passes, the earliest counts", folded, {50.0, 6.0}, 0.0, 210.0, 50.0},
      {"beside the second pass, looked for past the first", folded, {50.0, 9.0}, 105.0, 210.0, 160.0},
      {"beside the second pass, the part looked at ending before it", folded, {50.0, 9.0}, 20.0, 115.0, 50.0},
      {"40 m beyond the end of the part looked at", folded, {90.0, 0.0}, 0.0, 50.0, -1.0},
      {"round the fold, nearer the second piece", folded, {99.0, 8.0}, 0.0, 210.0, 108.0},
      {"out and back: going out", outAndBack, {120.0, 2.0}, 0.0, 600.0, 120.0},
      {"out and back: coming back, looked for past the turn", outAndBack, {120.0, 2.0}, 400.0, 600.0, 480.0},
      {"30 m off the route", folded, {50.0, -30.0}, 0.0, 210.0, -1.0},
      {"12 m past the route's end", straight, {112.0, 0.0}, 0.0, 100.0, -1.0},
      {"4 m past the route's end", straight, {104.0, 0.0}, 0.0, 100.0, 100.0},
      {"12 m beside the route's end", straight, {100.0, 12.0}, 0.0, 100.0, 100.0},
      // Of a fold's two legs, 1.5 m apart, about as near: the one expected.
      {"a fold, expected on its first leg", hairpin, {85.0, 1.2}, 0.0, 200.0, 85.0, 80.0, 5.0},
      {"a fold, expected on its second leg", hairpin, {85.0, 1.2}, 0.0, 200.0, 115.05, 120.0, 5.0},
      {"a fold, nothing expected: the earliest leg", hairpin, {85.0, 1.2}, 0.0, 200.0, 85.0, kNone, 5.0},
      {"a fold, the second leg farther than the margin", hairpin, {85.0, -1.0}, 0.0, 200.0, 85.0, 120.0, 1.0},
      {"a fold within no margin: the nearest leg", hairpin, {85.0, 1.2}, 0.0, 200.0, 115.05, 80.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RouteLine::Pass pass;
    const bool found = c.line.EarliestPass(c.fix, {c.from, c.to, 25.0, 5.0, c.expected, c.margin}, pass);
    EXPECT_EQ(found, c.along >= 0.0);
    if (found) {
      EXPECT_NEAR(pass.along, c.along, 0.01);
      EXPECT_LE(pass.apart, 25.0);
    }
  }
}

}  // namespace
