// Filled figures, brushes, clipping and regions.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gdi/figure_dc.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_test_util.h"

namespace quen::test {
namespace {

Pixels Block(int left, int top, int right, int bottom) {
  Pixels p;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) p.insert({x, y});
  }
  return p;
}

TEST(GdiFigures, PolygonFillsThePixelsWhoseCentresLieInside) {
  TestSurface s(20, 20);
  HDC dc = s.dc();
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  const POINT square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  Polygon(dc, square, 4);
  EXPECT_EQ(s.Where(kBlack), Block(2, 2, 12, 12));

  // With a pen the closed outline is added on top, its corners included.
  s.Fill(kWhite);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, square, 4);
  EXPECT_EQ(s.Where(kBlack), Block(2, 2, 13, 13));
}

TEST(GdiFigures, FillModesDecideTheCentreOfAStar) {
  const POINT star[] = {{20, 1}, {32, 38}, {1, 14}, {39, 14}, {8, 38}};
  TestSurface alternate(40, 40), winding(40, 40);
  for (TestSurface* s : {&alternate, &winding}) {
    SelectObject(s->dc(), GetStockObject(NULL_PEN));
    SelectObject(s->dc(), GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(s->dc(), s == &winding ? WINDING : ALTERNATE);
    Polygon(s->dc(), star, 5);
  }
  EXPECT_EQ(alternate.At(20, 20), kWhite);
  EXPECT_EQ(winding.At(20, 20), kBlack);
  EXPECT_EQ(alternate.At(20, 8), kBlack);  // a point of the star
  EXPECT_EQ(winding.At(20, 8), kBlack);
}

TEST(GdiFigures, HugePolygonIsClippedWithoutWrapping) {
  TestSurface s(16, 16);
  SelectObject(s.dc(), GetStockObject(NULL_PEN));
  SelectObject(s.dc(), GetStockObject(BLACK_BRUSH));
  const POINT half[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
  Polygon(s.dc(), half, 3);
  // The triangle below the diagonal x = y.
  Pixels expected;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < y; ++x) expected.insert({x, y});
  }
  const Pixels got = s.Where(kBlack);
  for (const auto& p : expected) EXPECT_TRUE(got.count(p)) << p.first << "," << p.second;
  for (const auto& [x, y] : got) EXPECT_LE(x, y);
}

// Roads and areas at and beyond the side edges land on the same pixels as on a
// surface wide enough to hold them: what reaches across the border is kept.
TEST(GdiFigures, FiguresAtTheSideEdgesMatchAWiderSurface) {
  auto draw = [](HDC dc, int dx) {
    const POINT road[] = {{dx, 2}, {dx + 3, 9}, {dx - 2, 17}};
    const POINT block[] = {{dx - 4, 3}, {dx + 1, 5}, {dx - 1, 14}};
    {
      Selected casing(dc, CreatePen(PS_SOLID, 7, kBlack));
      Polyline(dc, road, 3);
    }
    {
      Selected inner(dc, CreatePen(PS_SOLID, 4, kRed));
      Polyline(dc, road, 3);
    }
    Selected outline(dc, CreatePen(PS_SOLID, 1, kBlue));
    Selected fill(dc, CreateSolidBrush(kGreen));
    Polygon(dc, block, 3);
  };
  for (int dx : {-9, -7, -6, -5, -4, -3, -1, 1, 19, 21, 22, 23, 24, 25, 27}) {
    TestSurface narrow(20, 20), wide(60, 20);
    draw(narrow.dc(), dx);
    draw(wide.dc(), dx + 20);
    std::vector<COLORREF> window;
    for (int y = 0; y < 20; ++y) {
      for (int x = 20; x < 40; ++x) window.push_back(wide.At(x, y));
    }
    EXPECT_EQ(narrow.Snapshot(), window) << "at " << dx << "\n" << narrow.Ascii(kWhite);
  }
}

// A DC held for a run of figures draws them as the handle's calls do, with
// what is selected into the DC at the time; a handle that is no DC holds none.
TEST(GdiFigures, FigureDCDrawsAsTheHandleCalls) {
  const POINT block[] = {{3, 2}, {14, 6}, {5, 15}};
  const POINT road[] = {{1, 18}, {9, 10}, {18, 17}};
  TestSurface byHandle(20, 20), held(20, 20);
  const quen::gdi::FigureDC figures(held.dc());
  ASSERT_EQ(figures.Handle(), held.dc());
  for (TestSurface* s : {&byHandle, &held}) {
    Selected fill(s->dc(), CreateSolidBrush(kGreen));
    Selected outline(s->dc(), CreatePen(PS_SOLID, 1, kBlue));
    EXPECT_TRUE(s == &held ? figures.Polygon(block, 3) : Polygon(s->dc(), block, 3));
    Selected casing(s->dc(), CreatePen(PS_SOLID, 3, kRed));
    EXPECT_TRUE(s == &held ? figures.Polyline(road, 3) : Polyline(s->dc(), road, 3));
  }
  EXPECT_EQ(held.Snapshot(), byHandle.Snapshot());
  EXPECT_FALSE(held.Where(kRed).empty());

  const quen::gdi::FigureDC none(reinterpret_cast<HDC>(held.bitmap()));
  EXPECT_EQ(none.Handle(), nullptr);
  EXPECT_FALSE(none.Polygon(block, 3));
  EXPECT_FALSE(none.Polyline(road, 3));
}

TEST(GdiFigures, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  TestSurface s(12, 12);
  HDC dc = s.dc();
  Selected brush(dc, CreateSolidBrush(kRed));
  Rectangle(dc, 2, 2, 10, 8);
  EXPECT_EQ(s.Where(kRed), Block(3, 3, 9, 7));
  Pixels frame = Block(2, 2, 10, 8);
  for (const auto& p : Block(3, 3, 9, 7)) frame.erase(p);
  EXPECT_EQ(s.Where(kBlack), frame);

  // Without a pen the filled area is one pixel narrower and lower.
  s.Fill(kWhite);
  SelectObject(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, 2, 2, 10, 8);
  EXPECT_EQ(s.Where(kRed), Block(2, 2, 9, 7));
}

TEST(GdiFigures, EllipseStaysInsideItsBoxAndIsSymmetric) {
  TestSurface s(30, 20);
  HDC dc = s.dc();
  Selected brush(dc, CreateSolidBrush(kRed));
  Ellipse(dc, 3, 2, 27, 17);
  const RECT ink = s.InkBox(kWhite);
  EXPECT_EQ(ink.left, 3);
  EXPECT_EQ(ink.top, 2);
  EXPECT_EQ(ink.right, 27);
  EXPECT_EQ(ink.bottom, 17);
  for (int y = 2; y < 17; ++y) {
    for (int x = 3; x < 27; ++x) {
      EXPECT_EQ(s.At(x, y), s.At(29 - x, y)) << x << "," << y;  // mirror about x = 15
      EXPECT_EQ(s.At(x, y), s.At(x, 18 - y)) << x << "," << y;  // mirror about y = 9.5
    }
  }
  EXPECT_EQ(s.At(15, 9), kRed);
  EXPECT_EQ(s.At(3, 2), kWhite);  // the corners stay free
  EXPECT_EQ(s.At(15, 2), kBlack);

  // A circle of 8 pixels: rows of 4, 6, 8, 8, 8, 8, 6, 4 pixels.
  TestSurface c(8, 8);
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  Ellipse(c.dc(), 0, 0, 8, 8);
  const int widths[] = {4, 6, 8, 8, 8, 8, 6, 4};
  for (int y = 0; y < 8; ++y) {
    int n = 0;
    for (int x = 0; x < 8; ++x) n += c.At(x, y) == kBlack;
    EXPECT_EQ(n, widths[y]) << y << "\n" << c.Ascii(kWhite);
  }
}

TEST(GdiFigures, RoundRectCutsItsCornersOnly) {
  TestSurface s(20, 20);
  SelectObject(s.dc(), GetStockObject(BLACK_BRUSH));
  RoundRect(s.dc(), 0, 0, 20, 20, 8, 8);
  EXPECT_EQ(s.At(0, 0), kWhite);
  EXPECT_EQ(s.At(19, 19), kWhite);
  EXPECT_EQ(s.At(10, 0), kBlack);
  EXPECT_EQ(s.At(0, 10), kBlack);
  EXPECT_EQ(s.At(19, 10), kBlack);
  // Corner sizes at the ends of the int range (a negative one counts by its size).
  s.Fill(kWhite);
  RoundRect(s.dc(), 0, 0, 20, 20, INT_MIN, INT_MIN);
  EXPECT_EQ(s.At(10, 10), kBlack);
}

TEST(GdiFigures, BrushesFillRectangles) {
  TestSurface s(16, 16);
  HDC dc = s.dc();
  RECT all{0, 0, 16, 16};
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kBlack);
  SetBkColor(dc, kRed);
  SetBkMode(dc, TRANSPARENT);
  FillRect(dc, &all, hatch);
  EXPECT_EQ(s.Where(kWhite).size(), 16u * 14u) << "transparent hatch keeps its gaps";
  EXPECT_EQ(s.Where(kBlack).size(), 16u * 2u);
  SetBkMode(dc, OPAQUE);
  FillRect(dc, &all, hatch);
  EXPECT_EQ(s.Where(kRed).size(), 16u * 14u) << "opaque hatch fills the gaps with the background";
  DeleteObject(hatch);

  // A pattern brush tiles its bitmap from the origin.
  TestSurface tile(2, 2, kBlue);
  SetPixel(tile.dc(), 0, 0, kGreen);
  HBRUSH pattern = CreatePatternBrush(tile.bitmap());
  FillRect(dc, &all, pattern);
  DeleteObject(pattern);
  EXPECT_EQ(s.At(0, 0), kGreen);
  EXPECT_EQ(s.At(1, 0), kBlue);
  EXPECT_EQ(s.At(4, 6), kGreen);
  EXPECT_EQ(s.At(5, 7), kBlue);

  // System colour indexes stand for brushes.
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(s.At(3, 3), GetSysColor(COLOR_BTNFACE));

  s.Fill(kWhite);
  HBRUSH black = CreateSolidBrush(kBlack);
  RECT frame{2, 2, 6, 5};
  FrameRect(dc, &frame, black);
  Pixels ring = Block(2, 2, 6, 5);
  ring.erase({3, 3});
  ring.erase({4, 3});
  EXPECT_EQ(s.Where(kBlack), ring);
  // A frame reaching to the end of the coordinate range shows its near edges only.
  s.Fill(kWhite);
  RECT huge{INT_MIN, INT_MIN, 10, 10};
  FrameRect(dc, &huge, black);
  DeleteObject(black);
  EXPECT_EQ(s.At(9, 5), kBlack);
  EXPECT_EQ(s.At(5, 9), kBlack);
  EXPECT_EQ(s.At(5, 5), kWhite);
}

TEST(GdiFigures, ClipRectanglesAndRegionsLimitDrawing) {
  TestSurface s(20, 20);
  HDC dc = s.dc();
  HBRUSH black = CreateSolidBrush(kBlack);
  RECT all{-100, -100, 100, 100};
  EXPECT_EQ(IntersectClipRect(dc, 2, 2, 12, 12), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(dc, 5, 5, 8, 8), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{2, 2, 12, 12}));
  FillRect(dc, &all, black);
  Pixels expected = Block(2, 2, 12, 12);
  for (const auto& p : Block(5, 5, 8, 8)) expected.erase(p);
  EXPECT_EQ(s.Where(kBlack), expected);
  EXPECT_EQ(GetPixel(dc, 6, 6), CLR_INVALID) << "outside the clip area";
  EXPECT_EQ(SetPixel(dc, 0, 0, kRed), CLR_INVALID);

  // A selected region replaces the clip area; null removes it.
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(4, 0, 8, 4);
  EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION) << "neighbours merge into one rectangle";
  EXPECT_TRUE(PtInRegion(a, 7, 3));
  EXPECT_EQ(SelectClipRgn(dc, a), SIMPLEREGION);
  s.Fill(kWhite);
  FillRect(dc, &all, black);
  EXPECT_EQ(s.Where(kBlack), Block(0, 0, 8, 4));
  EXPECT_EQ(CombineRgn(a, a, b, RGN_DIFF), SIMPLEREGION);
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  FillRect(dc, &all, black);
  EXPECT_EQ(s.Where(kBlack).size(), 400u);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(black);
}

// Brush origins and region offsets anywhere in the int range: patterns still
// repeat, and regions pushed against the end of the range keep what is left.
TEST(GdiFigures, OriginsAndOffsetsAtTheCoordinateLimits) {
  TestSurface s(16, 16);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlack);
  RECT all{0, 0, 16, 16};
  SetBrushOrgEx(s.dc(), 0, 0, nullptr);
  FillRect(s.dc(), &all, hatch);
  const std::vector<COLORREF> near = s.Snapshot();
  // INT_MIN is a multiple of the 8-pixel hatch, so the pattern is the same.
  s.Fill(kWhite);
  SetBrushOrgEx(s.dc(), INT_MIN, INT_MIN, nullptr);
  FillRect(s.dc(), &all, hatch);
  EXPECT_EQ(s.Snapshot(), near);
  DeleteObject(hatch);

  HRGN region = CreateRectRgn(-10, 0, 10, 5);
  EXPECT_EQ(OffsetRgn(region, INT_MAX, 0), SIMPLEREGION);
  RECT box{};
  GetRgnBox(region, &box);
  EXPECT_EQ(box, (RECT{INT_MAX - 10, 0, INT_MAX, 5}));
  EXPECT_EQ(OffsetRgn(region, INT_MAX, 0), NULLREGION);
  DeleteObject(region);
}

TEST(GdiFigures, PatBltAppliesPatternOperations) {
  TestSurface s(4, 4, kRed);
  HDC dc = s.dc();
  PatBlt(dc, 0, 0, 2, 4, DSTINVERT);
  EXPECT_EQ(s.At(0, 0), RGB(0, 255, 255));
  EXPECT_EQ(s.At(2, 0), kRed);
  PatBlt(dc, 2, 0, 2, 2, BLACKNESS);
  PatBlt(dc, 2, 2, 2, 2, WHITENESS);
  EXPECT_EQ(s.At(3, 1), kBlack);
  EXPECT_EQ(s.At(3, 3), kWhite);
  Selected brush(dc, CreateSolidBrush(kGreen));
  PatBlt(dc, 3, 3, -2, -2, PATCOPY);  // negative sizes extend to the left and up
  EXPECT_EQ(s.At(1, 1), kGreen);
  EXPECT_EQ(s.At(2, 2), kGreen);
  EXPECT_EQ(s.At(3, 3), kWhite);
}

}  // namespace
}  // namespace quen::test
