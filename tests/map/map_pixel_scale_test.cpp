// A canvas of two device pixels a unit (a screen of twice 240 x 320) draws
// what the map's styles give in pixels twice as large: pens, point symbols,
// icons, fill patterns and labels.
#include <algorithm>
#include <cstdint>

#include "render_test_support.h"

namespace quen::maptest {
namespace {

using fixture::StyleBitmap;

constexpr COLORREF kIconGreen = RGB(0, 200, 0);
constexpr COLORREF kSymbolBlue = RGB(0, 0, 200);
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr uint32_t kIconPage = 10;
constexpr uint32_t kSymbolPage = 20;
constexpr uint32_t kAreaPage = 30;

// The town with a 5 x 5 icon (a green square framed in the key colour) at
// unit (120, 150), a 6 x 4 blue rectangle at (80, 150), and an area of a 2 x 2
// black and white pattern over (140..180, 120..160).
MapDescription StyledTown() {
  MapDescription d = TownMap();
  fixture::PointPageDescription icons;
  icons.code = kIconPage;
  icons.points = {{2020, 1950}};
  fixture::PointPageDescription symbols;
  symbols.code = kSymbolPage;
  symbols.points = {{1980, 1950}};
  d.pointPages = {icons, symbols};
  fixture::AreaPageDescription areas;
  areas.code = kAreaPage;
  areas.areas = {{{2040, 1980}, {2080, 1980}, {2080, 1940}, {2040, 1940}}};
  d.areaPages = {areas};
  ObjectStyleDescription icon;
  icon.bitmap = fixture::FramedBitmap(5, 5, kIconGreen, kKey);
  icon.transparent = 1;
  icon.pens[0] = Pen(0, 0, PS_NULL);
  ObjectStyleDescription symbol;
  symbol.shape = 1;  // a rectangle of half sides a, b
  symbol.sizeA = 3;
  symbol.sizeB = 2;
  symbol.brushColor = kSymbolBlue;
  symbol.pens[0] = Pen(0, 0, PS_NULL);
  ObjectStyleDescription pattern;
  pattern.bitmap = StyleBitmap{2, 2, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)}};
  pattern.pens[0] = Pen(0, 0, PS_NULL);
  d.objectStyles.insert(d.objectStyles.end(), {icon, symbol, pattern});
  d.scales[0].layers.push_back(LayerDescription{kIconPage, 1, 0, 2, 2});
  d.scales[0].layers.push_back(LayerDescription{kSymbolPage, 1, 0, 3, 3});
  d.scales[0].layers.push_back(LayerDescription{kAreaPage, 1, 0, 4, 4});
  return d;
}

// What the canvas shows, counted in its pixels.
struct Drawn {
  int roadRows = 0;      // of Main Street, down the column of unit 100
  int iconPixels = 0;
  RECT symbol{INT32_MAX, INT32_MAX, -1, -1};  // the blue rectangle's pixels
  int patternRun = 0;    // pixels of one colour from the area's unit (160, 140) on
  int labelRows = 0;     // from the label's top row to its bottom row
};

class PixelScaleTest : public MapViewTest {
 protected:
  void TearDown() override {
    MapViewTest::TearDown();
    quen::gdi::SetScreenSize(240, 320);
  }

  // The town drawn at `k` device pixels a unit: on a screen of k times 240 x
  // 320, the canvas made for the screen's DC, as a window's is.
  Drawn Draw(int k) {
    quen::gdi::SetScreenSize(240 * k, 320 * k);
    Load(StyledTown());
    HDC screen = GetDC(nullptr);
    CDC dc;
    dc.Attach(screen);
    view_->ResizeMapCanvas(&dc, kCanvas, kCanvas);
    dc.Detach();
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(view_->m_pixelScale, k);
    RenderAll();
    EXPECT_TRUE(Boxes().empty()) << LastBox();
    Drawn d;
    int labelTop = -1;
    for (int y = 0; y < kCanvas * k; ++y) {
      for (int x = 0; x < kCanvas * k; ++x) {
        const COLORREF c = Pixel(x, y);
        d.iconPixels += c == kIconGreen;
        if (c == kSymbolBlue) {
          d.symbol = RECT{std::min<LONG>(d.symbol.left, x), std::min<LONG>(d.symbol.top, y),
                          std::max<LONG>(d.symbol.right, x + 1), std::max<LONG>(d.symbol.bottom, y + 1)};
        }
        // Label pixels: green dominant, not the icon's green.
        if (c != kIconGreen && GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40) {
          if (labelTop < 0) labelTop = y;
          d.labelRows = y - labelTop + 1;
        }
      }
      d.roadRows += Pixel(100 * k, y) == kRoadDay;
    }
    const COLORREF first = Pixel(160 * k, 140 * k);
    while (d.patternRun < 10 * k && Pixel(160 * k + d.patternRun, 140 * k) == first) ++d.patternRun;
    return d;
  }
};

TEST_F(PixelScaleTest, TwoPixelsAUnitDrawTheStylesTwiceAsLarge) {
  const Drawn one = Draw(1);
  view_.reset();
  const Drawn two = Draw(2);
  EXPECT_EQ(one.roadRows, 5);
  EXPECT_EQ(two.roadRows, 10);
  EXPECT_EQ(one.iconPixels, 9) << "the frame is transparent";
  EXPECT_EQ(two.iconPixels, 4 * 9);
  // A rectangle without a pen leaves out its right and bottom pixel.
  EXPECT_EQ(one.symbol.right - one.symbol.left, 6 - 1);
  EXPECT_EQ(two.symbol.right - two.symbol.left, 12 - 1);
  EXPECT_EQ(one.symbol.bottom - one.symbol.top, 4 - 1);
  EXPECT_EQ(two.symbol.bottom - two.symbol.top, 8 - 1);
  EXPECT_EQ(one.patternRun, 1);
  EXPECT_EQ(two.patternRun, 2);
  EXPECT_GT(one.labelRows, 5);
  EXPECT_NEAR(two.labelRows, 2 * one.labelRows, 2);
}

}  // namespace
}  // namespace quen::maptest
