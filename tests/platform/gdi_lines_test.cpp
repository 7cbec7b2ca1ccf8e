// Pixel rules of lines, wide pens, dashes and XOR drawing.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_test_util.h"

namespace quen::test {
namespace {

Pixels DrawLine(POINT a, POINT b, int w = 20, int h = 20) {
  TestSurface s(w, h);
  MoveToEx(s.dc(), a.x, a.y, nullptr);
  LineTo(s.dc(), b.x, b.y);
  return s.Where(kBlack);
}

struct LineCase {
  const char* name;
  POINT from, to;
  Pixels expected;
};

TEST(GdiLines, OnePixelLinesHaveExactPixelsWithoutTheirLastPoint) {
  const std::vector<LineCase> cases = {
      {"shallow", {0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {"horizontal", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      {"leftwards", {6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
      {"vertical", {4, 1}, {4, 4}, {{4, 1}, {4, 2}, {4, 3}}},
      {"diagonal", {1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
      {"steep", {0, 0}, {2, 5}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
      {"point", {3, 3}, {3, 3}, {}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(DrawLine(c.from, c.to), c.expected) << c.name;
  }
}

TEST(GdiLines, PolylineJoinsSegmentsWithoutGapsOrRepeats) {
  TestSurface s(10, 10, kBlack);
  HDC dc = s.dc();
  Selected pen(dc, CreatePen(PS_SOLID, 1, kWhite));
  SetROP2(dc, R2_XORPEN);
  const POINT path[] = {{1, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 1}};
  Polyline(dc, path, 5);
  // XOR shows any pixel drawn twice as a hole.
  Pixels expected;
  for (int i = 1; i <= 6; ++i) {
    expected.insert({i, 1});
    expected.insert({6, i});
    expected.insert({i, 6});
    expected.insert({1, i});
  }
  EXPECT_EQ(s.Where(kWhite), expected) << s.Ascii(kBlack);
}

// A line reaching far outside lands on the same pixels as the same line drawn
// on a surface large enough to hold it.
TEST(GdiLines, LinesFromFarOutsideAreClippedOntoTheirOwnPixels) {
  const POINT ends[][2] = {{{-300, -170}, {320, 190}}, {{250, -333}, {-290, 310}}, {{-310, 7}, {305, 12}},
                           {{3, -320}, {15, 300}}};
  for (const auto& e : ends) {
    TestSurface small(20, 20);
    MoveToEx(small.dc(), e[0].x, e[0].y, nullptr);
    LineTo(small.dc(), e[1].x, e[1].y);
    TestSurface big(700, 700);
    MoveToEx(big.dc(), e[0].x + 350, e[0].y + 350, nullptr);
    LineTo(big.dc(), e[1].x + 350, e[1].y + 350);
    Pixels window;
    for (const auto& [x, y] : big.Where(kBlack)) {
      if (x >= 350 && x < 370 && y >= 350 && y < 370) window.insert({x - 350, y - 350});
    }
    EXPECT_EQ(small.Where(kBlack), window) << e[0].x << "," << e[0].y;
  }
}

TEST(GdiLines, LinesAtTheLimitsOfTheCoordinateRangeNeitherWrapNorOverflow) {
  {
    TestSurface s(20, 20);
    MoveToEx(s.dc(), INT_MIN + 1, 10, nullptr);
    LineTo(s.dc(), INT_MAX, 10);
    Pixels row;
    for (int x = 0; x < 20; ++x) row.insert({x, 10});
    EXPECT_EQ(s.Where(kBlack), row);
  }
  {
    // Slope one half: y = x / 2, halves rounded down.
    TestSurface s(20, 20);
    MoveToEx(s.dc(), -2000000000, -1000000000, nullptr);
    LineTo(s.dc(), 2000000000, 1000000000);
    Pixels expected;
    for (int x = 0; x < 20; ++x) expected.insert({x, x / 2});
    EXPECT_EQ(s.Where(kBlack), expected) << s.Ascii(kWhite);
  }
  {
    TestSurface s(20, 20);
    const POINT far[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    Polyline(s.dc(), far, 3);
    Pixels diagonal;
    for (int i = 0; i < 20; ++i) diagonal.insert({i, i});
    EXPECT_EQ(s.Where(kBlack), diagonal);
  }
}

TEST(GdiLines, WidePenHasRoundCapsAndCoversEachPixelOnce) {
  TestSurface s(60, 40, kBlack);
  HDC dc = s.dc();
  Selected pen(dc, CreatePen(PS_SOLID, 5, kWhite));
  MoveToEx(dc, 10, 20, nullptr);
  LineTo(dc, 40, 20);
  // Five rows centred on the line; the caps reach 2 pixels beyond each end.
  for (int y = 18; y <= 22; ++y) EXPECT_EQ(s.At(25, y), kWhite) << y;
  EXPECT_EQ(s.At(25, 17), kBlack);
  EXPECT_EQ(s.At(25, 23), kBlack);
  EXPECT_EQ(s.At(8, 20), kWhite);
  EXPECT_EQ(s.At(7, 20), kBlack);
  EXPECT_EQ(s.At(42, 20), kWhite);
  EXPECT_EQ(s.At(43, 20), kBlack);
  EXPECT_EQ(s.At(8, 18), kBlack) << "cap corners are round";

  // A sharp zigzag drawn in XOR covers exactly what the plain pen covers.
  const POINT zigzag[] = {{5, 35}, {20, 5}, {30, 35}, {31, 6}, {55, 30}, {20, 30}};
  TestSurface copied(60, 40, kBlack), xored(60, 40, kBlack);
  for (TestSurface* t : {&copied, &xored}) {
    Selected widePen(t->dc(), CreatePen(PS_SOLID, 6, kWhite));
    if (t == &xored) SetROP2(t->dc(), R2_XORPEN);
    Polyline(t->dc(), zigzag, 6);
  }
  EXPECT_EQ(xored.Snapshot(), copied.Snapshot()) << xored.Ascii(kBlack);

  // A negative width counts by its size, the most negative one included.
  LOGPEN log{};
  HPEN widest = CreatePen(PS_SOLID, INT_MIN, kWhite);
  ASSERT_EQ(GetObjectW(widest, sizeof log, &log), static_cast<int>(sizeof log));
  EXPECT_EQ(log.lopnWidth.x, INT_MAX);
  DeleteObject(widest);
}

TEST(GdiLines, DashedPenLeavesGapsOrFillsThemWithTheBackground) {
  TestSurface s(60, 4);
  HDC dc = s.dc();
  Selected pen(dc, CreatePen(PS_DASH, 1, kBlack));
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 1, nullptr);
  LineTo(dc, 60, 1);
  for (int x = 0; x < 60; ++x) {
    const bool on = (x % 24) < 18;
    EXPECT_EQ(s.At(x, 1), on ? kBlack : kWhite) << x;
  }
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, kRed);
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, 60, 2);
  EXPECT_EQ(s.At(0, 2), kBlack);
  EXPECT_EQ(s.At(20, 2), kRed);
  EXPECT_EQ(s.At(30, 2), kBlack);
}

TEST(GdiLines, NullPenDrawsNothing) {
  TestSurface s(10, 10);
  SelectObject(s.dc(), GetStockObject(NULL_PEN));
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 9, 9);
  EXPECT_TRUE(s.Where(kWhite, true).empty());
}

// XOR drawing twice restores every pixel, on each surface kind.
TEST(GdiLines, XorTwiceRestoresTheSurface) {
  struct Kind {
    int bpp;
    DWORD compression;
    DWORD masks[3];
  };
  const Kind kinds[] = {{32, BI_RGB, {}}, {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}}, {24, BI_RGB, {}}};
  for (const Kind& k : kinds) {
    struct {
      BITMAPINFOHEADER h;
      DWORD masks[3];
    } info{};
    info.h = BITMAPINFOHEADER{40, 40, -30, 1, static_cast<WORD>(k.bpp), k.compression, 0, 0, 0, 0, 0};
    std::copy(k.masks, k.masks + 3, info.masks);
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    TestSurface s(dib, 40, 30);
    HDC dc = s.dc();
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) SetPixel(dc, x, y, RGB(x * 6, y * 8, (x * y) & 0xFF));
    }
    const std::vector<COLORREF> before = s.Snapshot();
    Selected pen(dc, CreatePen(PS_SOLID, 3, RGB(0x5A, 0xC3, 0x3C)));
    Selected brush(dc, CreateSolidBrush(RGB(0x81, 0x18, 0xE7)));
    SetROP2(dc, R2_XORPEN);
    const POINT star[] = {{20, 2}, {27, 27}, {5, 10}, {35, 10}, {13, 27}};
    for (int round = 0; round < 2; ++round) {
      Polygon(dc, star, 5);
      Ellipse(dc, 3, 3, 25, 18);
      RoundRect(dc, 15, 12, 38, 28, 8, 8);
      MoveToEx(dc, -10, 29, nullptr);
      LineTo(dc, 50, -4);
      if (round == 0) {
        EXPECT_NE(s.Snapshot(), before);
      }
    }
    EXPECT_EQ(s.Snapshot(), before) << k.bpp;
  }
}

}  // namespace
}  // namespace quen::test
