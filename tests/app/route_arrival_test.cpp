// The arrival, tick by tick as the window observes it: drives on a straight
// route through receivers of every rate, with gaps, creeps and a standing
// receiver's scatter; and one table of fix sequences, each a rule the car's
// place along the route keeps (frozen positions, near passes, fixes beside
// the route, receiver clocks set anew, loops, outliers, late fixes).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/window/route_arrival.h"
#include "map/projection.h"
#include "tools/gpssim/receiver_habits.h"
#include "tools/gpssim/route_drive.h"

namespace {

using quen::gpssim::DriveOptions;
using quen::gpssim::PathPoint;
using quen::gpssim::ReceiverHabits;
using quen::gpssim::RoutePath;

// The destination; the plane around it in metres east and north.
constexpr double kLon = 7.42, kLat = 43.73, kRouteLength = 300.0;
constexpr double kTickSeconds = 0.4;
const double kLonMetres = std::cos(kLat * quen::kRadiansPerDegree) / quen::kDegreesPerMetre;

PathPoint Short(double metres) { return {kLon, kLat - metres * quen::kDegreesPerMetre}; }

RouteEnd RouteEndOf(std::vector<PlanePoint> line, double startToDestination = -1.0) {
  RouteEnd end;
  end.route = true;
  end.longitude = kLon;
  end.latitude = kLat;
  end.line = RouteLine(std::move(line));
  end.length = end.line.Length();
  end.startToDestination = startToDestination >= 0.0 ? startToDestination : end.length;
  return end;
}

// The route runs 300 m north to the destination.
RouteEnd StraightRouteEnd() { return RouteEndOf({{0.0, -kRouteLength}, {0.0, 0.0}}); }

// --- Drives through the simulated receivers -------------------------------------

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

struct Outcome {
  bool arrived = false;
  double afterStop = 0.0;  // seconds from the stop to the arrival
};

// The window's ticks over the drive as `habits` receive it: each tick reads
// the receiver's last epoch, again until the next comes.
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
  size_t next = 0;
  for (double t = 0.0; t <= end + kTickSeconds; t += kTickSeconds) {
    for (; next < received.epochs.size() && received.epochs[next].utc + received.epochs[next].late - start <= t; ++next) {
      const quen::gpssim::Epoch& e = received.epochs[next];
      tick.fixRead = true;
      tick.fix = {e.utc * 1000.0, e.longitude, e.latitude, e.speed};
    }
    tick.now = static_cast<DWORD>(std::lround(t * 1000.0));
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

// Stopped 40 m short at speed, the car creeps on and stands 20 m short.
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

// --- Fix sequences ------------------------------------------------------------

// One fix as the receiver sends it: when the window first reads it (s), its
// time stamp (s), where it lies on the plane and the speed it reports; and
// the route ahead of where the matching put it (NaN: not on the route).
struct Sent {
  double at, stamp;
  PlanePoint p;
  double speed;
  double ahead = std::numeric_limits<double>::quiet_NaN();
};

// A drive along `line`: a fix every `every` s from `at`, from `from` metres
// along it to `to` at `speed`, then `stand` seconds standing at `to`.
std::vector<Sent> Along(const std::vector<PlanePoint>& line, double from, double to, double speed, double stand,
                        double at = 0.0, double every = 1.0) {
  auto point = [&](double metres) {
    for (size_t i = 1; i < line.size(); ++i) {
      const double piece = Distance(line[i - 1], line[i]);
      if (metres <= piece || i + 1 == line.size()) return Between(line[i - 1], line[i], std::clamp(metres / piece, 0.0, 1.0));
      metres -= piece;
    }
    return line.back();
  };
  std::vector<Sent> fixes;
  const double driving = (to - from) / speed;
  for (double t = 0.0; t <= driving + stand + 1e-9; t += every) {
    const bool moving = t < driving;
    fixes.push_back({at + t, at + t, point(moving ? from + speed * t : to), moving ? speed : 0.0});
  }
  return fixes;
}
// A drive along a straight `line` from its start, standing at first: each
// phase keeps an acceleration (m/s², none below standing) for its seconds;
// a fix every `every` s.
std::vector<Sent> Accelerating(const std::vector<PlanePoint>& line, const std::vector<std::pair<double, double>>& phases,
                               double every) {
  std::vector<Sent> fixes;
  double x = 0.0, v = 0.0, t = 0.0, next = 0.0;
  const double step = 0.01;
  for (const auto& [seconds, a] : phases)
    for (double s = 0.0; s < seconds - 1e-9; s += step, t += step) {
      if (t >= next - 1e-9) {
        fixes.push_back({t, t, Between(line.front(), line.back(), x / Distance(line.front(), line.back())), v});
        next += every;
      }
      const double w = std::max(0.0, v + a * step);
      x += (v + w) / 2.0 * step;
      v = w;
    }
  return fixes;
}
std::vector<Sent> Then(std::vector<Sent> a, const std::vector<Sent>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// Each fix moved by `change` (the fix, its index).
std::vector<Sent> With(std::vector<Sent> fixes, const std::function<void(Sent&, size_t)>& change) {
  for (size_t i = 0; i < fixes.size(); ++i) change(fixes[i], i);
  return fixes;
}
// Every fix erring between `from` and `to` metres, each its own way.
std::vector<Sent> Erring(std::vector<Sent> fixes, double from, double to, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> size(from, to), way(0.0, 2.0 * M_PI);
  for (Sent& f : fixes) {
    const double r = size(random), a = way(random);
    f.p = {f.p.x + r * std::cos(a), f.p.y + r * std::sin(a)};
  }
  return fixes;
}

// The window's ticks, every 0.4 s, each reading the last fix sent; the
// seconds of the first tick that answers arrived, or -1.
double ArrivesAt(const RouteEnd& end, const std::vector<Sent>& fixes) {
  RouteArrival arrival;
  arrival.StartRoute(end);
  ArrivalObservation tick;
  size_t next = 0;
  for (double t = 0.0; t <= fixes.back().at + 2.0; t += kTickSeconds) {
    for (; next < fixes.size() && fixes[next].at <= t + 1e-9; ++next) {
      const Sent& f = fixes[next];
      tick.fixRead = true;
      tick.fix = {1714552200000.0 + f.stamp * 1000.0, kLon + f.p.x / kLonMetres, kLat + f.p.y * quen::kDegreesPerMetre,
                  f.speed};
      tick.onRoute = std::isfinite(f.ahead);
      tick.routeAhead = f.ahead;
    }
    tick.now = static_cast<DWORD>(std::lround(t * 1000.0)) + 5000000u;
    if (arrival.Observe(tick)) return t;
  }
  return -1.0;
}

struct Sequence {
  std::string what;
  RouteEnd end;
  std::vector<Sent> fixes;
  double from, to;  // arrives within these seconds; to negative: never
};

TEST(RouteArrivalTest, ThePlaceAlongTheRouteTheFixesShow) {
  const std::vector<PlanePoint> straight{{0.0, -400.0}, {0.0, 0.0}};
  const RouteEnd straightEnd = RouteEndOf(straight);
  std::vector<Sequence> rows;

  // Driving at 10 or 15 m/s, the receiver's position frozen the last seconds
  // before the stop at the destination and the first two at rest, while its
  // time and speed run on: arrived once the speeds bring the car within the
  // arrival distance (point 7).
  for (double speed : {10.0, 15.0}) {
    for (double frozen : {5.0, 10.0, 20.0}) {
      const double stop = 400.0 / speed;
      const std::vector<Sent> drive = With(Along(straight, 0.0, 400.0, speed, 40.0), [&](Sent& f, size_t) {
        if (f.at >= stop - frozen && f.at < stop + 2.0) f.p = {0.0, -speed * frozen};
      });
      rows.push_back({"positions frozen " + std::to_string(int(frozen)) + " s before the stop at " +
                          std::to_string(int(speed)) + " m/s",
                      straightEnd, drive, (400.0 - kArrivalDistance) / speed, stop + 3.0});
    }
  }

  // 12 s without a fix at 14 m/s, stopping at once at the destination at its
  // end: the gap's way is what the speeds allow, not their mean.
  rows.push_back({"12 s without a fix at 14 m/s, stopping at once at its end", straightEnd,
                  [&] {
                    std::vector<Sent> fixes;
                    for (const Sent& f : Along(straight, 0.0, 400.0, 14.0, 20.0))
                      if (f.at <= 400.0 / 14.0 - 12.0 || f.at >= 400.0 / 14.0) fixes.push_back(f);
                    return fixes;
                  }(),
                  28.0, 31.0});

  // A receiver that reports no speed, on a motorway at 80 m/s with a fix
  // every 2 s, stopping at the destination: the car may be as fast as the
  // fastest car.
  const std::vector<PlanePoint> motorway{{0.0, -4000.0}, {0.0, 0.0}};
  rows.push_back({"no speed reported, at 80 m/s with a fix every 2 s", RouteEndOf(motorway),
                  With(Along(motorway, 0.0, 4000.0, 80.0, 20.0, 0.0, 2.0),
                       [](Sent& f, size_t) { f.speed = std::numeric_limits<double>::quiet_NaN(); }),
                  (4000.0 - kArrivalDistance) / 80.0, 4000.0 / 80.0 + 3.0});

  // Off from a light 55 m short as hard as a quick car does, a fix every
  // 4 s: 28 m on at the next fix, as a car can be.
  const std::vector<PlanePoint> sprint{{0.0, -55.0}, {0.0, 0.0}};
  rows.push_back({"off from a light 55 m short at 3.5 m/s², a fix every 4 s", RouteEndOf(sprint),
                  Accelerating(sprint, {{12.0, 0.0}, {4.0, 3.5}, {2.0, -7.0}, {20.0, 0.0}}, 4.0), 15.9, 17.0});

  // Frozen for 10 s while driving on at 10 m/s, 10 s before the stop: the
  // place lags what the fixes show then, and makes it up at the stop.
  rows.push_back({"positions frozen 10 s while driving, 10 s before the stop", straightEnd,
                  With(Along(straight, 0.0, 400.0, 10.0, 40.0), [](Sent& f, size_t) {
                    if (f.at >= 20.0 && f.at < 30.0) f.p = {0.0, -200.0};
                  }),
                  36.5, 43.0});

  // The route loops from its start and comes back 5 m beside it, where the
  // car is when it asks for it: its first fixes lie on the route's first
  // stretch, and the fixes in step with their speeds over a stretch of time
  // move the place on to where they lie once they leave it.
  const std::vector<PlanePoint> loopFirst{{0.0, -400.0}, {0.0, -300.0}, {40.0, -300.0}, {40.0, -380.0}, {5.0, -380.0},
                                          {5.0, 0.0}};
  rows.push_back({"the route looping from its start back beside the car", RouteEndOf(loopFirst),
                  Along({{5.0, -370.0}, {5.0, 0.0}}, 0.0, 370.0, 10.0, 20.0), 33.5, 35.5});
  // And where the route comes back beside the car only 60 m before the
  // destination, a fix every 5 s, the car creeping the last 8 m at 0.5 m/s:
  // the stand's fixes in step with the last one that moved.
  const std::vector<PlanePoint> longLoop{{0.0, -400.0}, {0.0, -60.0}, {40.0, -60.0}, {40.0, -380.0}, {5.0, -380.0},
                                         {5.0, 0.0}};
  rows.push_back({"the route looping back beside the car 60 m before the destination, a fix every 5 s",
                  RouteEndOf(longLoop),
                  [&] {
                    const std::vector<PlanePoint> in{{5.0, -370.0}, {5.0, 0.0}};
                    const std::vector<Sent> fixes = Along(in, 0.0, 362.0, 10.0, 0.0, 0.0, 5.0);
                    return Then(fixes, Along(in, 362.0, 370.0, 0.5, 20.0, fixes.back().at + 5.0, 5.0));
                  }(),
                  (370.0 - kArrivalDistance) / 10.0, 58.0});

  // The route passes 20 m by air from its destination 102 m before it by
  // road, where the car stands 40 s at a red light, its fixes erring 10-20 m
  // and one in twenty reporting 1.0-1.7 m/s.
  const std::vector<PlanePoint> nearPass{{0.0, -320.0}, {0.0, -20.0}, {41.0, -20.0}, {41.0, 0.0}, {0.0, 0.0}};
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    std::vector<Sent> light = Erring(Along(nearPass, 0.0, 300.0, 10.0, 40.0), 10.0, 20.0, seed);
    light = With(light, [](Sent& f, size_t i) {
      if (f.speed == 0.0 && i % 20 == 7) f.speed = 1.0 + 0.7 * (i % 3) / 2.0;
    });
    rows.push_back({"standing at a red light where the route passes near its destination, seed " +
                        std::to_string(seed),
                    RouteEndOf(nearPass), Then(light, Along(nearPass, 300.0, 402.0, 8.0, 20.0, 71.0)), 75.0, 90.0});
  }

  // Standing 22 m short, the fixes a steady 12 m (or 20 m) beside the route,
  // a fix every 3 s: arrived once within 30 m.
  for (double beside : {6.0, 12.0, 20.0}) {
    rows.push_back({"standing 22 m short, the fixes " + std::to_string(int(beside)) + " m beside the route",
                    straightEnd, With(Along(straight, 0.0, 378.0, 10.0, 30.0, 0.0, 3.0), [=](Sent& f, size_t) {
                      f.p.x += beside;
                    }),
                    (400.0 - kArrivalDistance) / 10.0, 42.0});
  }
  // And 45 m short, beside it: no distance along it.
  rows.push_back({"standing 45 m short, the fixes 20 m beside the route", straightEnd,
                  With(Along(straight, 0.0, 355.0, 10.0, 40.0), [](Sent& f, size_t) { f.p.x += 20.0; }), 0.0, -1.0});

  // The receiver's clock set anew 3 s before the stop, for good, each fix read
  // two or three times at the window's tick.
  for (double jump : {700.0, -90.0, -3600.0, 86400.0}) {
    rows.push_back({"the receiver's clock set " + std::to_string(int(jump)) + " s anew near the stop", straightEnd,
                    With(Along(straight, 0.0, 400.0, 14.0, 30.0), [=](Sent& f, size_t) {
                      if (f.at >= 400.0 / 14.0 - 3.0) f.stamp += jump;
                    }),
                    25.0, 31.0});
  }

  // Set back an hour 20 s before the stop, then lagging (a tenth of a second
  // a fix): the way the car drives since is what its speeds tell over the
  // window's time.
  rows.push_back({"the receiver's clock set back an hour 20 s before the stop, then lagging", straightEnd,
                  With(Along(straight, 0.0, 400.0, 14.0, 30.0), [](Sent& f, size_t) {
                    if (f.at >= 400.0 / 14.0 - 20.0) f.stamp = 0.1 * f.at - 3600.0;
                  }),
                  25.0, 31.0});

  // The route passes 2 m from its destination 152 m before reaching it; the
  // car stands there, one fix 26 s ahead.
  const std::vector<PlanePoint> pastEnd{{0.0, -300.0}, {0.0, -2.0}, {50.0, -2.0}, {50.0, 24.0}, {0.0, 24.0}, {0.0, 0.0}};
  rows.push_back({"standing where the route passes 2 m from its destination, one fix 26 s ahead",
                  RouteEndOf(pastEnd), With(Along(pastEnd, 0.0, 298.0, 10.0, 30.0), [](Sent& f, size_t i) {
                    if (i == 33) f.stamp += 26.0;
                  }),
                  0.0, -1.0});

  // 150 m out and back at 7 m/s, the destination 10 m from the start, the
  // receiver's clock +60 s from the sixth fix.
  const std::vector<PlanePoint> outAndBack{{-10.0, 0.0}, {140.0, 0.0}, {140.0, 4.0}, {0.0, 4.0}};
  rows.push_back({"out and back, the receiver's clock +60 s at the sixth fix", RouteEndOf(outAndBack),
                  With(Along(outAndBack, 0.0, 294.0, 7.0, 20.0), [](Sent& f, size_t i) {
                    if (i >= 5) f.stamp += 60.0;
                  }),
                  36.0, 43.0});
  // A square of 100 m lapped three times, one fix 28 s ahead.
  std::vector<PlanePoint> laps{{0.0, -100.0}};
  for (int lap = 0; lap < 3; ++lap)
    for (PlanePoint p : {PlanePoint{100.0, -100.0}, PlanePoint{100.0, 0.0}, PlanePoint{0.0, 0.0}, PlanePoint{0.0, -100.0}})
      laps.push_back(p);
  laps.back() = {0.0, -99.0};
  rows.push_back({"a square lapped three times, one fix 28 s ahead", RouteEndOf(laps),
                  With(Along(laps, 0.0, 1199.0, 10.0, 20.0), [](Sent& f, size_t i) {
                    if (i == 20) f.stamp += 28.0;
                  }),
                  115.0, 121.0});

  // Braking to a stop 61 m short of a 150 m route, two fixes 0.5 s apart at the
  // destination; standing 45 m short, one fix 100 s ahead there.
  const std::vector<PlanePoint> short150{{0.0, -150.0}, {0.0, 0.0}};
  std::vector<Sent> braking = Along(short150, 0.0, 89.0, 8.0, 30.0);
  braking.insert(braking.begin() + 13, {12.3, 12.3, {0.0, 0.0}, 3.0});
  braking.insert(braking.begin() + 14, {12.8, 12.8, {0.0, 0.0}, 2.0});
  rows.push_back({"braking 61 m short, two fixes at the destination", RouteEndOf(short150), braking, 0.0, -1.0});
  std::vector<Sent> ahead = Along(short150, 0.0, 105.0, 8.0, 30.0);
  ahead[20].p = {0.0, 0.0};
  ahead[20].stamp += 100.0;
  rows.push_back({"standing 45 m short, one fix 100 s ahead at the destination", RouteEndOf(short150), ahead, 0.0,
                  -1.0});
  // One to three speeds at rest of 10-30 m/s, and one no car has.
  for (int spikes : {1, 2, 3}) {
    rows.push_back({std::to_string(spikes) + " speed spikes at rest 45 m short", RouteEndOf(short150),
                    With(Erring(Along(short150, 0.0, 105.0, 8.0, 40.0), 5.0, 10.0, 7), [=](Sent& f, size_t i) {
                      if (i >= 25 && i < 25u + 3u * spikes && (i - 25) % 3 == 0) f.speed = 10.0 * (1 + (i - 25) / 3);
                    }),
                    0.0, -1.0});
  }
  // One speed of 30 m/s at rest 45 m short, its fix 18 m toward the
  // destination: one fast fix among slow ones tells nothing.
  rows.push_back({"a speed of 30 m/s at rest 45 m short, its fix erring toward the destination", RouteEndOf(short150),
                  With(Along(short150, 0.0, 105.0, 8.0, 40.0), [](Sent& f, size_t i) {
                    if (i == 30) f.speed = 30.0, f.p.y += 18.0;
                  }),
                  0.0, -1.0});
  // An epoch sent again 22 s late, at rest 45 m short: where the car was.
  rows.push_back({"an epoch sent again 22 s late at rest 45 m short", RouteEndOf(short150),
                  With(Along(short150, 0.0, 105.0, 8.0, 40.0), [&](Sent& f, size_t i) {
                    if (i == 35) f.stamp -= 22.0, f.p = {0.0, -150.0 + 8.0 * 12.0}, f.speed = 8.0;
                  }),
                  0.0, -1.0});

  // Asked for the route standing 10 m past its destination (the route loops
  // the block): arrived; driving away from there at 2 m/s, or 30 m on, not.
  const std::vector<PlanePoint> block{{0.0, 10.0}, {0.0, 200.0}, {-100.0, 200.0}, {-100.0, -50.0}, {0.0, -50.0}, {0.0, 0.0}};
  rows.push_back({"asked for the route standing 10 m past its destination", RouteEndOf(block, 10.0),
                  Along(block, 0.0, 0.0, 1.0, 10.0), 0.0, 1.0});
  // Its receiver reporting 1.15 m/s at rest (a standing receiver reports as
  // much about one fix in fourteen): standing there, as its first few fixes
  // show.
  rows.push_back({"asked there, standing, 1.15 m/s reported at rest", RouteEndOf(block, 10.0),
                  With(Along(block, 0.0, 0.0, 1.0, 10.0), [](Sent& f, size_t) { f.speed = 1.15; }), 0.0, 4.0});
  rows.push_back({"asked there, driving away at 2 m/s", RouteEndOf(block, 10.0), Along(block, 0.0, 40.0, 2.0, 0.0),
                  0.0, -1.0});
  rows.push_back({"asked there, standing 30 m on", RouteEndOf(block, 10.0), Along(block, 0.0, 30.0, 6.0, 20.0), 0.0,
                  -1.0});

  // A route asked for where the matching held the car 40 m behind it (16 m
  // before the destination), the car standing 24 m past the destination, or
  // 20 m beside the route's end: no place on it.
  const std::vector<PlanePoint> behind{{0.0, -16.0}, {0.0, 0.0}};
  rows.push_back({"asked behind the car, standing 24 m past the destination", RouteEndOf(behind),
                  Along({{0.0, 24.0}, {0.0, 30.0}}, 0.0, 0.0, 1.0, 10.0), 0.0, -1.0});
  rows.push_back({"asked behind the car, standing 20 m beside the route's end", RouteEndOf(behind),
                  Along({{20.0, -2.0}, {20.0, 30.0}}, 0.0, 0.0, 1.0, 10.0), 0.0, -1.0});

  const std::vector<PlanePoint> short40{{0.0, -40.0}, {0.0, 0.0}};
  // Standing 2 m past where the route starts, 38 m short, every fix at rest
  // erring 10-20 m: fixes behind the route's start are places at it too, not
  // fixes to leave out (the rest would put the car ahead).
  for (uint32_t seed : {1u, 2u, 3u})
    rows.push_back({"standing 2 m past the route's start, the fixes erring 10-20 m, seed " + std::to_string(seed),
                    RouteEndOf(short40),
                    Then(Along(short40, 0.0, 2.0, 2.0, 0.0), Erring(Along(short40, 2.0, 2.0, 1.0, 60.0, 2.0), 10.0, 20.0, seed)),
                    0.0, -1.0});

  // Stopped 45 m short, the receiver reporting 0.1 m/s while its fixes drift
  // on at 1.5 m/s for 12 s, then back: a creep is no faster than the speeds
  // tell.
  rows.push_back({"stopped 45 m short, the fixes drifting on faster than the speeds tell", RouteEndOf(short150),
                  With(Along(short150, 0.0, 105.0, 7.5, 30.0), [](Sent& f, size_t) {
                    if (f.speed > 0.0) return;
                    f.speed = 0.1;
                    if (f.at > 14.0 && f.at <= 26.0) f.p.y += 1.5 * (f.at - 14.0);
                  }),
                  0.0, -1.0});

  // The route goes on and comes back down the other carriageway 10 m beside
  // it; the car turns back across at once and stops 40 m on, its fixes within
  // reach of the route's first pass: the later pass the fixes show over a
  // stretch, their steps measured on it (on the first pass they go back).
  const std::vector<PlanePoint> thereAndBack{{0.0, -300.0}, {0.0, 0.0}, {10.0, 0.0}, {10.0, -140.0}};
  const std::vector<PlanePoint> turningBack{{0.0, -300.0}, {0.0, -100.0}, {10.0, -100.0}, {10.0, -140.0}};
  rows.push_back({"turning back onto the other carriageway, which the route reaches only later",
                  RouteEndOf(thereAndBack), Along(turningBack, 0.0, 250.0, 6.0, 20.0), (250.0 - kArrivalDistance) / 6.0,
                  250.0 / 6.0 + 5.0});

  // A hairpin of 168° 30 m before the destination, its two legs drawn a few
  // metres apart: creeping round it at 1 m/s, the car stands 10 m past it,
  // its fixes erring 3-6 m, within a receiver's error of both legs. The
  // speeds since the fixes last lay clear of the fold tell which leg.
  const double divergence = 12.0 * M_PI / 180.0;
  const std::vector<PlanePoint> hairpin{
      {0.0, -300.0}, {0.0, 0.0}, {30.0 * std::sin(divergence), -30.0 * std::cos(divergence)}};
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
    const std::vector<Sent> up = Along(hairpin, 0.0, 280.0, 10.0, 0.0);
    rows.push_back({"creeping round a hairpin, standing 10 m past it, seed " + std::to_string(seed),
                    RouteEndOf(hairpin),
                    Then(up, Erring(Along(hairpin, 280.0, 310.0, 1.0, 30.0, up.back().at + 1.0), 3.0, 6.0, seed)),
                    45.0, 63.0});
  }
  // Slowing to 2 m/s before it, then round it at 1 m/s from its apex (30 m
  // short) with no fix for the 8 s of the creep, standing 22 m short: the
  // speeds tell that the car crept on within the arrival distance.
  for (uint32_t seed : {1u, 2u, 3u}) {
    std::vector<Sent> up = Then(Along(hairpin, 0.0, 280.0, 10.0, 0.0), Along(hairpin, 280.0, 300.0, 2.0, 0.0, 29.0));
    up.back().speed = 1.0;
    rows.push_back({"creeping round a hairpin with no fix, standing 8 m past it, seed " + std::to_string(seed),
                    RouteEndOf(hairpin), Then(up, Erring(Along(hairpin, 308.0, 308.0, 1.0, 30.0, 47.0), 3.0, 6.0, seed)),
                    39.0, 52.0});
  }
  // Round a 152° turn 30 m short at 6 m/s, a second at its apex, creeping on
  // at 0.4 m/s to a stand 18 m short, the fixes erring 1-3 m: a belief left a
  // few metres behind at the apex, its fixes each two errors off it, gives
  // way to where they lie.
  {
    const double divergence152 = 28.0 * M_PI / 180.0;
    const std::vector<PlanePoint> turn{
        {0.0, -300.0}, {0.0, 0.0}, {30.0 * std::sin(divergence152), -30.0 * std::cos(divergence152)}};
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
      const std::vector<Sent> up = Erring(Along(turn, 0.0, 300.0, 6.0, 0.0), 1.0, 3.0, seed + 10);
      const std::vector<Sent> creep = Erring(Along(turn, 302.0, 312.0, 0.4, 60.0, up.back().at + 1.0), 1.0, 3.0, seed);
      rows.push_back({"round a 152° turn, creeping on at 0.4 m/s, standing 18 m short, seed " + std::to_string(seed),
                      RouteEndOf(turn), Then(up, creep), up.back().at, up.back().at + 1.0 + 25.0 + 10.0});
    }
  }
  // Standing 15 m before that hairpin (45 m short), its fixes erring 3-6 m:
  // the scatter that lies nearer the leg after it does not take the car round.
  for (uint32_t seed : {1u, 2u, 4u}) {
    const std::vector<Sent> up = Along(hairpin, 0.0, 275.0, 10.0, 0.0);
    const std::vector<Sent> slowing = Then(up, Along(hairpin, 275.0, 285.0, 2.0, 0.0, up.back().at + 1.0));
    rows.push_back({"standing 15 m before a hairpin, its fixes erring 3-6 m, seed " + std::to_string(seed),
                    RouteEndOf(hairpin),
                    Then(slowing, Erring(Along(hairpin, 285.0, 285.0, 1.0, 60.0, slowing.back().at + 1.0), 3.0, 6.0, seed)),
                    0.0, -1.0});
  }

  // A route asked for standing 40 m short, its first fix 12 m toward the
  // destination: the place as far as that fix errs.
  rows.push_back({"asked for standing 40 m short, the first fix 12 m toward the destination", RouteEndOf(short40),
                  With(Along(short40, 0.0, 0.0, 1.0, 20.0), [](Sent& f, size_t i) {
                    if (i == 0) f.p.y += 12.0;
                  }),
                  0.0, -1.0});

  // Braking to a stop 61 m short, its first two fixes at rest at the
  // destination: no farther than the speeds allow and a fix's error from
  // where the car went slow, however many fixes say so.
  rows.push_back({"stopping 61 m short, the first two fixes at rest at the destination", RouteEndOf(short150),
                  With(Along(short150, 0.0, 89.0, 8.0, 30.0), [](Sent& f, size_t i) {
                    if (i == 12 || i == 13) f.p = {0.0, 0.0};
                  }),
                  0.0, -1.0});

  // The car leaves the route for 2.6 km on a road 40 m beside it and joins it
  // again 100 m before the destination, where the matching puts it: no fix is
  // near the route for longer than the search reaches.
  const std::vector<PlanePoint> long3k{{0.0, -3000.0}, {0.0, 0.0}};
  std::vector<Sent> beside = With(Along(long3k, 0.0, 3000.0, 20.0, 20.0), [](Sent& f, size_t) {
    if (f.p.y > -2900.0 && f.p.y < -100.0) f.p.x = 40.0;
    if (f.p.y >= -100.0) f.ahead = -f.p.y;
  });
  rows.push_back({"joining the route again where the matching puts the car, 2.6 km on", RouteEndOf(long3k), beside,
                  148.0, 151.0});

  // Point 1: stopping 35-55 m short in a queue at 5 m/s, every fix erring a
  // little, one to three of the stand's fixes 6-30 m toward the destination
  // at its start or 10 s into it: kept.
  const std::vector<PlanePoint> queue{{0.0, -300.0}, {0.0, 0.0}};
  for (const auto& [stop, forward, count, into] :
       {std::tuple{35.0, 30.0, 2, 0}, std::tuple{45.0, 15.0, 1, 0}, std::tuple{45.0, 20.0, 2, 1},
        std::tuple{55.0, 6.0, 3, 10}}) {
    std::vector<Sent> stand = Erring(Along(queue, 200.0, 300.0 - stop, 5.0, 40.0), 0.0, 3.0, 11);
    const size_t first = static_cast<size_t>((100.0 - stop) / 5.0) + 1 + static_cast<size_t>(into);
    for (int k = 0; k < count; ++k) stand[first + static_cast<size_t>(k)].p.y += forward;
    rows.push_back({std::to_string(count) + " fixes " + std::to_string(int(forward)) + " m toward the destination " +
                        std::to_string(into) + " s into a stand " + std::to_string(int(stop)) + " m short",
                    RouteEndOf(queue), stand, 0.0, -1.0});
  }

  // Point 2: standing 40 s where the route passes 20 m by air from its
  // destination (102 m by road), the fixes 12 m toward its later leg: kept
  // there, arrived when the car drives on.
  {
    std::vector<Sent> light = With(Along(nearPass, 0.0, 300.0, 10.0, 40.0), [](Sent& f, size_t) {
      if (f.speed == 0.0) f.p.y += 12.0;
    });
    rows.push_back({"standing where the route passes near its destination, the fixes 12 m toward its later leg",
                    RouteEndOf(nearPass), Then(light, Along(nearPass, 300.0, 402.0, 8.0, 20.0, 71.0)), 80.0, 90.0});
  }

  // Point 3: 10 s without a fix while the car goes round a turn of 150
  // degrees at 6 m/s and stops 25 m past it, 15 m short.
  {
    const double turn = 150.0 * M_PI / 180.0;
    const std::vector<PlanePoint> corner{{0.0, -300.0}, {0.0, 0.0}, {40.0 * std::sin(turn), 40.0 * std::cos(turn)}};
    std::vector<Sent> fixes;
    for (const Sent& f : Along(corner, 0.0, 325.0, 6.0, 30.0))
      if (f.at < 325.0 / 6.0 - 10.0 || f.at > 325.0 / 6.0) fixes.push_back(f);
    rows.push_back({"10 s without a fix round a turn of 150 degrees, stopping 15 m short", RouteEndOf(corner), fixes,
                    325.0 / 6.0, 325.0 / 6.0 + 3.0});
  }

  // Point 4: 80 s without a fix at 30 m/s, ending at the destination.
  {
    const std::vector<PlanePoint> far{{0.0, -3000.0}, {0.0, 0.0}};
    std::vector<Sent> fixes;
    for (const Sent& f : Along(far, 0.0, 3000.0, 30.0, 20.0))
      if (f.at < 20.0 || f.at >= 100.0) fixes.push_back(f);
    rows.push_back({"80 s without a fix at 30 m/s, ending at the destination", RouteEndOf(far), fixes, 100.0, 103.0});
  }

  // Point 5: a fix every 7 s, creeping 8 m at 0.5 m/s and standing 20 m short.
  {
    const std::vector<Sent> fixes = Along(straight, 0.0, 372.0, 6.0, 0.0, 0.0, 7.0);
    rows.push_back({"a fix every 7 s, creeping 8 m at 0.5 m/s, standing 20 m short", straightEnd,
                    Then(fixes, Along(straight, 372.0, 380.0, 0.5, 30.0, fixes.back().at + 7.0, 7.0)),
                    fixes.back().at, fixes.back().at + 7.0 + 16.0 + 7.0});
  }

  // Point 6: driving through the destination at 20 m/s without stopping, a
  // fix every 5 s.
  {
    const std::vector<PlanePoint> on{{0.0, -400.0}, {0.0, 300.0}};
    rows.push_back({"driving through the destination at 20 m/s, a fix every 5 s", straightEnd,
                    Along(on, 0.0, 700.0, 20.0, 0.0, 0.0, 5.0), (400.0 - kArrivalDistance) / 20.0, 21.0});
  }

  // Point 8: standing 150 m short, its fixes drifting 0.2 m/s along the road
  // at rest, then no fix for 10 minutes; and a fix stamped 9 s on while the
  // window's clock says 1 s.
  {
    const std::vector<PlanePoint> kilometre{{0.0, -1000.0}, {0.0, 0.0}};
    std::vector<Sent> drift = With(Along(kilometre, 0.0, 850.0, 10.0, 60.0), [](Sent& f, size_t) {
      if (f.speed > 0.0) return;
      f.p.y += 0.2 * (f.at - 85.0);
      f.speed = 0.1;
    });
    Sent later = drift.back();
    later.at += 600.0;
    later.stamp += 600.0;
    drift.push_back(later);
    rows.push_back({"standing 150 m short, fixes drifting at rest, then 10 minutes without a fix", RouteEndOf(kilometre),
                    drift, 0.0, -1.0});
    std::vector<Sent> stamped = Along(kilometre, 0.0, 850.0, 10.0, 30.0);
    stamped.push_back({stamped.back().at + 1.0, stamped.back().at + 9.0, stamped.back().p, 10.0});
    rows.push_back({"standing 150 m short, a fix stamped 9 s on a second later", RouteEndOf(kilometre), stamped, 0.0,
                    -1.0});
  }

  for (const Sequence& row : rows) {
    SCOPED_TRACE(row.what);
    const double at = ArrivesAt(row.end, row.fixes);
    if (row.to < 0.0) {
      EXPECT_LT(at, 0.0) << "arrived at " << at << " s";
    } else {
      EXPECT_GE(at, row.from);
      EXPECT_LE(at, row.to);
    }
  }
}

// Without the destination on a line, the matching's place on the route is
// where the car is.
TEST(RouteArrivalTest, WithoutTheRoutesLineTheMatchingPlacesTheCar) {
  RouteEnd end;
  end.route = true;
  end.length = 200.0;
  RouteArrival arrival;
  arrival.StartRoute(end);
  ArrivalObservation tick;
  tick.fixRead = tick.onRoute = true;
  int arrivedAt = -1;
  for (int s = 0; s <= 20 && arrivedAt < 0; ++s) {
    tick.now = static_cast<DWORD>(1000 * s);
    tick.fix = {1000.0 * s, kLon, kLat, 10.0};
    tick.routeAhead = 200.0 - 10.0 * s;
    if (arrival.Observe(tick)) arrivedAt = s;
  }
  // At the arrival distance (17 s) or the next fix within it.
  EXPECT_GE(arrivedAt, 17);
  EXPECT_LE(arrivedAt, 18);
}

}  // namespace
