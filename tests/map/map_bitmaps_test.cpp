// Style bitmaps made drawable (icons, fill patterns), and the side files.
#include <fstream>

#include "render_test_support.h"

namespace quen::maptest {
namespace {

using fixture::StyleBitmap;

constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr uint32_t kPointPage = 10;
constexpr uint32_t kAreaPage = 30;

ObjectStyleDescription WithBitmap(StyleBitmap b, uint8_t transparent = 0) {
  ObjectStyleDescription s;
  s.bitmap = std::move(b);
  s.transparent = transparent;
  s.pens[0] = Pen(0, 0, PS_NULL);
  return s;
}

// The town with an icon at (2020, 1950) (canvas 120, 150) and a patterned
// square area (canvas 140..180, 120..160). Style 2: a 5 x 5 green icon framed
// in the key colour; 3: a 1 x 2 bitmap; 4: a 2 x 2 black and white pattern; 5: 4 x 3.
MapDescription IconMap() {
  MapDescription d = TownMap();
  fixture::PointPageDescription points;
  points.code = kPointPage;
  points.points = {{2020, 1950}};
  d.pointPages = {points};
  fixture::AreaPageDescription areas;
  areas.code = kAreaPage;
  areas.areas = {{{2040, 1980}, {2080, 1980}, {2080, 1940}, {2040, 1940}}};
  d.areaPages = {areas};
  d.objectStyles.push_back(WithBitmap(fixture::FramedBitmap(5, 5, kGreen, kKey), 1));
  d.objectStyles.push_back(WithBitmap(StyleBitmap{1, 2, {RGB(255, 0, 0), RGB(0, 0, 255)}}));
  d.objectStyles.push_back(
      WithBitmap(StyleBitmap{2, 2, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)}}));
  d.objectStyles.push_back(WithBitmap(fixture::FramedBitmap(4, 3, kGreen, RGB(0, 0, 0))));
  d.scales[0].layers.push_back(LayerDescription{kPointPage, 1, 0, 2, 3});
  d.scales[0].layers.push_back(LayerDescription{kAreaPage, 1, 0, 4, 5});
  return d;
}

TEST_F(MapViewTest, IconsAndFillPatterns) {
  Load(IconMap());
  RenderAll();
  EXPECT_TRUE(Boxes().empty()) << LastBox();
  EXPECT_EQ(Pixel(120, 150), kGreen);
  EXPECT_EQ(Pixel(119, 149), kGreen);
  EXPECT_EQ(Pixel(118, 148), kDayBackground);  // the frame has the key colour: transparent
  // The pattern alternates inside the area and stops at its edge.
  const COLORREF a = Pixel(160, 140), b = Pixel(161, 140);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a == RGB(0, 0, 0) || a == RGB(255, 255, 255));
  EXPECT_TRUE(b == RGB(0, 0, 0) || b == RGB(255, 255, 255));
  EXPECT_EQ(Pixel(160, 141), b);
  EXPECT_EQ(Pixel(186, 140), kDayBackground);
}

TEST_F(MapViewTest, BitmapRowsArePaddedToFourBytes) {
  Load(IconMap());
  const auto& keys = written_.files.objectStyleOffsets;
  ASSERT_TRUE(view_->SelectMapBitmap(static_cast<int32_t>(keys[3]), nullptr));  // width 1: rows of 4 bytes
  EXPECT_EQ(view_->m_bitmapWidth, 1);
  EXPECT_EQ(view_->m_bitmapHeight, 2);
  EXPECT_EQ(view_->m_pBitmapDC->GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(view_->m_pBitmapDC->GetPixel(0, 1), RGB(0, 0, 255));
  ASSERT_TRUE(view_->SelectMapBitmap(static_cast<int32_t>(keys[5]), nullptr));  // width 4: rows of 12 bytes
  EXPECT_EQ(view_->m_bitmapWidth, 4);
  EXPECT_EQ(view_->m_pBitmapDC->GetPixel(1, 1), kGreen);
  EXPECT_EQ(view_->m_pBitmapDC->GetPixel(3, 2), RGB(0, 0, 0));
  // Four styles with bitmaps, each once however many layers share them.
  EXPECT_EQ(view_->m_pEntry->pGlobals->bitmapCount, 4);
  EXPECT_TRUE(Boxes().empty()) << LastBox();
  // A key that is no style's.
  EXPECT_FALSE(view_->SelectMapBitmap(7, nullptr));
  EXPECT_EQ(LastBox(), "MapOpen Error: Error in bitmap address!");
}

TEST_F(MapViewTest, BitmapsOutOfOrderAreReportedAndTheMapStaysOpen) {
  MapDescription d = TownMap();
  fixture::PointPageDescription first, second;
  first.code = 10;
  first.points = {{2020, 1950}};
  second.code = 11;
  second.points = {{2060, 1950}};
  d.pointPages = {first, second};
  d.objectStyles.push_back(WithBitmap(fixture::FramedBitmap(5, 5, kGreen, kGreen)));                  // 2
  d.objectStyles.push_back(WithBitmap(fixture::FramedBitmap(5, 5, RGB(0, 0, 255), RGB(0, 0, 255))));  // 3
  // Style 3 is named before style 2, whose offset is smaller.
  d.scales[0].layers.push_back(LayerDescription{11, 1, 0, 3, 3});
  d.scales[0].layers.push_back(LayerDescription{10, 1, 0, 2, 2});
  Load(d);
  EXPECT_EQ(view_->m_active, 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(LastBox(), "MapOpen Error: Bad Bitmaps order!");
  RenderAll();
  EXPECT_EQ(Pixel(160, 150), RGB(0, 0, 255));  // drawn
  EXPECT_EQ(Pixel(120, 150), kDayBackground);  // its style skipped, without further messages
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(MapViewTest, ABitmapBeyondTheFileIsReportedAndSkipped) {
  fixture::MapFiles files = fixture::BuildMapFiles(IconMap());
  const auto& h = *reinterpret_cast<const MapHeader*>(files.map.data());
  const int32_t huge = 0x7FFFFFFF;
  std::memcpy(files.map.data() + h.scalesOffset + files.objectStyleOffsets[2] + sizeof(ObjectStyle), &huge, 4);
  written_ = fixture::WriteFilePair(files, u"\\Maps\\Test");
  // Built on demand by a selection: reported, and the map stays open.
  CEKrMap map;
  ASSERT_TRUE(map.MapOpen(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, 1, 0));
  EXPECT_TRUE(map.SelectMapBitmap(static_cast<int32_t>(files.objectStyleOffsets[4]), nullptr));
  EXPECT_EQ(LastBox(), "MapOpen Error: Bad bitmap in map data!");
  EXPECT_TRUE(map.m_isOpen);
  map.MapClose();
  // Built by the view's open: the map draws without the icon.
  quen::ui::ClearRecordedMessageBoxes();
  description_ = IconMap();
  view_ = std::make_unique<CEKrMapView>();
  ASSERT_TRUE(view_->LoadMap(written_.mapPath.c_str(), written_.tabPath.c_str(), nullptr, kCanvas, kCanvas, 0, 0));
  view_->m_viewport = {0, 0, kCanvas, kCanvas};
  CentreOn(kCentre, kCentre);
  view_->SetScale(kOnePixelPerDot);
  RenderAll();
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Pixel(120, 150), kDayBackground);
  EXPECT_EQ(Pixel(100, 70), kRoadDay);
}

TEST_F(MapViewTest, AMapWithoutBitmapsSaysSoOnlyWhenOneIsAsked) {
  Load(TownMap());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(view_->SelectMapBitmap(0, nullptr));
  EXPECT_EQ(LastBox(), "MapOpen Error: No Bitmaps in map data!");
  EXPECT_TRUE(view_->m_isOpen);
}

// ---- Side files -----------------------------------------------------------------

class SideFilesTest : public MapFilesTest {
 protected:
  void WriteBytes(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(root_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
};

TEST_F(SideFilesTest, CutFileRecords) {
  std::vector<uint8_t> cut(56 + 2 * 8 + 16, 0);
  PutU32(cut, 4, 2);   // two 8-byte records
  PutU32(cut, 8, 56);  // at 56
  PutU32(cut, 12, 77);
  PutU32(cut, 16, 1);   // one 16-byte record
  PutU32(cut, 20, 72);  // at 72
  for (size_t i = 56; i < cut.size(); ++i) cut[i] = static_cast<uint8_t>(i);
  WriteBytes("A.CUT", cut);
  CEKrMap map;
  map.LoadCutFile(u"\\A.CUT");
  EXPECT_EQ(map.m_cutNarrowCount, 2u);
  EXPECT_EQ(map.m_cutWideCount, 1u);
  EXPECT_EQ(map.m_cutValue, 77u);
  ASSERT_NE(map.m_pCutNarrow, nullptr);
  EXPECT_EQ(map.m_pCutNarrow[15], 71);
  EXPECT_EQ(map.m_pCutWide[0], 72);
  // 55 bytes: ignored, and the earlier records are forgotten.
  WriteBytes("B.CUT", std::vector<uint8_t>(cut.begin(), cut.begin() + 55));
  map.LoadCutFile(u"\\B.CUT");
  EXPECT_EQ(map.m_cutNarrowCount, 0u);
  EXPECT_EQ(map.m_pCutNarrow, nullptr);
  // Records said to lie beyond the file are not kept.
  PutU32(cut, 20, 1000);
  WriteBytes("C.CUT", cut);
  map.LoadCutFile(u"\\C.CUT");
  EXPECT_EQ(map.m_cutNarrowCount, 2u);
  EXPECT_EQ(map.m_cutWideCount, 0u);
  map.LoadCutFile(u"\\Missing.CUT");
  EXPECT_EQ(map.m_cutNarrowCount, 0u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SideFilesTest, PntFileIsAClosedOutline) {
  auto pnt = [](std::vector<std::pair<double, double>> points) {
    std::vector<uint8_t> b(8, 0);
    for (auto [x, y] : points) {
      const size_t at = b.size();
      b.resize(at + 16);
      std::memcpy(b.data() + at, &x, 8);
      std::memcpy(b.data() + at + 8, &y, 8);
    }
    return b;
  };
  CEKrMap map;
  WriteBytes("Closed.PNT", pnt({{1, 2}, {3, 4}, {1, 2}}));
  map.LoadPntFile(u"\\Closed.PNT");
  EXPECT_EQ(map.m_pntCount, 3u);
  WriteBytes("Open.PNT", pnt({{1, 2}, {3, 4}, {5, 6}}));
  map.LoadPntFile(u"\\Open.PNT");
  ASSERT_EQ(map.m_pntCount, 4u);
  EXPECT_EQ(map.m_pPntPoints[6], 1.0);
  EXPECT_EQ(map.m_pPntPoints[7], 2.0);
  WriteBytes("Short.PNT", pnt({{1, 2}, {3, 4}}));
  map.LoadPntFile(u"\\Short.PNT");
  EXPECT_EQ(map.m_pntCount, 0u);
  EXPECT_EQ(map.m_pPntPoints, nullptr);
}

}  // namespace
}  // namespace quen::maptest
