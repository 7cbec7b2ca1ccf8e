// The navigation window on a screen of 240 x 320 and on one of twice that
// (480 x 640): laid out in the same 240 x 320 logical units, shown at two
// device pixels a unit, with the map drawn at full device resolution and taps
// on device pixels reaching the doubled controls.
#include <cstdlib>
#include <set>

#include "controls/std_button.h"
#include "platform/gdi/surface.h"
#include "platform/ui/input.h"
#include "tests/app/window_test_support.h"

namespace quen::windowtest {
namespace {

constexpr COLORREF kDayStatus = 0xFFFF80;

struct Screen {
  int width, height, scale;
};

class ScreenScaleTest : public WindowTest, public ::testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    quen::ui::SetScreenSize(GetParam().width, GetParam().height);
  }
  void TearDown() override {
    WindowTest::TearDown();
    quen::ui::SetScreenSize(240, 320);
  }
  // Every device pixel of a logical unit of the screen, all of one colour.
  static COLORREF UnitColour(int x, int y) {
    const int s = GetParam().scale;
    const COLORREF first = quen::ui::DisplayPixel(x * s, y * s);
    for (int dy = 0; dy < s; ++dy)
      for (int dx = 0; dx < s; ++dx)
        if (quen::ui::DisplayPixel(x * s + dx, y * s + dy) != first) return CLR_INVALID;
    return first;
  }
};

TEST_P(ScreenScaleTest, TheWindowIsLaidOutIn240x320UnitsAndShownAtTheScreensScale) {
  const int s = GetParam().scale;
  fixture::WindowDeviceOptions options = TownDevice();
  device_ = fixture::LayOutWindowDevice(options);
  IniData settings = device_.settings;
  settings.CarManual = 1;
  ASSERT_EQ(Reopen(settings), kQuenDone);
  NavDlg& w = Window();
  RenderWhole();
  w.DrawMap(w.m_pWindowDC, true);
  quen::ui::ComposeScreen();

  EXPECT_EQ(quen::gdi::ScreenScale(), s);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
  EXPECT_EQ(w.m_clientRect, (RECT{0, 0, 240, 320}));
  // The bar and its MENU button where they stand at 240 x 320, at the screen's scale.
  RECT menu{};
  w.m_barButtons[kBarMenu]->GetWindowRect(&menu);
  EXPECT_EQ(menu, (RECT{0, 300, 60, 320}));
  EXPECT_EQ(UnitColour(190, 315), kBarFill) << "the bar right of its buttons";
  EXPECT_EQ(UnitColour(100, 290), kDayStatus) << "the status line above the bar";

  // The map: a canvas of device pixels, copied one to one into the viewport.
  // Looked at across the main street, left of the position symbol.
  CEKrMapView& view = View();
  EXPECT_EQ(view.m_pixelScale, s);
  EXPECT_EQ(view.m_canvas.width, 480 * s) << "one and a half times the larger side";
  const auto& v = view.m_viewport;
  const int cx = v.x + v.width / 2, cy = v.y + v.height / 2;
  HDC canvas = view.m_pCanvasDC->GetSafeHdc();
  int same = 0, checked = 0, split = 0;
  std::set<COLORREF> colours;
  for (int y = (cy - 12) * s; y < (cy + 12) * s; ++y) {
    for (int x = (v.x + 10) * s; x < (cx - 20) * s; x += 3) {
      const COLORREF shown = quen::ui::DisplayPixel(x, y);
      ++checked;
      same += shown == GetPixel(canvas, view.m_scrollX + x - v.x * s, view.m_scrollY + y - v.y * s);
      colours.insert(shown);
      // A logical unit whose device pixels differ: drawn finer than the units.
      split += s > 1 && y % s == 0 && shown != quen::ui::DisplayPixel(x, y + 1);
    }
  }
  EXPECT_EQ(same, checked) << "the map is shown pixel for pixel";
  EXPECT_GE(colours.size(), 2u) << "the street crosses the band";
  if (s > 1) {
    EXPECT_GT(split, 0) << "the map is drawn at full device resolution";
  }
  // Positions on the map and on the screen agree in logical units.
  double lon = 0, lat = 0;
  ASSERT_TRUE(view.ScreenToDeg(120, 140, lon, lat));
  POINT back{};
  ASSERT_TRUE(view.DegToScreen(lon, lat, back));
  EXPECT_LE(std::abs(back.x - 120), 1);
  EXPECT_LE(std::abs(back.y - 140), 1);

  // A tap on a device pixel of the doubled MENU button opens the menu above the bar.
  quen::ui::Tap(quen::ui::ScreenPointAtPixel(POINT{menu.right * s - 3, menu.top * s + 3}));
  quen::ui::PumpMessages();
  CStdButton& destination = *w.m_menuButtons[0];
  ASSERT_TRUE(destination.IsWindowVisible()) << "the menu did not open";
  RECT r{};
  destination.GetWindowRect(&r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 180);
}

// The town's map as the window shows it on a screen: where the streets are, in
// logical units and in device pixels of the picture.
struct TownPicture {
  uint32_t scale = 0;   // the view's scale value
  POINT b{}, d{};       // the side street's ends on the screen
  int streetTop = -1;   // device rows of the main street, left of b
  int streetRows = 0;
  int sideLeft = -1;    // device columns of the side street, below b
  int sideColumns = 0;
  int sideBottom = -1;  // its last device row
  double atLon = 0, atLat = 0;    // the position shown at (60, 60)
  double unitLon = 0;             // the longitudes of a unit there
  double tapLon = 0, tapLat = 0;  // the centre after a double tap on it
};

class MapScreenScaleTest : public WindowTest {
 protected:
  void TearDown() override {
    WindowTest::TearDown();
    quen::ui::SetScreenSize(240, 320);
  }

  TownPicture Look(int width, int height) {
    Close();
    quen::ui::SetScreenSize(width, height);
    // The settings as laid out: the window saves the centre a tap moved.
    EXPECT_EQ(Reopen(device_.settings), kQuenDone);
    const int s = quen::gdi::ScreenScale();
    NavDlg& w = Window();
    CEKrMapView& view = View();
    RenderWhole();
    w.DrawMap(w.m_pWindowDC, true);
    quen::ui::ComposeScreen();
    TownPicture p;
    p.scale = view.m_scale;
    auto shown = [&](char place) {
      const DotPoint dot = device_.ascii.places.at(place);
      POINT at{};
      EXPECT_TRUE(view.DotToScreen(dot.x, dot.y, at));
      return at;
    };
    p.b = shown('b'), p.d = shown('d');
    // Streets are black on white; the position symbol covers b.
    auto street = [](int x, int y) { return quen::ui::DisplayPixel(x, y) == RGB(0, 0, 0); };
    const int column = s * (p.b.x - 40);
    for (int y = s * (p.b.y - 8); y < s * (p.b.y + 8); ++y) {
      if (!street(column, y)) continue;
      if (p.streetTop < 0) p.streetTop = y;
      ++p.streetRows;
    }
    const int row = s * (p.b.y + 20);
    for (int x = s * (p.b.x - 8); x < s * (p.b.x + 8); ++x) {
      if (!street(x, row)) continue;
      if (p.sideLeft < 0) p.sideLeft = x;
      ++p.sideColumns;
    }
    for (int y = row; p.sideLeft >= 0 && y < s * (p.d.y + 20); ++y)
      if (street(p.sideLeft, y)) p.sideBottom = y;
    // A double tap on a device pixel of the unit (60, 60).
    double nextLon = 0, lat = 0;
    EXPECT_TRUE(view.ScreenToDeg(60, 60, p.atLon, p.atLat));
    EXPECT_TRUE(view.ScreenToDeg(61, 60, nextLon, lat));
    p.unitLon = std::abs(nextLon - p.atLon);
    const POINT pixel{60 * s + s - 1, 60 * s + s - 1};
    for (int i = 0; i < 2; ++i) {
      quen::ui::Tap(quen::ui::ScreenPointAtPixel(pixel));
      quen::ui::PumpMessages();
      clock_.Advance(100);
    }
    p.tapLon = view.m_centreLon;
    p.tapLat = view.m_centreLat;
    return p;
  }
};

// On a screen of twice the size the map shows the ground of 240 x 320 at the
// same scale value, its streets twice as wide, drawn at full resolution, and
// a tap finds the same place.
TEST_F(MapScreenScaleTest, TheMapShowsTheGroundOf240x320AtTwiceTheSize) {
  fixture::WindowDeviceOptions options = TownDevice();
  options.settings.CarManual = 0;  // browse: a double tap recentres
  device_ = fixture::LayOutWindowDevice(options);
  const TownPicture small = Look(240, 320);
  const TownPicture large = Look(480, 640);

  EXPECT_EQ(large.scale, small.scale);
  EXPECT_EQ(large.b.x, small.b.x);
  EXPECT_EQ(large.b.y, small.b.y);
  EXPECT_EQ(large.d.y, small.d.y) << "the side street as long on the screen";
  ASSERT_EQ(small.streetRows, 1);
  ASSERT_EQ(small.sideColumns, 1);
  EXPECT_EQ(large.streetRows, 2) << "one unit wide: two device pixels";
  EXPECT_EQ(large.sideColumns, 2);
  // Where the 240 x 320 screen shows them, give or take a device pixel.
  EXPECT_NEAR(large.streetTop, 2 * small.streetTop, 1);
  EXPECT_NEAR(large.sideLeft, 2 * small.sideLeft, 1);
  EXPECT_NEAR(large.sideBottom, 2 * small.sideBottom + 1, 1);
  EXPECT_EQ(small.tapLon, small.atLon) << "the double tap recentred the map";
  EXPECT_EQ(small.tapLat, small.atLat);
  EXPECT_NEAR(large.tapLon, small.tapLon, small.unitLon);
  EXPECT_NEAR(large.tapLat, small.tapLat, small.unitLon);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenScaleTest, ::testing::Values(Screen{240, 320, 1}, Screen{480, 640, 2}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace quen::windowtest
