// The command table and the screen protocol through the real message path:
// what each command does to the window, the menu pages, a screen run on a copy
// of the context with the view given back, a destination taken back as the
// route, a failed search, the host replacing the route or the settings while a
// screen is open, and HELP with and without the desktop's opener.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/api/quen_api.h"
#include "app/window/command_ids.h"
#include "controls/maneuver_list_wnd.h"
#include "controls/std_button.h"
#include "foundation/destination_lists.h"
#include "platform/fs/files.h"
#include "platform/ui/cursor.h"
#include "platform/ui/input.h"
#include "platform/ui/messagebox.h"
#include "screens/frame/screen_frame.h"
#include "screens/map/locate_dlg.h"
#include "screens/poi/poi_dlg.h"
#include "tests/app/route_test_support.h"
#include "tests/app/screen_steps.h"
#include "tests/app/window_test_support.h"

namespace quen::windowtest {
namespace {


// The town with a road of its own that no route reaches (e-f).
fixture::WindowDeviceOptions TownWithIsland() {
  // Starts from the town device and replaces only its drawing and its roads, so every other option
  // stays as TownDevice gives it.
  fixture::WindowDeviceOptions o = TownDevice();
  // The island lies beyond the reach in which a route end goes onto a road
  // that leads on (215 m from d, 260 m from c).
  o.drawing =
      "a-------b-------c\n"
      "        |        \n"
      "        |        \n"
      "        d        \n"
      "\n\n\n\n\n\n\n\n\n"
      "            e---f\n";
  // Four roads in this order; e-f shares no place with the others, so no route from a, b, c or d
  // can reach f. RoadIndex depends on this order: "bd" is index 2.
  o.roads = {{"ab"}, {"bc"}, {"bd"}, {"ef"}};
  return o;
}

// A destination screen that does what its test says once it is up.
class ActionScreen : public ScreenFrame {
 public:
  // The action is only stored here; it runs later, from the posted step message, with the screen
  // as its argument.
  ActionScreen(CWnd* parent, std::function<void(ActionScreen&)> action)
      : ScreenFrame(parent, kStreetCityTimer), m_action(std::move(action)) {}
  using ScreenFrame::CloseScreen;
  using ScreenFrame::CloseWithDestination;

 protected:
  // Posting the step, rather than running the action here, lets it run from the message loop once
  // the screen has finished being created and is up.
  void CreateControls() override { PostMessage(kStepMessage); }
  // Every message except the step goes to ScreenFrame unchanged, so the screen keeps its normal
  // closing behaviour. The action runs once for each step posted, and CreateControls posts only
  // one.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kStepMessage) return ScreenFrame::WindowProc(message, wParam, lParam);
    m_action(*this);
    return 0;
  }

 private:
  std::function<void(ActionScreen&)> m_action;
};

// Fixture for commands sent to a running window. Each message box is answered IDOK, so commands
// that tell the user something do not block the test.
class CommandsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return IDOK; });
  }
  void TearDown() override {
    // The policy is reset before the base teardown, so the next test does not inherit the
    // automatic answers.
    quen::ui::SetMessageBoxPolicy({});
    WindowTest::TearDown();
  }
  // Sends WM_COMMAND with lParam 0 through the window's own message path, the same way a button
  // does.
  void Command(UINT id) { Window().SendMessage(WM_COMMAND, id, 0); }
  fixture::GeoPoint At(char place) { return PlaceOf(device_, place); }
  // The pending destination of the screen's copy at a place of the drawing.
  static void Choose(ActionScreen& screen, fixture::GeoPoint p) {
    // Writes into the screen's copy of the context, never into the window's own. The window only
    // receives the destination if the screen closes with it.
    NavigationContext& c = *screen.m_pContext;
    c.LocatePoint(c.m_pendingDestination.Location, p.longitude, p.latitude, false, false);
    // The fixed name lets tests find this destination in the route and in the history.
    c.m_pendingDestination.Name = u"Chosen";
  }
  // Returns -1 when there is no route, otherwise the line of the first route item.
  int RouteLine() {
    const NavigationContext& c = Window().m_navContext;
    return c.m_pRouteItems ? c.m_pRouteItems[0].line : -1;
  }
  // Maps a road in the drawing to its link through the laid-out map. This is only meaningful when
  // device_ was laid out from TownWithIsland, because RoadIndex reads that road list. For example,
  // LineOf('b','d') reads linkOfRoad[2].
  int LineOf(char from, char to) {
    return device_.map.files.linkOfRoad[static_cast<size_t>(RoadIndex(from, to))];
  }
  // Matches the places in the order they are written in roads, so ('d','b') does not find "bd".
  // Returns -1 when no road matches.
  int RoadIndex(char from, char to) {
    const auto& roads = TownWithIsland().roads;
    for (size_t i = 0; i < roads.size(); ++i)
      if (roads[i].places == std::string{from, to}) return static_cast<int>(i);
    return -1;
  }
};

// Each case prepares the window in before, sends the command, then checks in seen. The cases share
// one window, so state left by one case carries into the next.
TEST_F(CommandsTest, EachCommandReachesItsAction) {
  ASSERT_EQ(Start(TownWithIsland()), kQuenDone);
  NavDlg& w = Window();
  struct Case {
    UINT command;
    std::function<void()> before;
    std::function<void()> seen;
  };
  // Written in before and read in seen. Zoom in must halve the scale and zoom out must double it:
  // a scale of 800 must read 400 after ZOOM IN and 1600 after ZOOM OUT.
  uint32_t scale = 0;
  // Keeps the screen watcher created in before alive until seen has read its ran flag.
  std::unique_ptr<WhenScreenOpen> closer;
  const Case cases[] = {
      {kCmdZoomIn, [&] { scale = View().m_scale; }, [&] { EXPECT_EQ(View().m_scale, scale / 2); }},
      {kCmdZoomOut, [&] { scale = View().m_scale; }, [&] { EXPECT_EQ(View().m_scale, scale * 2); }},
      {kCmdNavyMode, [&] { View().m_carMode = 1; },
       [&] {
         // Car mode was set to 1 in before, so reading 0 shows that the command switched it, not
         // that it was already off.
         EXPECT_EQ(View().m_carMode, 0);
         EXPECT_EQ(IniSettings::GetCarManual(), 0) << "the modes are saved";
         EXPECT_EQ(w.m_barButtons[kBarNavyMode]->m_nToggleState, 1);
       }},
      {kCmdDestination, [] {},
       [&] {
         // Button 0 belongs to the first menu page and button 11 to the destination page; only the
         // destination page may be showing.
         EXPECT_FALSE(w.m_menuButtons[0]->IsWindowVisible());
         EXPECT_TRUE(w.m_menuButtons[11]->IsWindowVisible()) << "the destination page";
       }},
      {kCmdManeuverList, [&] { ASSERT_TRUE(SetRoute(w, At('a'), At('d'))); },
       [&] {
         EXPECT_TRUE(w.m_pManeuverListCtrl->IsWindowVisible());
         EXPECT_FALSE(w.m_barButtons[kBarZoomIn]->IsWindowVisible()) << "the bar gives way";
       }},
      {kCmdCancelRoute, [&] { ASSERT_TRUE(SetRoute(w, At('a'), At('d'))); },
       [&] {
         EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr);
         EXPECT_EQ(View().m_collections[0].m_count, 0);
         EXPECT_LT(w.m_maneuverList.count, 1);
       }},
      {kCmdToggle, [&] { w.m_barButtons[kBarToggle]->m_nToggleState = 1; }, [&] { EXPECT_EQ(w.m_view3D, 1); }},
      {kCmdToggle, [&] { w.m_barButtons[kBarToggle]->m_nToggleState = 0; }, [&] { EXPECT_EQ(w.m_view3D, 0); }},
      // A screen closed as soon as it is up: the prelude and tail, the timer re-armed.
      {kCmdStreetCity,
       [&] { closer = std::make_unique<WhenScreenOpen>(w, [&] { w.m_pOpenDialog->SendMessage(WM_CLOSE); }); },
       [&] {
         // KillTimer returns true only if the timer was running, so it shows that the command's
         // tail re-armed the timer after the screen killed it.
         EXPECT_TRUE(closer->ran);
         EXPECT_TRUE(w.KillTimer(kNavigationTimer));
       }},
      // The contacts screen on a device without contacts: told, closed at once.
      {kCmdContacts, [] {}, [&] { EXPECT_TRUE(w.KillTimer(kNavigationTimer)); }},
      {1999, [] {}, [] {}},
      {kCmdExit, [] {},
       [&] {
         // Closing goes through posted messages, so they are pumped before the exit code and the
         // single "close" event are checked.
         quen::ui::PumpMessages();
         EXPECT_EQ(w.m_exitCode, kExitNormal);
         EXPECT_EQ(std::count(log_.events.begin(), log_.events.end(), "close"), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.command));
    // The timer is armed before every case, so each KillTimer check only shows what that case's
    // command left running.
    w.SetTimer(kNavigationTimer, w.m_timerPeriod);
    c.before();
    Command(c.command);
    c.seen();
  }
}

TEST_F(CommandsTest, TheSettingsRecordAppliesFieldByField) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  // All eight fields are given the same value, so each one can be checked without relying on where
  // it sits in the record.
  const ApiSettingsRecord on{1, 1, 1, 1, 1, 1, 1, 1};
  ASSERT_EQ(w.ExecuteCommand(kCmdSettings, &on), 0);
  EXPECT_EQ(View().m_carMode, 1);
  EXPECT_EQ(View().m_miles, 1);
  EXPECT_EQ(View().m_dayColours, 1);
  EXPECT_EQ(w.m_navContext.m_routeType, 1);
  EXPECT_EQ(w.m_pAutoDriver->m_autoZoom, 1);
  EXPECT_EQ(w.m_pAutoDriver->m_headingUp, 1);
  EXPECT_EQ(IniSettings::GetOverSpeedLimitPrompt(), 1);
  EXPECT_EQ(IniSettings::GetRecalculationPrompt(), 1);

  // A value other than 0 and 1 spoils no other field: the switches take it
  // as off, car mode, route type and units keep it.
  const ApiSettingsRecord twos{2, 2, 2, 2, 2, 2, 2, 2};
  ASSERT_EQ(w.ExecuteCommand(kCmdSettings, &twos), 0);
  EXPECT_EQ(View().m_carMode, 2);
  EXPECT_EQ(View().m_miles, 2);
  EXPECT_EQ(View().m_dayColours, 0);
  EXPECT_EQ(w.m_navContext.m_routeType, 2);
  EXPECT_EQ(w.m_pAutoDriver->m_autoZoom, 0);
  EXPECT_EQ(w.m_pAutoDriver->m_headingUp, 0);
  EXPECT_EQ(IniSettings::GetOverSpeedLimitPrompt(), 0);
  EXPECT_EQ(IniSettings::GetRecalculationPrompt(), 0);
  EXPECT_EQ(IniSettings::GetCarManual(), 2) << "stored as the number 2";
}

TEST_F(CommandsTest, MenuTwiceOpensThenClosesAndDestinationReplacesThePage) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  // The menu page is opened by a tap and confirmed through pumped messages, exactly as a user's
  // press is handled.
  View().m_carMode = 0;  // the open page stays while the clock runs
  CStdButton* menu = w.m_barButtons[kBarMenu];
  quen::ui::TapWindow(menu);
  quen::ui::PumpMessages();
  EXPECT_EQ(menu->m_nToggleState, 1);
  EXPECT_TRUE(w.m_menuButtons[0]->IsWindowVisible());
  quen::ui::TapWindow(w.m_menuButtons[0]);  // DESTINATION
  quen::ui::PumpMessages();
  EXPECT_FALSE(w.m_menuButtons[0]->IsWindowVisible());
  EXPECT_TRUE(w.m_menuButtons[11]->IsWindowVisible());
  EXPECT_EQ(menu->m_nToggleState, 1) << "DESTINATION keeps MENU pressed";
  quen::ui::TapWindow(menu);
  quen::ui::PumpMessages();
  EXPECT_EQ(menu->m_nToggleState, 0);
  // A second tap on MENU hides every menu button, including those of the destination page that
  // DESTINATION opened.
  for (CStdButton* b : w.m_menuButtons) EXPECT_FALSE(b->IsWindowVisible());
  // A command while the page is open closes it and releases MENU first.
  quen::ui::TapWindow(menu);
  quen::ui::PumpMessages();
  Command(kCmdZoomIn);
  EXPECT_EQ(menu->m_nToggleState, 0);
  EXPECT_FALSE(w.m_menuButtons[0]->IsWindowVisible());
}

TEST_F(CommandsTest, TheLocateScreenRunsOnACopyAndTheViewComesBack) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  CEKrMapView& v = View();
  v.m_carMode = 0;
  Command(1999);  // the layout of browse mode
  v.m_rotation = 30.0;
  // These are captured before the screen opens. The screen moves the map area and changes the
  // scale, and every value checked after the command must match these.
  const auto viewport = v.m_viewport;
  const uint32_t scale = v.m_scale;
  const double lon = v.m_centreLon, lat = v.m_centreLat;
  Later inside([&] {
    auto* screen = dynamic_cast<LocateDlg*>(w.m_pOpenDialog);
    ASSERT_NE(screen, nullptr) << "the locate screen runs as the open screen";
    EXPECT_NE(screen->m_pContext, &w.m_navContext) << "on a copy";
    EXPECT_EQ(screen->m_roadsOnly, 0) << "browse mode";
    // KillTimer returning false here means the timer is off while the screen runs; at the end,
    // true means it was re-armed.
    EXPECT_FALSE(w.KillTimer(kNavigationTimer)) << "the navigation timer is off";
    EXPECT_TRUE(v.m_viewport.height != viewport.height || v.m_viewport.width != viewport.width ||
                v.m_viewport.y != viewport.y)
        << "the screen has its own map area";
    // The zoom is changed inside the screen so the check after it shows the screen's scale was
    // dropped: with a scale of 1000, 4000 here must read 1000 again.
    v.SetScale(scale * 4);
    screen->SendMessage(WM_CLOSE);
  });
  Command(kCmdItem);
  EXPECT_TRUE(inside.ran);
  EXPECT_EQ(w.m_pOpenDialog, nullptr);
  EXPECT_EQ(v.m_viewport.y, viewport.y);
  EXPECT_EQ(v.m_viewport.height, viewport.height);
  EXPECT_EQ(v.m_rotation, 30.0);
  EXPECT_EQ(v.m_carMode, 0);
  EXPECT_EQ(v.m_scale, scale) << "the locate screen's zoom is not kept";
  EXPECT_DOUBLE_EQ(v.m_centreLon, lon);
  EXPECT_DOUBLE_EQ(v.m_centreLat, lat);
  EXPECT_TRUE(w.KillTimer(kNavigationTimer)) << "re-armed after the screen";
}

TEST_F(CommandsTest, AChosenDestinationBecomesTheRouteAndAFailedSearchKeepsTheOldOne) {
  ASSERT_EQ(Start(TownWithIsland()), kQuenDone);
  NavDlg& w = Window();
  // The temporary screen lives until the end of this full expression, so it is destroyed only
  // after RunDestinationScreen returns.
  bool navigate = w.RunDestinationScreen(*std::make_unique<ActionScreen>(&w, [&](ActionScreen& s) {
    Choose(s, At('d'));
    EXPECT_TRUE(s.CloseWithDestination());
  }), 1);
  EXPECT_TRUE(navigate);
  ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr);
  // The route toward d is expected to start on road b-d.
  EXPECT_EQ(RouteLine(), LineOf('b', 'd'));
  EXPECT_EQ(w.m_navContext.m_routeDestination.Name, u"Chosen");
  EXPECT_GT(View().m_collections[0].m_count, 0);
  const DestinationList::Entries history = PreviousHistory().Read();
  ASSERT_FALSE(history.empty()) << "added to the previous destinations";
  EXPECT_EQ(history[0]->Name, u"Chosen");

  // The route pointer and the marked count are kept so the failed search can be shown to leave the
  // same route object and the same markings.
  const RouteItem* before = w.m_navContext.m_pRouteItems;
  const int marked = View().m_collections[0].m_count;
  quen::ui::ClearRecordedMessageBoxes();
  navigate = w.RunDestinationScreen(*std::make_unique<ActionScreen>(&w, [&](ActionScreen& s) {
    Choose(s, At('f'));  // on the island: no way there
    EXPECT_TRUE(s.CloseWithDestination());
  }), 1);
  EXPECT_TRUE(navigate);
  // One box tells it; the graph's own messages stay off.
  const auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // 16 is the length of "Path not found: ", so only the opening of the text is checked, not the
  // place that follows it.
  EXPECT_EQ(boxes[0].text.substr(0, 16), u"Path not found: ");
  EXPECT_EQ(w.m_navContext.m_pRouteItems, before) << "the old route stays";
  EXPECT_EQ(RouteLine(), LineOf('b', 'd'));
  EXPECT_EQ(View().m_collections[0].m_count, marked) << "still marked on the map";
  EXPECT_GT(w.m_maneuverList.count, 0);
}

TEST_F(CommandsTest, APointOfInterestTakenOnItsScreenBecomesTheRoute) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  ASSERT_NE(w.m_pPoiDatabase, nullptr);
  WhenScreenOpen inside(w, [&] {
    auto* screen = dynamic_cast<PoiDlg*>(w.m_pOpenDialog);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_pPoiDatabase, w.m_pPoiDatabase);
    ASSERT_NE(screen->m_categories.nextSibling, nullptr);
    screen->m_tree.SelectItem(screen->m_categories.nextSibling->item);  // the device's only category
    screen->SendMessage(WM_COMMAND, kCmdPoiList, 0);
    // The one category on this device lists exactly one point, so NAVIGATE takes that point.
    EXPECT_EQ(screen->m_list.m_nCount, 1);
    screen->SendMessage(WM_COMMAND, kCmdNavigate, 0);
  });
  Command(kCmdPointsOfInterest);
  EXPECT_TRUE(inside.ran);
  EXPECT_EQ(w.m_pOpenDialog, nullptr);
  ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr) << "a route to the point";
  EXPECT_EQ(w.m_navContext.m_routeDestination.Name, u"Station");
  EXPECT_EQ(w.m_navContext.m_routeDestination.Source, u"Poi...");
  // A result count of 0 after the screen has closed shows the search results were cleared along
  // with it.
  EXPECT_EQ(w.m_pPoiDatabase->m_resultCount, 0) << "the screen's results went with it";
}

TEST_F(CommandsTest, APointsOfInterestScreenOnAMapWithoutThemOnlyTellsSo) {
  fixture::WindowDeviceOptions o = TownDevice();
  o.poi = false;
  ASSERT_EQ(Start(o), kQuenDone);
  NavDlg& w = Window();
  // With poi turned off the window has no database, and the screen is still opened to say so.
  EXPECT_EQ(w.m_pPoiDatabase, nullptr);
  WhenScreenOpen inside(w, [&] {
    auto* screen = dynamic_cast<PoiDlg*>(w.m_pOpenDialog);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_btnPoiList.m_hWnd, nullptr) << "HOME only";
    quen::ui::TapWindow(&screen->m_btnHome);
  });
  Command(kCmdPointsOfInterest);
  EXPECT_TRUE(inside.ran);
  EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr);
}

TEST_F(CommandsTest, ARouteReplacedByTheHostWhileAScreenIsOpenIsFreedOnce) {
  ASSERT_EQ(Start(TownWithIsland()), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, At('a'), At('d')));
  const bool navigate = w.RunDestinationScreen(*std::make_unique<ActionScreen>(&w, [&](ActionScreen& s) {
    // The user chose c; before the screen has closed the host sets its own route.
    Choose(s, At('c'));
    EXPECT_TRUE(s.CloseWithDestination());
    // The screen has already chosen c, and the host closes the screen and sets its own route
    // before RunDestinationScreen returns.
    Object()->api().CloseChildDialog();
    ASSERT_TRUE(SetRoute(w, At('d'), At('a'), u"Host"));
  }), 1);
  EXPECT_FALSE(navigate) << "the host's call came later: its route stays";
  EXPECT_EQ(w.m_navContext.m_routeDestination.Name, u"Host");
  // The host's route from d to a is expected to have its first item on road a-b, not on the route
  // toward c.
  EXPECT_EQ(RouteLine(), LineOf('a', 'b'));
  // And once more with the host cancelling the route.
  w.RunDestinationScreen(*std::make_unique<ActionScreen>(&w, [&](ActionScreen& s) {
    Choose(s, At('c'));
    s.CloseWithDestination();
    Object()->api().CloseChildDialog();
    w.ExecuteCommand(kCmdCancelRoute, nullptr);
  }), 1);
  EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr);
}

TEST_F(CommandsTest, SettingsFromTheHostWhileAScreenIsOpenAreNotUndone) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  View().m_carMode = 1;
  Later inside([&] {
    ASSERT_NE(w.m_pOpenDialog, nullptr);
    const ApiSettingsRecord browse{0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(w.ExecuteCommand(kCmdSettings, &browse), 0);
    EXPECT_EQ(View().m_carMode, 0);
  });
  Command(kCmdLocate);  // returns: the settings closed the screen
  EXPECT_TRUE(inside.ran);
  EXPECT_EQ(w.m_pOpenDialog, nullptr);
  EXPECT_EQ(View().m_carMode, 0) << "the host's browse mode stays";
  EXPECT_EQ(IniSettings::GetCarManual(), 0);
}

class ArrivalTest : public CommandsTest {
 protected:
  // Plays fixes driving south on b-d to 10 m before d, one a tick, with a
  // route from a to d, in 2-D car mode.
  void DriveToD() {
    // The route is set and car mode turned on before the fixes play, so the fixes are followed
    // along the route.
    NavDlg& w = Window();
    ASSERT_TRUE(SetRoute(w, At('a'), At('d')));
    View().m_carMode = 1;
    ASSERT_TRUE(PlayTrackToNearD(w, device_));
  }
  // True once the host has been sent an "arrived" event; the log is not cleared here.
  bool Arrived() { return std::count(log_.events.begin(), log_.events.end(), "arrived") > 0; }
};

TEST_F(ArrivalTest, TwoDimensionalArrivalShowsTheLocateScreenAtTheDestination) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  DriveToD();
  // Captured before the ticks, because arrival clears the route and the screen changes the scale.
  const LocatedPoint end = w.m_navContext.m_routeDestination.Location;
  const int firstLine = w.m_navContext.m_pRouteItems[0].line;
  const uint32_t scale = View().m_scale;
  WhenScreenOpen inside(w, [&] {
    auto* screen = dynamic_cast<LocateDlg*>(w.m_pOpenDialog);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_arrival, 1);
    EXPECT_DOUBLE_EQ(screen->m_arrivalPoint[0], end.lineLongitude);
    EXPECT_DOUBLE_EQ(screen->m_arrivalPoint[1], end.lineLatitude);
    EXPECT_EQ(screen->m_lineNumber, firstLine);
    EXPECT_EQ(screen->m_roadsOnly, 1);
    EXPECT_EQ(screen->m_idleClose, 1);
    EXPECT_FALSE(Arrived()) << "the host hears of it after the screen";
    View().SetScale(scale * 4);
    screen->SendMessage(WM_CLOSE);
  });
  // Stops at the first tick that logs "arrived", with 12 ticks at most. The watcher runs inside
  // the tick that opens the screen.
  for (int i = 0; i < 12 && !Arrived(); ++i) Tick();
  EXPECT_TRUE(inside.ran);
  EXPECT_TRUE(Arrived());
  EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr);
  // The scale is checked against the value from before the screen, even though the screen
  // multiplied it by 4.
  EXPECT_EQ(View().m_scale, scale);
  EXPECT_EQ(View().m_carMode, 1);
}

TEST_F(ArrivalTest, ARouteTheHostSetsDuringTheArrivalScreenStays) {
  ASSERT_EQ(Start(), kQuenDone);
  NavDlg& w = Window();
  DriveToD();
  WhenScreenOpen inside(w, [&] {
    // The host closes the arrival screen itself and routes on from d; that route must survive the
    // arrival handling that follows.
    Object()->api().CloseChildDialog();
    ASSERT_TRUE(SetRoute(w, At('d'), At('c'), u"Next"));
  });
  for (int i = 0; i < 12 && !Arrived(); ++i) Tick();
  EXPECT_TRUE(inside.ran);
  EXPECT_TRUE(Arrived());
  ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr);
  EXPECT_EQ(w.m_navContext.m_routeDestination.Name, u"Next");
  EXPECT_GT(w.m_maneuverList.count, 0);
}

class HelpTest : public CommandsTest {
 protected:
  // PATH is reduced to one new, empty folder, so at first no opener can be found. TearDown
  // restores the old value; if PATH was unset, it is restored as an empty string.
  void SetUp() override {
    CommandsTest::SetUp();
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    bin_ = root_ / "bin";
    std::filesystem::create_directories(bin_);
    setenv("PATH", bin_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    CommandsTest::TearDown();
  }
  std::string savedPath_;
  std::filesystem::path bin_;
};

TEST_F(HelpTest, TheOpenerGetsTheHelpPageAndItsAbsenceIsTold) {
  ASSERT_EQ(Start(), kQuenDone);
  // No opener: a flash message, no program started.
  const int beeps = quen::ui::MessageBeepCount();
  // Together with the beep count, the elapsed time shows the message was shown and held for at
  // least 1500 ms before the command returned.
  const DWORD before = GetTickCount();
  Command(kCmdHelp);
  EXPECT_EQ(quen::ui::MessageBeepCount(), beeps + 1);
  EXPECT_GE(GetTickCount() - before, 1500u) << "the message was held";

  // A fake opener that writes down its arguments.
  const std::filesystem::path seen = root_ / "opened.txt";
  {
    // The script writes each argument followed by '|' to a .tmp file, then moves it into place, so
    // the test sees the file only once it is complete. One argument "/p/quenlo.htm" gives
    // "/p/quenlo.htm|".
    std::ofstream script(bin_ / "xdg-open");
    script << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << seen.string() << ".tmp'\n/bin/mv '" << seen.string() << ".tmp' '"
           << seen.string() << "'\n";
  }
  // owner_all makes the script executable, so a search of PATH finds it as the opener.
  std::filesystem::permissions(bin_ / "xdg-open", std::filesystem::perms::owner_all);
  Command(kCmdHelp);
  // An unchanged beep count means the opener was found and nothing was told.
  EXPECT_EQ(quen::ui::MessageBeepCount(), beeps + 1) << "nothing to tell";
  // Polls up to 500 times at 10 ms, about 5 s, because the opener runs separately from the window.
  for (int i = 0; i < 500 && !std::filesystem::exists(seen); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(seen);
  std::string args;
  std::getline(in, args);
  // The help page is looked up where the device path lands on the host, the same file the opener
  // should have been given.
  const auto page = quen::fs::ResolveDevicePath(u"\\Windows\\quenlo.htm");
  ASSERT_TRUE(page);
  EXPECT_EQ(args, page->string() + "|") << "one argument: the help page";

  // Without the page the command says so too.
  std::filesystem::remove(*page);
  // The opener is still there, but with the page gone the command beeps once more.
  Command(kCmdHelp);
  EXPECT_EQ(quen::ui::MessageBeepCount(), beeps + 2);
}

}  // namespace
}  // namespace quen::windowtest
