#include "foundation/dib_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "tests/support/device_root_test.h"

namespace {

// A BMP file described field by field, so that tests can break any of them.
struct BmpFile {
  std::string type = "BM";
  uint32_t headerSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bpp = 24;
  uint32_t compression = BI_RGB;
  uint32_t colorsUsed = 0;
  std::vector<uint8_t> table;  // colour table or masks, as bytes
  std::vector<uint8_t> pixels;
  int64_t offsetFix = 0;  // added to the bits offset
  size_t truncateTo = SIZE_MAX;

  std::string Bytes() const {
    std::string out;
    auto put = [&out](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t offset = static_cast<uint32_t>(54 + table.size() + offsetFix);
    out += type;
    put(static_cast<uint32_t>(54 + table.size() + pixels.size()), 4);
    put(0, 4);
    put(offset, 4);
    put(headerSize, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(planes, 2);
    put(bpp, 2);
    put(compression, 4);
    put(0, 4);
    put(2835, 4);
    put(2835, 4);
    put(colorsUsed, 4);
    put(0, 4);
    out.append(table.begin(), table.end());
    out.append(pixels.begin(), pixels.end());
    if (truncateTo < out.size()) out.resize(truncateTo);
    return out;
  }
};

// Colours of a 3 x 2 test picture, top row first.
const COLORREF kPicture[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                 {RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 0, 255)}};

std::vector<uint8_t> Quads(const std::vector<COLORREF>& colours) {
  std::vector<uint8_t> t;
  for (COLORREF c : colours) {
    t.insert(t.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
  }
  return t;
}

// The picture in a file of the given depth: indexed depths use `palette` and
// write each pixel's index; the others encode its colour with `encode`.
BmpFile Picture(uint16_t bpp, const std::vector<COLORREF>& palette,
                const std::function<uint32_t(COLORREF)>& encode) {
  BmpFile f;
  f.width = 3;
  f.height = 2;
  f.bpp = bpp;
  f.table = Quads(palette);
  if (bpp <= 8) f.colorsUsed = static_cast<uint32_t>(palette.size());
  const size_t stride = ((3 * bpp + 31) / 32) * 4;
  for (int row = 1; row >= 0; --row) {  // bottom row first
    std::vector<uint8_t> line(stride, 0);
    for (int x = 0; x < 3; ++x) {
      uint32_t v = encode(kPicture[row][x]);
      if (bpp < 8) {
        const int bit = x * bpp;
        line[bit / 8] |= static_cast<uint8_t>(v << (8 - bpp - bit % 8));
      } else {
        for (int b = 0; b < bpp / 8; ++b) line[x * (bpp / 8) + b] = static_cast<uint8_t>(v >> (8 * b));
      }
    }
    f.pixels.insert(f.pixels.end(), line.begin(), line.end());
  }
  return f;
}

std::vector<COLORREF> PictureColours() {
  return {kPicture[0][0], kPicture[0][1], kPicture[0][2], kPicture[1][0], kPicture[1][1], kPicture[1][2]};
}

uint32_t IndexIn(const std::vector<COLORREF>& palette, COLORREF c) {
  for (size_t i = 0; i < palette.size(); ++i) {
    if (palette[i] == c) return static_cast<uint32_t>(i);
  }
  return 0;
}

class DibBitmapTest : public DeviceRootTest {
 protected:
  bool Load(const BmpFile& f) {
    PutFile("skin.bmp", f.Bytes());
    return m_dib.LoadBmpFile(u"\\Skin.bmp");
  }
  void ExpectPicture(const COLORREF (&expected)[2][3], const std::string& name) {
    CDC* dc = m_dib.GetMemoryDC(nullptr, true);
    ASSERT_NE(dc, nullptr) << name;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) EXPECT_EQ(dc->GetPixel(x, y), expected[y][x]) << name << " " << x << "," << y;
    }
  }
  CDibBitmap m_dib;
};

TEST_F(DibBitmapTest, LoadsEveryBitDepth) {
  std::vector<COLORREF> eight = PictureColours();
  eight.insert(eight.begin(), RGB(9, 9, 9));  // the indexes differ from the positions
  const std::vector<COLORREF> two = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  struct Case {
    const char* name;
    BmpFile file;
    COLORREF expected[2][3];
  };
  auto indexed = [](uint16_t bpp, const std::vector<COLORREF>& palette) {
    return Picture(bpp, palette, [palette](COLORREF c) { return IndexIn(palette, c); });
  };
  std::vector<Case> cases;
  {
    // One bit: black and white, everything else maps to index 0.
    const std::vector<COLORREF> mono = {RGB(0, 0, 0), RGB(255, 255, 255)};
    Case c{"1 bit", Picture(1, mono, [](COLORREF c) { return c == RGB(255, 255, 255) ? 1u : 0u; }), {}};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) c.expected[y][x] = kPicture[y][x] == RGB(255, 255, 255) ? RGB(255, 255, 255) : 0;
    }
    cases.push_back(c);
  }
  {
    Case c{"2 bits", Picture(2, two, [two](COLORREF col) { return IndexIn(two, col); }), {}};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) c.expected[y][x] = two[IndexIn(two, kPicture[y][x])];
    }
    cases.push_back(c);
  }
  auto full = [&](const char* name, BmpFile f) {
    Case c{name, std::move(f), {}};
    std::memcpy(c.expected, kPicture, sizeof(kPicture));
    cases.push_back(c);
  };
  BmpFile four = indexed(4, eight);
  four.colorsUsed = 7;  // a short table
  full("4 bits", four);
  full("8 bits", indexed(8, eight));
  full("16 bits 5-5-5", Picture(16, {}, [](COLORREF c) {
         return static_cast<uint32_t>(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) | (GetBValue(c) >> 3));
       }));
  BmpFile rgb565 = Picture(16, {}, [](COLORREF c) {
    return static_cast<uint32_t>(((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3));
  });
  rgb565.compression = BI_BITFIELDS;
  rgb565.table = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  full("16 bits 5-6-5", rgb565);
  full("24 bits", Picture(24, {}, [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }));
  full("32 bits", Picture(32, {}, [](COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }));
  BmpFile masked32 = Picture(32, {}, [](COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 24) | (GetGValue(c) << 16) | (GetBValue(c) << 8);
  });
  masked32.compression = BI_BITFIELDS;
  masked32.table = {0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0};
  full("32 bits with masks", masked32);

  for (const Case& c : cases) {
    ASSERT_TRUE(Load(c.file)) << c.name;
    EXPECT_EQ(m_dib.GetSize(), (SIZE{3, 2})) << c.name;
    ExpectPicture(c.expected, c.name);
  }
}

TEST_F(DibBitmapTest, BrokenFilesAreRefused) {
  const BmpFile good = Picture(24, {}, [](COLORREF c) { return static_cast<uint32_t>(c); });
  const BmpFile goodIndexed = Picture(8, PictureColours(), [](COLORREF c) { return IndexIn(PictureColours(), c); });
  std::vector<std::pair<const char*, BmpFile>> cases;
  auto variant = [&](const char* name, BmpFile f, const std::function<void(BmpFile&)>& change) {
    change(f);
    cases.emplace_back(name, f);
  };
  variant("not BM", good, [](BmpFile& f) { f.type = "MB"; });
  variant("core header", good, [](BmpFile& f) { f.headerSize = 12; });
  variant("top-down", good, [](BmpFile& f) { f.height = -2; });
  variant("zero width", good, [](BmpFile& f) { f.width = 0; });
  variant("two planes", good, [](BmpFile& f) { f.planes = 2; });
  variant("3 bits", good, [](BmpFile& f) { f.bpp = 3; });
  variant("run-length", goodIndexed, [](BmpFile& f) { f.compression = BI_RLE8; });
  variant("pixels cut short", good, [](BmpFile& f) { f.pixels.pop_back(); });
  variant("header cut short", good, [](BmpFile& f) { f.truncateTo = 30; });
  variant("empty", good, [](BmpFile& f) { f.truncateTo = 0; });
  variant("colour table cut short", goodIndexed, [](BmpFile& f) { f.truncateTo = 54 + 10; });
  variant("bits beyond the file", good, [](BmpFile& f) { f.offsetFix = 1000; });
  variant("bits inside the header", good, [](BmpFile& f) { f.offsetFix = -20; });
  variant("huge", good, [](BmpFile& f) {
    f.width = 0x7FFFFFFF;
    f.height = 0x7FFFFFFF;
  });
  variant("bad masks", Picture(16, {}, [](COLORREF) { return 0u; }), [](BmpFile& f) {
    f.compression = BI_BITFIELDS;
    f.table = {0xFF, 0xFF, 0, 0, 0x0F, 0, 0, 0, 0x01, 0, 0, 0};
  });
  for (const auto& [name, file] : cases) {
    EXPECT_FALSE(Load(file)) << name;
    EXPECT_EQ(m_dib.m_hDib, nullptr) << name;
    EXPECT_EQ(m_dib.GetSize(), (SIZE{0, 0})) << name;
    EXPECT_EQ(m_dib.GetMemoryDC(nullptr, true), nullptr) << name;
  }
  EXPECT_FALSE(m_dib.LoadBmpFile(u"\\missing.bmp"));
}

TEST_F(DibBitmapTest, TablesPalettesAndSizes) {
  // Extra bytes after the rows are not read.
  BmpFile longer = Picture(24, {}, [](COLORREF c) { return static_cast<uint32_t>(c); });
  longer.pixels.resize(longer.pixels.size() + 100, 0xEE);
  ASSERT_TRUE(Load(longer));
  EXPECT_EQ(m_dib.m_info.bmiHeader.biSizeImage, CDibBitmap::RowStride(3, 24) * 2);
  // A 24-bit file has no colour table and the 256-colour default palette.
  EXPECT_EQ(m_dib.m_nColors, 0u);
  EXPECT_EQ(m_dib.m_palette.GetEntryCount(), 256);
  PALETTEENTRY pe[256];
  m_dib.m_palette.GetPaletteEntries(0, 256, pe);
  EXPECT_EQ(pe[1].peRed, 0);
  EXPECT_EQ(pe[1].peBlue, 128);
  EXPECT_EQ(pe[10].peBlue, 44);
  EXPECT_EQ(pe[222].peRed, 255);
  EXPECT_EQ(pe[223].peGreen, 17);
  EXPECT_EQ(pe[251].peRed, 0);  // (255, 255, 0) as blue, green, red
  EXPECT_EQ(pe[251].peBlue, 255);

  // A 16-bit file takes the 12 bytes after its header as its masks, whatever its compression.
  BmpFile sixteen = Picture(16, {}, [](COLORREF) { return 0u; });
  sixteen.table = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ASSERT_TRUE(Load(sixteen));
  EXPECT_EQ(m_dib.m_nColors, 3u);
  EXPECT_EQ(m_dib.m_info.bmiColors[2].rgbRed, 11);
  EXPECT_EQ(m_dib.m_palette.GetEntryCount(), 16) << "default palette for three entries";
  EXPECT_EQ(CDibBitmap::ReadColorTable(m_dib.GetMemoryDC(nullptr, true), 0, 256, nullptr), 0);
  RGBQUAD entries[256];
  EXPECT_EQ(CDibBitmap::ReadColorTable(m_dib.GetMemoryDC(nullptr, true), 0, 256, entries), 0)
      << "more than 8 bits per pixel";

  // An indexed file's palette is its colour table, read back through the display.
  const std::vector<COLORREF> colours = PictureColours();
  ASSERT_TRUE(Load(Picture(8, colours, [&](COLORREF c) { return IndexIn(colours, c); })));
  EXPECT_EQ(m_dib.m_nColors, 6u);
  ASSERT_EQ(CDibBitmap::ReadColorTable(m_dib.GetMemoryDC(nullptr, true), 0, 256, entries), 6);
  for (size_t i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(RGB(entries[i].rgbRed, entries[i].rgbGreen, entries[i].rgbBlue), colours[i]);
    m_dib.m_palette.GetPaletteEntries(static_cast<UINT>(i), 1, pe);
    EXPECT_EQ(RGB(pe[0].peRed, pe[0].peGreen, pe[0].peBlue), colours[i]);
  }
  EXPECT_EQ(CDibBitmap::ColorTableSize(4, BI_RGB, 20), 16u);
  EXPECT_EQ(CDibBitmap::ColorTableSize(4, BI_RGB, 5), 5u);
  EXPECT_EQ(CDibBitmap::ColorTableSize(24, BI_RGB, 5), 0u);
  EXPECT_EQ(CDibBitmap::ColorTableSize(32, BI_RGB, 0), 3u);
  EXPECT_EQ(CDibBitmap::RowStride(3, 1), 4u);
  EXPECT_EQ(CDibBitmap::RowStride(3, 24), 12u);
}

TEST_F(DibBitmapTest, EachMemoryDcReplacesThePreviousOne) {
  ASSERT_TRUE(Load(Picture(24, {}, [](COLORREF c) { return static_cast<uint32_t>(c); })));
  const size_t live = quen::gdi::LiveObjectCount();
  CDC* first = m_dib.GetMemoryDC(nullptr, true);
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(m_dib.GetMemoryDC(nullptr, true), first);
  EXPECT_EQ(quen::gdi::LiveObjectCount(), live + 1) << "one memory DC at a time";
  m_dib.ReleaseMemoryDC();
  EXPECT_EQ(quen::gdi::LiveObjectCount(), live);
}

TEST_F(DibBitmapTest, SavesCopiesAndConvertsBitmaps) {
  const std::vector<COLORREF> colours = PictureColours();
  ASSERT_TRUE(Load(Picture(4, colours, [&](COLORREF c) { return IndexIn(colours, c); })));
  ASSERT_TRUE(m_dib.SaveBmpFile(u"\\Copy.bmp"));
  const std::string saved = GetFile("Copy.bmp");
  ASSERT_GE(saved.size(), 54u);
  uint32_t size, offset;
  std::memcpy(&size, saved.data() + 2, 4);
  std::memcpy(&offset, saved.data() + 10, 4);
  EXPECT_EQ(size, saved.size());
  EXPECT_EQ(offset, 54u + 6u * 4u);
  CDibBitmap reread;
  ASSERT_TRUE(reread.LoadBmpFile(u"\\copy.bmp"));
  CDibBitmap copy;
  ASSERT_TRUE(copy.CopyFrom(reread));
  CDC* dc = copy.GetMemoryDC(nullptr, true);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dc->GetPixel(x, y), kPicture[y][x]);
  }

  // From a 32-bit compatible bitmap.
  CDC source;
  source.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&source, 3, 2);
  CBitmap* old = source.SelectObject(&bitmap);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) source.SetPixel(x, y, kPicture[y][x]);
  }
  source.SelectObject(old);
  CDibBitmap converted;
  ASSERT_TRUE(converted.CreateFromHBitmap(bitmap, nullptr));
  EXPECT_EQ(converted.m_info.bmiHeader.biBitCount, 32);
  EXPECT_EQ(converted.m_info.bmiHeader.biCompression, BI_BITFIELDS);
  dc = converted.GetMemoryDC(nullptr, true);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dc->GetPixel(x, y), kPicture[y][x]);
  }
  // Drawn onto another DC at its own size.
  CDC target;
  target.CreateCompatibleDC(nullptr);
  CBitmap surface;
  surface.CreateCompatibleBitmap(&target, 5, 5);
  CBitmap* oldTarget = target.SelectObject(&surface);
  EXPECT_TRUE(converted.DrawAt(&target, 1, 1, false));
  EXPECT_EQ(target.GetPixel(1, 1), kPicture[0][0]);
  EXPECT_EQ(target.GetPixel(3, 2), kPicture[1][2]);
  target.SelectObject(oldTarget);
}

// A header handed in by a caller may claim a longer header or more image bytes
// than its section holds: the table still comes from after the 40 bytes, and a
// saved file holds only the section's rows.
TEST_F(DibBitmapTest, CallerHeadersThatClaimTooMuch) {
  CDibBitmap::Info info{};
  info.bmiHeader = BITMAPINFOHEADER{124, 2, 2, 1, 8, BI_RGB, 1u << 20, 0, 0, 2, 0};
  info.bmiColors[1] = RGBQUAD{0, 0, 255, 0};
  const uint8_t bits[8] = {1, 0, 0, 0, 0, 1, 0, 0};
  ASSERT_TRUE(m_dib.CreateFromInfo(&info, bits));
  EXPECT_EQ(m_dib.m_info.bmiHeader.biSize, 40u);
  CDC* dc = m_dib.GetMemoryDC(nullptr, true);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetPixel(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(dc->GetPixel(1, 0), RGB(255, 0, 0));
  EXPECT_EQ(dc->GetPixel(0, 0), RGB(0, 0, 0));
  ASSERT_TRUE(m_dib.SaveBmpFile(u"\\Claimed.bmp"));
  EXPECT_EQ(GetFile("Claimed.bmp").size(), 54u + 2u * 4u + 8u);
}

}  // namespace
