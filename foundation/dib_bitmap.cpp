#include "foundation/dib_bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fs/files.h"

namespace {

constexpr WORD kBitmapType = 0x4D42;  // "BM"
constexpr DWORD kFileHeaderSize = 14;
constexpr DWORD kInfoHeaderSize = 40;
constexpr WORD kPaletteVersion = 0x300;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
void PutLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

BITMAPINFOHEADER ParseInfoHeader(const uint8_t* p) {
  BITMAPINFOHEADER h;
  h.biSize = Le32(p);
  h.biWidth = static_cast<LONG>(Le32(p + 4));
  h.biHeight = static_cast<LONG>(Le32(p + 8));
  h.biPlanes = Le16(p + 12);
  h.biBitCount = Le16(p + 14);
  h.biCompression = Le32(p + 16);
  h.biSizeImage = Le32(p + 20);
  h.biXPelsPerMeter = static_cast<LONG>(Le32(p + 24));
  h.biYPelsPerMeter = static_cast<LONG>(Le32(p + 28));
  h.biClrUsed = Le32(p + 32);
  h.biClrImportant = Le32(p + 36);
  return h;
}

void WriteInfoHeader(uint8_t* p, const BITMAPINFOHEADER& h) {
  PutLe32(p, h.biSize);
  PutLe32(p + 4, static_cast<uint32_t>(h.biWidth));
  PutLe32(p + 8, static_cast<uint32_t>(h.biHeight));
  PutLe16(p + 12, h.biPlanes);
  PutLe16(p + 14, h.biBitCount);
  PutLe32(p + 16, h.biCompression);
  PutLe32(p + 20, h.biSizeImage);
  PutLe32(p + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  PutLe32(p + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  PutLe32(p + 32, h.biClrUsed);
  PutLe32(p + 36, h.biClrImportant);
}

bool SupportedDepth(int bpp) { return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// Reads exactly `size` bytes.
bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
  DWORD read = 0;
  return ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

struct FileCloser {
  HANDLE h;
  ~FileCloser() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

// A logical palette of up to 256 entries.
struct LogPalette256 {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[256];
};

}  // namespace

const RGBQUAD* CDibBitmap::DefaultColorTable() {
  static const std::vector<RGBQUAD> table = [] {
    std::vector<RGBQUAD> t;
    auto add = [&t](int b0, int b1, int b2) {
      t.push_back(RGBQUAD{static_cast<BYTE>(b0), static_cast<BYTE>(b1), static_cast<BYTE>(b2), 0});
    };
    const int first[10][3] = {{0, 0, 0},   {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                              {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    for (const auto& c : first) add(c[0], c[1], c[2]);
    const int levels[6] = {0, 44, 86, 135, 192, 255};
    for (int b2 : levels) {
      for (int b1 : levels) {
        for (int b0 : levels) {
          if ((b0 == 0 && b1 == 0 && b2 == 0) || (b0 == 192 && b1 == 192 && b2 == 192) ||
              (b0 == 0 && b1 == 255 && b2 == 255)) {
            continue;
          }
          add(b0, b1, b2);
        }
      }
    }
    for (int v : {17, 24, 30, 37, 44, 52, 60, 68, 77, 86, 95, 105, 114, 125, 146, 157, 168, 180, 204, 216, 229, 242, 255}) {
      add(v, v, v);
    }
    const int last[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                             {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : last) add(c[0], c[1], c[2]);
    return t;
  }();
  return table.data();
}

UINT CDibBitmap::ColorTableSize(int bitsPerPixel, DWORD, DWORD colorsUsed) {
  UINT max;
  switch (bitsPerPixel) {
    case 1:
      max = 2;
      break;
    case 2:
      max = 4;
      break;
    case 4:
      max = 16;
      break;
    case 8:
      max = 256;
      break;
    case 16:
    case 32:
      max = 3;
      break;
    default:
      max = 0;
      break;
  }
  if (colorsUsed != 0 && colorsUsed <= max) return colorsUsed;
  return max;
}

DWORD CDibBitmap::RowStride(int width, int bitsPerPixel) {
  return static_cast<DWORD>(((static_cast<uint64_t>(width) * bitsPerPixel + 31) / 32) * 4);
}

CDibBitmap::CDibBitmap() { Free(); }

CDibBitmap::~CDibBitmap() { Free(); }

void CDibBitmap::Free() {
  ReleaseMemoryDC();
  if (m_hDib) DeleteObject(m_hDib);
  m_hDib = nullptr;
  m_pBits = nullptr;
  m_palette.DeleteObject();
  std::memset(&m_info, 0, sizeof(m_info));
  m_nUsage = DIB_RGB_COLORS;
  m_nColors = 0;
}

bool CDibBitmap::LoadBmpFile(const WCHAR* path) {
  Free();
  if (!path) return false;
  FileCloser file{CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) return false;

  uint8_t fileHeader[kFileHeaderSize];
  uint8_t infoHeader[kInfoHeaderSize];
  if (!ReadExactly(file.h, fileHeader, kFileHeaderSize) || Le16(fileHeader) != kBitmapType) return false;
  if (!ReadExactly(file.h, infoHeader, kInfoHeaderSize) || Le32(infoHeader) != kInfoHeaderSize) return false;
  const DWORD bitsOffset = Le32(fileHeader + 10);
  Info info{};
  info.bmiHeader = ParseInfoHeader(infoHeader);
  const BITMAPINFOHEADER& h = info.bmiHeader;
  // Only what a DIB section can hold: bottom-up, uncompressed or with masks.
  if (h.biPlanes != 1 || !SupportedDepth(h.biBitCount) || h.biWidth <= 0 || h.biHeight <= 0) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32))) {
    return false;
  }

  const UINT colours = ColorTableSize(h.biBitCount, h.biCompression, h.biClrUsed);
  if (colours > 0 && !ReadExactly(file.h, info.bmiColors, colours * sizeof(RGBQUAD))) {
    // The masks after the header of an uncompressed 16- or 32-bit file are never
    // used; a tiny file that ends before them is still whole.
    if (h.biCompression != BI_RGB || h.biBitCount < 16) return false;
    std::memset(info.bmiColors, 0, sizeof(info.bmiColors));
  }

  DWORD sizeHigh = 0;
  const DWORD fileSize = GetFileSize(file.h, &sizeHigh);
  if (fileSize == INVALID_FILE_SIZE || sizeHigh != 0) return false;
  if (bitsOffset < kFileHeaderSize + kInfoHeaderSize || bitsOffset > fileSize) return false;
  const uint64_t stride = ((static_cast<uint64_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  const uint64_t needed = stride * static_cast<uint64_t>(h.biHeight);
  // The pixel rows must all be in the file; bytes after them are not read.
  if (fileSize - bitsOffset < needed) return false;
  const DWORD imageSize = static_cast<DWORD>(needed);

  std::vector<uint8_t> bits;
  try {
    bits.resize(imageSize);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (SetFilePointer(file.h, static_cast<LONG>(bitsOffset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
    return false;
  }
  if (!ReadExactly(file.h, bits.data(), imageSize)) return false;
  info.bmiHeader.biSizeImage = imageSize;
  return CreateFromInfo(&info, bits.data());
}

bool CDibBitmap::CreateFromInfo(const Info* info, const void* bits) {
  Free();
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  m_nColors = ColorTableSize(h.biBitCount, h.biCompression, h.biClrUsed);
  m_info.bmiHeader = h;
  // The colour table follows the 40-byte header here, whatever size the caller's
  // header claims.
  m_info.bmiHeader.biSize = kInfoHeaderSize;
  std::memcpy(m_info.bmiColors, info->bmiColors, m_nColors * sizeof(RGBQUAD));

  HDC screen = GetDC(nullptr);
  if (!screen) {
    Free();
    return false;
  }
  m_hDib = CreateDIBSection(screen, reinterpret_cast<const BITMAPINFO*>(&m_info), DIB_RGB_COLORS, &m_pBits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!m_hDib) {
    Free();
    return false;
  }
  const uint64_t sectionSize =
      static_cast<uint64_t>(RowStride(h.biWidth, h.biBitCount)) * static_cast<uint64_t>(h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight);
  if (m_info.bmiHeader.biSizeImage == 0) m_info.bmiHeader.biSizeImage = static_cast<DWORD>(sectionSize);
  if (bits) std::memcpy(m_pBits, bits, static_cast<size_t>(std::min<uint64_t>(m_info.bmiHeader.biSizeImage, sectionSize)));
  if (!CreatePaletteFromColorTable()) {
    Free();
    return false;
  }
  return true;
}

bool CDibBitmap::CreatePaletteFromColorTable() {
  m_palette.DeleteObject();
  if (!m_hDib) return false;
  if (m_nColors == 0) return CreateDefaultPalette(256);
  RGBQUAD entries[256];
  int read = 0;
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  HDC mem = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (mem) {
    HGDIOBJ old = SelectObject(mem, m_hDib);
    CDC view;
    view.Attach(mem);
    read = ReadColorTable(&view, 0, 256, entries);
    view.Detach();
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  if (read <= 0) return CreateDefaultPalette(m_nColors);
  LogPalette256 lp{kPaletteVersion, static_cast<WORD>(read), {}};
  for (int i = 0; i < read; ++i) {
    lp.palPalEntry[i] = PALETTEENTRY{entries[i].rgbRed, entries[i].rgbGreen, entries[i].rgbBlue, 0};
  }
  return m_palette.CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
}

bool CDibBitmap::CreateDefaultPalette(UINT count) {
  m_palette.DeleteObject();
  const RGBQUAD* table = DefaultColorTable();
  std::vector<int> indexes;
  if (count == 1 || count == 2) {
    indexes = {0, 255};
  } else if (count >= 3 && count <= 16) {
    for (int i = 0; i < 8; ++i) indexes.push_back(i);
    for (int i = 248; i < 256; ++i) indexes.push_back(i);
  } else {
    for (int i = 0; i < 256; ++i) indexes.push_back(i);
  }
  LogPalette256 lp{kPaletteVersion, static_cast<WORD>(indexes.size()), {}};
  for (size_t i = 0; i < indexes.size(); ++i) {
    const RGBQUAD& q = table[indexes[i]];
    lp.palPalEntry[i] = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
  }
  return m_palette.CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
}

int CDibBitmap::ReadColorTable(CDC* dc, int first, int count, RGBQUAD* entries) {
  if (!dc || !entries || first < 0 || count <= 0) return 0;
  HGDIOBJ bitmap = GetCurrentObject(dc->GetSafeHdc(), OBJ_BITMAP);
  DIBSECTION ds{};
  if (GetObject(bitmap, sizeof(ds), &ds) != static_cast<int>(sizeof(DIBSECTION))) return 0;
  const int bpp = ds.dsBm.bmBitsPixel;
  if (bpp > 8 || !ds.dsBm.bmBits) return 0;
  int total = ds.dsBmih.biClrUsed ? static_cast<int>(ds.dsBmih.biClrUsed) : (1 << (bpp * ds.dsBm.bmPlanes));
  total = std::min(total, first + count);
  // The pixel that holds the first byte of the bits.
  auto* firstByte = static_cast<uint8_t*>(ds.dsBm.bmBits);
  const int y = ds.dsBmih.biHeight > 0 ? ds.dsBm.bmHeight - 1 : 0;
  const uint8_t saved = *firstByte;
  const int shift = 8 - bpp;
  const uint8_t keep = static_cast<uint8_t>(~(((1u << bpp) - 1) << shift));
  int n = 0;
  for (int i = first; i < total; ++i) {
    *firstByte = static_cast<uint8_t>((saved & keep) | (i << shift));
    const COLORREF c = dc->GetPixel(0, y);
    entries[n++] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
  *firstByte = saved;
  return n;
}

CDC* CDibBitmap::GetMemoryDC(CDC* reference, bool selectPalette) {
  ReleaseMemoryDC();
  if (!m_hDib || !m_memDC.CreateCompatibleDC(reference)) return nullptr;
  m_hOldBitmap = static_cast<HBITMAP>(SelectObject(m_memDC.GetSafeHdc(), m_hDib));
  if (!m_hOldBitmap) {
    m_memDC.DeleteDC();
    return nullptr;
  }
  if (selectPalette && (m_memDC.GetDeviceCaps(RASTERCAPS) & RC_PALETTE)) {
    if (!m_palette.GetSafeHandle()) CreatePaletteFromColorTable();
    if (m_palette.GetSafeHandle()) {
      m_pOldPalette = m_memDC.SelectPalette(&m_palette, FALSE);
      m_memDC.RealizePalette();
    }
  }
  return &m_memDC;
}

void CDibBitmap::ReleaseMemoryDC() {
  if (!m_memDC.GetSafeHdc()) return;
  if (m_hOldBitmap) SelectObject(m_memDC.GetSafeHdc(), m_hOldBitmap);
  if (m_pOldPalette) m_memDC.SelectPalette(m_pOldPalette, FALSE);
  m_hOldBitmap = nullptr;
  m_pOldPalette = nullptr;
  m_memDC.DeleteDC();
}

SIZE CDibBitmap::GetSize() const { return SIZE{m_info.bmiHeader.biWidth, m_info.bmiHeader.biHeight}; }

bool CDibBitmap::SaveBmpFile(const WCHAR* path) const {
  if (!path || !m_hDib || !m_pBits) return false;
  const DWORD tableBytes = m_nColors * sizeof(RGBQUAD);
  const int64_t height = m_info.bmiHeader.biHeight;
  const uint64_t sectionSize =
      static_cast<uint64_t>(RowStride(m_info.bmiHeader.biWidth, m_info.bmiHeader.biBitCount)) *
      static_cast<uint64_t>(height < 0 ? -height : height);
  // A header made by a caller may claim more than the section holds.
  const DWORD imageSize = static_cast<DWORD>(std::min<uint64_t>(m_info.bmiHeader.biSizeImage, sectionSize));
  const DWORD offset = tableBytes + kFileHeaderSize + kInfoHeaderSize;
  std::vector<uint8_t> out(offset + static_cast<size_t>(imageSize));
  PutLe16(out.data(), kBitmapType);
  PutLe32(out.data() + 2, offset + imageSize);
  PutLe32(out.data() + 10, offset);
  BITMAPINFOHEADER h = m_info.bmiHeader;
  h.biSize = kInfoHeaderSize;
  h.biSizeImage = imageSize;
  WriteInfoHeader(out.data() + kFileHeaderSize, h);
  std::memcpy(out.data() + kFileHeaderSize + kInfoHeaderSize, m_info.bmiColors, tableBytes);
  std::memcpy(out.data() + offset, m_pBits, imageSize);
  return quen::fs::WriteFileAtomic(path, out.data(), out.size());
}

bool CDibBitmap::CreateFromHBitmap(HBITMAP bitmap, CPalette* palette) {
  DIBSECTION ds{};
  const int described = GetObject(bitmap, sizeof(ds), &ds);
  if (described != static_cast<int>(sizeof(BITMAP)) && described != static_cast<int>(sizeof(DIBSECTION))) {
    return false;
  }
  const int bpp = ds.dsBm.bmBitsPixel;
  Info info{};
  info.bmiHeader = BITMAPINFOHEADER{kInfoHeaderSize, ds.dsBm.bmWidth, std::abs(ds.dsBm.bmHeight), 1,
                                    static_cast<WORD>(bpp), (bpp == 16 || bpp == 32) ? BI_BITFIELDS : BI_RGB,
                                    0, 0, 0, 0, 0};
  if (bpp == 16 || bpp == 32) {
    // The source's own masks (a DIB section's, or the 32-bit surface's).
    DWORD masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    if (bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (described == static_cast<int>(sizeof(DIBSECTION)) && ds.dsBitfields[0] != 0) {
      std::memcpy(masks, ds.dsBitfields, sizeof(masks));
    }
    std::memcpy(info.bmiColors, masks, sizeof(masks));
  } else if (bpp <= 8) {
    const int count = 1 << bpp;
    PALETTEENTRY pe[256];
    if (palette && palette->GetPaletteEntries(0, static_cast<UINT>(count), pe) > 0) {
      const int n = static_cast<int>(std::min<UINT>(palette->GetEntryCount(), static_cast<UINT>(count)));
      for (int i = 0; i < n; ++i) info.bmiColors[i] = RGBQUAD{pe[i].peBlue, pe[i].peGreen, pe[i].peRed, 0};
      info.bmiHeader.biClrUsed = static_cast<DWORD>(n);
    } else {
      HDC mem = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(mem, bitmap);
      CDC view;
      view.Attach(mem);
      const int n = old ? ReadColorTable(&view, 0, count, info.bmiColors) : 0;
      view.Detach();
      if (old) SelectObject(mem, old);
      DeleteDC(mem);
      if (n <= 0) return false;
      info.bmiHeader.biClrUsed = static_cast<DWORD>(n);
    }
  }
  if (!CreateFromInfo(&info, nullptr)) return false;
  HDC src = CreateCompatibleDC(nullptr);
  HDC dst = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = SelectObject(src, bitmap);
  HGDIOBJ oldDst = SelectObject(dst, m_hDib);
  const bool copied = oldSrc && oldDst &&
                      BitBlt(dst, 0, 0, ds.dsBm.bmWidth, std::abs(ds.dsBm.bmHeight), src, 0, 0, SRCCOPY);
  if (oldSrc) SelectObject(src, oldSrc);
  if (oldDst) SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
  if (!copied) Free();
  return copied;
}

bool CDibBitmap::CopyFrom(const CDibBitmap& other) {
  if (&other == this || !other.m_hDib) return false;
  Info info = other.m_info;
  if (!CreateFromInfo(&info, other.m_pBits)) return false;
  std::memcpy(m_info.bmiColors, other.m_info.bmiColors, sizeof(m_info.bmiColors));
  m_nColors = other.m_nColors;
  return CreatePaletteFromColorTable();
}

int CDibBitmap::CopyColorEntries(int count, const PALETTEENTRY* entries) {
  if (!entries || count <= 0) return 0;
  const int n = std::min({count, static_cast<int>(m_nColors), 256});
  for (int i = 0; i < n; ++i) m_info.bmiColors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
  return n;
}

bool CDibBitmap::ReplacePalette(CPalette* palette) {
  if (!palette || !palette->GetSafeHandle()) return false;
  PALETTEENTRY pe[256];
  const UINT n = palette->GetPaletteEntries(0, 256, pe);
  if (n == 0) return false;
  CopyColorEntries(static_cast<int>(n), pe);
  LogPalette256 lp{kPaletteVersion, static_cast<WORD>(n), {}};
  std::copy_n(pe, n, lp.palPalEntry);
  m_palette.DeleteObject();
  return m_palette.CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
}

bool CDibBitmap::ApplyLogicalPalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return false;
  const int n = std::min<int>(palette->palNumEntries, 256);
  CopyColorEntries(n, palette->palPalEntry);
  m_palette.DeleteObject();
  return m_palette.CreatePalette(palette);
}

bool CDibBitmap::ReplaceColorTable(int count, const RGBQUAD* entries) {
  if (!entries || count <= 0) return false;
  const int n = std::min({count, static_cast<int>(m_nColors), 256});
  std::memcpy(m_info.bmiColors, entries, static_cast<size_t>(n) * sizeof(RGBQUAD));
  LogPalette256 lp{kPaletteVersion, static_cast<WORD>(std::max(n, 1)), {}};
  for (int i = 0; i < n; ++i) lp.palPalEntry[i] = PALETTEENTRY{entries[i].rgbRed, entries[i].rgbGreen, entries[i].rgbBlue, 0};
  m_palette.DeleteObject();
  return n > 0 && m_palette.CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
}

bool CDibBitmap::CopyThrough(CDC* dc, int x, int y, int width, int height, bool stretch, bool forceBackground) {
  if (!dc || !m_hDib) return false;
  CDC* mem = GetMemoryDC(nullptr, true);
  if (!mem) return false;
  CPalette* old = nullptr;
  if ((dc->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) && m_palette.GetSafeHandle()) {
    old = dc->SelectPalette(&m_palette, forceBackground);
    dc->RealizePalette();
  }
  const SIZE size = GetSize();
  const BOOL ok = stretch ? dc->StretchBlt(x, y, width, height, mem, 0, 0, size.cx, size.cy, SRCCOPY)
                          : dc->BitBlt(x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  if (old) dc->SelectPalette(old, forceBackground);
  return ok != FALSE;
}

bool CDibBitmap::DrawAt(CDC* dc, int x, int y, bool forceBackground) {
  return CopyThrough(dc, x, y, 0, 0, false, forceBackground);
}

bool CDibBitmap::StretchTo(CDC* dc, int x, int y, int width, int height, bool forceBackground) {
  return CopyThrough(dc, x, y, width, height, true, forceBackground);
}
