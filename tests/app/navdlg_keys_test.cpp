// The hardware keys and taps through the real message path: what each key does
// to the view in car and browse mode, in 2-D and 3-D; repeats dropped; the
// double tap that recentres the map.
#include <cmath>

#include "controls/maneuver_list_wnd.h"
#include "platform/ui/input.h"
#include "tests/app/screen_steps.h"
#include "tests/app/window_test_support.h"

namespace quen::windowtest {
namespace {

struct ViewState {
  uint32_t scale;
  double longitude, latitude, rotation, cameraHeading, cameraDistance;
};

// What changed between two states, in words ("zoom in", "pan west"...).
std::string Seen(const ViewState& a, const ViewState& b) {
  std::string seen;
  auto add = [&](bool when, const char* what) {
    if (when) seen += seen.empty() ? what : std::string(", ") + what;
  };
  add(b.scale < a.scale, "zoom in");
  add(b.scale > a.scale, "zoom out");
  const double turn = std::remainder(b.rotation - a.rotation, 360.0);
  add(std::fabs(turn - 10.0) < 1e-6, "turn left");
  add(std::fabs(turn + 10.0) < 1e-6, "turn right");
  const double camera = std::remainder(b.cameraHeading - a.cameraHeading, 2 * M_PI);
  add(camera > 1e-6, "camera left");
  add(camera < -1e-6, "camera right");
  add(b.cameraDistance < a.cameraDistance, "camera closer");
  add(b.cameraDistance > a.cameraDistance, "camera farther");
  add(b.longitude < a.longitude, "pan west");
  add(b.longitude > a.longitude, "pan east");
  add(b.latitude > a.latitude, "pan north");
  add(b.latitude < a.latitude, "pan south");
  return seen;
}

class KeysTest : public WindowTest {
 protected:
  ViewState Read() {
    CEKrMapView& v = View();
    return {v.m_scale, v.m_centreLon, v.m_centreLat, v.m_rotation, v.m_view3D.m_heading, v.m_view3D.m_distance};
  }
};

TEST_F(KeysTest, EachKeyActsOnTheViewOfItsMode) {
  struct Case {
    int carMode;
    bool view3D;
    int headingUp;
    UINT key;
    std::string seen;
  };
  const Case cases[] = {
      {1, false, 0, VK_UP, "zoom in"},
      {1, false, 0, VK_DOWN, "zoom out"},
      {1, false, 0, VK_LEFT, ""},  // north up: the car's map does not turn
      {1, false, 1, VK_LEFT, "turn left"},
      {1, false, 1, VK_RIGHT, "turn right"},
      {1, true, 0, VK_LEFT, "camera left"},
      {1, true, 0, VK_RIGHT, "camera right"},
      {1, true, 0, VK_UP, "camera closer"},
      {1, true, 0, VK_DOWN, "camera farther"},
      {0, false, 0, VK_LEFT, "pan west"},
      {0, false, 0, VK_RIGHT, "pan east"},
      {0, false, 0, VK_UP, "pan north"},
      {0, false, 0, VK_DOWN, "pan south"},
      {0, true, 0, VK_RIGHT, "camera right"},
      {0, true, 0, VK_UP, "camera closer"},
      {0, false, 0, VK_RETURN, ""},  // no route: Enter does nothing
  };
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  for (const Case& c : cases) {
    SCOPED_TRACE("car " + std::to_string(c.carMode) + (c.view3D ? " 3-D" : " 2-D") + " heading-up " +
                 std::to_string(c.headingUp) + " key " + std::to_string(c.key));
    View().m_carMode = c.carMode;
    w.m_pAutoDriver->m_headingUp = static_cast<uint8_t>(c.headingUp);
    w.SetView3D(true, c.view3D ? 1 : 0);
    RenderWhole();
    const ViewState before = Read();
    quen::ui::PressKey(c.key);
    quen::ui::PumpMessages();
    EXPECT_EQ(Seen(before, Read()), c.seen);
  }
}

// Keys that pile up while a slow redraw runs are dropped after the first.
TEST_F(KeysTest, RepeatsQueuedMeanwhileAreDropped) {
  ASSERT_EQ(Start(), kQuenDone);
  RenderWhole();
  const uint32_t scale = View().m_scale;
  for (int i = 0; i < 3; ++i) quen::ui::KeyDown(VK_UP);
  quen::ui::PumpMessages();
  EXPECT_EQ(View().m_scale, scale / 2) << "one zoom step";
}

// A manual zoom in car mode suspends AutoZoom; the tick gives it back later.
TEST_F(KeysTest, ManualZoomSuspendsAutoZoom) {
  fixture::WindowDeviceOptions device = TownDevice();
  device.settings.AutoZoom = 1;
  ASSERT_EQ(Start(device), kQuenDone);
  quen::ui::PressKey(VK_DOWN);
  quen::ui::PumpMessages();
  EXPECT_EQ(Window().m_pAutoDriver->m_autoZoom, 0);
  EXPECT_EQ(static_cast<DWORD>(Window().m_manualZoomTick), GetTickCount());
  for (int waited = 0; waited < 6000; waited += Window().m_timerPeriod) Tick();
  EXPECT_EQ(Window().m_pAutoDriver->m_autoZoom, 0) << "6 s: still suspended";
  Tick();
  EXPECT_EQ(Window().m_pAutoDriver->m_autoZoom, 1);
  EXPECT_EQ(Window().m_manualZoomTick, 0);
}

// With a route, Enter shows the manoeuvre list over the map (the bar goes),
// keys then go to the list, and Enter or the list's HOME button brings the map
// back.
TEST_F(KeysTest, EnterShowsTheManoeuvreListAndBringsTheMapBack) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  NavigationContext& route = w.m_navContext;
  const fixture::AsciiMap& town = device_.ascii;
  const fixture::GeoPoint from = fixture::DotsToDegrees(town.description, town.places.at('a').x, town.places.at('a').y);
  const fixture::GeoPoint to = fixture::DotsToDegrees(town.description, town.places.at('d').x, town.places.at('d').y);
  route.LocatePoint(route.m_pendingStart, from.longitude, from.latitude, false, false);
  route.LocatePoint(route.m_pendingDestination.Location, to.longitude, to.latitude, false, false);
  route.CalculatePath(w.m_maneuverList);
  ASSERT_NE(route.m_pRouteItems, nullptr);
  auto listShown = [&] { return w.ManeuverListVisible(); };
  auto barShown = [&] { return w.m_barButtons[kBarZoomIn]->IsWindowVisible() != FALSE; };
  // Enter on the map shows the route summary first; the list follows its close.
  auto enterOnMap = [&] {
    WhenScreenOpen close(w, [&] { w.m_pOpenDialog->SendMessage(WM_CLOSE); });
    quen::ui::PressKey(VK_RETURN);
    quen::ui::PumpMessages();
    EXPECT_TRUE(close.ran) << "the route summary";
  };

  enterOnMap();
  EXPECT_TRUE(listShown());
  EXPECT_FALSE(barShown());
  const uint32_t scale = View().m_scale;
  quen::ui::PressKey(VK_UP);
  quen::ui::PumpMessages();
  EXPECT_EQ(View().m_scale, scale) << "the list takes the keys";
  quen::ui::PressKey(VK_RETURN);
  quen::ui::PumpMessages();
  EXPECT_FALSE(listShown());
  EXPECT_TRUE(barShown());

  enterOnMap();
  ASSERT_TRUE(listShown());
  quen::ui::TapWindow(&w.m_pManeuverListCtrl->m_btnHome);
  quen::ui::PumpMessages();
  EXPECT_FALSE(listShown());
  EXPECT_TRUE(barShown()) << "HOME's notice brings the bar back";
}

// Two taps on the map in browse 2-D recentre it on the second tap's point only
// when they are more than 10 and less than 300 ms apart.
TEST_F(WindowTest, DoubleTapRecentresWithinItsInterval) {
  const struct {
    DWORD interval;
    bool recentres;
  } cases[] = {{5, false}, {10, false}, {11, true}, {150, true}, {299, true}, {300, false}};
  fixture::WindowDeviceOptions device = TownDevice();
  device.settings.CarManual = 0;
  ASSERT_EQ(Start(device), kQuenDone);
  CEKrMapView& view = View();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    RenderWhole();
    const double longitude = view.m_centreLon, latitude = view.m_centreLat;
    const POINT at{60, 60};
    double tappedLon = 0.0, tappedLat = 0.0;
    ASSERT_TRUE(view.ScreenToDeg(at.x, at.y, tappedLon, tappedLat));
    quen::ui::Tap(at);
    quen::ui::PumpMessages();
    clock_.Advance(c.interval);
    quen::ui::Tap(at);
    quen::ui::PumpMessages();
    EXPECT_EQ(view.m_centreLon, c.recentres ? tappedLon : longitude);
    EXPECT_EQ(view.m_centreLat, c.recentres ? tappedLat : latitude);
    clock_.Advance(1000);  // the next case's first tap is a single one
  }
}

}  // namespace
}  // namespace quen::windowtest
