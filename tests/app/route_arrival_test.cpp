// The arrival and the car's progress along its route, tick by tick as the
// window observes them: drives on a straight route through receivers of every
// rate, with gaps, creeps and a standing receiver's scatter, each a row; and
// the metres driven as the fixes and speeds tell them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/window/driven_count.h"
#include "app/window/route_arrival.h"
#include "map/projection.h"
#include "tools/gpssim/receiver_habits.h"
#include "tools/gpssim/route_drive.h"

namespace {

using quen::gpssim::DriveOptions;
using quen::gpssim::PathPoint;
using quen::gpssim::ReceiverHabits;
using quen::gpssim::RoutePath;

// The route runs 300 m north to the destination.
constexpr double kLon = 7.42, kLat = 43.73, kRouteLength = 300.0;
constexpr double kTickSeconds = 0.4;
// Slower than this the window's matching holds the car where it was.
constexpr double kSlowestMatched = 1.5;

double MetresNorth(double latitude) { return (latitude - kLat) / quen::kDegreesPerMetre; }
PathPoint Short(double metres) { return {kLon, kLat - metres * quen::kDegreesPerMetre}; }

// The car's drive along the route: from `from` to `to` metres short of the
// destination at `speed`, standing at the end as long as the drive goes on.
struct Leg {
  double from, to, speed;
};
RoutePath Driving(const std::vector<Leg>& legs) {
  RoutePath path;
  for (const Leg& leg : legs) {
    if (path.points.empty()) path.points.push_back(Short(leg.from));
    path.points.back().speed = leg.speed;
    path.points.push_back(Short(leg.to));
  }
  path.route = path.points;
  return path;
}

RouteEnd StraightRouteEnd() {
  RouteEnd end;
  end.route = end.found = true;
  end.longitude = kLon;
  end.latitude = kLat;
  end.stretch = {{0.0, -kRouteLength}, {0.0, 0.0}};
  end.stretchLength = kRouteLength;
  end.line = RouteLine(end.stretch);
  end.length = kRouteLength;
  end.startToDestination = kRouteLength;
  return end;
}

DrivenFix Fix(const quen::gpssim::Epoch& e) {
  const double course = e.course * quen::kRadiansPerDegree;
  return {e.utc * 1000.0, e.longitude, e.latitude, e.speed, e.speed * std::sin(course), e.speed * std::cos(course)};
}

struct Outcome {
  bool arrived = false;
  double afterStop = 0.0;  // seconds from the stop to the arrival
};

// The window's ticks over the drive as `habits` receive it. The matching is
// as the window's: it places the car on the route where its fix lies, and
// holds it while the receiver is slower than it follows.
Outcome Drive(const RoutePath& path, double rate, const ReceiverHabits& habits, int standingSeconds = 30) {
  DriveOptions options;
  options.rate = rate;
  options.seed = habits.seed;
  options.standingEpochs = static_cast<int>(std::ceil(standingSeconds * rate));
  quen::gpssim::RouteDrive drive(path, options);
  const quen::gpssim::ReceivedDrive received = quen::gpssim::Receive(drive, habits);
  EXPECT_GE(received.stopsAt, 0.0);
  RouteArrival arrival;
  arrival.StartRoute(StraightRouteEnd());
  const double start = received.epochs.front().utc;
  const double end = received.epochs.back().utc - start;
  ArrivalObservation tick;
  tick.slowestMatched = kSlowestMatched;
  size_t next = 0;
  for (double t = 0.0; t <= end + kTickSeconds; t += kTickSeconds) {
    for (; next < received.epochs.size() && received.epochs[next].utc + received.epochs[next].late - start <= t; ++next) {
      const quen::gpssim::Epoch& e = received.epochs[next];
      tick.fixRead = true;
      tick.fix = Fix(e);
      if (e.speed >= kSlowestMatched && e.speed < DrivenCount::kFastestCar) {
        tick.onRoute = true;
        tick.matchedY = std::clamp(MetresNorth(e.latitude), -kRouteLength, 0.0);
        tick.routeAhead = -tick.matchedY;
        tick.progress = 0;
      }
    }
    if (arrival.Observe(tick)) return {true, t - received.stopsAt};
  }
  return {};
}

struct Row {
  std::string what;
  RoutePath path;
  double rate;
  ReceiverHabits habits;
  bool arrives;
  double within = 0.0;  // seconds after the stop, arriving
};

void Check(const std::vector<Row>& rows, std::initializer_list<uint32_t> seeds) {
  for (const Row& row : rows) {
    for (uint32_t seed : seeds) {
      SCOPED_TRACE(row.what + ", seed " + std::to_string(seed));
      ReceiverHabits habits = row.habits;
      habits.seed = seed;
      const Outcome outcome = Drive(row.path, row.rate, habits);
      EXPECT_EQ(outcome.arrived, row.arrives);
      if (row.arrives && outcome.arrived) {
        EXPECT_LE(outcome.afterStop, row.within);
      }
    }
  }
}

// At 8 m/s up the route to a stop at the destination, 5 m short or 45 m short,
// through receivers of every rate and with the last seconds before the stop
// without a fix.
TEST(RouteArrivalTest, ArrivesThroughEveryReceiver) {
  auto to = [](double stop) { return Driving({{kRouteLength, stop, 8.0}}); };
  auto silent = [](double seconds) {
    ReceiverHabits h;
    h.silentBeforeStop = seconds;
    return h;
  };
  std::vector<Row> rows;
  for (double stop : {0.0, 5.0}) {
    const std::string where = stop == 0.0 ? "at the destination" : "5 m short";
    rows.push_back({"1 Hz, stopping " + where, to(stop), 1.0, {}, true, 2.0});
    for (double gap : {3.0, 5.0, 8.0, 10.0})
      rows.push_back({std::to_string(static_cast<int>(gap)) + " s without a fix before stopping " + where, to(stop),
                      1.0, silent(gap), true, 2.0});
    for (double every : {2.0, 3.0, 5.0})
      rows.push_back({"a fix every " + std::to_string(static_cast<int>(every)) + " s, stopping " + where, to(stop),
                      1.0 / every, {}, true, every + 1.0});
  }
  rows.push_back({"1 Hz, 45 m short", to(45.0), 1.0, {}, false});
  rows.push_back({"8 s without a fix before stopping 45 m short", to(45.0), 1.0, silent(8.0), false});
  rows.push_back({"a fix every 5 s, 45 m short", to(45.0), 0.2, {}, false});
  Check(rows, {1, 2, 3});
}

// Held by the matching 40 m short, the car creeps on and stands 20 m short.
TEST(RouteArrivalTest, ACreepIsProgressAtAnySpeed) {
  std::vector<Row> rows;
  for (double creep : {0.3, 0.5, 1.0})
    rows.push_back({"creeping at " + std::to_string(creep) + " m/s", Driving({{200.0, 40.0, 6.0}, {40.0, 20.0, creep}}),
                    1.0, {}, true, 2.0});
  rows.push_back({"standing 40 m short", Driving({{200.0, 40.0, 6.0}}), 1.0, {}, false});
  Check(rows, {1, 2, 3});
}

// Standing 45 m short, every fix erring 10-20 m: the receiver's speed at rest
// and one speed no car has are no progress.
TEST(RouteArrivalTest, AStandingReceiversScatterIsNoProgress) {
  ReceiverHabits erring;
  erring.errFrom = 10.0;
  erring.errTo = 20.0;
  ReceiverHabits speedAtRest = erring;
  speedAtRest.speedAtRestFrom = 0.5;
  speedAtRest.speedAtRestTo = 1.0;
  ReceiverHabits absurd = erring;
  absurd.absurdSpeedFix = 30;
  const RoutePath queue = Driving({{120.0, 45.0, 5.0}});
  Check({{"the fixes erring", queue, 1.0, erring, false},
         {"reporting 0.5-1 m/s at rest", queue, 1.0, speedAtRest, false},
         {"one speed no car has", queue, 1.0, absurd, false}},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
}

// The metres driven, fix by fix.
TEST(DrivenCountTest, WhatTheFixesShowWithinWhatTheSpeedsAllow) {
  // A fix `east` (and `north`) metres from the start at `seconds`, at `speed`
  // on a course of `courseDegrees` (east unless said; NaN: none known).
  auto fix = [](double east, double speed, double seconds, double courseDegrees = 90.0, double north = 0.0) {
    const double c = courseDegrees * quen::kRadiansPerDegree;
    const bool course = !std::isnan(courseDegrees);
    return DrivenFix{100000.0 + 1000.0 * seconds,
                     kLon + east * quen::kDegreesPerMetre / std::cos(kLat * quen::kRadiansPerDegree),
                     kLat + north * quen::kDegreesPerMetre,
                     speed,
                     course ? speed * std::sin(c) : 0.0,
                     course ? speed * std::cos(c) : 0.0};
  };
  auto series = [&](int count, double step, double speed, double every = 1.0, double course = 90.0) {
    std::vector<DrivenFix> fixes;
    for (int k = 0; k < count; ++k) fixes.push_back(fix(step * k, speed, every * k, course));
    return fixes;
  };
  auto onRoute = [](DrivenFix f, double toEnd) {
    f.routeToEnd = toEnd;
    return f;
  };
  const double none = std::nan("");
  std::vector<DrivenFix> scattered, speedAtRest, spike, scatteredSpike, absurd = series(11, 10.0, 10.0);
  for (int k = 0; k < 11; ++k) {
    // Standing, each position 15 m from the last; the speed a standing receiver's scatter.
    scattered.push_back(fix((k % 2) * 15.0, 0.3, k));
    // Standing, reporting 0.8 m/s every way.
    speedAtRest.push_back(fix(0.0, 0.8, k, 137.0 * k));
  }
  // Standing at 0.15 m/s, drifting 0.3 m a step, one fix reporting 10 m/s;
  // and with positions erring 15 m, 20 m/s.
  for (int k = 0; k < 21; ++k) {
    spike.push_back(fix(0.3 * (k % 3), k == 10 ? 10.0 : 0.15, k, 77.0 * k));
    scatteredSpike.push_back(fix((k % 2) * 15.0, k == 10 ? 20.0 : 0.15, k, 77.0 * k));
  }
  absurd[5].speed = 1e20;
  absurd[5].velocityEast = 1e20;
  // Round a turn of 150 degrees 8 s without a fix: 10 m up to it at 6 m/s,
  // 8 m on past it, standing; the fixes 5 m apart.
  const double turn = 150.0 * quen::kRadiansPerDegree;
  const DrivenFix beforeTurn = onRoute(fix(-10.0, 6.0, 0.0), 35.0);
  const DrivenFix pastTurn = onRoute(fix(8.0 * std::cos(turn), 0.0, 8.0, none, 8.0 * std::sin(turn)), 17.0);
  DrivenFix lateFix = fix(-200.0, 10.0, -21.0);
  DrivenFix absurdPlace = fix(20.0, 10.0, 1.5);
  absurdPlace.latitude = 1e300;
  DrivenFix absurdTime = fix(20.0, 10.0, -1e300);
  DrivenFix farAhead = fix(735.0, 0.0, 45.0 * 86400.0);
  const double unlimited = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<DrivenFix> fixes;
    double from, to;
  } cases[] = {
      {"10 s at 10 m/s", series(11, 10.0, 10.0), 100.0, 100.0},
      {"standing, the fixes scattered", scattered, 0.0, 0.0},
      {"standing, reporting a speed every way", speedAtRest, 0.0, 0.0},
      {"standing, one fix reporting 10 m/s", spike, 0.0, 0.6},
      {"standing, the fixes scattered, one reporting 20 m/s", scatteredSpike, 0.0, 0.0},
      {"braking from 6 to 1 m/s within a second", {fix(0.0, 6.0, 0.0), fix(3.0, 1.0, 1.0)}, 3.5, 3.5},
      {"10 s without a fix: the way between the fixes", {fix(0.0, 10.0, 0.0), fix(100.0, 10.0, 10.0)}, 100.0, 100.0},
      {"10 s without a fix, the fixes 200 m apart: what the speeds allow", {fix(0.0, 10.0, 0.0), fix(200.0, 10.0, 10.0)},
       100.0, 100.0},
      {"a fix every 5 s at 8 m/s", series(5, 40.0, 8.0, 5.0), 160.0, 160.0},
      {"5 s without a fix round a right-angled corner at 8 m/s",
       {fix(0.0, 8.0, 0.0), fix(20.0, 8.0, 5.0, 0.0, 20.0)}, 40.0, 40.0},
      {"5 s without a fix at 8 m/s, 4 of them standing at a light", {fix(0.0, 8.0, 0.0), fix(8.0, 8.0, 5.0)}, 8.0,
       8.0},
      {"8 s without a fix round a turn of 150 degrees: the way along the route", {beforeTurn, pastTurn}, 18.0, 18.0},
      {"the same, the route's way more than the speeds allow",
       {beforeTurn, onRoute(pastTurn, -20.0)}, 48.0, 48.0},
      {"creeping 9 m at 0.3 m/s", series(31, 0.3, 0.3), 8.0, 9.0},
      {"creeping 9 m at 0.3 m/s, no course known", series(31, 0.3, 0.3, 1.0, none), 8.0, 9.0},
      {"creeping 9 m at 0.3 m/s, the course held 90 degrees off", series(31, 0.3, 0.3, 1.0, 0.0), 8.0, 9.0},
      {"one speed no car has", absurd, 80.0, 90.0},
      {"a fix sent again 22 s late", {fix(0.0, 10.0, 0.0), fix(10.0, 10.0, 1.0), lateFix, fix(20.0, 10.0, 2.0)}, 20.0,
       20.0},
      {"a fix at an absurd place, at an absurd time, and 45 days ahead",
       {fix(0.0, 10.0, 0.0), fix(10.0, 10.0, 1.0), absurdPlace, absurdTime, farAhead, fix(20.0, 10.0, 2.0)}, 20.0,
       20.0},
      {"the fixes' time gone back for good starts the count again",
       {fix(0.0, 10.0, 0.0), fix(10.0, 10.0, 1.0), fix(500.0, 10.0, -100.0), fix(510.0, 10.0, -99.0),
        fix(520.0, 10.0, -98.0), fix(530.0, 10.0, -97.0)},
       20.0, 20.0},
      {"the same fix read again", {fix(0.0, 10.0, 0.0), fix(0.0, 10.0, 0.0), fix(10.0, 10.0, 1.0)}, 10.0, 10.0},
      {"a fix without a time", {fix(0.0, 10.0, 0.0), fix(10.0, 10.0, unlimited), fix(10.0, 10.0, 1.0)}, 10.0, 10.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrivenCount count;
    for (const DrivenFix& f : c.fixes) count.Add(f);
    EXPECT_GE(count.Metres(), c.from - 1e-6);
    EXPECT_LE(count.Metres(), c.to + 1e-6);
  }
}

}  // namespace
