// Rendering a small town map into the view's canvas, checked pixel by pixel.
#include <vector>

#include "map/link_search.h"
#include "render_test_support.h"

namespace quen::maptest {
namespace {

std::vector<COLORREF> Snapshot(const CEKrMapView& view) {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < kCanvas; ++y)
    for (int x = 0; x < kCanvas; ++x) pixels.push_back(view.m_pCanvasDC->GetPixel(x, y));
  return pixels;
}

TEST_F(MapViewTest, RoadsInTheirColourOnTheBackground) {
  Load(TownMap());
  RenderAll();
  EXPECT_EQ(view_->m_renderState, 1u);
  EXPECT_EQ(Pixel(100, 70), kRoadDay);  // Main Street
  EXPECT_EQ(Pixel(52, 72), kRoadDay);   // within the pen's width
  EXPECT_EQ(Pixel(60, 150), kRoadDay);  // Exit 4
  EXPECT_EQ(Pixel(100, 150), kDayBackground);
  EXPECT_EQ(Pixel(100, 76), kDayBackground);  // beyond the pen's width
  EXPECT_EQ(Pixel(5, 5), kDayBackground);
  EXPECT_EQ(Pixel(160, 70), kDayBackground);  // past the road's end
  EXPECT_TRUE(Boxes().empty()) << LastBox();
}

TEST_F(MapViewTest, DayAndNightColours) {
  Load(TownMap());
  struct Case {
    uint8_t day;
    COLORREF background, road;
  };
  for (const Case& c : {Case{0, kNightBackground, kRoadNight}, Case{1, kDayBackground, kRoadDay}}) {
    view_->m_dayColours = c.day;
    RenderAll();
    EXPECT_EQ(Pixel(100, 70), c.road) << int(c.day);
    EXPECT_EQ(Pixel(100, 150), c.background) << int(c.day);
  }
}

TEST_F(MapViewTest, QuarterTurnPutsNorthToTheRight) {
  Load(TownMap());
  view_->m_rotation = 90;
  RenderAll();
  // A dot offset (dx, dy) lands at (100 + dy, 100 + dx): Exit 4 (dx -40, dy
  // -80..-10) now runs across row 60, columns 20..90.
  EXPECT_EQ(Pixel(50, 60), kRoadDay);
  EXPECT_EQ(Pixel(60, 150), kDayBackground);
  // Main Street (dy 30, dx -50..50) runs down column 130.
  EXPECT_EQ(Pixel(130, 120), kRoadDay);
  EXPECT_EQ(Pixel(100, 70), kDayBackground);
}

TEST_F(MapViewTest, RotationIsClampedAndKept) {
  Load(TownMap());
  view_->m_rotation = 370;
  RenderAll();
  EXPECT_EQ(view_->m_rotation, 360.0);
  EXPECT_EQ(view_->m_lastRotation, 360.0);
  EXPECT_FALSE(view_->RenderMap());  // no second recompute
}

TEST_F(MapViewTest, EveryPointEncodingDrawsTheSameRoads) {
  Load(TownMap(PointEncoding::Fixed));
  RenderAll();
  const std::vector<COLORREF> reference = Snapshot(*view_);
  for (PointEncoding e : {PointEncoding::Explicit, PointEncoding::Extent, PointEncoding::Step}) {
    for (int perBlock : {0, 1}) {
      view_.reset();
      Load(TownMap(e, perBlock));
      RenderAll();
      EXPECT_EQ(Snapshot(*view_), reference) << "encoding " << int(e) << ", links per block " << perBlock;
    }
  }
}

TEST_F(MapViewTest, TheLabelLiesInsideItsReservedPlace) {
  Load(TownMap());
  RenderAll();
  const CEKrMapLabels& labels = *view_->m_pLabels;
  // The label pixels: green dominant, unlike the white background and the red road.
  int found = 0, top = kCanvas, bottom = -1, left = kCanvas, right = -1;
  for (int y = 0; y < kCanvas; ++y) {
    for (int x = 0; x < kCanvas; ++x) {
      const COLORREF c = Pixel(x, y);
      if (GetGValue(c) < 200 && GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40) {
        ++found;
        EXPECT_TRUE(labels.CellTaken(x >> 3, y >> 3)) << "label pixel (" << x << "," << y << ") outside its place";
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
    }
  }
  ASSERT_GT(found, 20);
  // Centred on the anchor (100, 70) across, its middle above the road.
  EXPECT_NEAR((left + right) / 2.0, 100, 3);
  EXPECT_LT((top + bottom) / 2.0, 70);
  EXPECT_GT((top + bottom) / 2.0, 70 - 16);
  // Exit 4 gets no label: no cell near its anchor (60, 145) is taken.
  EXPECT_FALSE(labels.CellTaken(60 >> 3, 145 >> 3));
}

TEST_F(MapViewTest, RouteIsDrawnOverTheRoads) {
  Load(TownMap());
  RenderAll();
  MarkedCollections& route = view_->m_collections[0];
  route.AddObject(view_->m_pHeader, IndexOfRoad(0), RoadPage());
  route.m_visible = 1;
  EXPECT_TRUE(view_->RenderMap());   // the marked pass draws it
  EXPECT_FALSE(view_->RenderMap());  // then nothing is left
  // Default style: blue pen of width 6, then white of width 2.
  EXPECT_EQ(Pixel(100, 70), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(100, 72), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(60, 150), kRoadDay);  // the other road stays as it was

  // Only the middle half of the link: 25 % to 75 % of its length.
  route.SetLinkPart(1, 75, 25, 1, 1);
  RenderAll();  // changed after being drawn: the canvas is drawn anew
  EXPECT_EQ(Pixel(100, 70), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(60, 70), kRoadDay);
  EXPECT_EQ(Pixel(140, 70), kRoadDay);
  // A single-link route driven against the link with opposite directions: whole.
  route.SetLinkPart(1, 75, 25, 1, -1);
  RenderAll();
  EXPECT_EQ(Pixel(60, 70), RGB(255, 255, 255));
}

TEST_F(MapViewTest, RenderMapIsTimeSliced) {
  MapDescription d = TownMap();
  // Three layers of the same page, one per render call at 300 ms a layer.
  const LayerDescription layer{kRoadPage, 1, 1, 0, 1, 0, 0};
  d.scales[0].layers = {layer, layer, layer};
  Load(d);
  SteppingClock clock(300);
  int calls = 0;
  while (view_->RenderMap()) {
    ++calls;
    ASSERT_LT(calls, 20);
    if (calls == 1) {
      EXPECT_EQ(view_->m_layerCursor, 1);  // the budget stopped the object pass
      EXPECT_EQ(view_->m_labelCursor, 0);
    }
  }
  // Three object layers and three label layers, each in its own call.
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(Pixel(100, 70), kRoadDay);
  EXPECT_FALSE(view_->RenderMap());
  EXPECT_TRUE(view_->RenderComplete());
}

// A call whose time is up before its first layer draws nothing and says so,
// like a call with nothing left: only the cursors tell the two apart.
TEST_F(MapViewTest, RenderCompleteOnlyWhenEveryLayerIsDrawn) {
  Load(TownMap());
  EXPECT_FALSE(view_->RenderComplete()) << "never rendered";
  {
    SteppingClock clock(500);
    view_->RenderMap();  // clears the canvas, then runs out of time
    EXPECT_FALSE(view_->RenderMap());
    EXPECT_FALSE(view_->RenderComplete());
  }
  RenderAll();
  EXPECT_TRUE(view_->RenderComplete());
  EXPECT_EQ(Pixel(100, 70), kRoadDay);
}

// A render limited to a radius around the centre draws what lies within it as
// a whole render does, and leaves the far parts of the canvas undrawn.
TEST_F(MapViewTest, ALimitedRenderDrawsOnlyAroundTheCentre) {
  MapDescription d = TownMap();
  RoadDescription far;
  far.dots = {{2250, 1950}, {2250, 2050}};  // column 550 of a 600 canvas, rows 250..350
  d.roads.push_back(far);
  Load(d, 600);
  view_->m_renderRadius = 150;
  RenderAll();
  EXPECT_TRUE(view_->RenderComplete());
  EXPECT_EQ(Pixel(300, 270), kRoadDay) << "Main Street";
  EXPECT_EQ(Pixel(260, 350), kRoadDay) << "Exit 4";
  EXPECT_EQ(Pixel(550, 300), kDayBackground) << "beyond the radius";

  view_->m_renderRadius = 0;
  view_->m_lastRotation = 361.0;
  RenderAll();
  EXPECT_EQ(Pixel(550, 300), kRoadDay);
  EXPECT_EQ(Pixel(300, 270), kRoadDay);
}

TEST_F(MapViewTest, ALayerWithoutObjectsIsSkippedByBothPasses) {
  MapDescription d = TownMap();
  // Last, so it would paint over the roads in the night colour if it were drawn.
  d.scales[0].layers.push_back(LayerDescription{kRoadPage, 0, 1, 1, 1, 0, 0});
  Load(d);
  RenderAll();
  EXPECT_EQ(view_->m_layerCursor, 2);
  EXPECT_EQ(view_->m_labelCursor, 2);
  EXPECT_EQ(Pixel(100, 70), kRoadDay);
  EXPECT_TRUE(view_->m_pLabels->CellTaken(100 >> 3, 66 >> 3));  // the first layer's label
}

TEST_F(MapViewTest, ARenderCallDuringAnotherReturnsAtOnce) {
  Load(TownMap());
  view_->m_renderState = 2;
  EXPECT_TRUE(view_->RenderMap());
  EXPECT_EQ(Pixel(100, 70), kCanvasFill);  // nothing drawn
  view_->m_renderState = 0;
  RenderAll();
  EXPECT_EQ(Pixel(100, 70), kRoadDay);
}

TEST_F(MapViewTest, ASmallMoveOnlyScrolls) {
  Load(TownMap(), kCanvas);
  view_->m_viewport = {0, 0, 100, 100};
  RenderAll();
  EXPECT_EQ(view_->m_scrollX, 50);
  EXPECT_EQ(view_->m_scrollY, 50);
  const std::vector<COLORREF> before = Snapshot(*view_);
  CentreOn(kCentre + 5, kCentre - 3);
  EXPECT_TRUE(view_->RenderMap());  // the scroll moved
  EXPECT_EQ(view_->m_scrollX, 55);
  EXPECT_EQ(view_->m_scrollY, 53);
  EXPECT_EQ(Snapshot(*view_), before);
  EXPECT_FALSE(view_->RenderMap());
  CentreOn(kCentre + 80, kCentre);  // beyond the margin: drawn anew
  EXPECT_TRUE(view_->RenderMap());
  EXPECT_EQ(Pixel(100 - 80, 70), kRoadDay);
}

TEST_F(MapViewTest, FarOutTheCoarseRoadsAreDrawn) {
  MapDescription d = TownMap();
  d.linkPages[0].coarseShift = 4;
  d.roads[1].dots = {{1960, 1600}, {1960, 1990}};
  const fixture::MapFiles files = fixture::BuildMapFiles(d);
  // Move the coarse copy of Exit 4 by 512 dots east, so that it tells itself apart.
  fixture::MapFiles moved = files;
  const auto& h = *reinterpret_cast<const MapHeader*>(moved.map.data());
  const auto* pages = reinterpret_cast<const MapPage*>(moved.map.data() + h.pagesOffset + kBlockTextSize);
  const MapPage& roadPage = pages[0];
  ASSERT_EQ(roadPage.coarseCount, 2u);
  // Coarse records follow the links' order in the page.
  uint8_t* record = moved.map.data() + h.pagesOffset + roadPage.coarseOffset;
  for (int32_t i = 0; i < files.links[files.linkOfRoad[1]].indexInPage; ++i)
    record += 18 + 2 * (record[0] | record[1] << 8);
  uint16_t xHigh;
  std::memcpy(&xHigh, record + 10, 2);
  xHigh += 2;
  std::memcpy(record + 10, &xHigh, 2);
  written_ = fixture::WriteFilePair(moved, u"\\Maps\\Test");
  description_ = d;
  view_ = std::make_unique<CEKrMapView>();
  ASSERT_TRUE(view_->LoadMap(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, kCanvas, kCanvas, 0, 0));
  view_->m_viewport = {0, 0, kCanvas, kCanvas};
  CentreOn(kCentre, kCentre);
  // Zoom power -4: one pixel is 16 dots; the coarse copy is drawn.
  view_->SetScale(16 * kOnePixelPerDot);
  RenderAll();
  // Exit 4 lies 40 dots west of the centre (column 97) in the links, 472 dots
  // east (column 129) in the coarse copy.
  EXPECT_EQ(Pixel(129, 110), kRoadDay);
  EXPECT_EQ(Pixel(97, 110), kDayBackground);
  // Zoom power -3: the links again.
  view_->SetScale(8 * kOnePixelPerDot);
  RenderAll();
  EXPECT_EQ(Pixel(95, 120), kRoadDay);
  EXPECT_EQ(Pixel(159, 120), kDayBackground);
}

// A road page whose record says "points" and "drawing page" (and which the tab
// does not list as a link page), with name tables far beyond the file: its links are still drawn as roads, and its
// labels read nothing outside the file.
TEST_F(MapViewTest, AMislabelledRoadPageIsDrawnAsRoads) {
  fixture::MapFiles files = fixture::BuildMapFiles(TownMap());
  const auto& h = *reinterpret_cast<const MapHeader*>(files.map.data());
  auto* page = reinterpret_cast<MapPage*>(files.map.data() + h.pagesOffset + kBlockTextSize);
  ASSERT_EQ(page->code, kRoadPage);
  page->objectType = kObjectPoints;
  page->pageClass = 0;
  page->labelHighOffset = 0xFFFFF000u;
  page->labelLowOffset = 0xFFFFF000u;
  const uint32_t noLinkPages = 0;  // the tab then lists it as no link page
  std::memcpy(files.tab.data() + kTabLinkPageCodes + 4, &noLinkPages, 4);
  written_ = fixture::WriteFilePair(files, u"\\Maps\\Test");
  description_ = TownMap();
  view_ = std::make_unique<CEKrMapView>();
  ASSERT_TRUE(view_->LoadMap(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, kCanvas, kCanvas, 0, 0))
      << LastBox();
  view_->m_viewport = {0, 0, kCanvas, kCanvas};
  CentreOn(kCentre, kCentre);
  view_->SetScale(kOnePixelPerDot);
  RenderAll();
  EXPECT_EQ(Pixel(100, 70), kRoadDay);
  EXPECT_EQ(Pixel(60, 150), kRoadDay);
  EXPECT_FALSE(view_->m_pLabels->CellTaken(100 >> 3, 66 >> 3));  // no name to show
}

TEST_F(MapViewTest, BlockNumbersDoNotWrapOnALargeMap) {
  MapDescription d;
  d.east = d.west + 0.25;  // about 20000 dots across: 300 grid blocks of 64 dots
  d.blockShift = 6;
  LinkPageDescription page;
  page.code = kRoadPage;
  d.linkPages = {page};
  d.roads = {RoadDescription{{}, {{16200, 100}, {16250, 100}}}};
  ObjectStyleDescription style;
  style.pens[0] = Pen(3, kRoadDay);
  d.objectStyles = {style};
  d.scales = {ScaleDescription{0, kDayBackground, kNightBackground, {LayerDescription{kRoadPage, 1, 0, 0, 0}}}};
  // The window runs from block 252 to block 256 and beyond the grid's last block.
  Load(d, kCanvas, 16300, 100);
  RenderAll();
  EXPECT_EQ(Pixel(20, 100), kRoadDay);
  EXPECT_EQ(view_->m_blockWindow[1], 255);

  // The link search around the same place finds the road too.
  CEKrMap& map = *view_;
  RoadSegment segments[4];
  int32_t count = 0;
  const fixture::GeoPoint at = fixture::DotsToDegrees(d, 16300, 100);
  map.FindSegmentsAroundPoint(4, at.longitude, at.latitude, count, segments, 150, 1);
  EXPECT_EQ(count, 1);
}

// Black on the day map; light on the dark night map, where black would not show.
TEST_F(MapViewTest, NorthArrowTurnsWithTheMap) {
  Load(TownMap());
  view_->m_rotation = 90;
  for (const uint8_t day : {1, 0}) {
    SCOPED_TRACE(day);
    view_->m_dayColours = day;
    RenderAll();
    Canvas screen{};
    ASSERT_TRUE(CreateCanvas(&screen, nullptr, 200, 200, RGB(255, 255, 255)));
    view_->m_viewport = {0, 0, 200, 200};
    view_->DrawView(screen.pDC, 0, 1);
    // The filled north half points right of the centre (20, 20), the outlined
    // south half left of it.
    EXPECT_EQ(screen.pDC->GetPixel(30, 20), day ? RGB(0, 0, 0) : RGB(240, 240, 240));
    if (day) {
      EXPECT_EQ(screen.pDC->GetPixel(10, 20), kDayBackground);
    }
    ReleaseCanvas(&screen);
  }
}

TEST_F(MapViewTest, PaintingShowsTheCanvasUnderTheViewport) {
  Load(TownMap());
  Canvas screen{};
  ASSERT_TRUE(CreateCanvas(&screen, nullptr, 200, 200, RGB(1, 2, 3)));
  view_->m_viewport = {0, 0, 100, 100};
  view_->DrawView(screen.pDC, 0, 1);  // nothing before the first render
  EXPECT_EQ(screen.pDC->GetPixel(60, 30), RGB(1, 2, 3));
  RenderAll();
  view_->m_showNorthArrow = 0;
  view_->DrawView(screen.pDC, 0, 1);
  // The viewport's top-left is canvas pixel (50, 50): Main Street at row 20.
  EXPECT_EQ(screen.pDC->GetPixel(30, 20), kRoadDay);
  EXPECT_EQ(screen.pDC->GetPixel(30, 40), kDayBackground);
  ReleaseCanvas(&screen);
}

}  // namespace
}  // namespace quen::maptest

namespace quen::maptest {
namespace {

// Points outside the clip square collapse into its corners, one per run of
// points in the same region; points inside become canvas pixels.
TEST_F(MapViewTest, PointsOutsideTheClipSquareCollapseIntoCorners) {
  Load(TownMap());
  RenderAll();
  view_->SetupPageClip(kObjectLines, 1);
  ASSERT_EQ(view_->m_clipHalf, 142 + 128);  // the half diagonal at one pixel per dot, plus the margin
  POINT out[8];
  int32_t n = 0;
  int region = 0;
  // A line all of whose points lie east of the square: one corner point only.
  for (const auto& [x, y] : {std::pair{300, 0}, {400, 10}, {500, -20}}) view_->ClipPoint(x, y, region, out, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(out[0].x, view_->m_clipCorners[2].x);
  EXPECT_EQ(out[0].y, view_->m_clipCorners[2].y);
  // Back inside, then north-west of it.
  view_->ClipPoint(10, 20, region, out, n);
  view_->ClipPoint(-300, 300, region, out, n);
  view_->ClipPoint(-310, 290, region, out, n);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(out[1].x, 110);
  EXPECT_EQ(out[1].y, 80);
  EXPECT_EQ(out[2].x, view_->m_clipCorners[1].x);
  EXPECT_EQ(out[2].y, view_->m_clipCorners[1].y);
  // The corners lie outside the canvas.
  for (const POINT& c : view_->m_clipCorners)
    EXPECT_TRUE(c.x < 0 || c.x > kCanvas || c.y < 0 || c.y > kCanvas) << c.x << "," << c.y;
}

}  // namespace
}  // namespace quen::maptest
