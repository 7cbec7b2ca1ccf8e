// Drawing at two device pixels a logical unit (a 480 x 640 screen): figures,
// lines and blocks in logical units, text as large as at one pixel a unit but
// drawn finely, and blocks stretched or copied between scales.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/platform/gdi_test_util.h"

namespace quen::test {
namespace {

HFONT Tahoma(LONG height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  const std::u16string face = u"Tahoma";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

// A memory DC on a bitmap of `scale` device pixels a unit, read by device pixel.
class ScaledSurface {
 public:
  ScaledSurface(int width, int height, int scale)
      : m_bitmap(quen::gdi::CreateScaledBitmap(width, height, scale)), m_surface(m_bitmap, width, height) {
    m_surface.Fill(kWhite);
  }
  HDC dc() const { return m_surface.dc(); }
  HBITMAP bitmap() const { return m_bitmap; }
  COLORREF Device(int x, int y) const {
    quen::gdi::PixelAccess a;
    if (!quen::gdi::GetPixelAccess(m_bitmap, &a) || x < 0 || y < 0 || x >= a.width || y >= a.height)
      return CLR_INVALID;
    const uint32_t p = reinterpret_cast<const uint32_t*>(a.top + y * a.pitch)[x];
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
  }
  // The device pixels of one colour, as '#' rows.
  std::string Ascii(COLORREF colour, int width, int height) const {
    std::string s;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) s += Device(x, y) == colour ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  // The box of the device pixels that are not white.
  RECT Ink() const {
    quen::gdi::PixelAccess a;
    quen::gdi::GetPixelAccess(m_bitmap, &a);
    RECT box{a.width, a.height, 0, 0};
    for (int y = 0; y < a.height; ++y) {
      for (int x = 0; x < a.width; ++x) {
        if (Device(x, y) == kWhite) continue;
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
      }
    }
    return box;
  }

 private:
  HBITMAP m_bitmap;
  TestSurface m_surface;
};

TEST(GdiScale, FiguresAndLinesAreDrawnInLogicalUnits) {
  ScaledSurface s(6, 5, 2);
  quen::gdi::PixelAccess a;
  ASSERT_TRUE(quen::gdi::GetPixelAccess(s.bitmap(), &a));
  EXPECT_EQ(a.width, 12);
  EXPECT_EQ(a.scale, 2);
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(s.bitmap(), sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 6) << "programs see logical units";
  EXPECT_EQ(quen::gdi::DCScale(s.dc()), 2);

  HBRUSH red = CreateSolidBrush(kRed);
  const RECT box{1, 1, 3, 2};
  FillRect(s.dc(), &box, red);
  DeleteObject(red);
  MoveToEx(s.dc(), 0, 3, nullptr);
  LineTo(s.dc(), 3, 4);  // one logical pixel thick: blocks of 2 x 2
  SetPixel(s.dc(), 5, 0, kBlue);
  EXPECT_EQ(s.Ascii(kRed, 12, 10),
            "............\n"
            "............\n"
            "..####......\n"
            "..####......\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n");
  EXPECT_EQ(s.Ascii(kBlack, 12, 10),
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "............\n"
            "####........\n"
            "####........\n"
            "....##......\n"
            "....##......\n");
  EXPECT_EQ(s.Device(11, 1), kBlue);
  EXPECT_EQ(GetPixel(s.dc(), 1, 1), kRed);

  // A wide pen is as wide in logical units.
  {
    Selected pen(s.dc(), CreatePen(PS_SOLID, 2, kGreen));
    MoveToEx(s.dc(), 0, 2, nullptr);
    LineTo(s.dc(), 6, 2);
  }
  int rows = 0;
  for (int y = 0; y < 10; ++y) rows += s.Device(6, y) == kGreen;
  EXPECT_EQ(rows, 4);

  IntersectClipRect(s.dc(), 1, 1, 4, 3);
  RECT clip{};
  GetClipBox(s.dc(), &clip);
  EXPECT_EQ(clip, (RECT{1, 1, 4, 3}));
}

TEST(GdiScale, CompatibleBitmapsTakeTheScaleOfTheirDc) {
  ScaledSurface window(4, 4, 2);
  HBITMAP back = CreateCompatibleBitmap(window.dc(), 3, 3);
  HBITMAP plain = CreateCompatibleBitmap(nullptr, 3, 3);
  quen::gdi::PixelAccess a, b;
  ASSERT_TRUE(quen::gdi::GetPixelAccess(back, &a));
  ASSERT_TRUE(quen::gdi::GetPixelAccess(plain, &b));
  EXPECT_EQ(a.width, 6) << "a back buffer draws as finely as its window";
  EXPECT_EQ(b.width, 3);
  // A new memory DC is compatible with its reference until a bitmap is selected.
  HDC memory = CreateCompatibleDC(window.dc());
  HBITMAP fromMemory = CreateCompatibleBitmap(memory, 1, 1);
  ASSERT_TRUE(quen::gdi::GetPixelAccess(fromMemory, &a));
  EXPECT_EQ(a.scale, 2);
  HGDIOBJ old = SelectObject(memory, plain);
  HBITMAP fromPlain = CreateCompatibleBitmap(memory, 1, 1);
  ASSERT_TRUE(quen::gdi::GetPixelAccess(fromPlain, &a));
  EXPECT_EQ(a.scale, 1);
  SelectObject(memory, old);
  DeleteObject(fromPlain);
  DeleteDC(memory);
  for (HBITMAP h : {back, plain, fromMemory}) DeleteObject(h);
}

TEST(GdiScale, TextTakesTheSameRoomAndIsDrawnFinely) {
  ScaledSurface one(120, 30, 1), two(120, 30, 2);
  Selected fontOne(one.dc(), Tahoma(-13)), fontTwo(two.dc(), Tahoma(-13));
  const std::u16string text = u"Navigation Wégé";
  const int n = static_cast<int>(text.size());
  SIZE a{}, b{};
  GetTextExtentPoint32W(one.dc(), text.c_str(), n, &a);
  GetTextExtentPoint32W(two.dc(), text.c_str(), n, &b);
  EXPECT_EQ(a, b);
  TEXTMETRICW ta{}, tb{};
  GetTextMetricsW(one.dc(), &ta);
  GetTextMetricsW(two.dc(), &tb);
  EXPECT_EQ(ta.tmHeight, tb.tmHeight);
  EXPECT_EQ(ta.tmAscent, tb.tmAscent);
  EXPECT_EQ(ta.tmAveCharWidth, tb.tmAveCharWidth);
  int fitA = 0, fitB = 0;
  GetTextExtentExPointW(one.dc(), text.c_str(), n, 50, &fitA, nullptr, &a);
  GetTextExtentExPointW(two.dc(), text.c_str(), n, 50, &fitB, nullptr, &b);
  EXPECT_EQ(fitA, fitB);

  RECT boxOne{2, 2, 118, 28}, boxTwo = boxOne;
  DrawTextW(one.dc(), text.c_str(), n, &boxOne, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawTextW(two.dc(), text.c_str(), n, &boxTwo, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The text stands where it stands at one pixel a unit, twice as large.
  const RECT inkOne = one.Ink(), inkTwo = two.Ink();
  EXPECT_NEAR(inkTwo.left, 2 * inkOne.left, 2);
  EXPECT_NEAR(inkTwo.right, 2 * inkOne.right, 2);
  EXPECT_NEAR(inkTwo.top, 2 * inkOne.top, 2);
  EXPECT_NEAR(inkTwo.bottom, 2 * inkOne.bottom, 2);
  // Drawn from a face of twice the size, not as doubled pixels: some 2 x 2
  // block of device pixels is partly inked.
  int mixed = 0;
  for (int y = inkTwo.top & ~1; y < inkTwo.bottom; y += 2) {
    for (int x = inkTwo.left & ~1; x < inkTwo.right; x += 2) {
      const int inked = (two.Device(x, y) != kWhite) + (two.Device(x + 1, y) != kWhite) +
                        (two.Device(x, y + 1) != kWhite) + (two.Device(x + 1, y + 1) != kWhite);
      mixed += inked > 0 && inked < 4;
    }
  }
  EXPECT_GT(mixed, 10);
}

// The columns of each run of inked columns (a letter, where letters do not touch).
std::vector<std::pair<int, int>> InkRuns(const ScaledSurface& surface, int width, int height) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < width; ++x) {
    bool inked = false;
    for (int y = 0; y < height && !inked; ++y) inked = surface.Device(x, y) != kWhite;
    if (!inked) continue;
    if (!runs.empty() && runs.back().second == x) {
      runs.back().second = x + 1;
    } else {
      runs.emplace_back(x, x + 1);
    }
  }
  return runs;
}

// The finer letters keep the gaps the font sets at one pixel a unit, give or
// take a unit: no gap opens before the full stop ("Contacts .").
TEST(GdiScale, LettersKeepTheirSpacingWhenDrawnFinely) {
  ScaledSurface one(120, 20, 1), two(120, 20, 2);
  Selected fontOne(one.dc(), Tahoma(-11)), fontTwo(two.dc(), Tahoma(-11));
  const std::u16string word = u"Contacts.";
  for (const ScaledSurface* s : {&one, &two}) TextOutW(s->dc(), 2, 2, word.c_str(), static_cast<int>(word.size()));
  const auto runsOne = InkRuns(one, 120, 20), runsTwo = InkRuns(two, 240, 40);
  ASSERT_EQ(runsOne.size(), word.size()) << one.Ascii(kBlack, 120, 20);
  ASSERT_EQ(runsTwo.size(), word.size()) << two.Ascii(kBlack, 240, 40);
  for (size_t i = 1; i < word.size(); ++i) {
    const int gapOne = runsOne[i].first - runsOne[i - 1].second, gapTwo = runsTwo[i].first - runsTwo[i - 1].second;
    EXPECT_LE(std::abs(gapTwo - 2 * gapOne), 2) << "before letter " << i << " of Contacts.";
  }
}

TEST(GdiScale, BlocksBetweenScalesAreStretchedOrCopiedPixelForPixel) {
  ScaledSurface skin(2, 1, 1);
  SetPixel(skin.dc(), 0, 0, kRed);
  SetPixel(skin.dc(), 1, 0, kBlue);
  ScaledSurface window(4, 4, 2);
  // A skin's pixels are doubled.
  BitBlt(window.dc(), 1, 1, 2, 1, skin.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(window.Ascii(kRed, 8, 4), "........\n........\n..##....\n..##....\n");
  EXPECT_EQ(window.Ascii(kBlue, 8, 4), "........\n........\n....##..\n....##..\n");
  // A picture of device pixels (the map's canvas) is copied one to one when
  // its source rectangle is twice the size: one unit holds two of its pixels.
  StretchBlt(window.dc(), 0, 3, 1, 1, skin.dc(), 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(window.Device(0, 6), kRed);
  EXPECT_EQ(window.Device(1, 6), kBlue);
  // And a doubled picture read back into one pixel a unit is as it was.
  ScaledSurface copy(4, 4, 1);
  BitBlt(copy.dc(), 0, 0, 4, 4, window.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(copy.dc(), 1, 1), kRed);
  EXPECT_EQ(GetPixel(copy.dc(), 2, 1), kBlue);
}

}  // namespace
}  // namespace quen::test
