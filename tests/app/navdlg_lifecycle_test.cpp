// The window's life: a start-up that fails and its codes, closing by exit
// code, the modes saved at shutdown (a failed save told without a box), a new
// window after DestroyWindow, and a tracker without receiver.

#include <algorithm>
#include <vector>

#include "app/api/quen_api.h"
#include "map/map_view.h"
#include "platform/ui/display.h"
#include "navigation/gps_sensor.h"
#include "platform/fs/files.h"
#include "platform/ui/messagebox.h"
#include "tests/app/window_test_support.h"

namespace quen::windowtest {
namespace {

using Events = std::vector<std::string>;

TEST_F(WindowTest, StartupFailsWithTheCodeOfItsCause) {
  struct Case {
    const char* name;
    void (*spoil)(fixture::WindowDeviceOptions&);
  };
  const Case cases[] = {
      {"no road graph", [](fixture::WindowDeviceOptions& o) { o.graph = false; }},
      {"no interface", [](fixture::WindowDeviceOptions& o) { o.interface = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceRootTest::TearDown();
    DeviceRootTest::SetUp();
    quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");
    fixture::WindowDeviceOptions device = TownDevice();
    c.spoil(device);
    EXPECT_EQ(Start(device), kQuenWindowNotStarted);
    NavDlg& w = Window();
    EXPECT_TRUE(::IsWindow(w.m_hWnd)) << "the window lives on until the host destroys it";
    EXPECT_EQ(w.m_exitCode, kExitStartupFailed) << "no other map to choose (a missing map: map_switch_test)";
    log_.events.clear();  // what the failing loads reported themselves
    quen::ui::PumpMessages();
    EXPECT_EQ(log_.events, Events({"error -11"})) << "the posted WM_CLOSE reports the exit code";

    LONG again = 1;
    quen_->CreateQuenloWindow(0, &again);
    EXPECT_EQ(again, kQuenWindowNotStarted) << "a failed window never answers success";
    EXPECT_EQ(Window().ExecuteCommand(1850, nullptr), -1) << "commands do nothing";
    LONG result = 1;
    EXPECT_FALSE(Object()->api().CheckStartedWindow(result));
    EXPECT_EQ(result, kQuenNoWindow) << "the operations that need the map answer as without a window";
    Close();
  }
}

TEST_F(WindowTest, ClosingHidesOnlyWithFlag2AndFiresEachTime) {
  device_ = fixture::LayOutWindowDevice(TownDevice());
  for (LONG flag : {0, 2, 6}) {
    SCOPED_TRACE(flag);
    Close();
    ASSERT_EQ(Open(flag), kQuenDone);
    log_.events.clear();
    for (int i = 0; i < 2; ++i) {
      Window().PostMessage(WM_CLOSE);
      quen::ui::PumpMessages();
    }
    EXPECT_EQ(log_.events, Events({"close", "close"}));
    EXPECT_TRUE(::IsWindow(Window().m_hWnd)) << "closing never destroys";
    EXPECT_EQ(::IsWindowVisible(Window().m_hWnd) != FALSE, (flag & 2) == 0);
  }
}

// DestroyWindow saves the modes; a new window starts from the settings with
// nothing of the last one: no exit code, 2-D view, the normal timer period.
TEST_F(WindowTest, DestroyedWindowStartsAgainFromTheSettings) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  w.SetView3D(true, 1);
  w.m_timerPeriod = 100;
  w.PostMessage(WM_CLOSE);
  quen::ui::PumpMessages();
  ASSERT_EQ(w.m_exitCode, kExitNormal);
  View().m_carMode = 0;
  const uint32_t scale = View().SetScale(View().m_scale * 4);

  log_.events.clear();
  ASSERT_EQ(quen_->DestroyQuenloWindow(), S_OK);
  EXPECT_FALSE(::IsWindow(w.m_hWnd));
  EXPECT_EQ(w.m_pMapView, nullptr);
  EXPECT_EQ(w.m_pMapData, nullptr);
  EXPECT_EQ(w.m_pRoadGraph, nullptr);
  EXPECT_EQ(w.m_pPoiDatabase, nullptr);
  EXPECT_EQ(w.m_pAutoDriver, nullptr);
  EXPECT_EQ(w.m_pWindowDC, nullptr);
  EXPECT_EQ(quen::CurrentIniData().CarManual, 0);
  EXPECT_EQ(quen::CurrentIniData().Scale, static_cast<int32_t>(scale));

  LONG result = 1;
  quen_->CreateQuenloWindow(0, &result);
  EXPECT_EQ(result, kQuenDone);
  EXPECT_EQ(log_.events, Events({"create"})) << "nothing reported while the window went";
  EXPECT_EQ(w.m_exitCode, 0);
  EXPECT_EQ(w.m_view3D, 0);
  EXPECT_EQ(w.m_timerPeriod, 400);
  EXPECT_EQ(View().m_carMode, 0);
  EXPECT_EQ(View().m_scale, scale);
}

// A close waits for no answer: a save that fails while the window goes (the
// settings file cannot be replaced) raises no box, says so on standard error
// and reaches the host as OnQuenloError -10 once the window is gone.
TEST_F(WindowTest, ASaveThatFailsWhileTheWindowGoesAsksNobody) {
  ASSERT_EQ(Start(), kQuenDone);
  View().SetScale(View().m_scale * 4);  // a mode that the close saves
  log_.events.clear();
  quen::ui::ClearRecordedMessageBoxes();
  quen::fs::testing::FailNextAtomicRename();
  testing::internal::CaptureStderr();
  ASSERT_EQ(quen_->DestroyQuenloWindow(), S_OK);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
  EXPECT_EQ(said, "closing the window: SaveIni Error: Ini data are not saved... (error 37)\n");
  EXPECT_EQ(log_.events, Events({"error -10"}));
}

// The first paint shows the map whole, as the ticks then show it, without
// waiting for the first tick of the timer.
TEST_F(WindowTest, FirstPaintShowsTheMap) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  EXPECT_TRUE(View().RenderComplete());
  auto mapPixels = [&w] {
    std::vector<COLORREF> pixels;
    for (int y = w.m_mapRect.top + 4; y < w.m_mapRect.bottom; y += 9)
      for (int x = w.m_mapRect.left + 4; x < w.m_mapRect.right; x += 9) pixels.push_back(quen::ui::WindowPixel(&w, x, y));
    return pixels;
  };
  const std::vector<COLORREF> first = mapPixels();
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](COLORREF c) { return c != kCanvasFill; }));
  RenderWhole();
  EXPECT_EQ(mapPixels(), first);
}

TEST_F(WindowTest, CentreOutsideTheMapBecomesItsDefaultCentre) {
  fixture::WindowDeviceOptions device = TownDevice();
  device.centreOn = 0;
  device.settings.CenterLongitude = 100.0;
  device.settings.CenterLatitude = 10.0;
  ASSERT_EQ(Start(device), kQuenDone);
  const MapHeader& header = *View().m_pHeader;
  EXPECT_EQ(View().m_centreLon, header.centreLongitude);
  EXPECT_EQ(View().m_centreLat, header.centreLatitude);
}

// A tracker without receiver shows and answers "no GPS" and draws the map.
TEST_F(WindowTest, TrackerWithoutReceiverShowsNoGps) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  delete w.m_pAutoDriver->m_pGPSSensor;
  w.m_pAutoDriver->m_pGPSSensor = nullptr;
  w.RefreshScreen();
  RenderWhole();
  EXPECT_EQ(quen::ui::WindowPixel(&w, 230, 290), 0x0000FFu) << "the GPS box is red";
  EXPECT_EQ(quen::ui::WindowPixel(&w, 200, 30), 0xFFFFFFu) << "the map is drawn";
  w.SetView3D(true, 1);
  RenderWhole();
}

}  // namespace
}  // namespace quen::windowtest
