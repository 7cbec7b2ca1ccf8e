// Where the window puts the map, the status line and the GPS box in each mode,
// at 240 x 320 with the sample skin (size unit 20), and what the screen shows
// there.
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
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

TEST_F(WindowTest, MapAreaFollowsModeViewPanelAndHeading) {
  const Layout layouts[] = {
      {"browse 2-D", 0, 0, false, false, {0, 0, 240, 300}, {0, 0, 240, 300}},
      {"car 2-D", 1, 0, false, false, {0, 0, 240, 280}, {0, 0, 240, 280}},
      {"car 2-D, panel", 1, 0, true, false, {0, 45, 240, 280}, {0, 0, 240, 235}},
      // The car sits in the lower part: the viewport reaches below the map.
      {"car 2-D, heading up", 1, 1, false, false, {0, 0, 240, 280}, {0, 0, 240, 400}},
      {"car 3-D", 1, 0, false, true, {0, 0, 240, 300}, {0, 0, 240, 300}},
      {"browse 3-D", 0, 0, false, true, {0, 0, 240, 320}, {0, 0, 240, 320}},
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
    if (!l.view3D) {
      // The row above the bar: status line and GPS box in car mode, map in browse mode.
      EXPECT_TRUE(Same(w.m_statusLineRect, RECT{0, 280, 213, 301})) << Text(w.m_statusLineRect);
      EXPECT_TRUE(Same(w.m_gpsBoxRect, RECT{212, 280, 240, 301})) << Text(w.m_gpsBoxRect);
      EXPECT_EQ(quen::ui::WindowPixel(&w, 100, 290), l.carMode ? kDayStatus : kDayMap);
      if (l.carMode) EXPECT_EQ(quen::ui::WindowPixel(&w, 230, 290), kNoGps) << "no receiver: red";
      EXPECT_EQ(quen::ui::WindowPixel(&w, 230, 315), kBarFill) << "the bar right of its buttons";
      EXPECT_EQ(quen::ui::WindowPixel(&w, 200, l.map.top + 30), kDayMap);
    }
    if (l.panel) EXPECT_EQ(w.m_listRect.top, 45) << "the manoeuvre list stays below the panel";
  }
}

}  // namespace
}  // namespace quen::windowtest
