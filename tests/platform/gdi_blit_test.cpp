// Bit-block transfers, raster operations and colour-keyed copies.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "tests/platform/gdi_test_util.h"

namespace quen::test {
namespace {

TEST(GdiBlit, RasterOperationsCombineSourcePatternAndDestination) {
  const COLORREF src = RGB(0xF0, 0x0F, 0x33), dst = RGB(0x3C, 0x3C, 0x55), pat = RGB(0xAA, 0x00, 0xFF);
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  const Case cases[] = {
      {SRCCOPY, src},
      {SRCAND, src & dst},
      {SRCPAINT, src | dst},
      {SRCINVERT, src ^ dst},
      {NOTSRCCOPY, ~src & 0xFFFFFF},
      {SRCERASE, src & ~dst & 0xFFFFFF},
      {MERGECOPY, src & pat},
      {PATCOPY, pat},
      {PATINVERT, pat ^ dst},
      {DSTINVERT, ~dst & 0xFFFFFF},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
  };
  TestSurface source(1, 1, src);
  for (const Case& c : cases) {
    TestSurface dest(1, 1, dst);
    Selected brush(dest.dc(), CreateSolidBrush(pat));
    ASSERT_TRUE(BitBlt(dest.dc(), 0, 0, 1, 1, source.dc(), 0, 0, c.rop));
    EXPECT_EQ(dest.At(0, 0), c.expected) << std::hex << c.rop;
  }
}

TEST(GdiBlit, BlockReadingOutsideItsSourceCopiesOnlyWhatExists) {
  TestSurface source(4, 4, kRed);
  TestSurface dest(10, 10);
  EXPECT_TRUE(BitBlt(dest.dc(), 0, 0, 10, 10, source.dc(), -2, -3, SRCCOPY));
  Pixels red;
  for (int y = 3; y < 7; ++y) {
    for (int x = 2; x < 6; ++x) red.insert({x, y});
  }
  EXPECT_EQ(dest.Where(kRed), red);
  EXPECT_EQ(dest.Where(kWhite).size(), 100u - 16u);
}

TEST(GdiBlit, OverlappingBlockWithinOneSurfaceCopiesAsThroughABuffer) {
  TestSurface s(8, 1);
  for (int x = 0; x < 8; ++x) SetPixel(s.dc(), x, 0, RGB(x * 30, 0, 0));
  BitBlt(s.dc(), 1, 0, 7, 1, s.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(s.At(0, 0), RGB(0, 0, 0));
  for (int x = 1; x < 8; ++x) EXPECT_EQ(s.At(x, 0), RGB((x - 1) * 30, 0, 0)) << x;
}

TEST(GdiBlit, StretchBltScalesAndMirrorsByNearestPixel) {
  TestSurface source(2, 2);
  SetPixel(source.dc(), 0, 0, kRed);
  SetPixel(source.dc(), 1, 0, kGreen);
  SetPixel(source.dc(), 0, 1, kBlue);
  SetPixel(source.dc(), 1, 1, kBlack);
  TestSurface dest(4, 4);
  StretchBlt(dest.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dest.At(0, 0), kRed);
  EXPECT_EQ(dest.At(1, 1), kRed);
  EXPECT_EQ(dest.At(2, 1), kGreen);
  EXPECT_EQ(dest.At(1, 2), kBlue);
  EXPECT_EQ(dest.At(3, 3), kBlack);
  StretchBlt(dest.dc(), 3, 0, -4, 4, source.dc(), 0, 0, 2, 2, SRCCOPY);  // mirrored
  EXPECT_EQ(dest.At(0, 0), kGreen);
  EXPECT_EQ(dest.At(3, 0), kRed);
}

TEST(GdiBlit, TransparentImageLeavesKeyColouredPixelsUntouched) {
  const COLORREF key = RGB(255, 0, 255);
  TestSurface icon(4, 4, key);
  for (int i = 0; i < 4; ++i) SetPixel(icon.dc(), i, i, kBlack);
  TestSurface dest(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) SetPixel(dest.dc(), x, y, RGB(x * 20, y * 20, 100));
  }
  const std::vector<COLORREF> before = dest.Snapshot();
  ASSERT_TRUE(TransparentImage(dest.dc(), 2, 2, 4, 4, icon.dc(), 0, 0, 4, 4, key));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool onDiagonal = x == y && x >= 2 && x < 6;
      EXPECT_EQ(dest.At(x, y), onDiagonal ? kBlack : before[y * 8 + x]) << x << "," << y;
    }
  }
  EXPECT_TRUE(dest.Where(key).empty());

  // The source may be the bitmap itself, and the copy may stretch.
  TestSurface bitmapSource(2, 1, key);
  SetPixel(bitmapSource.dc(), 1, 0, kRed);
  TestSurface dest2(4, 2);
  HBITMAP bmp = bitmapSource.bitmap();
  ASSERT_TRUE(TransparentImage(dest2.dc(), 0, 0, 4, 2, bmp, 0, 0, 2, 1, key));
  EXPECT_EQ(dest2.At(0, 0), kWhite);
  EXPECT_EQ(dest2.At(1, 1), kWhite);
  EXPECT_EQ(dest2.At(2, 0), kRed);
  EXPECT_EQ(dest2.At(3, 1), kRed);
}

TEST(GdiBlit, CopiesConvertBetweenPixelFormats) {
  struct {
    BITMAPINFOHEADER h;
    DWORD masks[3];
  } info{{40, 3, -2, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xF800, 0x07E0, 0x001F}};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  TestSurface dest(dib, 3, 2);
  TestSurface source(3, 2);
  SetPixel(source.dc(), 0, 0, kRed);
  SetPixel(source.dc(), 1, 0, kGreen);
  SetPixel(source.dc(), 2, 0, kBlue);
  SetPixel(source.dc(), 0, 1, RGB(8, 4, 8));
  BitBlt(dest.dc(), 0, 0, 3, 2, source.dc(), 0, 0, SRCCOPY);
  const auto* px = static_cast<const uint16_t*>(bits);
  EXPECT_EQ(px[0], 0xF800);
  EXPECT_EQ(px[1], 0x07E0);
  EXPECT_EQ(px[2], 0x001F);
  EXPECT_EQ(px[4], 0x0821) << "rows are padded to 4 bytes";
  EXPECT_EQ(px[5], 0xFFFF);
  EXPECT_EQ(dest.At(0, 1), RGB(8, 4, 8));
  // And back: the 16-bit colours widen to full intensity.
  TestSurface back(3, 2);
  BitBlt(back.dc(), 0, 0, 3, 2, dest.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(back.At(0, 0), kRed);
  EXPECT_EQ(back.At(2, 1), kWhite);
}

}  // namespace
}  // namespace quen::test
