// The window's life: a start-up that fails and its codes, closing by exit
// code, the modes saved at shutdown (a failed save told without a box, also by
// a screen the host's destroy ends), what the user and the host store while a
// screen is open, a new window after DestroyWindow, and a tracker without
// receiver.

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/api/quen_api.h"
#include "app/window/command_ids.h"
#include "foundation/destination_lists.h"
#include "map/map_view.h"
#include "platform/ui/display.h"
#include "navigation/gps_sensor.h"
#include "platform/fs/files.h"
#include "platform/ui/input.h"
#include "platform/ui/messagebox.h"
#include "screens/book/address_book_dlg.h"
#include "screens/settings/settings_dlg.h"
#include "tests/app/route_test_support.h"
#include "tests/app/screen_steps.h"
#include "tests/app/window_test_support.h"
#include "tests/support/address_book_names.h"
#include "tests/support/failing_disk.h"
#include "tests/support/offscreen_user.h"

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
    NewDeviceRoot();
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

// Answers with Escape (or `key`) every box that waits for a person, counting
// them: a box that should not have come fails the test rather than waiting for ever.
class BoxAnswerer : public CWnd {
 public:
  explicit BoxAnswerer(UINT key = VK_ESCAPE) : m_key(key) {
    CreateEx(0, nullptr, u"box answerer", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    SetTimer(1, 50);
  }
  ~BoxAnswerer() override { DestroyWindow(); }
  int answered = 0;

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && quen::ui::ShownMessageBox()) {
      ++answered;
      quen::ui::PressKey(m_key);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  UINT m_key;
};

// A screen whose end saves (the settings screen's values) is open, someone
// answers the display, the disk fails, and the host destroys the window from
// its timer: the destroy waits for the window's code below it, and nothing
// raises a box, neither in the destroy nor while that code returns. What could
// not be saved is said once on standard error and reaches the host as
// OnQuenloError -10 once the window is gone.
TEST_F(WindowTest, NoBoxComesOnceTheHostDestroysTheWindow) {
  struct Case {
    const char* name;
    UINT command;
    void (*change)(CDialog&);  // what the user changed on the screen
    const char* said;
  };
  const Case cases[] = {
      {"settings", kCmdSettings,
       [](CDialog& screen) {
         auto& settings = dynamic_cast<SettingsDlg&>(screen);
         settings.m_carMode = settings.m_carMode ? 0 : 1;
       },
       "closing the window: SaveIni Error: Ini data are not saved... (error 37)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDeviceRoot();
    ASSERT_EQ(Start(), kQuenDone);
    for (const char16_t* name : {u"Home", u"Work"}) {
      DestinationRecord entry;
      entry.Name = name;
      Window().m_navContext.LocatePoint(entry.Location, View().m_centreLon, View().m_centreLat, false, false);
      ASSERT_TRUE(AddToAddressBook(entry));
    }
    NavDlg& w = Window();
    log_.events.clear();
    quen::ui::ClearRecordedMessageBoxes();
    quen::test::OffscreenUser user;
    BoxAnswerer boxes;
    std::optional<quen::test::FailingDisk> disk;
    quen::test::StderrCapture stderrLines;
    ScreenSteps steps(w, {[&](CDialog& screen) {
                        c.change(screen);
                        disk.emplace();
                        EXPECT_EQ(quen_->DestroyQuenloWindow(), S_OK);
                      }});
    w.SendMessage(WM_COMMAND, c.command, 0);
    quen::ui::PumpMessages();
    disk.reset();
    const std::string said = stderrLines.Take();
    EXPECT_EQ(steps.done, 1u);
    EXPECT_FALSE(::IsWindow(w.m_hWnd));
    EXPECT_EQ(boxes.answered, 0);
    EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = said.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(said.substr(at, end - at));
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << "a line said twice: " << said;
    EXPECT_EQ(log_.events, Events({"error -10"}));
    Close();
  }
}

// The user deleted an entry of the address book and confirmed it; then the
// host's timer makes a call that takes the window from the screen. The book
// keeps the delete whichever the call.
TEST_F(WindowTest, AConfirmedDeleteOutlivesTheHostsCall) {
  struct Case {
    const char* call;
    void (*make)(IQuen*);
  };
  const Case cases[] = {
      {"ReturnToMainQuenloWindow", [](IQuen* quen) { EXPECT_EQ(quen->ReturnToMainQuenloWindow(), S_OK); }},
      {"SetQuenloSettings",
       [](IQuen* quen) { EXPECT_EQ(quen->SetQuenloSettings(0, 0, 0, 0, 1, 1, 1, 1), S_OK); }},
      {"HideQuenloWindow",
       [](IQuen* quen) {
         VARIANT_BOOL done = VARIANT_FALSE;
         EXPECT_EQ(quen->HideQuenloWindow(&done), S_OK);
         EXPECT_EQ(done, VARIANT_TRUE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    NewDeviceRoot();
    ASSERT_EQ(Start(), kQuenDone);
    NavDlg& w = Window();
    for (const char16_t* name : {u"Alpha", u"Beta"}) {
      DestinationRecord entry;
      entry.Name = name;
      w.m_navContext.LocatePoint(entry.Location, View().m_centreLon, View().m_centreLat, false, false);
      ASSERT_TRUE(AddToAddressBook(entry));
    }
    quen::test::OffscreenUser user;
    BoxAnswerer yes(VK_RETURN);
    bool stillOpen = false;
    ScreenSteps steps(w, {[&](CDialog& screen) {
                            auto& book = dynamic_cast<AddressBookDlg&>(screen);
                            ASSERT_TRUE(book.m_list.SelectValue(0));  // Alpha, the first slot
                            book.SendMessage(WM_COMMAND, kCmdDelete, 0);  // DELETE, and Yes to its question
                          },
                          [&](CDialog& screen) {
                            EXPECT_EQ(dynamic_cast<AddressBookDlg&>(screen).m_list.m_nCount, 1);
                            c.make(quen_);
                          },
                          [&](CDialog&) { stillOpen = true; }});
    w.SendMessage(WM_COMMAND, kCmdAddressBook, 0);
    quen::ui::PumpMessages();
    EXPECT_EQ(yes.answered, 1);
    EXPECT_FALSE(stillOpen) << "the screen went with the call";
    EXPECT_EQ(AddressBookNames(), std::vector<std::string>{"Beta"});
    Close();
  }
}

// While the address book or the previous destinations are open, the host's
// timer adds to the book or asks for a route, which adds to the history: the
// call closes the screen, and both lists keep what they held and the
// addition, through the screen's end and the window's.
TEST_F(WindowTest, AHostsAdditionWhileAListIsOpenIsKept) {
  struct Case {
    const char* name;
    UINT screen;
    bool route;  // a route request, else AddItemToAddressBook
  };
  const Case cases[] = {
      {"AddItemToAddressBook, the address book open", kCmdAddressBook, false},
      {"AddItemToAddressBook, the previous destinations open", kCmdPreviousHistory, false},
      {"a route request, the address book open", kCmdAddressBook, true},
      {"a route request, the previous destinations open", kCmdPreviousHistory, true},
  };
  // Each entry's Source, oldest first in the book and newest first in the history.
  auto sources = [](DestinationList& list) {
    std::vector<std::string> out;
    for (const DestinationList::Entry& entry : list.Read()) out.push_back(entry->Source.ToUtf8());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewDeviceRoot();
    ASSERT_EQ(Start(), kQuenDone);
    NavDlg& w = Window();
    for (const auto& [name, place] : {std::pair{u"Alpha", 'a'}, std::pair{u"Beta", 'c'}}) {
      DestinationRecord entry;
      entry.Source = name;
      const fixture::GeoPoint at = PlaceOf(device_, place);
      w.m_navContext.LocatePoint(entry.Location, at.longitude, at.latitude, false, false);
      ASSERT_TRUE(AddToAddressBook(entry));
      ASSERT_TRUE(AddToPreviousHistory(entry));
    }
    const fixture::GeoPoint d = PlaceOf(device_, 'd');
    bool stillOpen = false;
    ScreenSteps steps(w, {[&](CDialog&) {
                            BSTR name = SysAllocString(u"Gamma");
                            if (c.route) {
                              VARIANT result;
                              VariantInit(&result);
                              EXPECT_EQ(quen_->CalculateRouteToCoordinates(d.longitude, d.latitude, name, &result),
                                        S_OK);
                              EXPECT_EQ(result.lVal, kQuenDone);
                            } else {
                              EXPECT_EQ(quen_->AddItemToAddressBook(d.longitude, d.latitude, name), S_OK);
                            }
                            SysFreeString(name);
                          },
                          [&](CDialog&) { stillOpen = true; }});
    w.SendMessage(WM_COMMAND, c.screen, 0);
    quen::ui::PumpMessages();
    EXPECT_EQ(steps.done, 1u);
    EXPECT_FALSE(stillOpen) << "the screen went with the call";
    const std::vector<std::string> book =
        c.route ? std::vector<std::string>{"Alpha", "Beta"} : std::vector<std::string>{"Alpha", "Beta", "SDK"};
    const std::vector<std::string> history = c.route ? std::vector<std::string>{"API:Gamma", "Beta", "Alpha"}
                                                     : std::vector<std::string>{"Beta", "Alpha"};
    EXPECT_EQ(sources(AddressBook()), book);
    EXPECT_EQ(sources(PreviousHistory()), history);
    Close();
    EXPECT_EQ(sources(AddressBook()), book) << "after the window's end";
    EXPECT_EQ(sources(PreviousHistory()), history) << "after the window's end";
  }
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
