// Arrival on the sample device's real map of Monaco, at a destination given by
// coordinates as a host gives it (CalculateRouteToCoordinates from the car).
// A car that stops at its destination arrives, also where the map matching has
// not followed it to the end (a sharp turn into the destination street, the
// last metres crept, a dead end) or never matched it (standing since it asked
// for its route there), and through a receiver that left out the last seconds'
// fixes or sends one every few seconds; a car that stops near its destination
// by air but far from it by road (round a one-way block, on the other
// carriageway), or short of it with fixes that err toward it (whatever speed
// its receiver reports), keeps its route.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "foundation/gps_time.h"
#include "foundation/ini_settings.h"
#include "map/projection.h"
#include "platform/com/bstr.h"
#include "platform/fs/files.h"
#include "platform/ui/message_loop.h"
#include "tools/arrival/drive_clock.h"
#include "tools/arrival/receiver_feed.h"
#include "tests/app_sample/one_way_streets.h"
#include "tests/app_sample/sample_device_once.h"
#include "tests/support/com_values.h"
#include "tests/support/quen_event_log.h"
#include "tools/fixture/installation.h"
#include "tools/gpssim/local_frame.h"
#include "tools/gpssim/path_along.h"
#include "tools/gpssim/pseudo_terminal.h"
#include "tools/gpssim/receiver_habits.h"
#include "tools/gpssim/route_drive.h"
#include "tools/gpssim/route_plan.h"

namespace {

using quen::gpssim::PathPoint;
using quen::gpssim::RoutePath;
using quen::windowtest::DriveClock;
using quen::windowtest::ReceiverFeed;

constexpr char16_t kMonaco[] = u"\\Maps\\Monaco";

// When the host asks for the route, and what the receiver makes of the drive.
struct Request {
  bool whenStanding = false;  // once the car stood 2 s at the path's end, else 2 s into the drive
  double rate = 1.0;          // fixes a second
  quen::gpssim::ReceiverHabits receiver;
};

// Every fix erring by 10 to 20 m, each its own way (by `seed`).
quen::gpssim::ReceiverHabits Erring(uint32_t seed) {
  quen::gpssim::ReceiverHabits habits;
  habits.errFrom = 10.0;
  habits.errTo = 20.0;
  habits.seed = seed;
  return habits;
}

// 440 m from the west; the last 42 m lie round the corner at 7.425596, 43.740451.
constexpr double kFromLon = 7.4215, kFromLat = 43.7395;
constexpr double kToLon = 7.4254, kToLat = 43.7401;

class SampleArrivalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { quen::test::SampleDeviceOnce(); }
  void SetUp() override {
    quen::ResetSettingsState();
    IniData settings = quen::fixture::SettingsForMap(u"Monaco");
    settings.Protocol = 2;  // NMEA
    settings.BaudRate = 4800;
    ASSERT_TRUE(quen::fixture::WriteSettingsFile(settings, quen::osm::kSampleInstallFolder));
    quen::SetClock(&clock_);
    quen::ResetGpsTimeOrigin();
  }
  void TearDown() override {
    quen::test::MapPort(u"COM1:", "/nonexistent/quen-no-port");
    quen::SetClock(nullptr);
    quen::ResetSettingsState();
  }

  struct Drive {
    long arrivals = 0;
    double standsAt = -1.0;  // seconds when the car stood at the path's end
    double endedAt = 0.0;    // seconds at the arrival, or when the receiver fell silent
    bool routeLeft = false;
    int routeLength = 0;             // of the route as the host set it
    bool routeLoops = false;         // its first and last items on one line
    bool onRouteAtEveryStop = true;  // standing on the way, the car was on the route
    double lastRemaining = -1.0;     // the route's length ahead of the car at the last tick before the arrival
  };

  // The window created, the car driving `path`; the route set from the car to
  // `destination` as `request` says.
  Drive DriveAlong(const RoutePath& path, double toLon, double toLat, quen::gpssim::DriveOptions options,
                   const Request& request = {}) {
    Drive drive;
    // No route kept from the drive before.
    DeleteFileW((std::u16string(kMonaco) + u"\\Path.DAT").c_str());
    quen::gpssim::PseudoTerminal port;
    EXPECT_TRUE(port.ok()) << port.error();
    quen::test::MapPort(u"COM1:", port.slavePath());
    IQuen* quen = nullptr;
    EXPECT_EQ(CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&quen)), S_OK);
    quen::test::QuenEventLog log;
    EXPECT_TRUE(quen::test::AdviseEventLog(quen, log));
    LONG created = 1;
    quen->CreateQuenloWindow(0, &created);
    EXPECT_EQ(created, kQuenDone);
    NavDlg& w = *static_cast<CQuen*>(quen)->api().m_pMainWnd;
    // The 3-D view announces the arrival without the locate screen, which would
    // stand open until its idle time had passed on the test's clock.
    EXPECT_EQ(quen->SetViewState(1), S_OK);

    options.startUtc = 1714552200.0;  // 2024-05-01 08:30:00 UTC
    options.rate = request.rate;
    quen::gpssim::RouteDrive route(path, options);
    ReceiverFeed receiver(port.master(),
                          std::make_unique<quen::gpssim::ListedEpochs>(Receive(route, request.receiver).epochs),
                          [&log] { return log.bytes.size(); });
    const PathPoint& end = path.points.back();
    double seconds = 0.0;
    bool asked = false;
    for (int tick = 0; tick < 400 && drive.arrivals == 0 && receiver.More(); ++tick) {
      seconds += w.m_timerPeriod / 1000.0;
      if (!receiver.FeedUntil(seconds)) break;
      clock_.Advance(w.m_timerPeriod);
      quen::ui::PumpMessages();
      const bool askNow = request.whenStanding ? drive.standsAt >= 0.0 && seconds - drive.standsAt >= 2.0 : tick == 5;
      if (askNow && !asked) {
        asked = true;
        quen::test::Var result;
        quen::com::Bstr description(std::u16string_view(u"Goal"));
        quen->CalculateRouteToCoordinates(toLon, toLat, description, &result);
        EXPECT_EQ(result.lVal, kQuenDone);
        const NavigationContext& c = w.m_navContext;
        if (c.m_pRouteItems) {
          drive.routeLength = c.m_routeSummary.length;
          drive.routeLoops = c.m_pRouteItems[0].line == c.m_pRouteItems[c.m_routeSummary.count - 1].line;
        }
      }
      if (drive.arrivals == 0 && w.m_navContext.m_pRouteItems) drive.lastRemaining = w.m_remainingLength;
      const bool still = w.m_speed < 0.5;
      const double near = request.receiver.errTo > 0.0 ? 23.0 : 5.0;  // the fix's error allowed
      if (still && quen::FlatDistanceMetres(w.m_fixLon, w.m_fixLat, end.longitude, end.latitude) < near) {
        if (drive.standsAt < 0.0) drive.standsAt = seconds;
      } else if (still && tick > 5 && drive.arrivals == 0 && w.m_routeIndex < 0) {
        drive.onRouteAtEveryStop = false;
      }
      drive.arrivals = std::count(log.events.begin(), log.events.end(), "arrived");
    }
    drive.endedAt = seconds;
    drive.routeLeft = w.m_navContext.m_pRouteItems != nullptr;
    quen->Release();
    quen::ui::PumpMessages();
    return drive;
  }

  DriveClock clock_;
};

TEST_F(SampleArrivalTest, ACarThatStopsAtItsDestinationArrives) {
  // The car turns sharply into the destination street and stops there at once,
  // before the map matching has followed it round the corner.
  quen::gpssim::RouteRequest request;
  request.mapFolder = kMonaco;
  request.fromLongitude = kFromLon;
  request.fromLatitude = kFromLat;
  request.toLongitude = kToLon;
  request.toLatitude = kToLat;
  RoutePath path;
  std::string error;
  ASSERT_TRUE(quen::gpssim::PlanRoute(request, path, error)) << error;
  quen::gpssim::DriveOptions options;
  options.standingEpochs = 10;

  const Drive there = DriveAlong(path, kToLon, kToLat, options);
  EXPECT_EQ(there.arrivals, 1);
  EXPECT_FALSE(there.routeLeft);
  if (there.standsAt >= 0.0) {
    EXPECT_LE(there.endedAt - there.standsAt, 2.0) << "arrived within two seconds of standing at the destination";
  }

  // The same drive ending at the corner, 42 m short: it has not arrived.
  const PathPoint goal = path.points.back();
  while (path.points.size() > 2 && quen::FlatDistanceMetres(path.points.back().longitude, path.points.back().latitude,
                                                            goal.longitude, goal.latitude) < 35.0)
    path.points.pop_back();
  const Drive corner = DriveAlong(path, kToLon, kToLat, options);
  EXPECT_GE(corner.standsAt, 0.0) << "the car stood at the corner";
  EXPECT_EQ(corner.arrivals, 0);
  EXPECT_TRUE(corner.routeLeft);
}

// --- Stops near the destination by air, and at the route's end ---------------

// A piece of the car's drive: along `points` at `speed`, then standing
// `stand` seconds at its end (the drive's end: as long as the drive stands).
struct Leg {
  std::vector<PathPoint> points;
  double speed = 0.0;
  double stand = 0.0;
};
RoutePath Driving(const std::vector<Leg>& legs) {
  RoutePath path;
  for (const Leg& leg : legs) {
    for (size_t i = 0; i < leg.points.size(); ++i) {
      if (i == 0 && !path.points.empty()) {
        path.points.back().speed = leg.speed;  // the joint of two legs
        continue;
      }
      path.points.push_back(leg.points[i]);
      path.points.back().speed = leg.speed;
    }
    path.points.back().stand = leg.stand;
  }
  path.route = path.points;
  return path;
}

struct StopCase {
  std::string name;
  RoutePath path;       // the car's drive
  PathPoint destination;
  int standingEpochs;   // at the drive's end
  bool arrives;
  // What makes the case: a route at least this long (the destination far by
  // road), looping back to its start line, the car on the route at its stops,
  // the matching left at least this far short of the destination.
  int routeAtLeast = 0;
  bool routeLoops = false;
  bool onRouteAtStops = false;
  double matchedShort = 0.0;
  Request request = {};
  // An arrival at most this many seconds after the car stood at its stop.
  double arrivesWithin = 5.0;
};

// On a one-way street, around a junction of two of its lines that are long
// enough: the destination 12 m before it, the car 12 m past it (the route loops
// the block); the route starting past the destination on its own line; and
// drives up to a destination along the street.
void OneWayCases(std::vector<StopCase>& cases) {
  const std::vector<quen::test::OneWay> ways = quen::test::OneWaysOfStreet(kMonaco, u"Rue Grimaldi");
  ASSERT_FALSE(ways.empty()) << "Rue Grimaldi is on the map";
  const quen::test::OneWay& way = *std::max_element(
      ways.begin(), ways.end(), [](const auto& a, const auto& b) { return a.lineEnds.back() < b.lineEnds.back(); });
  const std::vector<double>& ends = way.lineEnds;
  double junction = -1.0, longestStart = 0.0, longest = 0.0;
  for (size_t i = 0; i < ends.size(); ++i) {
    const double start = i == 0 ? 0.0 : ends[i - 1];
    if (ends[i] - start > longest) {
      longest = ends[i] - start;
      longestStart = start;
    }
    if (junction < 0 && i + 1 < ends.size() && ends[i] - start >= 25.0 && ends[i + 1] - ends[i] >= 25.0 &&
        ends[i] >= 130.0)
      junction = ends[i];
  }
  ASSERT_GE(junction, 0.0) << "a junction between two lines of 25 m or more, 130 m from the street's start";
  ASSERT_GE(longest, 80.0);
  auto at = [&](double metres) { return quen::gpssim::PointAlong(way.points, metres); };
  auto along = [&](double from, double to) { return quen::gpssim::Stretch(way.points, from, to); };
  const PathPoint beforeJunction = at(junction - 12.0);

  cases.push_back({"standing 12 m past a junction, the destination 12 m before it",
                   Driving({{{at(junction + 12.0)}}}), beforeJunction, 20, false, 100});
  StopCase drivenThere{"driving to 12 m past a junction and asking there for the destination 12 m before it",
                       Driving({{along(junction - 48.0, junction + 12.0), 5.0}}), beforeJunction, 10, false, 100};
  drivenThere.request.whenStanding = true;
  cases.push_back(drivenThere);
  for (double speed : {1.0, 2.0}) {
    cases.push_back({"moving away from there at " + std::to_string(static_cast<int>(speed)) + " m/s",
                     Driving({{along(junction + 12.0, junction + 12.0 + 20.0 * speed), speed}}), beforeJunction, 3,
                     false, 100});
  }
  StopCase ownLine{"the route starting 24 m past the destination on its line, moving away at 2 m/s",
                   Driving({{along(longestStart + 30.0, longestStart + 70.0), 2.0}}), at(longestStart + 10.0), 3,
                   false, 100};
  ownLine.routeLoops = true;
  cases.push_back(ownLine);

  // Up to a destination 22 m past the junction.
  const double destination = junction + 22.0;
  cases.push_back({"a stop 10 m short after 72 m at 5 m/s",
                   Driving({{along(destination - 72.0, destination - 10.0), 5.0}}), at(destination), 10, true});
  StopCase creeping{"the last 25 m at 1 m/s, a stop 15 m short",
                     Driving({{along(destination - 120.0, destination - 40.0), 8.0},
                              {along(destination - 40.0, destination - 15.0), 1.0}}),
                     at(destination), 10, true};
  creeping.matchedShort = 30.0;  // slower than the matching follows: the route's own rule never ends it
  cases.push_back(creeping);
  // At 8 m/s to a stop 5 m short, through receivers that leave fixes out: the
  // last 5 s before the stop without one, and one fix every 3 s.
  const RoutePath toStop = Driving({{along(destination - 120.0, destination - 5.0), 8.0}});
  StopCase gap{"5 s without a fix before a stop 5 m short", toStop, at(destination), 10, true};
  gap.request.receiver.silentBeforeStop = 5.0;
  cases.push_back(gap);
  StopCase slow{"a fix every 3 s, a stop 5 m short", toStop, at(destination), 10, true};
  slow.request.rate = 1.0 / 3.0;
  cases.push_back(slow);

  // Asked for its route where it stands, having driven there: 3 m before, at,
  // and 3 m and 10 m past the destination on its line (past it, the route
  // loops the block); and standing since its first fix, never matched, 3 m
  // before it.
  const double goal = longestStart + 50.0;
  for (double offset : {-3.0, 0.0, 3.0, 10.0}) {
    StopCase asked{"asking for the route standing " + std::to_string(static_cast<int>(offset)) +
                       " m past the destination, having driven there",
                   Driving({{along(goal + offset - 40.0, goal + offset), 5.0}}), at(goal), 10, true};
    asked.request.whenStanding = true;
    asked.routeLoops = offset > 0.0;
    cases.push_back(asked);
  }
  cases.push_back({"standing since start-up 3 m before the destination", Driving({{{at(goal - 3.0)}}}), at(goal), 10,
                   true});
}

// Into junctions with turns of 150 degrees or more: at 6 m/s up to the turn,
// 8 m round it at 1 m/s, standing there, the destination 17 m further on. The
// matching holds the car before the turn, or on the destination's line the
// wrong way round.
void SharpTurnCases(std::vector<StopCase>& cases) {
  struct Turn {
    const char* where;
    std::vector<PathPoint> approach;  // the last point at the junction
    PathPoint stop, destination;
  };
  const Turn turns[] = {
      {"in Moneghetti",
       {{7.4115622, 43.7422363}, {7.4113463, 43.7425598}, {7.4112929, 43.7427352}},
       {7.4112672, 43.7426657},
       {7.4112127, 43.7425180}},
      {"in Cap-d'Ail",
       {{7.3509143, 43.7229984}, {7.3507825, 43.7229592}, {7.3506456, 43.7228872}, {7.3505584, 43.7227523},
        {7.3503717, 43.7225365}},
       {7.3503982, 43.7226058},
       {7.3504544, 43.7227530}},
      {"in Beausoleil",
       {{7.4074557, 43.7485007}, {7.4074215, 43.7485269}, {7.4071352, 43.7487337}, {7.4069610, 43.7488596},
        {7.4068240, 43.7489316}},
       {7.4068886, 43.7488769},
       {7.4070257, 43.7487606}},
  };
  for (const Turn& t : turns)
    cases.push_back({std::string("a sharp turn ") + t.where + ", 8 m crept, standing 17 m short",
                     Driving({{t.approach, 6.0}, {{t.approach.back(), t.stop}, 1.0}}), t.destination, 15, true});
}

// The way the system's route search takes from `from` to `destination`.
std::vector<PathPoint> Planned(const PathPoint& from, const PathPoint& destination) {
  quen::gpssim::RouteRequest request;
  request.mapFolder = kMonaco;
  request.fromLongitude = from.longitude;
  request.fromLatitude = from.latitude;
  request.toLongitude = destination.longitude;
  request.toLatitude = destination.latitude;
  RoutePath planned;
  std::string error;
  EXPECT_TRUE(quen::gpssim::PlanRoute(request, planned, error)) << error;
  return planned.points;
}

// Along `way` at 6 m/s up to `creepFrom` metres, at `creep` m/s up to `stop`
// metres, standing there.
RoutePath Creeping(const std::vector<PathPoint>& way, double creepFrom, double stop, double creep) {
  return Driving({{quen::gpssim::Stretch(way, 0.0, creepFrom), 6.0},
                  {quen::gpssim::Stretch(way, creepFrom, stop), creep}});
}

// To the end of dead ends: one of 75 m, two-way, in at 6 m/s, the last 36 m at
// 1 m/s, standing 3 m short; another, 8 m crept at 0.5 m/s, standing 20 m short.
void DeadEndCases(std::vector<StopCase>& cases) {
  const PathPoint end{7.4245128, 43.7403700};
  const std::vector<PathPoint> toEnd = Planned({7.4238531, 43.7399024}, end);
  const double creep = quen::gpssim::MetresAlong(toEnd, 7.4242003, 43.7401011);
  cases.push_back({"creeping to the end of a dead end, standing 3 m short",
                   Creeping(toEnd, creep, quen::gpssim::PathLength(toEnd) - 3.0, 1.0), end, 15, true});
  // Round the small loop at its entrance first.
  const PathPoint other{7.3959941, 43.7224825};
  std::vector<PathPoint> toOther = {{7.3954215, 43.7229771}, {7.3953966, 43.7230041}, {7.3953717, 43.7230131},
                                    {7.3953344, 43.7230221}, {7.3952971, 43.7230041}, {7.3952722, 43.7229771},
                                    {7.3952846, 43.7229412}, {7.3952971, 43.7229232}, {7.3953344, 43.7229142},
                                    {7.3953717, 43.7229142}, {7.3954091, 43.7229322}, {7.3954215, 43.7229592}};
  const std::vector<PathPoint> in = Planned({7.3954215, 43.7229771}, other);
  toOther.insert(toOther.end(), in.begin(), in.end());
  const double length = quen::gpssim::PathLength(toOther);
  cases.push_back({"creeping 8 m at 0.5 m/s into a dead end, standing 20 m short",
                   Creeping(toOther, length - 28.0, length - 20.0, 0.5), other, 15, true});
}

// Queueing 45 m short on the route's last item, every fix erring by 10-20 m.
void ErringQueueCase(std::vector<StopCase>& cases) {
  StopCase queue{"standing 45 m short, the fixes erring 10-20 m",
                 Driving({{{{7.4193373, 43.7351704}, {7.4192473, 43.7350820}, {7.4191391, 43.7349609}}, 5.0}}),
                 {7.4188429, 43.7346305}, 40, false};
  queue.request.receiver = Erring(4);
  cases.push_back(queue);
  // The receiver reports 0.5-1 m/s at rest, as many do; one of its fixes a
  // speed no car has.
  StopCase atRest = queue;
  atRest.name += ", reporting 0.5-1 m/s at rest";
  atRest.request.receiver.speedAtRestFrom = 0.5;
  atRest.request.receiver.speedAtRestTo = 1.0;
  cases.push_back(atRest);
  StopCase absurd = queue;
  absurd.name += ", one fix's speed no car's";
  absurd.request.receiver.absurdSpeedFix = 1;
  cases.push_back(absurd);
}

// A divided road: the car on one carriageway, the destination opposite it on
// the other, 8 to 12 m away, standing there, and driving up on its
// carriageway, standing 6 s opposite the destination and driving on, on the
// route all the while.
void DividedRoadCases(std::vector<StopCase>& cases) {
  const std::vector<quen::test::OneWay> ways = quen::test::OneWaysOfStreet(kMonaco, u"Avenue Princesse Grace");
  ASSERT_GE(ways.size(), 2u) << "Avenue Princesse Grace has two carriageways";
  constexpr double kRunUp = 150.0, kDriveOn = 100.0, kFarByRoad = 60.0;
  for (const quen::test::OneWay& car : ways) {
    const double length = car.lineEnds.back();
    for (double x = kRunUp; x + kDriveOn <= length; x += 10.0) {
      // On a line, not at a junction.
      const auto nearX = [&](double end) { return std::fabs(end - x) < 15.0; };
      if (std::any_of(car.lineEnds.begin(), car.lineEnds.end(), nearX)) continue;
      const PathPoint stop = quen::gpssim::PointAlong(car.points, x);
      for (const quen::test::OneWay& other : ways) {
        if (&other == &car) continue;
        const PathPoint opposite = quen::gpssim::PointAlong(
            other.points, quen::gpssim::MetresAlong(other.points, stop.longitude, stop.latitude));
        const double gap = quen::FlatDistanceMetres(stop.longitude, stop.latitude, opposite.longitude, opposite.latitude);
        if (gap < 8.0 || gap > 12.0) continue;
        // Far from the destination by road, and the route from the run-up's
        // start passes the stop.
        auto plan = [&](const PathPoint& from, RoutePath& planned) {
          quen::gpssim::RouteRequest request;
          request.mapFolder = kMonaco;
          request.fromLongitude = from.longitude;
          request.fromLatitude = from.latitude;
          request.toLongitude = opposite.longitude;
          request.toLatitude = opposite.latitude;
          std::string error;
          return quen::gpssim::PlanRoute(request, planned, error);
        };
        RoutePath fromStop, fromRunUp;
        if (!plan(stop, fromStop) || quen::gpssim::PathLength(fromStop.route) < kFarByRoad ||
            !plan(quen::gpssim::PointAlong(car.points, x - kRunUp), fromRunUp) ||
            quen::gpssim::DistanceToPath(fromRunUp.route, stop.longitude, stop.latitude) > 2.0)
          continue;
        cases.push_back({"standing on one carriageway, the destination on the other", Driving({{{stop}}}),
                         opposite, 20, false, static_cast<int>(kFarByRoad)});
        StopCase queue{"driving on the other carriageway at 8 m/s, 6 s standing opposite the destination",
                       Driving({{quen::gpssim::Stretch(car.points, x - kRunUp, x), 8.0, 6.0},
                                {quen::gpssim::Stretch(car.points, x, x + kDriveOn), 8.0}}),
                       opposite, 3, false, static_cast<int>(kFarByRoad)};
        queue.onRouteAtStops = true;
        cases.push_back(queue);
        StopCase asked{"driving on one carriageway and asking, standing, for the point opposite",
                       Driving({{quen::gpssim::Stretch(car.points, x - kRunUp, x), 8.0}}), opposite, 10, false,
                       static_cast<int>(kFarByRoad)};
        asked.request.whenStanding = true;
        cases.push_back(asked);
        return;
      }
    }
  }
  FAIL() << "no place where the carriageways run 8 to 12 m apart on the route";
}

// The receivers every stop case runs through: the case's own, and the same
// drive sent every 3 s, every 5 s, and with its last 8 s before the stop
// silent. Each arrives or keeps as the case does with its own receiver; what
// makes a case (its route, where the matching left the car) is its own
// receiver's.
struct Receiver {
  const char* name;
  double every = 0.0;   // seconds between fixes; 0: the case's own
  double silent = 0.0;  // seconds without a fix before the stop; 0: the case's own
};
const Receiver kReceivers[] = {{"its own receiver"}, {"a fix every 3 s", 3.0}, {"a fix every 5 s", 5.0},
                               {"the last 8 s silent", 0.0, 8.0}};

TEST_F(SampleArrivalTest, ArrivalOnlyAtTheEndOfTheRoute) {
  std::vector<StopCase> cases;
  OneWayCases(cases);
  DividedRoadCases(cases);
  SharpTurnCases(cases);
  DeadEndCases(cases);
  ErringQueueCase(cases);
  ASSERT_FALSE(HasFatalFailure());
  quen::gpssim::DriveOptions options;
  options.noise = quen::gpssim::ReceiverNoise{0.0, 0.0, 0.0, 0.0, 0.0};
  for (const Receiver& r : kReceivers) {
    for (const StopCase& c : cases) {
      SCOPED_TRACE(c.name + ", " + r.name);
      Request request = c.request;
      if (r.every > 0.0) request.rate = 1.0 / r.every;
      if (r.silent > 0.0) request.receiver.silentBeforeStop = r.silent;
      // As long at the end as the case stands with its own receiver, and a fix more.
      const double standing = c.standingEpochs / c.request.rate;
      options.standingEpochs = static_cast<int>(std::ceil(standing * request.rate - 1e-9)) + (r.every > 0.0);
      const Drive drive = DriveAlong(c.path, c.destination.longitude, c.destination.latitude, options, request);
      if (&r == &kReceivers[0]) {
        EXPECT_GE(drive.routeLength, c.routeAtLeast);
        if (c.routeLoops) {
          EXPECT_TRUE(drive.routeLoops);
        }
        if (c.onRouteAtStops) {
          EXPECT_TRUE(drive.onRouteAtEveryStop);
        }
        if (c.matchedShort > 0.0) {
          EXPECT_GE(drive.lastRemaining, c.matchedShort);
        }
      }
      EXPECT_EQ(drive.arrivals, c.arrives ? 1 : 0);
      EXPECT_EQ(drive.routeLeft, !c.arrives);
      if (c.arrives && drive.standsAt >= 0.0) {
        EXPECT_LE(drive.endedAt - drive.standsAt, c.arrivesWithin) << "arrived soon after standing";
      }
    }
  }
}

}  // namespace
