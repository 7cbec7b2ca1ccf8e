// Where the window puts the map, the status line and the GPS box in each mode,
// at 240 x 320 with the sample skin (size unit 20), and what the screen shows
// there.
#include "controls/std_button.h"
#include "tests/app/window_test_support.h"

namespace quen::windowtest {
namespace {

constexpr COLORREF kDayStatus = 0xFFFF80;
constexpr COLORREF kNoGps = 0x0000FF;
constexpr COLORREF kDayMap = 0xFFFFFF;

struct Layout {
  const char* name;
  int carMode;
  int headingUp;
  bool panel;
  bool view3D;
  RECT map;
  RECT viewport;  // x, y, width, height
  RECT status;
  RECT gps;
};

// The status row: above the bar in 2-D; in the bar between MENU (60 wide) and
// TOGGLE in 3-D. The GPS box holds "12" and the PLAY picture (28 pixels).
constexpr RECT kStatus2D{0, 280, 213, 301}, kGps2D{212, 280, 240, 301};
constexpr RECT kStatus3D{60, 300, 193, 321}, kGps3D{192, 300, 220, 321};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

TEST_F(WindowTest, MapAreaFollowsModeViewPanelAndHeading) {
  const Layout layouts[] = {
      {"browse 2-D", 0, 0, false, false, {0, 0, 240, 300}, {0, 0, 240, 300}, kStatus2D, kGps2D},
      {"car 2-D", 1, 0, false, false, {0, 0, 240, 280}, {0, 0, 240, 280}, kStatus2D, kGps2D},
      {"car 2-D, panel", 1, 0, true, false, {0, 45, 240, 280}, {0, 0, 240, 235}, kStatus2D, kGps2D},
      // The car sits in the lower part: the viewport reaches below the map.
      {"car 2-D, heading up", 1, 1, false, false, {0, 0, 240, 280}, {0, 0, 240, 400}, kStatus2D, kGps2D},
      {"car 3-D", 1, 0, false, true, {0, 0, 240, 300}, {0, 0, 240, 300}, kStatus3D, kGps3D},
      {"browse 3-D", 0, 0, false, true, {0, 0, 240, 320}, {0, 0, 240, 320}, kStatus3D, kGps3D},
  };
  device_ = fixture::LayOutWindowDevice(TownDevice());
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    IniData settings = device_.settings;
    settings.CarManual = l.carMode;
    settings.HeadingUpNorth = l.headingUp;
    ASSERT_EQ(Reopen(settings), kQuenDone);
    NavDlg& w = Window();
    if (l.panel) {
      w.m_panelShown = 1;
      w.LayoutMapArea();
    }
    if (l.view3D) w.SetView3D(true, 1);
    RenderWhole();
    w.DrawMap(w.m_pWindowDC, true);

    EXPECT_TRUE(Same(w.m_mapRect, l.map)) << Text(w.m_mapRect);
    const auto& v = View().m_viewport;
    EXPECT_TRUE(Same(RECT{v.x, v.y, v.width, v.height}, l.viewport))
        << Text(RECT{v.x, v.y, v.width, v.height});
    EXPECT_TRUE(Same(w.m_statusLineRect, l.status)) << Text(w.m_statusLineRect);
    EXPECT_TRUE(Same(w.m_gpsBoxRect, l.gps)) << Text(w.m_gpsBoxRect);
    if (l.view3D && l.carMode) {
      EXPECT_EQ(quen::ui::WindowPixel(&w, 100, 310), kDayStatus) << "the status line in the bar";
      EXPECT_EQ(quen::ui::WindowPixel(&w, 200, 310), kNoGps);
    }
    if (!l.view3D) {
      // The row above the bar: status line and GPS box in car mode, map in browse mode.
      EXPECT_EQ(quen::ui::WindowPixel(&w, 100, 290), l.carMode ? kDayStatus : kDayMap);
      if (l.carMode) {
        EXPECT_EQ(quen::ui::WindowPixel(&w, 230, 290), kNoGps) << "no receiver: red";
      }
      EXPECT_EQ(quen::ui::WindowPixel(&w, 190, 315), kBarFill) << "the bar right of its buttons";
      EXPECT_EQ(quen::ui::WindowPixel(&w, 200, l.map.top + 30), kDayMap);
    }
    if (l.panel) {
      EXPECT_EQ(w.m_listRect.top, 45) << "the manoeuvre list stays below the panel";
    }
    EXPECT_TRUE(w.m_menuButtons[18]->m_bEnabled) << "the map's POI file: POINTS_OF_INTEREST offered";
  }
}

// The bar's buttons by mode and view: where they stand, which show, which are
// pressed; the menu pages' buttons and what they offer on this map.
TEST_F(WindowTest, BarAndMenuButtonsFollowModeAndView) {
  const struct {
    const char* name;
    int carMode;
    bool view3D;
    std::vector<int> shownX;  // x of MENU, CITYSTREET, ITEM, ZOOMIN, ZOOMOUT, NAVYMODE, TOGGLE; -1 hidden
    int navyModePressed;
    bool playRecord;
  } cases[] = {
      {"car 2-D", 1, false, {0, 60, 80, 100, 120, 140, 220}, 0, true},
      {"browse 2-D", 0, false, {0, 60, 80, 100, 120, 140, 220}, 1, false},
      {"car 3-D", 1, true, {0, -1, -1, -1, -1, -1, 220}, 0, true},
  };
  fixture::WindowDeviceOptions device = TownDevice();
  device.poi = false;
  device_ = fixture::LayOutWindowDevice(device);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IniData settings = device_.settings;
    settings.CarManual = c.carMode;
    ASSERT_EQ(Reopen(settings), kQuenDone);
    NavDlg& w = Window();
    if (c.view3D) w.SetView3D(true, 1);
    for (int i = 0; i < kBarButtonCount; ++i) {
      CStdButton& b = *w.m_barButtons[i];
      RECT r;
      b.GetWindowRect(&r);
      EXPECT_EQ(b.IsWindowVisible() ? r.left : -1, c.shownX[i]) << "bar button " << i;
      if (b.IsWindowVisible()) {
        EXPECT_EQ(r.top, 300);
      }
    }
    EXPECT_EQ(w.m_barButtons[kBarNavyMode]->m_nToggleState, c.navyModePressed);
    EXPECT_EQ(w.m_barButtons[kBarToggle]->m_nToggleState, c.view3D ? 1 : 0);

    // Every menu button starts hidden; the main page opens above the bar.
    for (CStdButton* b : w.m_menuButtons) EXPECT_FALSE(b->IsWindowVisible());
    w.ShowMenuPage(0);
    RECT destination, settingsLong;
    w.m_menuButtons[0]->GetWindowRect(&destination);
    w.m_menuButtons[1]->GetWindowRect(&settingsLong);
    EXPECT_EQ(destination.left, 0);
    EXPECT_EQ(destination.top, 180);
    EXPECT_EQ(settingsLong.left, destination.right) << "the right column starts where DESTINATION ends";
    EXPECT_FALSE(w.m_menuButtons[11]->IsWindowVisible()) << "the destination page stays hidden";
    EXPECT_EQ(w.m_menuButtons[5]->m_bEnabled, c.playRecord) << "PLAY_RECORD only in car mode";
    EXPECT_FALSE(w.m_menuButtons[18]->m_bEnabled) << "no POI file: POINTS_OF_INTEREST greyed";
    EXPECT_FALSE(w.m_menuButtons[2]->m_bEnabled) << "no route: CANCEL_ROUTE greyed";
  }
}

}  // namespace
}  // namespace quen::windowtest
