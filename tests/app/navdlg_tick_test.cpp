// The tick apart from a live drive: the menu's automatic close (car mode only),
// the arrival in the 3-D view, with a track played back as the GPS, and ticks
// that never nest.
#include "app/api/quen_api.h"
#include "app/window/command_ids.h"
#include "app/window/saved_route.h"
#include "controls/std_button.h"
#include "foundation/drawing_helpers.h"
#include "platform/com/bstr.h"
#include "platform/fs/files.h"
#include "navigation/gps_sensor.h"
#include "platform/ui/input.h"
#include "tests/app/route_test_support.h"
#include "tests/app/screen_steps.h"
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
// seconds' pause, the event once, and no route any more, saved or not.
TEST_F(WindowTest, ArrivalIn3DView) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, PlaceOf(device_, 'a'), PlaceOf(device_, 'd')));
  w.SaveLastPathForMap();  // as a switch away and back leaves it
  const std::u16string saved = device_.mapFolder + kSavedRouteFileName;
  ASSERT_TRUE(quen::fs::FileExists(saved));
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
  EXPECT_FALSE(quen::fs::FileExists(saved)) << "no later start brings the route back";
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(log_.events.size(), 1u) << "once";
}

// The host's handler of OnYouHaveArrived chains the next stop, or switches to
// another map: what it did stays. The route arrived at is saved nowhere: its
// map keeps no route for the next start, the other map keeps its own.
TEST_F(WindowTest, WhatTheHostDoesInTheArrivalEventStays) {
  bool first = true;
  for (const bool swap : {false, true}) {
    SCOPED_TRACE(swap ? "SwapMaps" : "CalculateRouteToCoordinates");
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    ASSERT_EQ(Start(), kQuenDone);
    const fixture::WindowDevice village =
        fixture::LayOutMapFolder(fixture::VillageWindowDevice(QUEN_SOURCE_DIR), u"Village");
    const std::u16string townRoute = device_.mapFolder + kSavedRouteFileName;
    const std::u16string villageRoute = village.mapFolder + kSavedRouteFileName;
    auto swapTo = [&](const char16_t* map) {
      com::Bstr name(map);
      VARIANT result;
      VariantInit(&result);
      EXPECT_EQ(quen_->SwapMaps(name, &result), S_OK);
      return result.lVal;
    };
    NavDlg& w = Window();
    ASSERT_EQ(swapTo(u"Village"), kQuenDone);
    ASSERT_TRUE(SetRoute(w, PlaceOf(village, 'a'), PlaceOf(village, 'f')));
    ASSERT_EQ(swapTo(u"Town"), kQuenDone);
    const std::string villageSaved = fixture::ReadDeviceFile(villageRoute);
    ASSERT_FALSE(villageSaved.empty());

    ASSERT_TRUE(SetRoute(w, PlaceOf(device_, 'a'), PlaceOf(device_, 'd')));
    w.SetView3D(true, 1);
    ASSERT_TRUE(PlayTrackToNearD(w, device_));
    const fixture::GeoPoint c = PlaceOf(device_, 'c');
    LONG result = 1;
    log_.onArrived = [&] {
      if (swap) {
        result = swapTo(u"Village");
        return;
      }
      com::Bstr name(u"next stop");
      VARIANT routed;
      VariantInit(&routed);
      EXPECT_EQ(quen_->CalculateRouteToCoordinates(c.longitude, c.latitude, name, &routed), S_OK);
      result = routed.lVal;
    };
    log_.events.clear();
    for (int i = 0; i < 10 && log_.events.empty(); ++i) Tick();
    ASSERT_EQ(log_.events.front(), "arrived");
    EXPECT_EQ(result, kQuenDone);
    SavedRoute saved;
    if (swap) {
      EXPECT_EQ(fixture::ReadDeviceFile(villageRoute), villageSaved) << "the other map's route kept";
      EXPECT_FALSE(quen::fs::FileExists(townRoute)) << "the route arrived at saved nowhere";
    } else {
      ASSERT_EQ(ReadSavedRoute(townRoute, saved), SavedRouteFile::kRead) << "the next stop saved";
      EXPECT_NEAR(saved.routeDestination.Location.longitude, c.longitude, 1e-9);
    }
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_NE(w.m_navContext.m_pRouteItems, nullptr) << "the route the handler made is there";
    // The next start, on the map the handler left the window on.
    log_.onArrived = nullptr;
    Close();
    ASSERT_EQ(Open(), kQuenDone);
    EXPECT_NE(Window().m_navContext.m_pRouteItems, nullptr) << "the next start shows the handler's route";
    if (swap) {
      ASSERT_EQ(swapTo(u"Town"), kQuenDone);
      EXPECT_EQ(Window().m_navContext.m_pRouteItems, nullptr) << "the route arrived at is not back";
    }
  }
}

// A route of one line (from near b to d, both on b-d) has its list of start
// and destination, and the car driving it arrives as on any route.
TEST_F(WindowTest, ArrivalOnARouteOfOneLine) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  const fixture::GeoPoint b = PlaceOf(device_, 'b'), d = PlaceOf(device_, 'd');
  const fixture::GeoPoint start{b.longitude + (d.longitude - b.longitude) * 0.1, b.latitude + (d.latitude - b.latitude) * 0.1};
  ASSERT_TRUE(SetRoute(w, start, d));
  EXPECT_EQ(w.m_navContext.m_routeSummary.count, 1);
  EXPECT_EQ(w.m_maneuverList.count, 2);
  w.SetView3D(true, 1);
  ASSERT_TRUE(PlayTrackToNearD(w, device_));
  PromptRecorder recorder(w);
  log_.events.clear();
  for (int i = 0; i < 10 && log_.events.empty(); ++i) Tick();
  EXPECT_EQ(log_.events, std::vector<std::string>{"arrived"});
  EXPECT_EQ(recorder.Only("Destination.wav").size(), 1u);
  EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr);
}

// A host that routes anew to d (which arms timer 670 again) and then keeps the
// loop running for a flash's time, while a track plays back as the GPS: every
// tick moves the car to the track's next fix.
class NestedTickTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_EQ(Start(), kQuenDone);
    ASSERT_TRUE(SetRoute(Window(), PlaceOf(device_, 'a'), PlaceOf(device_, 'd')));
    Window().SetView3D(true, 1);  // the arrival pauses instead of opening its screen
    ASSERT_TRUE(PlayTrackToNearD(Window(), device_));
    log_.events.clear();
  }
  // Whether the car moved, that is a tick ran, during the flash.
  bool TickedDuringRouteAndFlash() {
    const fixture::GeoPoint d = PlaceOf(device_, 'd');
    quen::com::Bstr text(u"again");
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(quen_->CalculateRouteToCoordinates(d.longitude, d.latitude, text, &result), S_OK);
    EXPECT_EQ(result.lVal, kQuenDone);
    const double before = Window().m_fixLat;
    const RECT strip{0, 0, 100, 20};
    FlashMessage(Window().m_hWnd, strip, u"flash", false, true, 0x80FF80, 0x0000FF, 1500, true);
    return Window().m_fixLat != before;
  }
};

TEST_F(NestedTickTest, NoTickRunsInsideATick) {
  int calls = 0;
  bool ticked = true;
  log_.onArrived = [&] {
    if (calls++ == 0) ticked = TickedDuringRouteAndFlash();
  };
  for (int i = 0; i < 10 && calls == 0; ++i) Tick();
  ASSERT_EQ(calls, 1) << "arrived";
  EXPECT_FALSE(ticked) << "a tick ran inside the tick";
}

TEST_F(NestedTickTest, NoTickRunsInsideACommandThatStoppedTheTimer) {
  bool ticked = true;
  WhenScreenOpen inside(Window(), [&] { ticked = TickedDuringRouteAndFlash(); });
  const double before = Window().m_fixLat;
  Window().SendMessage(WM_COMMAND, kCmdGpsStatus, 0);
  ASSERT_TRUE(inside.ran);
  EXPECT_FALSE(ticked) << "a tick ran inside the command";
  EXPECT_NE(Window().m_fixLat, before) << "the command's own tick at its end";
}

}  // namespace
}  // namespace quen::windowtest
