// Arrival on the sample device's real map of Monaco, at a destination given by
// coordinates as a host gives it (CalculateRouteToCoordinates from the car):
// the car turns sharply into the destination street and stops there at once,
// before the map matching has followed it round the corner. Stopped at the
// corner instead, 42 m short, it has not arrived.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "foundation/gps_time.h"
#include "foundation/ini_settings.h"
#include "map/projection.h"
#include "platform/com/bstr.h"
#include "platform/ui/message_loop.h"
#include "tests/app/drive_clock.h"
#include "tests/app/receiver_feed.h"
#include "tests/app_sample/sample_device_once.h"
#include "tests/support/com_values.h"
#include "tests/support/quen_event_log.h"
#include "tools/fixture/installation.h"
#include "tools/gpssim/pseudo_terminal.h"
#include "tools/gpssim/route_plan.h"

namespace {

using quen::windowtest::DriveClock;
using quen::windowtest::ReceiverFeed;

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
  };

  // The window created, the car driving `path` and standing 10 s at its end;
  // the route set from the car to the destination once it moves.
  Drive DriveAlong(const quen::gpssim::RoutePath& path) {
    Drive drive;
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

    quen::gpssim::DriveOptions options;
    options.startUtc = 1714552200.0;  // 2024-05-01 08:30:00 UTC
    options.standingEpochs = 10;
    ReceiverFeed receiver(port.master(), path, options, log);
    const quen::gpssim::PathPoint& end = path.points.back();
    double seconds = 0.0;
    for (int tick = 0; tick < 400 && drive.arrivals == 0 && receiver.More(); ++tick) {
      seconds += w.m_timerPeriod / 1000.0;
      if (!receiver.FeedUntil(seconds)) break;
      clock_.Advance(w.m_timerPeriod);
      quen::ui::PumpMessages();
      if (tick == 5) {
        quen::test::Var result;
        quen::com::Bstr description(std::u16string_view(u"Goal"));
        quen->CalculateRouteToCoordinates(kToLon, kToLat, description, &result);
        EXPECT_EQ(result.lVal, kQuenDone);
      }
      const bool stands =
          w.m_speed < 0.5 && quen::FlatDistanceMetres(w.m_fixLon, w.m_fixLat, end.longitude, end.latitude) < 5.0;
      if (stands && drive.standsAt < 0.0) drive.standsAt = seconds;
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
  quen::gpssim::RouteRequest request;
  request.mapFolder = u"\\Maps\\Monaco";
  request.fromLongitude = kFromLon;
  request.fromLatitude = kFromLat;
  request.toLongitude = kToLon;
  request.toLatitude = kToLat;
  quen::gpssim::RoutePath path;
  std::string error;
  ASSERT_TRUE(quen::gpssim::PlanRoute(request, path, error)) << error;

  const Drive there = DriveAlong(path);
  EXPECT_EQ(there.arrivals, 1);
  EXPECT_FALSE(there.routeLeft);
  if (there.standsAt >= 0.0)
    EXPECT_LE(there.endedAt - there.standsAt, 2.0) << "arrived within two seconds of standing at the destination";

  // The same drive ending at the corner.
  const quen::gpssim::PathPoint goal = path.points.back();
  while (path.points.size() > 2 && quen::FlatDistanceMetres(path.points.back().longitude, path.points.back().latitude,
                                                            goal.longitude, goal.latitude) < 35.0)
    path.points.pop_back();
  const Drive corner = DriveAlong(path);
  EXPECT_GE(corner.standsAt, 0.0) << "the car stood at the corner";
  EXPECT_EQ(corner.arrivals, 0);
  EXPECT_TRUE(corner.routeLeft);
}

}  // namespace
