// Drawing pages (points, cities, lines, closed lines, areas) with and without
// their indexes, their labels, and the open's checks of their records.
#include <vector>

#include "map/drawing_pages.h"
#include "render_test_support.h"

namespace quen::maptest {
namespace {

constexpr COLORREF kSymbol = RGB(0, 0, 255);
constexpr COLORREF kRiver = RGB(0, 200, 200);
constexpr COLORREF kLake = RGB(100, 100, 255);
constexpr COLORREF kPark = RGB(0, 128, 0);

ObjectStyleDescription Style(uint8_t shape, int32_t penWidth, COLORREF pen, COLORREF brush) {
  ObjectStyleDescription s;
  s.shape = shape;
  s.sizeA = s.sizeB = 3;
  s.pens[0] = Pen(penWidth, pen);
  s.brushColor = brush;
  return s;
}

// Points "Fountain" (canvas 80, 110) and "Market" (130, 170); the city
// "Monaco" (160, 40); a line "River" across the lower part; a filled closed
// line (canvas 10..90, 10..50); an area "Park" (canvas 120..180, 100..140)
// whose label anchor is the middle of its east side (180, 120).
MapDescription Pages(bool withIndex) {
  MapDescription d = TownMap();
  d.cellSize = 64;
  fixture::PointPageDescription points{10, 0, {{1980, 1990}, {2030, 1930}}, {"Fountain", "Market"}, 1, withIndex};
  fixture::PointPageDescription cities{12, kPageClassCity, {{2060, 2060}}, {"Monaco"}, 1, withIndex};
  d.pointPages = {points, cities};
  fixture::LinePageDescription river{20,       {{{1900, 1960}, {1990, 1910}, {2100, 1950}}}, kObjectLines, {"River"}, 1,
                                     withIndex};
  fixture::LinePageDescription lake{
      21, {{{1910, 2050}, {1950, 2090}, {1990, 2050}, {1910, 2050}}}, kObjectClosedLines, {""}, 0, withIndex};
  d.linePages = {river, lake};
  fixture::AreaPageDescription park;
  park.code = 30;
  park.areas = {{{2020, 2000}, {2080, 2000}, {2080, 1960}, {2020, 1960}}};
  park.names = {"Park"};
  park.labelGate = 1;
  park.withIndex = withIndex;
  d.areaPages = {park};
  d.objectStyles.push_back(Style(2, 1, RGB(0, 0, 0), kSymbol));  // 2: points
  d.objectStyles.push_back(Style(1, 1, RGB(0, 0, 0), kSymbol));  // 3: cities
  d.objectStyles.push_back(Style(0, 2, kRiver, 0));              // 4: lines
  d.objectStyles.push_back(Style(0, 1, RGB(0, 0, 0), kLake));    // 5: closed lines
  d.objectStyles.push_back(Style(0, 1, kPark, kPark));           // 6: areas
  auto& layers = d.scales[0].layers;
  layers.insert(layers.begin(), {LayerDescription{30, 1, 1, 6, 6, 0, 0}, LayerDescription{21, 1, 0, 5, 5},
                                 LayerDescription{20, 1, 1, 4, 4, 0, 0}});
  layers.push_back(LayerDescription{10, 1, 1, 2, 2, 0, 0});
  layers.push_back(LayerDescription{12, 1, 1, 3, 3, 0, 0});
  return d;
}

std::vector<COLORREF> Snapshot(const CEKrMapView& view) {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < kCanvas; ++y)
    for (int x = 0; x < kCanvas; ++x) pixels.push_back(view.m_pCanvasDC->GetPixel(x, y));
  return pixels;
}

TEST_F(MapViewTest, EveryObjectTypeDraws) {
  Load(Pages(false));
  RenderAll();
  EXPECT_TRUE(Boxes().empty()) << LastBox();
  EXPECT_EQ(Pixel(80, 110), kSymbol);  // ellipse around the fountain
  EXPECT_EQ(Pixel(160, 40), kSymbol);  // rectangle at the city
  EXPECT_EQ(Pixel(150, 120), kPark);   // the area, filled
  EXPECT_EQ(Pixel(50, 30), kLake);     // the closed line, filled
  // The river runs from canvas (0, 140) to (90, 190) and on.
  EXPECT_EQ(Pixel(30, 157), kRiver);
  EXPECT_EQ(Pixel(30, 150), kDayBackground);
}

TEST_F(MapViewTest, IndexedPagesDrawTheSame) {
  Load(Pages(false));
  RenderAll();
  const std::vector<COLORREF> whole = Snapshot(*view_);
  view_.reset();
  Load(Pages(true));
  RenderAll();
  EXPECT_EQ(Snapshot(*view_), whole);
  EXPECT_TRUE(Boxes().empty()) << LastBox();
}

TEST_F(MapViewTest, NamesOfEveryPageKindAreLabelled) {
  Load(Pages(true));
  RenderAll();
  const CEKrMapLabels& labels = *view_->m_pLabels;
  // Each label's cells reach from above its anchor down to it.
  struct Anchor {
    const char* name;
    int x, y;
  };
  for (const Anchor& a :
       {Anchor{"Fountain", 80, 110}, Anchor{"Market", 130, 170}, Anchor{"Monaco", 160, 40}, Anchor{"Park", 180, 120}})
    EXPECT_TRUE(labels.CellTaken(a.x >> 3, (a.y - 4) >> 3)) << a.name;
  // The unnamed lake has no label.
  EXPECT_FALSE(labels.CellTaken(50 >> 3, 30 >> 3));
}

TEST_F(MapFilesTest, ADrawingPageBeyondTheFileIsCorrupted) {
  fixture::MapFiles files = fixture::BuildMapFiles(Pages(true));
  const auto& h = *reinterpret_cast<const MapHeader*>(files.map.data());
  auto* pages = reinterpret_cast<MapPage*>(files.map.data() + h.pagesOffset + kBlockTextSize);
  MapPage* river = nullptr;
  for (uint32_t i = 0; i < h.pageCount; ++i)
    if (pages[i].code == 20) river = &pages[i];
  ASSERT_NE(river, nullptr);
  river->recordsOffset = static_cast<uint32_t>(files.map.size());  // the line records beyond the file
  const fixture::WrittenMap w = fixture::WriteFilePair(files, u"\\Maps\\Test");
  CEKrMap map;
  EXPECT_FALSE(map.OpenForQuery(w.mapPath.c_str(), w.tabPath.c_str()));
  EXPECT_EQ(LastBox(), "MapOpen Error: Map file \\Maps\\Test\\WCE_A.MAP is corrupted!");
}

// The drawing page of code `code` in the pages block of `files`.
MapPage* PageWithCode(fixture::MapFiles& files, uint32_t code) {
  const auto& h = *reinterpret_cast<const MapHeader*>(files.map.data());
  auto* pages = reinterpret_cast<MapPage*>(files.map.data() + h.pagesOffset + kBlockTextSize);
  for (uint32_t i = 0; i < h.pageCount; ++i)
    if (pages[i].code == code) return &pages[i];
  return nullptr;
}

// A page of a type nothing draws is not checked at the open; it must then not be
// drawn either (once it was drawn as icons from records beyond the file).
TEST_F(MapViewTest, APageOfAnUncheckedTypeIsNotDrawn) {
  fixture::MapFiles files = fixture::BuildMapFiles(Pages(false));
  MapPage* points = PageWithCode(files, 10);
  ASSERT_NE(points, nullptr);
  points->objectType = 0;
  points->objectCount = 0x00FFFFFF;
  points->objectDataOffset = static_cast<uint32_t>(files.map.size());
  points->labelGate = 0;
  const fixture::WrittenMap w = fixture::WriteFilePair(files, u"\\Maps\\Test");
  description_ = Pages(false);
  view_ = std::make_unique<CEKrMapView>();
  ASSERT_TRUE(view_->LoadMap(w.mapPath.c_str(), w.tabPath.c_str(), nullptr, kCanvas, kCanvas, 0, 0)) << LastBox();
  view_->m_viewport = {0, 0, kCanvas, kCanvas};
  CentreOn(kCentre, kCentre);
  view_->SetScale(kOnePixelPerDot);
  RenderAll();
  EXPECT_EQ(Pixel(80, 110), kDayBackground);  // no fountain
  EXPECT_EQ(Pixel(150, 120), kPark);          // the other pages as before
}

// Line objects may share their geometry, but all of them together cover no more
// bytes than the file holds: once every object walked a geometry of 65,535
// parts again, at the open and in every render.
TEST_F(MapFilesTest, LineObjectsCoverNoMoreGeometryThanTheFileHolds) {
  MapDescription d = Pages(false);
  std::vector<std::vector<DotPoint>> lines(8, std::vector<DotPoint>{{1900, 1960}, {1990, 1910}});
  lines[0] = std::vector<DotPoint>(2000, DotPoint{1900, 1960});
  for (size_t i = 0; i < lines[0].size(); ++i) lines[0][i].x += static_cast<int32_t>(i % 2);
  d.linePages[0].lines = lines;
  d.linePages[0].names.assign(lines.size(), "");
  // Every object takes the geometry of object `shared`: a short one, or the long one.
  for (const auto& [shared, opens] : {std::pair{1, true}, std::pair{0, false}}) {
    fixture::MapFiles files = fixture::BuildMapFiles(d);
    MapPage* river = PageWithCode(files, 20);
    ASSERT_NE(river, nullptr);
    auto* records = reinterpret_cast<LineRecord*>(files.map.data() +
                                                  reinterpret_cast<const MapHeader*>(files.map.data())->pagesOffset +
                                                  river->recordsOffset);
    for (size_t i = 0; i < lines.size(); ++i) records[i] = records[shared];
    const fixture::WrittenMap w = fixture::WriteFilePair(files, u"\\Maps\\Shared");
    CEKrMap map;
    EXPECT_EQ(map.OpenForQuery(w.mapPath.c_str(), w.tabPath.c_str()), opens) << shared << " " << LastBox();
    quen::ui::ClearRecordedMessageBoxes();
  }
}

}  // namespace
}  // namespace quen::maptest
