// The map drawn for a view is kept, and a recompute for the same view copies it
// back under the marked collections: the picture is the one a whole render draws.
#include <vector>

#include "render_test_support.h"

namespace quen::maptest {
namespace {

std::vector<COLORREF> Canvas(CEKrMapView& view) {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < view.m_canvas.height; ++y)
    for (int x = 0; x < view.m_canvas.width; ++x) pixels.push_back(view.m_pCanvasDC->GetPixel(x, y));
  return pixels;
}

class RenderBaseTest : public MapViewTest {
 protected:
  void MarkRoute(CEKrMapView& view) {
    MarkedCollections& route = view.m_collections[0];
    route.Clear();
    route.AddObject(view.m_pHeader, IndexOfRoad(0), &view.m_pPages[view.FindPageIndex(kRoadPage)]);
    route.m_visible = 1;
  }
  // The same view drawn whole by a view that never drew before.
  std::vector<COLORREF> DrawnWhole(bool withRoute) {
    CEKrMapView fresh;
    EXPECT_TRUE(fresh.LoadMap(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, kCanvas, kCanvas, 0, 0));
    fresh.m_viewport = view_->m_viewport;
    fresh.m_centreLon = view_->m_centreLon;
    fresh.m_centreLat = view_->m_centreLat;
    fresh.SetScale(view_->m_scale);
    if (withRoute) MarkRoute(fresh);
    for (int i = 0; i < 100 && fresh.RenderMap(); ++i) {
    }
    return Canvas(fresh);
  }
  // Back at the centre it had, owed a whole render: drawn in one go from the kept map.
  void BackToCentreDrawnWhole(double lon, double lat) {
    view_->m_renderRadius = 0;
    view_->m_centreLon = lon;
    view_->m_centreLat = lat;
    view_->OweWholeRender();
    SteppingClock clock(500);
    view_->RenderMap();
    EXPECT_TRUE(view_->RenderComplete());
  }
};

TEST_F(RenderBaseTest, ANewRouteIsDrawnOverTheKeptMap) {
  Load(TownMap());
  RenderAll();
  view_->KeepRenderBase();  // as a route request does before it replaces the route
  MarkRoute(*view_);
  RenderAll();
  const std::vector<COLORREF> withRoute = Canvas(*view_);
  EXPECT_EQ(withRoute, DrawnWhole(true));

  // The route replaced: with a clock whose budget runs out before any layer,
  // only the kept map lets one call finish the canvas.
  view_->m_collections[0].Clear();
  view_->m_collections[0].m_changed = 1;
  {
    SteppingClock clock(500);
    EXPECT_TRUE(view_->RenderMap());
    EXPECT_TRUE(view_->RenderComplete());
  }
  EXPECT_EQ(Canvas(*view_), DrawnWhole(false));
  MarkRoute(*view_);
  view_->m_collections[0].m_changed = 1;
  RenderAll();
  EXPECT_EQ(Canvas(*view_), withRoute);
}

// A picture of another place drawn into the canvas (as a map image is), then
// the view given back: the kept map comes back, the route over it.
TEST_F(RenderBaseTest, TheCanvasLentToAnotherViewComesBack) {
  Load(TownMap());
  view_->KeepRenderBase();  // a view asked once keeps its map under the route from then on
  MarkRoute(*view_);
  RenderAll();
  const std::vector<COLORREF> before = Canvas(*view_);
  view_->KeepRenderBase();  // as a map image does before it draws

  const double lon = view_->m_centreLon, lat = view_->m_centreLat;
  CentreOn(kCentre + 40, kCentre);
  view_->m_renderRadius = 60;
  view_->m_lastRotation = 361.0;
  RenderAll();
  EXPECT_EQ(Pixel(20, 150), kRoadDay) << "Exit 4 drawn 40 pixels further left";
  EXPECT_NE(Canvas(*view_), before);

  BackToCentreDrawnWhole(lon, lat);
  EXPECT_EQ(Canvas(*view_), before);
}

// A picture drawn into a part of the canvas only (a map image's clip): given
// back, that part comes back from the kept map, and a route drawn anywhere
// before and taken away meanwhile is gone from the rest as well.
TEST_F(RenderBaseTest, APartLentComesBackAndNothingElseIsLeftOver) {
  Load(TownMap());
  view_->KeepRenderBase();
  RenderAll();
  for (const bool routeBefore : {false, true}) {
    SCOPED_TRACE(routeBefore ? "a route drawn before" : "the kept map alone before");
    if (routeBefore) {
      MarkRoute(*view_);
      RenderAll();
      view_->m_collections[0].Clear();
      view_->m_collections[0].m_changed = 1;
    }
    view_->KeepRenderBase();
    const double lon = view_->m_centreLon, lat = view_->m_centreLat;
    view_->m_pCanvasDC->IntersectClipRect(30, 40, 130, 120);
    CentreOn(kCentre + 40, kCentre);
    view_->m_renderRadius = 90;
    view_->m_lastRotation = 361.0;
    RenderAll();

    view_->m_pCanvasDC->SelectClipRgn(nullptr);
    BackToCentreDrawnWhole(lon, lat);
    EXPECT_EQ(Canvas(*view_), DrawnWhole(false));
  }
}

// A view never asked to keep its map copies nothing; another view (here the
// night colours) draws the map anew.
TEST_F(RenderBaseTest, AnotherViewIsDrawnAnew) {
  Load(TownMap());
  MarkRoute(*view_);
  RenderAll();
  view_->m_collections[0].Clear();
  {
    SteppingClock clock(500);
    view_->RenderMap();
    EXPECT_FALSE(view_->RenderComplete()) << "nothing was kept to copy back";
  }
  RenderAll();
  EXPECT_EQ(Canvas(*view_), DrawnWhole(false));
  view_->m_dayColours = 0;
  RenderAll();
  EXPECT_EQ(Pixel(5, 5), kNightBackground);
  EXPECT_EQ(Pixel(100, 70), kRoadNight);
}

}  // namespace
}  // namespace quen::maptest
