// The map view's scales, conversions and scale bar.
#include <cmath>

#include "render_test_support.h"

namespace quen::maptest {
namespace {

MapDescription ThreeScales() {
  MapDescription d = TownMap();
  const auto layers = d.scales[0].layers;
  d.scales = {ScaleDescription{100, kDayBackground, kNightBackground, layers},
              ScaleDescription{1000, RGB(0, 255, 0), kNightBackground, layers},
              ScaleDescription{10000, RGB(0, 0, 255), kNightBackground, layers}};
  return d;
}

TEST_F(MapViewTest, LoadMapStartsAtTheLastScaleAndTheDefaultCentre) {
  Load(ThreeScales());
  EXPECT_EQ(view_->m_active, 1);
  EXPECT_EQ(view_->m_canvas.width, kCanvas);
  EXPECT_EQ(view_->m_halfDiagonal, 142);  // sqrt(100^2 + 100^2) + 1
  CEKrMapView fresh;
  ASSERT_TRUE(fresh.LoadMap(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, 301, 150, 0, 0));
  EXPECT_EQ(fresh.m_canvas.width, 300);  // rounded down to even
  EXPECT_EQ(fresh.m_scale, 10000u);
  EXPECT_EQ(fresh.m_centreLon, fresh.m_pHeader->centreLongitude);
  EXPECT_EQ(fresh.m_timeBudget, 400);
}

TEST_F(MapViewTest, SetScaleSnapsToAZoomPower) {
  Load(TownMap());  // dot size 1 m, scale values 1..1000000
  struct Case {
    uint32_t value, snapped;
  };
  for (const Case& c : {Case{42, 42}, Case{40, 42}, Case{28, 21},  // q = 1.5, halfway: the larger power
                        Case{84, 84}, Case{0, 1}, Case{4000000000u, 42u * 32768u}})
    EXPECT_EQ(view_->SetScale(c.value), c.snapped) << c.value;
}

TEST_F(MapViewTest, ScaleNumberFollowsTheScaleValues) {
  Load(ThreeScales());
  struct Case {
    uint32_t scale;
    int32_t index;
  };
  for (const Case& c : {Case{50, 0}, Case{100, 0}, Case{999, 0}, Case{1000, 1}, Case{9999, 1}, Case{10000, 2},
                        Case{90000, 2}, Case{500, 0}}) {
    view_->m_scale = c.scale;
    EXPECT_EQ(view_->CurrentScaleNumber(), c.index) << c.scale;
  }
  // The background follows the scale record of the current scale.
  view_->SetScale(1344);  // snapped 1344: record 1
  RenderAll();
  EXPECT_EQ(Pixel(5, 5), RGB(0, 255, 0));
  EXPECT_TRUE(Boxes().empty()) << LastBox();
}

TEST_F(MapViewTest, FindScaleForPoints) {
  Load(TownMap());
  const fixture::GeoPoint a = fixture::DotsToDegrees(description_, 1000, 2000);
  const fixture::GeoPoint b = fixture::DotsToDegrees(description_, 2000, 2000);
  uint32_t scale = 0;
  // 1000 dots into 100 pixels at one pixel per dot: doubled four times.
  EXPECT_TRUE(view_->FindScaleForPoints(a.longitude, a.latitude, b.longitude, b.latitude, 100, scale));
  EXPECT_EQ(scale, 672u);
  // Into 5000 pixels: halved twice (extent 5000 > 2 x 1000, then > 2 x 2000).
  EXPECT_TRUE(view_->FindScaleForPoints(a.longitude, a.latitude, b.longitude, b.latitude, 5000, scale));
  EXPECT_EQ(scale, 10u);
  // Equal points: false with the current scale.
  EXPECT_FALSE(view_->FindScaleForPoints(a.longitude, a.latitude, a.longitude, a.latitude, 100, scale));
  EXPECT_EQ(scale, 42u);
}

TEST_F(MapViewTest, ScreenPositionsRoundTrip) {
  Load(TownMap());
  view_->m_rotation = 30;
  view_->m_viewport = {10, 20, 100, 120};
  RenderAll();
  const fixture::GeoPoint g = fixture::DotsToDegrees(description_, 2030, 1980);
  POINT p{};
  ASSERT_TRUE(view_->DegToScreen(g.longitude, g.latitude, p));
  double lon = 0, lat = 0;
  ASSERT_TRUE(view_->ScreenToDeg(p.x, p.y, lon, lat));
  const DotPoint back = fixture::DegreesToDots(description_, {lon, lat});
  EXPECT_NEAR(back.x, 2030, 1.5);
  EXPECT_NEAR(back.y, 1980, 1.5);
  // The viewport's centre shows the map centre.
  ASSERT_TRUE(view_->ScreenToDeg(10 + 50, 20 + 60, lon, lat));
  const DotPoint centre = fixture::DegreesToDots(description_, {lon, lat});
  EXPECT_NEAR(centre.x, kCentre, 1.5);
  EXPECT_NEAR(centre.y, kCentre, 1.5);
  // Its right and bottom edges still convert; beyond them the canvas centre and false.
  EXPECT_TRUE(view_->ScreenToDeg(110, 140, lon, lat));
  EXPECT_FALSE(view_->ScreenToDeg(111, 140, lon, lat));
  EXPECT_EQ(fixture::DegreesToDots(description_, {lon, lat}), (DotPoint{kCentre, kCentre}));
  // An inactive view converts nothing.
  CEKrMapView closed;
  lon = lat = 7;
  EXPECT_FALSE(closed.ScreenToDeg(50, 50, lon, lat));
  EXPECT_FALSE(closed.DotToScreen(1, 1, p));
  EXPECT_EQ(lon, 7);
}

TEST(ScaleBar, StepsAndTexts) {
  struct Case {
    double scale;
    int32_t length;
    bool miles;
    const char16_t* text;
    int32_t segment;
  };
  // Scale values chosen for the covered distance e (metres) or f (yards).
  const Case cases[] = {
      {1050, 100, false, u"500 m", 20},  // e = 2500: p 1000, step 500
      {5040, 100, false, u"2 km", 16},   // e = 12000: p 10000, step 2000
      {999, 100, true, u"600 y", 23},    // f = 2601: p 1000, step 600
      {11521, 100, true, u"3 mi", 17},   // f = 29998: step 6000, 0.88 L 6000 / f
      {26884, 100, true, u"10 mi", 25},  // f = 70001: step 20000
      {1, 10, false, u"0 m", 2},         // under a metre: step 0, segments of 2
  };
  for (const Case& c : cases) {
    const quen::ScaleBarStep s = quen::ComputeScaleBarStep(c.scale, c.length, 42.0, c.miles);
    EXPECT_EQ(std::u16string(s.text.GetString()), std::u16string(c.text)) << c.scale;
    EXPECT_EQ(s.segment, c.segment) << c.scale;
  }
}

TEST_F(MapViewTest, ScaleBarAlongTheRightEdge) {
  Load(TownMap());
  RenderAll();
  view_->m_showNorthArrow = 0;
  view_->m_viewport = {0, 0, 100, 100};
  Canvas screen{};
  ASSERT_TRUE(CreateCanvas(&screen, nullptr, 100, 100, RGB(1, 2, 3)));
  view_->DrawView(screen.pDC, 150, 1);  // a bottom offset beyond the viewport: no bar
  EXPECT_EQ(screen.pDC->GetPixel(98, 5), RGB(1, 2, 3));
  view_->DrawView(screen.pDC, 10, 1);
  // Segments in the first pen (COLORREF 0x000080) and the second (white) alternate.
  bool first = false, second = false;
  for (int y = 0; y < 90; ++y) {
    first = first || screen.pDC->GetPixel(98, y) == 0x000080;
    second = second || screen.pDC->GetPixel(98, y) == 0xFFFFFF;
  }
  EXPECT_TRUE(first && second);
  ReleaseCanvas(&screen);
}

}  // namespace
}  // namespace quen::maptest

namespace quen::maptest {
namespace {

TEST_F(MapViewTest, AMapThatDoesNotOpenLeavesTheViewInactive) {
  CEKrMapView view;
  EXPECT_FALSE(view.LoadMap(u"\\Maps\\None\\WCE_A.MAP", u"\\Maps\\None\\WCE_A.TAB", nullptr, 100, 100, 0, 0));
  EXPECT_EQ(view.m_active, 0);
  EXPECT_FALSE(view.m_isOpen);
  EXPECT_EQ(LastBox(), "MapOpen Error: Map file \\Maps\\None\\WCE_A.MAP isn't open!");
  EXPECT_FALSE(view.RenderMap());
}

// Around a route search the buffers are made as new and the canvas is owed its
// render: the next render call, or the next showing of the canvas, draws it
// whole as the reload's own calls would have.
TEST_F(MapViewTest, BuffersAroundARouteSearchAreDrawnAnewWhenNext) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown first" : "rendered first");
    Load(TownMap());
    view_->m_rotation = 90;
    RenderAll();
    const COLORREF road = Pixel(50, 60);
    ASSERT_EQ(road, kRoadDay);
    view_->ReleaseMapBuffers();
    EXPECT_EQ(view_->m_pLabels, nullptr);
    EXPECT_TRUE(view_->ReloadMapBuffers(nullptr));
    EXPECT_EQ(view_->m_canvas.width, kCanvas);
    EXPECT_EQ(view_->m_rotation, 90.0);  // kept
    EXPECT_NE(view_->m_pLabels, nullptr);
    EXPECT_EQ(Pixel(50, 60), kCanvasFill);  // as a new canvas, until it is drawn
    if (shown) {
      Canvas screen{};
      ASSERT_TRUE(CreateCanvas(&screen, nullptr, 100, 100, RGB(1, 2, 3)));
      view_->DrawView(screen.pDC, 0, 1);
      ReleaseCanvas(&screen);
    } else {
      EXPECT_TRUE(view_->RenderMap());  // the owed calls drew
    }
    EXPECT_EQ(Pixel(50, 60), road);
    EXPECT_TRUE(view_->RenderComplete());
    EXPECT_FALSE(view_->RenderMap());  // nothing owed any more
  }
}

}  // namespace
}  // namespace quen::maptest
