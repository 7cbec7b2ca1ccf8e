// Pixel formats and surfaces: the memory behind bitmaps, read and written in
// each format's own pixel values ("native" values), so that raster operations
// work on what the pixel holds (an XOR done twice restores any format).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

namespace quen::gdi::detail {

enum class FormatKind : uint8_t { Bgrx32, Masked32, Rgb24, Masked16, Indexed };

class PixelFormat {
 public:
  static PixelFormat Bgrx32();
  static PixelFormat Rgb24();
  // 16 or 32 bits with channel masks.
  static PixelFormat Masked(int bpp, uint32_t red, uint32_t green, uint32_t blue);
  // 1, 2, 4 or 8 bits with a colour table (missing entries read as black).
  static PixelFormat Indexed(int bpp, std::vector<RGBQUAD> table);

  FormatKind kind() const { return m_kind; }
  int bpp() const { return m_bpp; }
  uint32_t valueMask() const { return m_valueMask; }
  uint32_t mask(int channel) const { return m_mask[channel]; }
  const std::vector<RGBQUAD>& table() const { return m_table; }
  void SetTable(const std::vector<RGBQUAD>& table);

  uint32_t FromColor(COLORREF color) const;
  COLORREF ToColor(uint32_t value) const;
  bool SameLayout(const PixelFormat& other) const;

 private:
  uint32_t NearestIndex(COLORREF color) const;

  FormatKind m_kind = FormatKind::Bgrx32;
  int m_bpp = 32;
  uint32_t m_valueMask = 0x00FFFFFF;
  uint32_t m_mask[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  int m_shift[3] = {16, 8, 0};
  int m_bits[3] = {8, 8, 8};
  std::vector<RGBQUAD> m_table;
  // Recent nearest-colour answers of an indexed format.
  mutable std::array<uint64_t, 64> m_nearestCache{};
};

// A view of pixel memory; the bitmap object owns the memory.
struct Surface {
  int width = 0;
  int height = 0;
  uint8_t* top = nullptr;  // row 0, the top row
  ptrdiff_t pitch = 0;     // bytes from one row to the next lower one
  PixelFormat format;

  uint8_t* Row(int y) const { return top + static_cast<ptrdiff_t>(y) * pitch; }
  uint32_t Read(int x, int y) const;
  void Write(int x, int y, uint32_t value);
  // Applies a binary raster operation with `pen` to pixels x0 <= x < x1 of row y
  // (already clipped to the surface).
  void Span(int y, int x0, int x1, uint32_t pen, int rop2);
  void Apply(int x, int y, uint32_t pen, int rop2) {
    if (rop2 == R2_COPYPEN) {
      Write(x, y, pen);
    } else {
      Write(x, y, ApplyRop2(rop2, pen, Read(x, y)));
    }
  }
  uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dst) const;
};

uint32_t Rop2(int rop2, uint32_t pen, uint32_t dst);
// Ternary raster operation on pattern, source and destination values.
uint32_t Rop3(DWORD rop, uint32_t pattern, uint32_t source, uint32_t dest);
// The binary operation a ternary one amounts to when it ignores the source.
int Rop3ToRop2(DWORD rop);
bool Rop3UsesSource(DWORD rop);
bool Rop3UsesPattern(DWORD rop);
bool Rop3UsesDest(DWORD rop);

inline uint32_t ColorToBgrx(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF BgrxToColor(uint32_t v) {
  return ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16);
}

}  // namespace quen::gdi::detail
