// The tick apart from a live drive: the menu's automatic close (car mode only)
// and the arrival in the 3-D view, with a track played back as the GPS.
#include "app/api/quen_api.h"
#include "controls/std_button.h"
#include "navigation/gps_sensor.h"
#include "platform/ui/input.h"
#include "tests/app/route_test_support.h"
#include "tests/app/window_test_support.h"
#include "tools/fixture/track_writer.h"

namespace quen::windowtest {
namespace {

TEST_F(WindowTest, MenuClosesAfterItsTimeInCarModeOnly) {
  for (int car : {1, 0}) {
    SCOPED_TRACE(car ? "car mode" : "browse mode");
    Close();
    fixture::WindowDeviceOptions device = TownDevice();
    device.settings.CarManual = car;
    ASSERT_EQ(Start(device), kQuenDone);
    NavDlg& w = Window();
    quen::ui::TapWindow(w.m_barButtons[kBarMenu]);
    quen::ui::PumpMessages();
    const CStdButton* firstOfPage = w.m_menuButtons[0];
    ASSERT_TRUE(firstOfPage->IsWindowVisible()) << "MENU opened the main page";
    for (int waited = 0; waited < 12000; waited += w.m_timerPeriod) Tick();
    EXPECT_TRUE(firstOfPage->IsWindowVisible()) << "12 s: still open";
    Tick();
    EXPECT_EQ(firstOfPage->IsWindowVisible() != FALSE, car == 0);
    EXPECT_EQ(w.m_barButtons[kBarMenu]->m_nToggleState, car ? 0 : 1);
  }
}

// The car stands on the route 10 m before its destination: the prompt, two
// seconds' pause, the event once, and no route any more.
TEST_F(WindowTest, ArrivalIn3DView) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, PlaceOf(device_, 'a'), PlaceOf(device_, 'd')));
  w.SetView3D(true, 1);
  ASSERT_TRUE(PlayTrackToNearD(w, device_));

  PromptRecorder recorder(w);
  log_.events.clear();
  DWORD arrivedAt = 0;
  for (int i = 0; i < 10 && log_.events.empty(); ++i) {
    const DWORD before = GetTickCount();
    Tick();
    if (!log_.events.empty()) arrivedAt = before;
  }
  ASSERT_EQ(log_.events, std::vector<std::string>{"arrived"});
  ASSERT_EQ(recorder.Only("Destination.wav").size(), 1u);
  EXPECT_GE(GetTickCount() - arrivedAt, 2000u + w.m_timerPeriod) << "the tick paused for the prompt";
  EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr);
  EXPECT_EQ(View().m_collections[0].m_count, 0);
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(log_.events.size(), 1u) << "once";
}

}  // namespace
}  // namespace quen::windowtest
