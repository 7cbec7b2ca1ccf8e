// Switching maps: the host's SwapMaps by name, the SWITCH_MAP command through
// the choose-map screen, a map that does not open, and the choose-map screen
// offered by a failed start-up. Two maps: "Town" (the device's own) and
// "Village", a longer street of its own.
#include <cstring>
#include <functional>
#include <random>
#include <set>

#include "app/window/command_ids.h"
#include "app/window/saved_route.h"
#include "foundation/interface/interface_data.h"
#include "platform/fs/files.h"
#include "platform/ui/input.h"
#include "platform/ui/messagebox.h"
#include "screens/map/locate_dlg.h"
#include "screens/maps/choose_map_dlg.h"
#include "tests/app/route_test_support.h"
#include "tests/app/screen_steps.h"
#include "tests/app/window_test_support.h"
#include "tests/support/offscreen_user.h"

namespace quen::windowtest {
namespace {

using Events = std::vector<std::string>;

class MapSwitchTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    device_ = fixture::LayOutWindowDevice(TownDevice());
    village_ = fixture::LayOutMapFolder(fixture::VillageWindowDevice(QUEN_SOURCE_DIR), u"Village");
  }
  LONG Swap(const char16_t* name) {
    BSTR text = SysAllocString(name);
    VARIANT result{};
    EXPECT_EQ(quen_->SwapMaps(text, &result), S_OK);
    SysFreeString(text);
    return result.lVal;
  }
  static CString CurrentMap() {
    CString name;
    IniSettings::GetCurrentMapName(name);
    return name;
  }
  static bool Exists(const std::u16string& path) { return quen::fs::FileExists(path); }

  fixture::WindowDevice village_;
};

TEST_F(MapSwitchTest, RouteIsSavedAndRestoredAcrossSwitches) {
  ASSERT_EQ(Open(), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, PlaceOf(device_, 'a'), PlaceOf(device_, 'd')));
  const int routeLines = w.m_navContext.m_routeSummary.count;
  w.SetView3D(true, 1);
  log_.events.clear();

  EXPECT_EQ(Swap(u"VILLAGE"), kQuenDone);
  EXPECT_EQ(CurrentMap(), u"Village") << "stored as the folder is spelt";
  EXPECT_EQ(log_.events, Events({"swap"}));
  EXPECT_EQ(w.m_initFailed, 0);
  EXPECT_EQ(w.m_navContext.m_pRouteItems, nullptr) << "the new map starts without a route";
  EXPECT_EQ(w.m_view3D, 0);
  EXPECT_EQ(w.m_navContext.m_pMapView, w.m_pMapView);
  EXPECT_EQ(w.m_pAutoDriver->m_pMapView, w.m_pMapView) << "the tracker follows the new map";
  EXPECT_TRUE(Exists(device_.mapFolder + kSavedRouteFileName)) << "the old map's route was saved";
  RenderWhole();

  EXPECT_EQ(Swap(u"town"), kQuenDone);
  EXPECT_EQ(CurrentMap(), u"Town");
  ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr) << "the first map's route is back";
  EXPECT_EQ(w.m_navContext.m_routeSummary.count, routeLines);
  EXPECT_TRUE(Exists(device_.mapFolder + kSavedRouteFileName)) << "the file stays until a save replaces it";
  EXPECT_FALSE(Exists(village_.mapFolder + kSavedRouteFileName)) << "no route, no file";
  RenderWhole();
}

TEST_F(MapSwitchTest, NamesThatSwitchNothing) {
  ASSERT_EQ(Open(), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, PlaceOf(device_, 'a'), PlaceOf(device_, 'd')));
  const CEKrMapView* view = w.m_pMapView;
  struct Case {
    const char16_t* name;
    LONG result;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {u"TOWN", kQuenDone, {"swap"}},  // the current map in other letters
      {u"Nowhere", kQuenFailed, {}},
      {u"", kQuenFailed, {}},
      {u"COMMON", kQuenFailed, {}},
      {u"..\\Village", kQuenFailed, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    log_.events.clear();
    EXPECT_EQ(Swap(c.name), c.result);
    EXPECT_EQ(log_.events, c.events);
    EXPECT_EQ(w.m_pMapView, view) << "nothing reloaded";
    EXPECT_NE(w.m_navContext.m_pRouteItems, nullptr) << "the route stays";
    EXPECT_EQ(CurrentMap(), u"Town");
  }
}

TEST_F(MapSwitchTest, MapThatDoesNotOpenLeavesTheOldMapWorking) {
  // A map file of garbage: the folder is listed, the map does not open.
  const std::vector<uint8_t> garbage(64, 0xA5);
  ASSERT_TRUE(quen::fs::WriteFileAtomic(village_.map.mapPath, garbage.data(), garbage.size()));
  ASSERT_EQ(Open(), kQuenDone);
  NavDlg& w = Window();
  ASSERT_TRUE(SetRoute(w, PlaceOf(device_, 'a'), PlaceOf(device_, 'd')));
  const int routeLines = w.m_navContext.m_routeSummary.count;
  const CEKrMapView* view = w.m_pMapView;
  log_.events.clear();

  EXPECT_EQ(Swap(u"Village"), kQuenFailed);
  EXPECT_EQ(CurrentMap(), u"Town");
  EXPECT_TRUE(log_.events.empty()) << "no swap, and the window does not close";
  EXPECT_EQ(w.m_initFailed, 0);
  EXPECT_EQ(w.m_pMapView, view);
  EXPECT_EQ(w.m_navContext.m_pMapView, view);
  EXPECT_EQ(w.m_pAutoDriver->m_pMapView, view);
  ASSERT_NE(w.m_navContext.m_pRouteItems, nullptr) << "the route came back";
  EXPECT_EQ(w.m_navContext.m_routeSummary.count, routeLines);
  EXPECT_EQ(w.ExecuteCommand(kCmdZoomIn, nullptr), 0) << "the window works on";
  RenderWhole();
}

TEST_F(MapSwitchTest, SwitchMapCommandRunsTheChooseMapScreen) {
  // "Broken" (a map file of garbage) is the first row, "Village" the second.
  const fixture::WindowDevice broken = fixture::LayOutMapFolder(fixture::VillageWindowDevice(QUEN_SOURCE_DIR), u"Broken");
  const std::vector<uint8_t> garbage(64, 0xA5);
  ASSERT_TRUE(quen::fs::WriteFileAtomic(broken.map.mapPath, garbage.data(), garbage.size()));
  ASSERT_EQ(Open(), kQuenDone);
  NavDlg& w = Window();
  const CEKrMapView* townView = w.m_pMapView;
  struct Case {
    UINT command;
    int row;
    const char16_t* map;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {kCmdCancel, 0, u"Town", {}},
      {kCmdSwitch, 0, u"Town", {}},  // the notice, then back on the old map
      {kCmdSwitch, 1, u"Village", {"swap"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    log_.events.clear();
    bool ran = false;
    Later step([&] {
      auto* screen = dynamic_cast<ChooseMapDlg*>(w.m_pOpenDialog);
      ASSERT_NE(screen, nullptr);
      ran = true;
      screen->m_mapList.SelectIndex(c.row);
      screen->SendMessage(WM_COMMAND, c.command, 0);
    });
    EXPECT_EQ(w.ExecuteCommand(kCmdSwitchMap, nullptr), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(w.m_pOpenDialog, nullptr);
    EXPECT_EQ(CurrentMap(), c.map);
    EXPECT_EQ(log_.events, c.events);
    EXPECT_EQ(w.m_initFailed, 0);
    if (c.events.empty()) {
      EXPECT_EQ(w.m_pMapView, townView);
    }
  }
  double lon = 0.0, lat = 0.0;
  IniSettings::GetLastMapCenter(lon, lat);
  EXPECT_EQ(lon, 360.0) << "a map chosen on the screen opens at its own centre";
  RenderWhole();
}

// The settings name another map than the one the window has open (as after a
// switch that was chosen and then given up): the window's map is the current one.
TEST_F(MapSwitchTest, TheOpenMapIsTheCurrentOneWhateverTheSettingsSay) {
  ASSERT_EQ(Open(), kQuenDone);
  NavDlg& w = Window();
  const CEKrMapView* townView = w.m_pMapView;
  ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Village"));
  EXPECT_EQ(Swap(u"Village"), kQuenDone);
  EXPECT_NE(w.m_pMapView, townView) << "switched, not taken for the map already open";
  EXPECT_EQ(w.m_openMapName, u"Village");

  ASSERT_TRUE(IniSettings::SetCurrentMapName(u"Town"));
  std::vector<std::u16string> rows;
  CString current;
  ScreenSteps steps(w, {[&](CDialog& screen) {
                          auto* s = As<ChooseMapDlg>(screen);
                          ASSERT_NE(s, nullptr);
                          current = s->m_currentName;
                          for (int i = 0; i < s->m_mapList.m_nCount; ++i) rows.push_back(s->m_mapList.ItemText(i).str());
                        }});
  EXPECT_EQ(w.ExecuteCommand(kCmdSwitchMap, nullptr), 0);
  EXPECT_EQ(current, u"Village");
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Town"})) << "the open map is not offered for deletion";
  EXPECT_EQ(CurrentMap(), u"Village");
}

// While a message box is up, a driver's random taps every 100 ms: half on the
// box (its buttons answer it), half anywhere on the screen behind it, now and
// then a key; after 40 taps Escape, so that every box ends.
class RandomBoxTaps : public CWnd {
 public:
  explicit RandomBoxTaps(std::mt19937& random) : m_random(random) {
    CreateEx(0, nullptr, u"box taps", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    SetTimer(1, 100);
  }
  ~RandomBoxTaps() override { DestroyWindow(); }
  int boxTaps = 0;  // taps while a box was up

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_TIMER) return CWnd::WindowProc(message, wParam, lParam);
    HWND box = quen::ui::ShownMessageBox();
    if (box != m_box) m_tapsOnBox = 0;
    m_box = box;
    if (!box) return 0;
    ++boxTaps;
    if (++m_tapsOnBox > 40) {
      quen::ui::PressKey(VK_ESCAPE);
      return 0;
    }
    RECT r{0, 0, 240, 320};
    if (m_random() % 2) ::GetWindowRect(box, &r);
    if (m_random() % 10 == 0) {
      static constexpr UINT kKeys[] = {VK_DOWN, VK_UP, VK_RETURN, VK_ESCAPE};
      quen::ui::PressKey(kKeys[m_random() % 4]);
    } else {
      quen::ui::Tap(POINT{r.left + static_cast<LONG>(m_random() % (r.right - r.left)),
                          r.top + static_cast<LONG>(m_random() % (r.bottom - r.top))});
    }
    return 0;
  }
  std::mt19937& m_random;
  HWND m_box = nullptr;
  int m_tapsOnBox = 0;
};

// A driver's random taps on the choose-map screen (bursts of taps, DELETE's
// question left up for more random taps, on it and behind it): whatever they
// switch or delete, the window's open map keeps its files and stays the
// current map in the settings.
TEST_F(MapSwitchTest, RandomTapsNeverDeleteTheOpenMap) {
  for (const char16_t* name : {u"Alps", u"Coast", u"Dunes"}) fixture::LayOutMapFolder(fixture::VillageWindowDevice(QUEN_SOURCE_DIR), name);
  ASSERT_EQ(Open(), kQuenDone);
  NavDlg& w = Window();
  std::mt19937 random(44);
  quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return 0; });
  RandomBoxTaps boxTaps(random);
  std::set<std::u16string> opened;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Half the taps on the button row, the others anywhere (mostly the list).
    std::vector<ScreenSteps::Step> taps(6, [&](CDialog& screen) {
      RECT r;
      screen.GetWindowRect(&r);
      for (int burst = 1 + static_cast<int>(random() % 3); burst > 0; --burst) {
        const LONG band = random() % 2 ? GetSizeUnit() : r.bottom - r.top;
        quen::ui::Tap(POINT{r.left + static_cast<LONG>(random() % (r.right - r.left)),
                            r.bottom - 1 - static_cast<LONG>(random() % band)});
      }
    });
    ScreenSteps steps(w, taps);
    EXPECT_EQ(w.ExecuteCommand(kCmdSwitchMap, nullptr), 0);
    quen::ui::PumpMessages();
    ASSERT_EQ(quen::ui::ShownMessageBox(), nullptr);
    ASSERT_EQ(w.m_initFailed, 0);
    ASSERT_FALSE(w.m_openMapName.IsEmpty());
    opened.insert(w.m_openMapName.str());
    EXPECT_TRUE(Exists((IniSettings::GetMapFolder(w.m_openMapName) + u"\\WCE_A.MAP").str())) << w.m_openMapName.ToUtf8();
    EXPECT_EQ(CurrentMap(), w.m_openMapName);
  }
  quen::ui::SetMessageBoxPolicy({});
  std::vector<CString> names, titles;
  int count = 0;
  IniSettings::GetInstalledMaps(names, titles, count, kMaxListedMaps);
  EXPECT_GT(boxTaps.boxTaps, 20) << "the questions were not left up for the taps";
  EXPECT_LT(count, 5) << "the taps deleted maps";
  EXPECT_GT(opened.size(), 1u) << "the taps switched maps";
}

TEST_F(MapSwitchTest, OpenScreenGoesBeforeTheMapItShows) {
  ASSERT_EQ(Open(), kQuenDone);
  NavDlg& w = Window();
  NavigationContext copy = w.m_navContext;
  auto* screen = new LocateDlg(&w);
  screen->m_pContext = &copy;
  LONG result = 1;
  Later step([&] { result = Swap(u"Village"); });
  screen->RunModal(w.m_pOpenDialog);
  delete screen;
  EXPECT_EQ(result, kQuenDone);
  EXPECT_EQ(CurrentMap(), u"Village");
  EXPECT_EQ(w.m_pOpenDialog, nullptr);
  RenderWhole();
}

TEST_F(MapSwitchTest, FailedStartupOffersTheChooseMapScreen) {
  struct Case {
    const char16_t* current;
    UINT command;  // 0: the screen closes by itself
    int exitCode;
    const char16_t* chosen;
  };
  const Case cases[] = {
      {u"Nowhere", kCmdSwitch, kExitOtherMap, u"Town"},  // the first row
      {u"Nowhere", kCmdCancel, kExitStartupFailed, u""},
      {kFirstRunMapName, 0, kExitOtherMap, u"Town"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitCode);
    Close();
    IniData settings = device_.settings;
    std::memset(settings.MapName, 0, sizeof settings.MapName);
    std::memcpy(settings.MapName, c.current, std::char_traits<char16_t>::length(c.current) * 2);
    ASSERT_TRUE(fixture::WriteSettingsFile(settings));
    quen::ui::ClearRecordedMessageBoxes();
    // The notice on the screen's first paint: the answer picks the first row,
    // as the user would; the screen waits for nobody else.
    const quen::test::OffscreenUser user;
    quen::ui::SetMessageBoxPolicy([&](const quen::ui::MessageBoxRecord& box) {
      if (c.command) ::PostMessageW(box.owner, WM_COMMAND, c.command, 0);
      return IDOK;
    });
    EXPECT_EQ(Open(), c.exitCode == kExitOtherMap ? kQuenOtherMapChosen : kQuenWindowNotStarted);
    quen::ui::SetMessageBoxPolicy({});
    NavDlg& w = Window();
    EXPECT_EQ(w.m_exitCode, c.exitCode);
    EXPECT_EQ(w.m_chosenMapName, CString(c.chosen));
    EXPECT_EQ(CurrentMap(), c.exitCode == kExitOtherMap ? CString(c.chosen) : CString(c.current));
    int notices = 0;
    for (const auto& box : quen::ui::RecordedMessageBoxes())
      notices += box.text == u"The map Nowhere could not be opened. Please choose another map.";
    EXPECT_EQ(notices, c.command ? 1 : 0);
    log_.events.clear();
    quen::ui::PumpMessages();
    EXPECT_EQ(log_.events, Events({c.exitCode == kExitOtherMap ? "error -10" : "error -11"}));
  }
}

}  // namespace
}  // namespace quen::windowtest
