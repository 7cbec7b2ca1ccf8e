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

// The route's line: its place at a distance along it (straight on past its
// end), the parts of it near a point, however often it passes, and how far a
// point lies from it.
TEST(GuidanceRulesTest, TheRoutesLineNearAPoint) {
  // 100 m east, 10 m north, 100 m back west: two passes 10 m apart.
  const RouteLine folded({{0.0, 0.0}, {100.0, 0.0}, {100.0, 10.0}, {0.0, 10.0}});
  EXPECT_NEAR(folded.Length(), 210.0, 1e-9);
  const RouteLine::Place past = folded.At(230.0);
  EXPECT_NEAR(past.point.x, -20.0, 1e-9);
  EXPECT_NEAR(past.point.y, 10.0, 1e-9);
  EXPECT_NEAR(past.heading.x, -1.0, 1e-9);
  EXPECT_NEAR(folded.At(105.0).point.y, 5.0, 1e-9);

  using Parts = std::vector<std::pair<double, double>>;
  const struct {
    const char* what;
    PlanePoint point;
    double within, from, to;
    Parts parts;
  } cases[] = {
      {"on the first pass, the second farther", {50.0, 1.0}, 5.0, 0.0, 210.0, {{45.10, 54.90}}},
      {"between the passes, both", {50.0, 5.0}, 6.0, 0.0, 210.0, {{46.68, 53.32}, {156.68, 163.32}}},
      {"the second only, looked for past the first", {50.0, 5.0}, 6.0, 100.0, 210.0, {{156.68, 163.32}}},
      {"round the fold, one part", {99.0, 5.0}, 6.0, 0.0, 210.0, {{95.68, 114.32}}},
      {"30 m off the line", {50.0, -30.0}, 25.0, 0.0, 210.0, {}},
      {"straight on past its end", {-25.0, 10.0}, 4.0, 0.0, 260.0, {{231.0, 239.0}}},
      {"past its end, not looked for there", {-25.0, 10.0}, 4.0, 0.0, 210.0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Parts parts = folded.Near(c.point, c.within, c.from, c.to);
    ASSERT_EQ(parts.size(), c.parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_NEAR(parts[i].first, c.parts[i].first, 0.01);
      EXPECT_NEAR(parts[i].second, c.parts[i].second, 0.01);
    }
  }
  EXPECT_NEAR(folded.Apart({50.0, 3.0}, 10.0), 3.0, 1e-9);
  EXPECT_TRUE(std::isinf(folded.Apart({50.0, -30.0}, 25.0)));
}

}  // namespace
