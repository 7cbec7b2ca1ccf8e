#include "map/map_icons.h"

#include <gtest/gtest.h>

#include "render_test_support.h"

namespace quen::maptest {
namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kBackground = RGB(0, 0, 0);

// A 16 x 16 symbol whose every column has its own colour; pixel (0, 0) is the key.
COLORREF SymbolColour(int column, int row) { return column == 0 && row == 0 ? kKey : RGB(10 * column + 5, 100, 200); }

class MapIconsTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    Load(TownMap());
    view_->m_viewport = {10, 20, 100, 120};
    RenderAll();
    target_.CreateCompatibleDC(nullptr);
    surface_.CreateCompatibleBitmap(&target_, 200, 200);
    oldSurface_ = target_.SelectObject(&surface_);
    target_.FillSolidRect(0, 0, 200, 200, kBackground);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    symbol_.CreateCompatibleBitmap(&dc, 16, 16);
    CBitmap* old = dc.SelectObject(&symbol_);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) dc.SetPixel(x, y, SymbolColour(x, y));
    dc.SelectObject(old);
  }
  void TearDown() override {
    target_.SelectObject(oldSurface_);
    MapViewTest::TearDown();
  }
  // The position whose screen pixel is (x, y), found from the view's centre at one pixel per dot.
  fixture::GeoPoint At(int x, int y) {
    const fixture::GeoPoint centre = fixture::DotsToDegrees(description_, kCentre, kCentre);
    POINT c{};
    EXPECT_TRUE(view_->DegToScreen(centre.longitude, centre.latitude, c));
    const fixture::GeoPoint g = fixture::DotsToDegrees(description_, kCentre + (x - c.x), kCentre - (y - c.y));
    POINT p{};
    EXPECT_TRUE(view_->DegToScreen(g.longitude, g.latitude, p));
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    return g;
  }
  void Draw(const fixture::GeoPoint& g, int hotX, int hotY) {
    DrawIconAtMapPosition(&target_, view_.get(), &g.longitude, &g.latitude, &symbol_, hotX, hotY);
  }
  int Drawn() {
    int n = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) n += target_.GetPixel(x, y) != kBackground;
    return n;
  }

  CDC target_;
  CBitmap surface_;
  CBitmap* oldSurface_ = nullptr;
  CBitmap symbol_;
};

TEST_F(MapIconsTest, ASymbolNearTheViewportEdgeShowsOnlyWhatLiesInside) {
  // 3 pixels inside the left edge with the anchor (8, 8): the right 11 columns show.
  Draw(At(10 + 3, 60), 8, 8);
  for (int column = 0; column < 11; ++column) EXPECT_EQ(target_.GetPixel(10 + column, 60), SymbolColour(5 + column, 8));
  EXPECT_EQ(target_.GetPixel(9, 60), kBackground);
  EXPECT_EQ(target_.GetPixel(21, 60), kBackground);
  EXPECT_EQ(Drawn(), 11 * 16);
}

TEST_F(MapIconsTest, TheKeyColourStaysTransparentAndTheAnchorLandsOnThePosition) {
  Draw(At(60, 80), 4, 6);
  EXPECT_EQ(target_.GetPixel(60 - 4, 80 - 6), kBackground);  // pixel (0, 0): the key
  EXPECT_EQ(target_.GetPixel(60, 80), SymbolColour(4, 6));
  EXPECT_EQ(Drawn(), 16 * 16 - 1);
}

TEST_F(MapIconsTest, NothingIsDrawnOutsideTheViewportOrWithoutAViewOrBitmap) {
  const fixture::GeoPoint inside = At(60, 80);
  Draw(At(150, 80), 0, 0);            // right of the viewport (which ends at x 110)
  Draw(At(60, 10), 8, 16);            // above it
  Draw(inside, 100000, -2000000000);  // an anchor far away
  DrawIconAtMapPosition(&target_, nullptr, &inside.longitude, &inside.latitude, &symbol_, 0, 0);
  CBitmap empty;
  DrawIconAtMapPosition(&target_, view_.get(), &inside.longitude, &inside.latitude, &empty, 0, 0);
  EXPECT_EQ(Drawn(), 0);
}

}  // namespace
}  // namespace quen::maptest
