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

// A standing car's arrival, from what the tick knows of it.
TEST(GuidanceRulesTest, ArrivalOfACarThatStands) {
  // Crept the last metres and stood 12 m short, where its fix lies.
  StandingCar crept;
  crept.fixToDestination = 12.0;
  crept.startToDestination = 400.0;
  crept.drivenSinceRoute = 390.0;
  crept.progress = 0;
  crept.routeAhead = 14.0;
  crept.fixToEnd = 12.0;
  // Asked for its route where it stands, never matched.
  StandingCar asked;
  asked.fixToDestination = 3.0;
  asked.startToDestination = 3.0;
  asked.fixToEnd = 3.0;
  auto with = [](StandingCar car, auto change) {
    change(car);
    return car;
  };
  const double far = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    StandingCar car;
    bool arrived;
  } cases[] = {
      {"crept to 12 m short", crept, true},
      {"held before a sharp turn and driven on round it", with(crept, [](StandingCar& c) { c.progress = 1; }), true},
      {"31 m away by air", with(crept, [](StandingCar& c) { c.fixToDestination = 31.0; }), false},
      {"not yet on the route's last stretch", with(crept, [](StandingCar& c) { c.progress = 2; }), false},
      {"held before the last stretch, its route ahead within it",
       with(crept, [](StandingCar& c) { c.progress = 2, c.lastStretch = 40.0; }), true},
      {"held before the last stretch, its fix followed along the route 18 m short",
       with(crept, [](StandingCar& c) { c.progress = 5, c.fixAlongRoute = 18.0; }), true},
      {"its fix on another road", with(crept, [=](StandingCar& c) { c.fixToEnd = far; }), false},
      {"never placed on the route driving", with(crept, [](StandingCar& c) { c.routeAhead = -1.0; }), false},
      {"queueing 45 m short, its fix erring toward the destination",
       with(crept, [](StandingCar& c) { c.routeAhead = 44.0, c.fixToEnd = 26.0, c.fixToDestination = 27.0; }), false},
      {"its last place within reach, its fix 25 m short through a receiver whose fixes err 15 m",
       with(crept, [](StandingCar& c) { c.routeAhead = 20.0, c.fixToEnd = 25.0, c.fixError = 15.0; }), false},
      {"asked 3 m before the destination", asked, true},
      {"asked 10 m past it, the route looping the block",
       with(asked, [=](StandingCar& c) { c.startToDestination = 10.0, c.fixToEnd = far; }), true},
      {"asked there, driven 30 m since", with(asked, [](StandingCar& c) { c.drivenSinceRoute = 30.0; }), false},
      {"asked 40 m before it", with(asked, [](StandingCar& c) { c.startToDestination = 40.0; }), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ArrivedStanding(c.car), c.arrived);
  }
}

// 80 m east to a junction, then back at a turn of 160 degrees for 30 m; the
// destination 25 m into the second line.
TEST(GuidanceRulesTest, AFixAlongTheRoutesLastStretch) {
  const double a = 20.0 * M_PI / 180.0;
  auto back = [&](double metres) { return PlanePoint{-metres * std::cos(a), -metres * std::sin(a)}; };
  const std::vector<PlanePoint> stretchEnd = LineUpTo({{0.0, 0.0}, back(30.0)}, back(25.0));
  ASSERT_EQ(stretchEnd.size(), 2u);
  EXPECT_NEAR(stretchEnd[1].x, back(25.0).x, 1e-9);
  EXPECT_NEAR(stretchEnd[1].y, back(25.0).y, 1e-9);
  std::vector<PlanePoint> stretch{{-80.0, 0.0}};
  stretch.insert(stretch.end(), stretchEnd.begin(), stretchEnd.end());
  const struct {
    const char* what;
    PlanePoint fix;
    double toEnd;
  } cases[] = {
      {"60 m before the junction", {-60.0, 1.0}, 85.0},
      // 2.7 m from the first line too: the point nearest the end counts.
      {"8 m round the turn", back(8.0), 17.0},
      {"10 m beside the second line", {back(20.0).x - 10.0 * std::sin(a), back(20.0).y + 10.0 * std::cos(a)}, 5.0},
      {"3 m past the destination", back(28.0), 0.0},
      {"20 m off the stretch", {-60.0, 20.0}, -1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double toEnd = StretchToEnd(stretch, c.fix, kStretchTolerance);
    if (c.toEnd < 0.0) {
      EXPECT_EQ(toEnd, std::numeric_limits<double>::infinity());
    } else {
      EXPECT_NEAR(toEnd, c.toEnd, 1e-6);
    }
  }
}

// The same turn as the whole route, which starts 80 m before the junction on
// a line of 100 m: where a fix lies along it, within the part looked at and,
// where the route folds back, as far on as the car can have come.
TEST(GuidanceRulesTest, AFixAlongTheWholeRoute) {
  const double a = 20.0 * M_PI / 180.0;
  auto back = [&](double metres) { return PlanePoint{-metres * std::cos(a), -metres * std::sin(a)}; };
  std::vector<PlanePoint> points = LineFrom({{-100.0, 0.0}, {0.0, 0.0}}, 0.2);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(points[0].x, -80.0, 1e-9);
  const std::vector<PlanePoint> last = LineUpTo({{0.0, 0.0}, back(30.0)}, back(25.0));
  points.insert(points.end(), last.begin() + 1, last.end());
  const RouteLine route(points);
  EXPECT_NEAR(route.Length(), 105.0, 1e-9);
  // 4 m round the turn, 0.5 m from the first line and 0.8 m from the second.
  const PlanePoint turned{back(4.0).x, -0.5};
  const double unknown = RouteLine::kUnknown, all = route.Length();
  const struct {
    const char* what;
    PlanePoint fix;
    double from, to, reach, toEnd;  // toEnd negative: not on the route
  } cases[] = {
      {"60 m before the junction", {-60.0, 1.0}, 0.0, all, unknown, 85.0},
      {"8 m round the turn", back(8.0), 0.0, all, unknown, 17.0},
      {"4 m round the turn, nearer the first line", turned, 0.0, all, unknown, 28.76},
      {"the same, the car as far as 20 m from the end", turned, 0.0, all, 20.0, 21.3},
      {"the same, the car no nearer than 25 m", turned, 0.0, all, 25.0, 28.76},
      {"60 m before the junction, looked for past it", {-60.0, 1.0}, 85.0, all, unknown, -1.0},
      {"20 m off the route", {-60.0, 20.0}, 0.0, all, unknown, -1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double apart = 0.0;
    const double toEnd = route.ToEnd(c.fix, c.from, c.to, kStretchTolerance, c.reach, &apart);
    if (c.toEnd < 0.0) {
      EXPECT_TRUE(std::isnan(toEnd));
      EXPECT_GT(apart, kStretchTolerance);
    } else {
      EXPECT_NEAR(toEnd, c.toEnd, 0.05);
      EXPECT_LE(apart, 1.0);
    }
  }
}

TEST(GuidanceRulesTest, TheRouteAheadCountsFromTheFarthestOfTheLastPlaces) {
  RoutePlaces places;
  EXPECT_LT(places.Ahead(0.0), 0.0);
  places.Add(100.0, 0.0);
  places.Add(90.0, 10.0);
  EXPECT_LT(places.Ahead(10.0), 0.0) << "placed too seldom yet";
  places.Add(80.0, 20.0);
  EXPECT_EQ(places.Ahead(20.0), 80.0);
  EXPECT_EQ(places.Ahead(35.0), 65.0) << "driven on 15 m since";
  places.Add(50.0, 30.0);  // the fix erred 20 m toward the destination
  EXPECT_EQ(places.Ahead(30.0), 70.0);
  for (double driven : {40.0, 50.0, 60.0, 70.0}) places.Add(100.0 - driven, driven);
  EXPECT_EQ(places.Ahead(70.0), 30.0);
  EXPECT_EQ(places.Ahead(200.0), 0.0);
  places.Clear();
  EXPECT_LT(places.Ahead(0.0), 0.0);
}

}  // namespace
