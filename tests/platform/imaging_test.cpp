// Encoders: each output decodes back (with libpng and libjpeg) to the pixels put in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/imaging/imaging.h"
#include "tests/platform/gdi_test_util.h"

namespace quen::imaging {
namespace {

Image Gradient(int width, int height) {
  Image img;
  img.Create(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = img.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = static_cast<uint8_t>(y * 255 / height);
      p[2] = static_cast<uint8_t>((x + y) * 255 / (width + height));
    }
  }
  return img;
}

double MeanError(const Image& a, const Image& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width() * 3; ++x) sum += std::abs(a.Row(y)[x] - b.Row(y)[x]);
  }
  return sum / (a.width() * a.height() * 3.0);
}

// `colours` distinct colours in runs along the rows, each of them used.
Image FlatColours(int width, int height, int colours) {
  Image img;
  img.Create(width, height);
  const int64_t pixels = static_cast<int64_t>(width) * height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int i = static_cast<int>((static_cast<int64_t>(y) * width + x) * colours / pixels);
      uint8_t* p = img.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(i);
      p[1] = static_cast<uint8_t>((i >> 8) * 128 + 7);
      p[2] = static_cast<uint8_t>(255 - i);
    }
  }
  return img;
}

bool SamePixels(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y) {
    if (std::memcmp(a.Row(y), b.Row(y), static_cast<size_t>(a.width()) * 3) != 0) return false;
  }
  return true;
}

// PNG header bytes: bit depth and colour type (2: RGB).
int PngBitDepth(const std::vector<uint8_t>& png) { return png.size() > 25 ? png[24] : -1; }
int PngColourType(const std::vector<uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }

// With the map settings and with any other, a PNG holds 8-bit RGB samples and
// libpng decodes exactly the pixels put in.
TEST(Imaging, PngRoundTripsExactly) {
  struct Case {
    const char* what;
    Image image;
  } cases[] = {
      {"map-like 240x320, 20 colours", FlatColours(240, 320, 20)},
      {"odd width, 5 colours", FlatColours(37, 23, 5)},
      {"one pixel", FlatColours(1, 1, 1)},
      {"gradient, odd width", Gradient(101, 67)},
  };
  const PngSettings settings[] = {kMapPngSettings,
                                  kLibraryPngSettings,
                                  {1, ZlibStrategy::Rle, PngRowFilter::Up},
                                  {3, ZlibStrategy::Default, PngRowFilter::Paeth},
                                  {9, ZlibStrategy::Filtered, PngRowFilter::Sub}};
  for (const Case& c : cases) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePng(c.image, &png)) << c.what;
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0) << c.what;
    std::vector<uint8_t> mapPng;
    ASSERT_TRUE(EncodePng(c.image, &mapPng, kMapPngSettings));
    EXPECT_EQ(png, mapPng) << c.what << ": the map settings are the default";
    for (const PngSettings& s : settings) {
      ASSERT_TRUE(EncodePng(c.image, &png, s)) << c.what;
      EXPECT_EQ(PngBitDepth(png), 8) << c.what;
      EXPECT_EQ(PngColourType(png), 2) << c.what;
      Image back;
      ASSERT_TRUE(DecodePng(png.data(), png.size(), &back)) << c.what;
      EXPECT_TRUE(SamePixels(c.image, back)) << c.what << ", level " << s.zlibLevel;
    }
  }
  std::vector<uint8_t> png{1, 2, 3};
  for (int level : {0, 10, -1}) {
    EXPECT_FALSE(EncodePng(cases[0].image, &png, {level, ZlibStrategy::Default, PngRowFilter::None})) << level;
    EXPECT_TRUE(png.empty());
  }
}

TEST(Imaging, BmpRoundTripsExactly) {
  const Image img = Gradient(37, 23);  // an odd width exercises row padding
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(EncodeBmp(img, &bmp));
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  uint32_t fileSize, offset, headerSize;
  std::memcpy(&fileSize, &bmp[2], 4);
  std::memcpy(&offset, &bmp[10], 4);
  std::memcpy(&headerSize, &bmp[14], 4);
  EXPECT_EQ(fileSize, bmp.size());
  EXPECT_EQ(offset, 54u);
  EXPECT_EQ(headerSize, 40u);
  EXPECT_EQ(bmp.size(), 54u + 23u * 112u) << "rows of 37 * 3 bytes padded to 112";
  Image back;
  ASSERT_TRUE(DecodeBmp(bmp.data(), bmp.size(), &back));
  EXPECT_TRUE(SamePixels(img, back));
}

TEST(Imaging, JpegDecodesCloseToTheInputAndQualityMatters) {
  const Image img = Gradient(64, 48);
  std::vector<uint8_t> high, low;
  ASSERT_TRUE(EncodeJpeg(img, 95, &high));
  ASSERT_TRUE(EncodeJpeg(img, 20, &low));
  EXPECT_LT(low.size(), high.size());
  // Start-of-image marker and a JFIF header at 72 dots per inch.
  ASSERT_GT(high.size(), 18u);
  EXPECT_EQ(high[0], 0xFF);
  EXPECT_EQ(high[1], 0xD8);
  EXPECT_EQ(std::memcmp(&high[6], "JFIF", 5), 0);
  EXPECT_EQ(high[13], 1);  // units: dots per inch
  EXPECT_EQ((high[14] << 8) | high[15], 72);
  EXPECT_EQ((high[16] << 8) | high[17], 72);
  Image back;
  ASSERT_TRUE(DecodeJpeg(high.data(), high.size(), &back));
  ASSERT_EQ(back.width(), 64);
  ASSERT_EQ(back.height(), 48);
  EXPECT_LT(MeanError(img, back), 6.0);
  Image flat;
  flat.Create(16, 16);
  std::memset(flat.Row(0), 0x80, 16 * 16 * 3);
  std::vector<uint8_t> flatJpeg;
  ASSERT_TRUE(Encode(flat, ImageFormat::Jpeg, &flatJpeg));
  ASSERT_TRUE(DecodeJpeg(flatJpeg.data(), flatJpeg.size(), &back));
  EXPECT_LT(MeanError(flat, back), 1.0);
}

TEST(Imaging, MaskedRowsConvertToFullRange) {
  // Three pixels of 5-6-5, rows padded to 8 bytes, bottom row first in memory.
  const uint16_t rows[2][4] = {{0x0000, 0x0821, 0xFFFF, 0xBEEF}, {0xF800, 0x07E0, 0x001F, 0xBEEF}};
  Image img;
  ASSERT_TRUE(img.Create(3, 2));
  ASSERT_TRUE(img.ImportMasked(rows, 8, sizeof(rows), 16, 0xF800, 0x07E0, 0x001F, true));
  const uint8_t top[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  const uint8_t bottom[9] = {0, 0, 0, 8, 4, 8, 255, 255, 255};
  EXPECT_EQ(std::memcmp(img.Row(0), top, 9), 0);
  EXPECT_EQ(std::memcmp(img.Row(1), bottom, 9), 0);
  EXPECT_FALSE(img.ImportMasked(rows, 4, sizeof(rows), 16, 0xF800, 0x07E0, 0x001F, true)) << "stride shorter than a row";
  EXPECT_FALSE(img.ImportMasked(rows, 8, sizeof(rows) - 1, 16, 0xF800, 0x07E0, 0x001F, true)) << "a row short";
  EXPECT_FALSE(img.ImportMasked(rows, 8, sizeof(rows), 24, 0xF800, 0x07E0, 0x001F, true)) << "24 bits";

  // 32 bits: 8-bit channels as they are, and a 20-bit channel scaled down.
  const uint32_t wide[2] = {0x00123456, 0xFFFFF0FF};
  ASSERT_TRUE(img.Create(2, 1));
  ASSERT_TRUE(img.ImportMasked(wide, 8, sizeof(wide), 32, 0xFF0000, 0x00FF00, 0x0000FF, false));
  const uint8_t plain[6] = {0x12, 0x34, 0x56, 0xFF, 0xF0, 0xFF};
  EXPECT_EQ(std::memcmp(img.Row(0), plain, 6), 0);
  ASSERT_TRUE(img.ImportMasked(wide, 8, sizeof(wide), 32, 0xFFFFF000, 0x00000F00, 0x000000FF, false));
  const uint8_t scaled[6] = {0x00, 0x44, 0x56, 0xFF, 0x00, 0xFF};
  EXPECT_EQ(std::memcmp(img.Row(0), scaled, 6), 0);
}

TEST(Imaging, HeapBuffersAndBadInput) {
  const Image img = Gradient(8, 8);
  for (ImageFormat f : {ImageFormat::Bmp, ImageFormat::Jpeg, ImageFormat::Png}) {
    uint8_t* buffer = nullptr;
    size_t size = 0;
    ASSERT_TRUE(EncodeToHeap(img, f, &buffer, &size));
    EXPECT_GT(size, 0u);
    std::free(buffer);
  }
  Image empty;
  std::vector<uint8_t> out;
  EXPECT_FALSE(EncodePng(empty, &out));
  EXPECT_FALSE(img.empty());
  const uint8_t junk[] = {0xFF, 0xD8, 0xFF, 0x00, 1, 2, 3};
  Image back;
  EXPECT_FALSE(DecodeJpeg(junk, sizeof(junk), &back));
  EXPECT_FALSE(DecodePng(junk, sizeof(junk), &back));
  EXPECT_FALSE(DecodeBmp(junk, sizeof(junk), &back));
  EXPECT_FALSE(empty.Create(0, 5));
}

// A BMP whose header claims more rows than its data holds is refused before
// anything is allocated for them (a 54-byte file once asked for 3.2 GB), and
// the most negative height is no row count at all.
TEST(Imaging, BmpHeadersClaimingMoreThanTheData) {
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(EncodeBmp(Gradient(4, 4), &bmp));
  auto withSize = [&bmp](int32_t width, int32_t height) {
    std::vector<uint8_t> b(bmp);
    std::memcpy(b.data() + 18, &width, 4);
    std::memcpy(b.data() + 22, &height, 4);
    return b;
  };
  struct Case {
    int32_t width, height;
    bool decodes;
  } cases[] = {{4, 4, true}, {4, -4, true}, {32767, 32767, false}, {4, INT32_MIN, false}, {4, 5, false},
               {4, -5, false}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> b = withSize(c.width, c.height);
    Image back;
    EXPECT_EQ(DecodeBmp(b.data(), b.size(), &back), c.decodes) << c.width << " x " << c.height;
    EXPECT_EQ(back.empty(), !c.decodes);
  }
}

// A map image as a host gets it: drawn into a top-down 5-6-5 bitmap of odd
// width and height (rows padded to 4 bytes), the rows turned bottom-up in
// place, converted and encoded into a heap buffer. Each format decodes back to
// the size and the colours drawn (JPEG within its loss, away from the edges).
TEST(Imaging, SixteenBitBitmapEncodesInEachFormat) {
  constexpr int kWidth = 37, kHeight = 23;
  void* bits = nullptr;
  HBITMAP dib = CreateTopDownRgb565Dib(kWidth, kHeight, &bits);
  ASSERT_NE(dib, nullptr);
  test::TestSurface surface(dib, kWidth, kHeight);
  surface.Fill(test::kWhite);
  const struct {
    RECT area;
    COLORREF colour;
    int x, y;  // a pixel well inside
  } areas[] = {{{0, 0, 16, kHeight}, test::kRed, 7, 10}, {{24, 11, kWidth, kHeight}, test::kBlue, 31, 17},
               {{16, 0, kWidth, 11}, test::kWhite, 28, 4}};
  for (const auto& a : areas) {
    HBRUSH brush = CreateSolidBrush(a.colour);
    FillRect(surface.dc(), &a.area, brush);
    DeleteObject(brush);
  }
  const size_t stride = (size_t{kWidth} * 2 + 3) & ~size_t{3};
  FlipRows(bits, stride, kHeight);
  Image image;
  ASSERT_TRUE(image.Create(kWidth, kHeight));
  ASSERT_TRUE(image.ImportMasked(bits, stride, stride * kHeight, 16, 0xF800, 0x07E0, 0x001F, true));

  const struct {
    ImageFormat format;
    const char* magic;
    bool (*decode)(const uint8_t*, size_t, Image*);
    int tolerance;
  } formats[] = {{ImageFormat::Bmp, "BM", DecodeBmp, 0},
                 {ImageFormat::Jpeg, "\xFF\xD8", DecodeJpeg, 12},
                 {ImageFormat::Png, "\x89PNG", DecodePng, 0}};
  for (const auto& f : formats) {
    uint8_t* buffer = nullptr;
    size_t size = 0;
    ASSERT_TRUE(EncodeToHeap(image, f.format, &buffer, &size)) << f.magic;
    const size_t magic = std::strlen(f.magic);
    ASSERT_GT(size, magic);
    EXPECT_EQ(std::memcmp(buffer, f.magic, magic), 0) << f.magic;
    Image back;
    ASSERT_TRUE(f.decode(buffer, size, &back)) << f.magic;
    std::free(buffer);
    ASSERT_EQ(back.width(), kWidth) << f.magic;
    ASSERT_EQ(back.height(), kHeight) << f.magic;
    for (const auto& a : areas) {
      const uint8_t* p = back.Row(a.y) + 3 * a.x;
      const int want[3] = {GetRValue(a.colour), GetGValue(a.colour), GetBValue(a.colour)};
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], want[c], f.tolerance) << f.magic << " at " << a.x << "," << a.y;
    }
  }
}

}  // namespace
}  // namespace quen::imaging
