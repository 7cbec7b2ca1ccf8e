// A whole drive through the module: the window on a fixture device with a
// route, its GPS receiver fed through a pseudo-terminal by the simulator (NMEA
// with a real capture's noise), the car leaving the route on a side road and
// finding back by another way, and the arrival.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "app/api/quen_api.h"
#include "app/window/guidance_rules.h"
#include "controls/maneuver_list_wnd.h"
#include "navigation/road_graph.h"
#include "tests/app/route_test_support.h"
#include "tests/app/window_test_support.h"
#include "tools/arrival/drive_clock.h"
#include "tools/arrival/receiver_feed.h"
#include "tools/gpssim/pseudo_terminal.h"
#include "tools/gpssim/route_drive.h"
#include "tools/gpssim/route_plan.h"
#include "tools/gpssim/stream.h"

namespace quen::windowtest {
namespace {

constexpr double kStartUtc = 1714552200.0;  // 2024-05-01 08:30:00 UTC

// 100 m a character. The main road a-b (25 m/s) turns right at b to the
// destination e; the car leaves it at j for the slower loop j-k-m-n (15 m/s,
// one way from j, so that the way back leads on round the loop) and meets it
// again at n.
fixture::WindowDeviceOptions DriveDevice() {
  fixture::WindowDeviceOptions o;
  o.sourceDir = QUEN_SOURCE_DIR;
  o.drawing =
      "a-s-----------------j---------n-------b\n"
      "                    |         |       |\n"
      "                    |         |       |\n"
      "                    |         |       |\n"
      "                    |         |       |\n"
      "                    k----q----m       |\n"
      "                                      e\n"
      "                                      |\n"
      "                                      c\n";
  o.roads = {{"asj"}, {"jn"}, {"nb"}, {"bec"}, {"jk", 1, false, 2}, {"kqm", 0, false, 2}, {"mn", 0, false, 2}};
  o.scale = 100;
  o.east = 7.50;
  o.settings.Scale = 336;
  o.settings.Protocol = 2;  // NMEA
  o.settings.BaudRate = 4800;
  o.settings.RecalculationPrompt = 1;
  o.settings.OverSpeedLimitPrompt = 1;
  o.centreOn = 's';
  return o;
}

// The way the car drives: to q on the loop, then on to e.
gpssim::RoutePath DrivenPath(const fixture::WindowDevice& device) {
  gpssim::RoutePath path;
  const char legs[][2] = {{'s', 'q'}, {'q', 'e'}};
  for (const auto& leg : legs) {
    gpssim::RouteRequest request;
    request.mapFolder = device.mapFolder;
    const fixture::GeoPoint from = PlaceOf(device, leg[0]), to = PlaceOf(device, leg[1]);
    request.fromLongitude = from.longitude;
    request.fromLatitude = from.latitude;
    request.toLongitude = to.longitude;
    request.toLatitude = to.latitude;
    gpssim::RoutePath part;
    std::string error;
    EXPECT_TRUE(gpssim::PlanRoute(request, part, error)) << error;
    const size_t skip = path.points.empty() ? 0 : 1;
    path.points.insert(path.points.end(), part.points.begin() + static_cast<long>(std::min(skip, part.points.size())),
                       part.points.end());
  }
  return path;
}

// The metres a manoeuvre prompt names: "3.wav kmeters.wav", "500.wav
// meters.wav"; at the manoeuvre it names none (30 m).
int SpokenDistance(const std::vector<std::string>& files) {
  int metres = 0, number = 0;
  for (const std::string& f : files) {
    if (f == "kmeters.wav") metres += number * 1000, number = 0;
    if (f == "meters.wav") metres += number, number = 0;
    if (!f.empty() && std::isdigit(static_cast<unsigned char>(f[0]))) number += std::stoi(f);
  }
  return metres > 0 ? metres : 30;
}

bool IsManeuverPrompt(const QueuedPrompt& p) {
  static const std::set<std::string> others = {"yhltcr.wav", "yaotsl.wav", "Destination.wav"};
  return !(p.files.size() == 1 && others.count(p.files[0]));
}

// The window's state after each turn of the message loop.
struct Sample {
  DWORD tick;
  const RouteItem* route;
  int routeIndex;
  int maneuver;
  int drivenEntry;
  int drawnManeuver;
};

class GuidanceDriveTest : public WindowTest {
 protected:
  DriveClock drive_;
};

TEST_F(GuidanceDriveTest, DriveWithPromptsRecalculationAndArrival) {
  quen::SetClock(&drive_);
  gpssim::PseudoTerminal port;
  ASSERT_TRUE(port.ok()) << port.error();
  quen::test::MapPort(u"COM1:", port.slavePath());
  ASSERT_EQ(Start(DriveDevice()), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, PlaceOf(device_, 's'), PlaceOf(device_, 'e')));
  ASSERT_GE(w.m_maneuverList.count, 3);
  ASSERT_EQ(w.m_panelShown, 1);
  const RouteItem* firstRoute = w.m_navContext.m_pRouteItems;

  PromptRecorder recorder(w);
  gpssim::DriveOptions options;
  options.startUtc = kStartUtc;
  options.seed = 7;
  ReceiverFeed receiver(port.master(), DrivenPath(device_), options, [this] { return log_.bytes.size(); });

  std::vector<Sample> samples;
  auto arrivals = [&] { return std::count(log_.events.begin(), log_.events.end(), "arrived"); };
  double seconds = 0.0;
  for (int i = 0; i < 1000 && arrivals() == 0; ++i) {
    seconds += w.m_timerPeriod / 1000.0;
    ASSERT_TRUE(receiver.FeedUntil(seconds));
    drive_.Advance(w.m_timerPeriod);
    quen::ui::PumpMessages();
    samples.push_back(Sample{GetTickCount(), w.m_navContext.m_pRouteItems, w.m_routeIndex, w.m_currentManeuver,
                             w.m_pManeuverListCtrl->m_nDrivenEntry, w.m_lastDrawnManeuver});
  }
  for (int i = 0; i < 10; ++i) {  // the car stands at the destination
    seconds += w.m_timerPeriod / 1000.0;
    ASSERT_TRUE(receiver.FeedUntil(seconds));
    drive_.Advance(w.m_timerPeriod);
    quen::ui::PumpMessages();
  }

  // Arrival: once, with its prompt, and the route is gone.
  EXPECT_EQ(arrivals(), 1);
  EXPECT_EQ(recorder.Only("Destination.wav").size(), 1u);
  EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr);
  EXPECT_EQ(w.m_maneuverList.count, -1);
  EXPECT_EQ(w.m_panelShown, 0);

  // Leaving the route at j: one recalculation, 10 s after the car was last on
  // the route (it drives slower than 20 m/s there), onto the way it drives.
  const std::vector<QueuedPrompt> recalculations = recorder.Only("yhltcr.wav");
  DWORD lastOnRoute = 0;
  for (const Sample& s : samples)
    if (s.tick < recalculations[0].tick && s.routeIndex >= 0) lastOnRoute = s.tick;
  EXPECT_GT(recalculations[0].tick - lastOnRoute, 10000u);
  EXPECT_LE(recalculations[0].tick - lastOnRoute, 12000u);
  EXPECT_LT(recalculations[0].speed, 20.0);
  const auto after = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) {
    return s.tick > recalculations[0].tick && s.route != firstRoute && s.route && s.routeIndex >= 0;
  });
  EXPECT_NE(after, samples.end()) << "the car is on the new route";

  // The panel and the list follow the manoeuvres in order on each route.
  std::map<const RouteItem*, std::vector<int>> seen;
  for (const Sample& s : samples) {
    if (s.maneuver < 0) continue;
    seen[s.route].push_back(s.maneuver);
    EXPECT_EQ(s.drivenEntry, s.maneuver);
    EXPECT_EQ(s.drawnManeuver, s.maneuver);
  }
  for (const auto& [route, order] : seen) {
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  }
  ASSERT_NE(after, samples.end());
  const std::vector<int>& last = seen[after->route];
  EXPECT_GE(std::set<int>(last.begin(), last.end()).size(), 4u) << "k, m, n, b and the destination";

  // Every manoeuvre prompt is queued where it names, within the announcement
  // window; together they name 3000, 500, 200 and 30 m.
  std::set<int> points;
  for (const QueuedPrompt& p : recorder.prompts) {
    if (!IsManeuverPrompt(p)) continue;
    const int spoken = SpokenDistance(p.files);
    const double window = 2 * static_cast<int>(p.speed) + 30;
    EXPECT_LT(std::fabs(p.distance - spoken), window) << p.files[0] << " at " << p.distance;
    points.insert(spoken);
  }
  EXPECT_EQ(points, (std::set<int>{30, 200, 500, 3000}));

  // Speed warnings only over 1.1 times the line's limit, 10 s apart at least.
  DWORD lastWarning = 0;
  for (const QueuedPrompt& p : recorder.Only("yaotsl.wav")) {
    const RoadGraph& graph = *w.m_pRoadGraph;
    ASSERT_GE(p.line, 0);
    EXPECT_GT(p.speed, 1.1 * LineSpeedLimit(graph.LineLength(p.line), graph.LineTime(p.line), graph.TimesInTenths()));
    if (lastWarning) {
      EXPECT_GT(p.tick - lastWarning, 10000u);
    }
    lastWarning = p.tick;
  }
}

}  // namespace
}  // namespace quen::windowtest
