// The screens the window opens for its commands, through the real message
// path: each command's screen with the inputs the window gives it, a tap on the
// menu opening one, NAVIGATE from the map cursor and the address book taken
// back as the route (with and without the previous destinations), the host's
// point shown once on the map cursor, the settings applied or left, and the
// period a track's playback gives the navigation timer.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/window/command_ids.h"
#include "controls/std_button.h"
#include "foundation/destination_lists.h"
#include "map/map_view.h"
#include "navigation/gps_sensor.h"
#include "platform/com/com.h"
#include "platform/ui/input.h"
#include "platform/ui/messagebox.h"
#include "screens/book/address_book_dlg.h"
#include "screens/gps/gps_status_dlg.h"
#include "screens/gps/track_dlg.h"
#include "screens/map/map_cursor_dlg.h"
#include "screens/settings/settings_dlg.h"
#include "screens/map/locate_dlg.h"
#include "tests/app/api_test_support.h"
#include "tests/app/route_test_support.h"
#include "tests/app/screen_steps.h"
#include "tests/support/address_book_names.h"
#include "tests/support/com_values.h"
#include "tests/support/text_layout_check.h"

namespace quen::windowtest {
namespace {

using quen::com::Bstr;

class ScreensTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return IDOK; });
  }
  void TearDown() override {
    quen::ui::SetMessageBoxPolicy({});
    ApiTest::TearDown();
  }
  void Command(UINT id) { Window().SendMessage(WM_COMMAND, id, 0); }
  // A tap at a point of a window's client area.
  static void TapAt(const CWnd& window, POINT p) {
    ::ClientToScreen(window.m_hWnd, &p);
    quen::ui::Tap(p);
  }
  // The names in the previous destinations.
  static std::vector<std::string> HistoryNames() { return DestinationNames(PreviousHistory()); }
};

TEST_F(ScreensTest, EachCommandOpensItsScreenWithTheWindowsInputsAndClosesBackToTheMap) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  struct Case {
    UINT command;
    bool timerRunsOn;
    std::function<void(CDialog&)> seen;
  };
  const Case cases[] = {
      {kCmdMapCursor, false,
       [&](CDialog& s) {
         auto* cursor = As<MapCursorDlg>(s);
         ASSERT_NE(cursor, nullptr);
         EXPECT_NE(cursor->m_pContext, &w.m_navContext) << "on a copy";
         EXPECT_FALSE(cursor->m_labelShown);
         EXPECT_EQ(cursor->m_asSearchCentre, 0);
       }},
      {kCmdAddressBook, false,
       [&](CDialog& s) {
         auto* book = As<AddressBookDlg>(s);
         ASSERT_NE(book, nullptr);
         EXPECT_NE(book->m_pContext, &w.m_navContext);
         EXPECT_EQ(book->m_sortByName, 1);
       }},
      {kCmdAddressBookApi, false, [&](CDialog& s) { EXPECT_NE(As<AddressBookDlg>(s), nullptr); }},
      {kCmdSettings, true,
       [&](CDialog& s) {
         auto* settings = As<SettingsDlg>(s);
         ASSERT_NE(settings, nullptr);
         EXPECT_EQ(settings->m_pContext, &w.m_navContext) << "the live context";
       }},
      {kCmdGpsStatus, false,
       [&](CDialog& s) {
         auto* status = As<RyGpsDlg>(s);
         ASSERT_NE(status, nullptr);
         EXPECT_EQ(status->m_pGps, w.Receiver());
         EXPECT_EQ(status->m_metric, 1) << "kilometres";
       }},
      {kCmdPlayRecord, false,
       [&](CDialog& s) {
         auto* track = As<KrSimDlg>(s);
         ASSERT_NE(track, nullptr);
         EXPECT_EQ(track->m_pContext, &w.m_navContext) << "the live context";
         EXPECT_EQ(track->m_mapFolder.ToUtf8(), CString(device_.mapFolder.c_str()).ToUtf8());
         EXPECT_EQ(track->m_navigationPeriod, kNavigationTimerPeriod);
         EXPECT_EQ(track->Sensor(), w.Receiver());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.command));
    w.SetTimer(kNavigationTimer, w.m_timerPeriod);
    bool timerRunning = false;
    ScreenSteps steps(w, {[&](CDialog& s) {
                            c.seen(s);
                            timerRunning = w.KillTimer(kNavigationTimer) != FALSE;
                            if (timerRunning) w.SetTimer(kNavigationTimer, w.m_timerPeriod);
                          }});
    Command(c.command);
    EXPECT_EQ(steps.done, 1u) << "the screen ran";
    EXPECT_TRUE(steps.closedBySteps);
    EXPECT_EQ(timerRunning, c.timerRunsOn);
    EXPECT_EQ(w.m_pOpenDialog, nullptr) << "back to the map";
    EXPECT_TRUE(w.KillTimer(kNavigationTimer)) << "the navigation timer runs again";
  }

  // The status screen in miles.
  View().m_miles = 1;
  int metric = -1;
  ScreenSteps steps(w, {[&](CDialog& s) { metric = As<RyGpsDlg>(s)->m_metric; }});
  Command(kCmdGpsStatus);
  EXPECT_EQ(metric, 0);
}

TEST_F(ScreensTest, TheMenuButtonsOpenTheirScreens) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  View().m_carMode = 0;  // the open page stays while the clock runs
  auto button = [&](UINT id) -> CStdButton* {
    for (CStdButton* b : w.m_menuButtons)
      if (b && b->m_nCommandId == id) return b;
    return nullptr;
  };
  struct Case {
    std::vector<UINT> path;  // the menu buttons after MENU
    bool (*isScreen)(CDialog&);
  };
  const Case cases[] = {
      {{kCmdSettings}, [](CDialog& s) { return As<SettingsDlg>(s) != nullptr; }},
      {{kCmdGpsStatus}, [](CDialog& s) { return As<RyGpsDlg>(s) != nullptr; }},
      {{kCmdDestination, kCmdMapCursor}, [](CDialog& s) { return As<MapCursorDlg>(s) != nullptr; }},
      {{kCmdDestination, kCmdAddressBook}, [](CDialog& s) { return As<AddressBookDlg>(s) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("to " + std::to_string(c.path.back()));
    bool opened = false;
    ScreenSteps steps(w, {[&](CDialog& s) { opened = c.isScreen(s); }});
    quen::ui::TapWindow(w.m_barButtons[kBarMenu]);
    quen::ui::PumpMessages();
    for (UINT id : c.path) {
      ASSERT_NE(button(id), nullptr);
      quen::ui::TapWindow(button(id));
      quen::ui::PumpMessages();
    }
    EXPECT_TRUE(opened);
    EXPECT_EQ(w.m_pOpenDialog, nullptr);
    EXPECT_EQ(w.m_barButtons[kBarMenu]->m_nToggleState, 0) << "MENU released";
  }
}

// NAVIGATE on the map cursor and in the address book: the route to the point
// is taken over; only the map cursor's goes into the previous destinations.
TEST_F(ScreensTest, NavigateTakesTheRouteAndTheHistoryAsEachCommandSays) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  const fixture::GeoPoint depot = At('c'), d = At('d');
  {
    NavigationContext place = w.m_navContext;
    DestinationRecord entry;
    entry.Name = u"DEPOT";
    entry.Source = u"Test";
    place.LocatePoint(entry.Location, depot.longitude, depot.latitude, false, false);
    ASSERT_TRUE(entry.Location.found);
    ASSERT_TRUE(AddToAddressBook(entry));
  }
  struct Case {
    UINT command;
    std::function<void(CDialog&)> navigate;
    const char* destination;
    bool inHistory;
  };
  const Case cases[] = {
      {kCmdMapCursor,
       [&](CDialog& s) {
         auto* cursor = As<MapCursorDlg>(s);
         ASSERT_NE(cursor, nullptr);
         cursor->LocateCursor(d.longitude, d.latitude);
         cursor->m_pContext->m_pendingDestination.Name = u"CURSOR";
         quen::ui::TapWindow(&cursor->m_btnNavigate);
       },
       "CURSOR", true},
      {kCmdAddressBook,
       [&](CDialog& s) {
         auto* book = As<AddressBookDlg>(s);
         ASSERT_NE(book, nullptr);
         book->m_list.SelectIndex(0);
         quen::ui::TapWindow(&book->m_btnNavigate);
       },
       "DEPOT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.command));
    w.ExecuteCommand(kCmdCancelRoute, nullptr);
    const std::vector<std::string> before = HistoryNames();
    ScreenSteps steps(w, {c.navigate});
    Command(c.command);
    EXPECT_FALSE(steps.closedBySteps) << "NAVIGATE closed the screen";
    ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr) << "a route";
    EXPECT_EQ(w.m_navContext.m_routeDestination.Name.ToUtf8(), c.destination);
    EXPECT_GT(w.m_maneuverList.count, 0);
    std::vector<std::string> after = HistoryNames();
    if (c.inHistory) {
      ASSERT_FALSE(after.empty());
      EXPECT_EQ(after.front(), c.destination);
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(ScreensTest, TheHostsPointOpensTheCursorThereOnce) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  const fixture::GeoPoint a = At('a'), d = At('d');
  struct Seen {
    bool labelShown = false;
    std::string label;
    double longitude = 0, latitude = 0;
  } seen;
  auto look = [&](CDialog& s) {
    auto* cursor = As<MapCursorDlg>(s);
    ASSERT_NE(cursor, nullptr);
    seen.labelShown = cursor->m_labelShown;
    seen.label = cursor->m_labelText.ToUtf8();
    seen.longitude = cursor->m_pContext->m_pendingDestination.Location.longitude;
    seen.latitude = cursor->m_pContext->m_pendingDestination.Location.latitude;
  };
  {
    ScreenSteps steps(w, {look});
    Bstr text(u"Meeting point");
    LONG result = 1;
    ASSERT_EQ(Quen2().ShowDesiredPosition(d.longitude, d.latitude, text, &result), S_OK);
    EXPECT_EQ(result, kQuenDone);
    EXPECT_EQ(steps.done, 1u) << "the call returns once the screen has closed";
  }
  EXPECT_TRUE(seen.labelShown);
  EXPECT_EQ(seen.label, "Meeting point");
  EXPECT_DOUBLE_EQ(seen.longitude, d.longitude);
  EXPECT_DOUBLE_EQ(seen.latitude, d.latitude);
  EXPECT_EQ(w.m_apiPointPending, 0) << "consumed";

  // The next opening is the user's: the cursor at the map's centre, no label.
  View().m_centreLon = a.longitude;
  View().m_centreLat = a.latitude;
  seen = Seen{};
  {
    ScreenSteps steps(w, {look});
    Command(kCmdMapCursor);
  }
  EXPECT_FALSE(seen.labelShown);
  EXPECT_NEAR(seen.longitude, a.longitude, 1e-9);
  EXPECT_NEAR(seen.latitude, a.latitude, 1e-9);
}

// There is no cancel: HOME or closed, the screen's values apply and are stored.
TEST_F(ScreensTest, SettingsAreAppliedAndStoredHoweverTheScreenIsLeft) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  View().m_carMode = 0;
  Command(1999);  // the layout of browse mode
  struct Case {
    bool home;
    int miles;
  };
  for (const Case& c : {Case{false, 1}, Case{true, 1}}) {
    SCOPED_TRACE(c.home ? "HOME" : "closed");
    View().m_miles = 0;
    IniSettings::SetKilometersMiles(0);
    View().m_rotation = 30.0;
    std::vector<ScreenSteps::Step> taps = {
        [&](CDialog& s) {
          auto* settings = As<SettingsDlg>(s);
          ASSERT_NE(settings, nullptr);
          const RECT entry = settings->ListEntryRect(3);  // the distance units
          settings->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, entry.top + settings->m_scrollPos), 0);
          const RECT shown = settings->ListEntryRect(3);
          TapAt(*settings, POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2});
        },
        [&](CDialog& s) {
          auto* settings = As<SettingsDlg>(s);
          EXPECT_EQ(settings->m_page, 3);
          const RECT& r = settings->m_clientRect;
          TapAt(*settings, POINT{r.right * 3 / 4, r.bottom / 2});  // miles
        },
        [&](CDialog& s) { quen::ui::TapWindow(&As<SettingsDlg>(s)->m_btnBack); },
    };
    if (c.home) taps.push_back([&](CDialog& s) { quen::ui::TapWindow(&As<SettingsDlg>(s)->m_btnHome); });
    ScreenSteps steps(w, taps);
    Command(kCmdSettings);
    EXPECT_EQ(steps.done, taps.size());
    EXPECT_EQ(steps.closedBySteps, !c.home);
    EXPECT_EQ(View().m_miles, c.miles);
    EXPECT_EQ(IniSettings::GetKilometersMiles(), c.miles);
    // Applied values take the modes' way: the map turned back north.
    EXPECT_EQ(View().m_rotation, 0.0);
  }
}

// A host's settings close the screen: the screen's values apply first, the
// host's after them, so the host's win.
TEST_F(ScreensTest, HostSettingsDuringTheSettingsScreenWin) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  IniSettings::SetKilometersMiles(0);
  View().m_miles = 0;
  std::vector<ScreenSteps::Step> steps = {
      [&](CDialog& s) {
        auto* settings = As<SettingsDlg>(s);
        ASSERT_NE(settings, nullptr);
        settings->m_units = 1;       // the user chose miles,
        settings->m_dayColours = 0;  // and night colours
      },
      [&](CDialog&) { quen_->SetQuenloSettings(1, 1, 0, 0, 0, 0, 1, 0); },
  };
  ScreenSteps run(w, steps);
  Command(kCmdSettings);
  EXPECT_EQ(run.done, steps.size());
  EXPECT_EQ(w.m_pOpenDialog, nullptr);
  EXPECT_EQ(View().m_miles, 0);
  EXPECT_EQ(View().m_dayColours, 1);
  EXPECT_EQ(IniSettings::GetKilometersMiles(), 0);
  EXPECT_TRUE(IniSettings::GetDayNight());
  EXPECT_EQ(IniSettings::GetOverSpeedLimitPrompt(), 1);
}

// The navigation goes on under the settings screen: an arrival shows its
// screen over it, and the settings screen is the open one again afterwards.
TEST_F(ScreensTest, AnArrivalUnderTheSettingsScreenLeavesItTheOpenScreen) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, At('a'), At('d')));
  View().m_carMode = 1;
  ASSERT_TRUE(PlayTrackToNearD(w, device_));
  bool arrivalShown = false;
  CDialog* openAfter = nullptr;
  ScreenSteps steps(w, {[&](CDialog& settings) {
    ASSERT_NE(As<SettingsDlg>(settings), nullptr);
    ScreenSteps arrival(w, {[&](CDialog& s) { arrivalShown = As<LocateDlg>(s) != nullptr; }});
    for (int i = 0; i < 12 && w.m_navContext.m_pRouteItems; ++i) Tick();
    EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr) << "arrived";
    openAfter = w.m_pOpenDialog;
    EXPECT_EQ(openAfter, &settings);
  }});
  Command(kCmdSettings);
  EXPECT_TRUE(arrivalShown);
  EXPECT_TRUE(steps.closedBySteps) << "the settings screen outlived the arrival";
  EXPECT_EQ(w.m_pOpenDialog, nullptr);
}

// An NMEA sentence with its checksum.
std::string Nmea(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

// Degrees as NMEA writes them: ddmm.mmmm (dddmm.mmmm), then the hemisphere.
std::string NmeaDegrees(double degrees, int width, char positive, char negative) {
  const double a = std::fabs(degrees);
  const int whole = static_cast<int>(a);
  char text[32];
  std::snprintf(text, sizeof text, "%0*d%07.4f,%c", width, whole, (a - whole) * 60.0, degrees < 0 ? negative : positive);
  return text;
}

// One count of satellites used, the fix's, wherever it is shown: a fix of 5
// satellites (GGA) with 8 in view, each with a signal.
TEST_F(ScreensTest, OneCountOfSatellitesUsedOnTheMapTheStatusScreenAndForTheHost) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  GPSSensor& receiver = *w.Receiver();
  receiver.m_protocol = GPS_PROTOCOL_NMEA;
  receiver.m_state = 0;  // fed directly, without port or reader
  const fixture::GeoPoint a = At('a');
  const std::string position = NmeaDegrees(a.latitude, 2, 'N', 'S') + "," + NmeaDegrees(a.longitude, 3, 'E', 'W');
  const std::string epoch = Nmea("GPGSV,2,1,08,02,40,050,41,05,30,100,38,07,60,150,44,09,20,200,35") +
                            Nmea("GPGSV,2,2,08,13,50,250,40,15,10,300,30,18,70,350,45,21,25,020,33") +
                            Nmea("GPGGA,134221.00," + position + ",1,05,1.2,50.0,M,47.0,M,,") +
                            Nmea("GPRMC,134221.00,A," + position + ",0.0,,150324,,");
  auto feed = [&] { receiver.FeedBytes(reinterpret_cast<const BYTE*>(epoch.data()), static_cast<DWORD>(epoch.size())); };
  feed();

  QUENAPIGPSDATA gps{};
  Quen2().GetGPSData(&gps);
  EXPECT_EQ(gps.N_Satellites, 5) << "the host";

  quen::test::TextLayoutRecorder recorder;
  Tick();  // the tracker reads the fix
  w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  std::vector<std::u16string> inBox;
  for (const quen::gdi::DrawnText& t : recorder.Texts()) {
    RECT overlap{};
    if (::IntersectRect(&overlap, &t.ink, &w.m_gpsBoxRect)) inBox.push_back(t.text);
  }
  ASSERT_FALSE(inBox.empty()) << "the GPS box is drawn";
  for (const std::u16string& text : inBox) EXPECT_EQ(text, u"5") << "the map's GPS box";

  std::string shown;
  ScreenSteps steps(w, {[&](CDialog& s) {
                      feed();  // the screen shows what came since its last read
                      s.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                      shown = As<RyGpsDlg>(s)->m_texts.satellites.ToUtf8();
                    }});
  Command(kCmdGpsStatus);
  EXPECT_EQ(shown, "Satellites: 5 ") << "the status screen";
}

}  // namespace
}  // namespace quen::windowtest
