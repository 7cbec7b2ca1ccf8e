// The 3-D view on small maps, checked by pixels: a road ahead narrows towards
// the horizon, a camera turn moves it, the route shows in its colours, long
// roads and oversized frames stay inside the view's buffers.
#include "map/view3d/ekr_3d_view.h"

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/route_records.h"
#include "render_test_support.h"

namespace quen::maptest {
namespace {

constexpr int kWidth = 240, kHeight = 320;
constexpr COLORREF kDayGround = 0xC0E0E0;
constexpr COLORREF kDayRoad = 0x804000;
constexpr COLORREF kDayRoute = 0x8000FF;
constexpr COLORREF kTargetFill = RGB(1, 2, 3);
// The camera's column in the frame: half the canvas width less the 6 pixels
// the copy leaves out.
constexpr int kCentreColumn = (kWidth + 12) / 2 - 6;

// One road running north through the centre (2000, 2000).
MapDescription NorthRoad(std::vector<DotPoint> dots = {{2000, 1500}, {2000, 3000}}) {
  MapDescription d;
  LinkPageDescription page;
  page.encoding = PointEncoding::Explicit;
  d.linkPages = {page};
  RoadDescription road;
  road.dots = std::move(dots);
  d.roads = {road};
  return d;
}

class View3DTest : public MapFilesTest {
 protected:
  void SetUp() override {
    MapFilesTest::SetUp();
    ASSERT_TRUE(CreateCanvas(&target_, nullptr, kWidth, kHeight, kTargetFill));
  }
  void TearDown() override {
    view_.reset();
    ReleaseCanvas(&target_);
    MapFilesTest::TearDown();
  }
  void Load(const MapDescription& d, int width3D = kWidth, int height3D = kHeight) {
    description_ = d;
    written_ = Write(d);
    view_ = std::make_unique<CEKrMapView>();
    ASSERT_TRUE(view_->LoadMap(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, 200, 200, width3D,
                               height3D));
  }
  // One frame centred on (x, y) dots, standing still.
  void Draw(int32_t x = 2000, int32_t y = 2000, const RouteItem* items = nullptr, RouteSummary summary = {},
            int width = kWidth, int height = kHeight) {
    const fixture::GeoPoint g = fixture::DotsToDegrees(description_, x, y);
    view_->m_view3D.Draw(target_.pDC, 0, 0, width, height, true, 1, 1, g.longitude, g.latitude, 0, 0, items, summary,
                         false);
  }
  COLORREF At(int x, int y) const { return target_.pDC->GetPixel(x, y); }
  // The columns of a row in the colour.
  std::vector<int> Columns(int row, COLORREF colour) const {
    std::vector<int> columns;
    for (int x = 0; x < kWidth; ++x)
      if (At(x, row) == colour) columns.push_back(x);
    return columns;
  }

  MapDescription description_;
  fixture::WrittenMap written_;
  std::unique_ptr<CEKrMapView> view_;
  Canvas target_{};
};

TEST_F(View3DTest, ARoadAheadNarrowsTowardsTheHorizon) {
  Load(NorthRoad());
  Draw();
  const std::vector<int> near = Columns(250, kDayRoad), far = Columns(40, kDayRoad);
  ASSERT_FALSE(far.empty());
  EXPECT_GE(near.size(), 9u);
  EXPECT_LE(far.size(), 5u);
  for (const auto* row : {&near, &far}) {
    const double middle = (row->front() + row->back()) / 2.0;
    EXPECT_NEAR(middle, kCentreColumn, 1.0);
    EXPECT_EQ(static_cast<int>(row->size()), row->back() - row->front() + 1);  // one band
  }
  EXPECT_EQ(At(20, 250), kDayGround);
  EXPECT_EQ(At(kWidth - 20, 40), kDayGround);
  // A heading vector of no length (handed over from the 2-D view at a
  // standstill) keeps the heading instead of dividing by it.
  view_->m_view3D.SetHeading(0, 0, 0, 1.0);
  Draw();
  EXPECT_EQ(view_->m_view3D.m_heading, 1.0);
}

TEST_F(View3DTest, AQuarterTurnOfTheCameraLaysTheRoadAcross) {
  SteppingClock clock(0);  // the manual turn holds for 4 s
  Load(NorthRoad());
  for (int k = 0; k < 9; ++k) view_->m_view3D.TurnViewLeft();
  EXPECT_NEAR(view_->m_view3D.m_heading, M_PI / 2, 1e-9);
  Draw();
  // Looking west, the road to the north runs off to the right, through the
  // camera's ground row.
  const int groundRow = (kHeight + 6) - (kHeight + 6) / 7;
  EXPECT_EQ(At(30, groundRow), kDayRoad);
  EXPECT_EQ(At(kWidth - 30, groundRow), kDayRoad);
  EXPECT_EQ(At(kCentreColumn, 100), kDayGround);
  EXPECT_EQ(At(kCentreColumn, 40), kDayGround);
  EXPECT_NEAR(view_->m_view3D.m_heading, M_PI / 2, 1e-9);
}

TEST_F(View3DTest, TheRouteShowsInItsColoursUpToTheDestination) {
  Load(NorthRoad());
  RouteItem item{written_.files.linkOfRoad[0], 1, 0, 0, 0.0f, nullptr};
  RouteSummary summary{};
  summary.count = 1;
  summary.destinationPercent = 50;  // the middle of the road: 250 m ahead
  summary.startPercent = 100;
  Draw(2000, 2000, &item, summary);
  EXPECT_EQ(view_->m_view3D.m_goalMarked, 1);
  EXPECT_EQ(view_->m_view3D.m_endMarked, 0);  // a route of one item has only its destination piece
  // From the destination back to the start of its piece, where the route comes from.
  EXPECT_EQ(view_->m_view3D.m_goalPiece[2], 2250);
  EXPECT_LT(view_->m_view3D.m_goalPiece[3], 2250);
  EXPECT_GE(view_->m_view3D.m_goalPiece[3], 2250 - 127);
  EXPECT_EQ(At(kCentreColumn, 200), kDayRoute);     // about 90 m ahead
  EXPECT_EQ(At(kCentreColumn, 40), kDayRoad);       // beyond the destination
  // Without the route the road is a road again.
  view_->m_view3D.m_reload = 1;
  Draw();
  EXPECT_EQ(At(kCentreColumn, 200), kDayRoad);
}

TEST_F(View3DTest, AWindingRoadLongerThanTheChainBufferIsDrawnWhole) {
  std::vector<DotPoint> dots;
  for (int i = 0; i <= 600; ++i) dots.push_back({2000 + (i & 1), 1900 + 2 * i});
  Load(NorthRoad(dots));
  Draw();
  CEKr3DView& v = view_->m_view3D;
  EXPECT_EQ(v.m_pBufferMiddle, v.m_points + kChainBufferPoints / 2);
  for (int row : {40, 100, 160, 250}) EXPECT_FALSE(Columns(row, kDayRoad).empty()) << row;
}

TEST_F(View3DTest, AFrameLargerThanItsCanvasStaysInsideIt) {
  Load(NorthRoad(), 100, 100);
  Draw(2000, 2000, nullptr, {}, kWidth, kHeight);
  EXPECT_EQ(At(150, 150), kTargetFill);
  EXPECT_EQ(At(kWidth - 1, kHeight - 1), kTargetFill);
  EXPECT_NE(At(10, 10), kTargetFill);
}

TEST_F(View3DTest, NoRoadsAroundShowsItsBox) {
  Load(NorthRoad());
  constexpr COLORREF kBox = 0x606060;
  // Far from the road (beyond 1750 m), and outside the map altogether.
  for (const auto& [x, y] : {std::pair{4500, 4500}, std::pair{-1000, 2000}}) {
    target_.pDC->FillSolidRect(0, 0, kWidth, kHeight, kTargetFill);
    Draw(x, y);
    EXPECT_EQ(At(1, kHeight / 2), kBox) << x;
    EXPECT_EQ(At(kWidth - 3, kHeight / 2), kBox) << x;
    EXPECT_EQ(At(kWidth / 2, 20), kDayGround) << x;
    EXPECT_TRUE(Columns(250, kDayRoad).empty()) << x;
  }
}

TEST_F(View3DTest, CameraDistanceAndTurns) {
  CEKr3DView v;
  struct Case {
    double from;
    bool closer;
    bool moved;
    double to;
    int32_t width;
  };
  for (const Case& c : {Case{500, true, false, 500, 5}, Case{600, true, true, 500, 3}, Case{900, true, true, 800, 4},
                        Case{1500, false, false, 1500, 5}, Case{1200, false, true, 1300, 5}}) {
    v.m_distance = c.from;
    v.m_bandHalfWidth = 5;
    EXPECT_EQ(c.closer ? v.MoveCameraCloser() : v.MoveCameraFarther(), c.moved) << c.from;
    EXPECT_EQ(v.m_distance, c.to) << c.from;
    EXPECT_EQ(v.m_bandHalfWidth, c.width) << c.from;
  }
  v.m_heading = 5 * M_PI / 180;
  v.TurnViewRight();
  EXPECT_NEAR(v.m_heading, 355 * M_PI / 180, 1e-12);
  double x, y, length, heading;
  v.SetHeading(1, 2, 3, -0.5);
  v.GetHeading(x, y, length, heading);
  EXPECT_NEAR(heading, 2 * M_PI - 0.5, 1e-12);
  EXPECT_EQ(length, 3);
}

TEST_F(View3DTest, ProjectionOfSinglePieces) {
  CEKr3DView v;
  v.SetupProjection(kWidth + 12, kHeight + 6);
  // Wholly behind the near plane, or beyond the far plane: nothing.
  v.ProjectSegment(0, -400, 0, -300);
  EXPECT_EQ(v.m_pointCount, 0);
  v.ProjectSegment(0, 1200, 0, 1400);
  EXPECT_EQ(v.m_pointCount, 0);
  // Across the view (no depth change): the band's offset is all along the depth.
  v.ProjectSegment(-20, 100, 20, 100);
  EXPECT_EQ(v.m_pointCount, 6);
  EXPECT_EQ(v.m_lastOffX, 0);
  EXPECT_EQ(v.m_lastOffY, 5);
  EXPECT_EQ(v.m_chainBroken, 0);
  // Running out beyond the far plane cuts the band there.
  v.ProjectSegment(0, 900, 0, 1100);
  EXPECT_EQ(v.m_pointCount, 6);
  EXPECT_EQ(v.m_chainBroken, 1);
  // Pieces far beyond the map's reach are held, not overflowed.
  v.ProjectSegment(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_LE(v.m_pointCount, 6);
}

}  // namespace
}  // namespace quen::maptest
