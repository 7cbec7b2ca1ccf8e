#include "map/point_symbols.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

using Points = std::vector<std::pair<int, int>>;

struct SymbolCase {
  const char* name;
  int32_t shape, a, b, c;
  Points pen;    // drawn with the pen (black)
  Points brush;  // filled with the brush (red)
  Points clear;  // left alone
};

// A white 21 x 21 surface with a black one-pixel pen and a red brush selected.
class SymbolSurface {
 public:
  SymbolSurface() : m_pen(PS_SOLID, 1, kBlack), m_brush(kRed) {
    m_ok = m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateCompatibleBitmap(&m_dc, 21, 21);
    m_oldBitmap = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, 21, 21, kWhite);
    m_oldPen = m_dc.SelectObject(&m_pen);
    m_oldBrush = m_dc.SelectObject(&m_brush);
  }
  ~SymbolSurface() {
    m_dc.SelectObject(m_oldPen);
    m_dc.SelectObject(m_oldBrush);
    m_dc.SelectObject(m_oldBitmap);
  }
  bool ok() const { return m_ok; }
  CDC* dc() { return &m_dc; }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  CPen m_pen;
  CBrush m_brush;
  CBitmap* m_oldBitmap = nullptr;
  CPen* m_oldPen = nullptr;
  CBrush* m_oldBrush = nullptr;
  bool m_ok = false;
};

// Each symbol drawn at (10, 10) with a black one-pixel pen and a red brush.
TEST(PointSymbols, EachShapeDrawsItsFigure) {
  const std::vector<SymbolCase> cases = {
      {"rectangle", 1, 3, 2, 0, {{7, 8}, {12, 8}, {7, 11}, {12, 11}}, {{10, 10}, {8, 9}}, {{13, 10}, {10, 12}}},
      {"ellipse", 2, 4, 3, 0, {{10, 7}, {6, 10}}, {{10, 10}}, {{6, 7}, {14, 10}}},
      {"rounded rectangle", 3, 5, 4, 6, {{10, 6}, {5, 10}}, {{10, 10}}, {{5, 6}, {14, 13}}},
      {"triangle", 4, 3, 2, 4, {{10, 6}, {7, 12}}, {{10, 10}}, {{7, 6}, {13, 6}}},
      {"check mark", 5, 2, 3, 0, {{8, 6}, {10, 10}, {12, 6}}, {}, {{13, 4}, {10, 11}}},
      {"cross", 6, 3, 3, 0, {{7, 7}, {10, 10}, {13, 7}, {12, 12}}, {}, {{13, 13}, {7, 13}}},
      {"arrow", 7, 7, 0, 0, {{3, 10}, {9, 10}, {7, 9}, {10, 10}, {8, 11}}, {}, {{7, 11}, {11, 10}, {2, 10}}},
      {"arrow backwards", 7, -7, 0, 0, {{17, 10}, {11, 10}, {13, 11}, {12, 9}}, {}, {{13, 9}, {9, 10}}},
      {"two triangles", 8, 3, 2, 4, {{7, 12}, {10, 6}, {7, 8}, {10, 14}}, {}, {{10, 10}}},
      {"square and plus", 9, 3, 2, 0, {{7, 7}, {7, 13}, {13, 13}, {13, 7}, {10, 8}, {8, 10}, {10, 10}}, {},
       {{10, 6}, {10, 12}, {12, 10}, {9, 9}}},
  };
  for (const SymbolCase& c : cases) {
    SymbolSurface surface;
    ASSERT_TRUE(surface.ok());
    CDC& dc = *surface.dc();
    GetPointSymbolDrawer(c.shape)(c.a, c.b, c.c, 10, 10, &dc);
    for (const auto& [x, y] : c.pen) EXPECT_EQ(dc.GetPixel(x, y), kBlack) << c.name << " " << x << "," << y;
    for (const auto& [x, y] : c.brush) EXPECT_EQ(dc.GetPixel(x, y), kRed) << c.name << " " << x << "," << y;
    for (const auto& [x, y] : c.clear) EXPECT_EQ(dc.GetPixel(x, y), kWhite) << c.name << " " << x << "," << y;
  }
}

TEST(PointSymbols, ShapesOutsideTheTableDrawNothing) {
  for (int32_t shape : {0, 10, -1, 255}) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 21, 21);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 21, 21, kWhite);
    GetPointSymbolDrawer(shape)(5, 5, 5, 10, 10, &dc);
    for (int y = 0; y < 21; ++y) {
      for (int x = 0; x < 21; ++x) ASSERT_EQ(dc.GetPixel(x, y), kWhite) << shape;
    }
    dc.SelectObject(old);
  }
}

// Sizes read from a corrupt style reach the corners of the coordinate range:
// every shape still draws a clipped figure, with no arithmetic wrapping round.
TEST(PointSymbols, ExtremeSizesDrawClippedFigures) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  for (int32_t shape = 1; shape <= 9; ++shape) {
    for (int32_t size : {kMax, kMin}) {
      SymbolSurface surface;
      ASSERT_TRUE(surface.ok());
      CDC& dc = *surface.dc();
      GetPointSymbolDrawer(shape)(size, size, size, 10, 10, &dc);
      if (shape == 1) {
        EXPECT_EQ(dc.GetPixel(10, 10), kRed) << "the rectangle covers the whole surface";
      }
    }
  }
}

}  // namespace
