/*
 * Converts COLORREF colours to and from the native pixel values of each format, reads and writes
 * pixels and spans in surface memory, and evaluates binary and ternary raster operations bitwise
 * on native values. The PixelFormat factories fill in the masks, shifts, channel widths and value
 * mask that conversion and Write rely on; indexed formats map colours to the nearest table entry
 * through a small cache that SetTable clears. Sub-byte pixels are packed leftmost-first in each
 * byte.
 */
#include "platform/gdi/detail/pixels.h"

#include <algorithm>
#include <cstring>

namespace quen::gdi::detail {

namespace {

void MaskShape(uint32_t mask, int* shift, int* bits) {
  // Without this return the shift loop below would never end on a zero mask.
  if (mask == 0) {
    *shift = 0;
    *bits = 0;
    return;
  }
  // The shift is the mask's lowest set bit and bits the run of ones from there: 0x07E0 gives shift
  // 5, bits 6.
  int s = 0;
  while (!((mask >> s) & 1)) ++s;
  int b = 0;
  while (s + b < 32 && ((mask >> (s + b)) & 1)) ++b;
  *shift = s;
  *bits = b;
}

// 8-bit channel value to a channel of `bits` bits, and back.
uint32_t Narrow(uint32_t v8, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return v8 << (bits - 8);
  // Keeps the top bits of the 8-bit value: 200 into 5 bits is 25.
  return v8 >> (8 - bits);
}
uint32_t Widen(uint32_t v, int bits) {
  if (bits <= 0) return 0;
  if (bits == 8) return v;
  if (bits > 8) return v >> (bits - 8);
  // Narrow channels are scaled with rounding so their maximum maps to 255: 31 in 5 bits gives (31
  // * 255 + 15) / 31 = 255, where a shift would give 248.
  uint32_t max = (1u << bits) - 1;
  return (v * 255 + max / 2) / max;
}

}  // namespace

PixelFormat PixelFormat::Bgrx32() { return PixelFormat(); }

PixelFormat PixelFormat::Rgb24() {
  PixelFormat f;
  f.m_kind = FormatKind::Rgb24;
  f.m_bpp = 24;
  return f;
}

PixelFormat PixelFormat::Masked(int bpp, uint32_t red, uint32_t green, uint32_t blue) {
  PixelFormat f;
  f.m_bpp = bpp;
  f.m_mask[0] = red;
  f.m_mask[1] = green;
  f.m_mask[2] = blue;
  for (int c = 0; c < 3; ++c) MaskShape(f.m_mask[c], &f.m_shift[c], &f.m_bits[c]);
  // Write and the raster operations clear bits outside this union.
  f.m_valueMask = red | green | blue;
  // These masks are the default layout, so the format takes the Bgrx32 kind and its direct
  // conversions.
  if (bpp == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF) {
    f.m_kind = FormatKind::Bgrx32;
  } else {
    f.m_kind = bpp == 16 ? FormatKind::Masked16 : FormatKind::Masked32;
  }
  return f;
}

PixelFormat PixelFormat::Indexed(int bpp, std::vector<RGBQUAD> table) {
  PixelFormat f;
  f.m_kind = FormatKind::Indexed;
  f.m_bpp = bpp;
  // Every index of bpp bits is a valid value: 8 bits give 0xFF.
  f.m_valueMask = (1u << bpp) - 1;
  f.m_table = std::move(table);
  return f;
}

void PixelFormat::SetTable(const std::vector<RGBQUAD>& table) {
  m_table = table;
  // Cached indices refer to the old table, so the cache is emptied with each new table.
  m_nearestCache.fill(0);
}

bool PixelFormat::SameLayout(const PixelFormat& o) const {
  if (m_kind != o.m_kind || m_bpp != o.m_bpp) return false;
  // Bgrx32 and Rgb24 differ only in kind and depth; masked formats also compare masks, indexed
  // ones the table bytes.
  if (m_kind == FormatKind::Masked16 || m_kind == FormatKind::Masked32) {
    return m_mask[0] == o.m_mask[0] && m_mask[1] == o.m_mask[1] && m_mask[2] == o.m_mask[2];
  }
  if (m_kind == FormatKind::Indexed) {
    return m_table.size() == o.m_table.size() &&
           std::memcmp(m_table.data(), o.m_table.data(), m_table.size() * sizeof(RGBQUAD)) == 0;
  }
  return true;
}

uint32_t PixelFormat::FromColor(COLORREF c) const {
  switch (m_kind) {
    case FormatKind::Bgrx32:
    case FormatKind::Rgb24:
      // Blue ends in the low byte and red in bits 16 to 23: RGB(0x12, 0x34, 0x56) becomes
      // 0x123456.
      return ColorToBgrx(c);
    case FormatKind::Masked16:
    case FormatKind::Masked32: {
      uint32_t v = 0;
      const uint32_t ch[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
      // Each channel is narrowed to its width, shifted into place and masked; with 5-6-5 masks red
      // 255 becomes 31 << 11.
      for (int i = 0; i < 3; ++i) v |= (Narrow(ch[i], m_bits[i]) << m_shift[i]) & m_mask[i];
      return v;
    }
    case FormatKind::Indexed:
      return NearestIndex(c);
  }
  return 0;
}

COLORREF PixelFormat::ToColor(uint32_t v) const {
  switch (m_kind) {
    case FormatKind::Bgrx32:
    case FormatKind::Rgb24:
      return BgrxToColor(v);
    case FormatKind::Masked16:
    case FormatKind::Masked32: {
      uint32_t ch[3];
      for (int i = 0; i < 3; ++i) ch[i] = Widen((v & m_mask[i]) >> m_shift[i], m_bits[i]);
      return RGB(static_cast<BYTE>(ch[0]), static_cast<BYTE>(ch[1]), static_cast<BYTE>(ch[2]));
    }
    case FormatKind::Indexed:
      // Values past the table read as black.
      if (v < m_table.size()) {
        const RGBQUAD& q = m_table[v];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
      }
      return 0;
  }
  return 0;
}

uint32_t PixelFormat::NearestIndex(COLORREF c) const {
  c &= 0xFFFFFF;
  // Cache entries hold (colour + 1) << 32 | index.
  uint64_t& slot = m_nearestCache[(c ^ (c >> 9) ^ (c >> 17)) & 63];
  // The + 1 keeps the zeroed slots of a new or cleared cache from matching black, whose value is
  // 0; a colliding colour overwrites the slot.
  if ((slot >> 32) == static_cast<uint64_t>(c) + 1) return static_cast<uint32_t>(slot & 0xFFFFFFFF);
  uint32_t best = 0;
  long bestDist = -1;
  // Only indices a pixel of bpp bits can hold are searched; an empty table yields index 0.
  size_t n = std::min<size_t>(m_table.size(), size_t{1} << m_bpp);
  for (size_t i = 0; i < n; ++i) {
    long dr = static_cast<long>(m_table[i].rgbRed) - GetRValue(c);
    long dg = static_cast<long>(m_table[i].rgbGreen) - GetGValue(c);
    long db = static_cast<long>(m_table[i].rgbBlue) - GetBValue(c);
    long d = dr * dr + dg * dg + db * db;
    // Squared RGB distance; the strict comparison keeps the lowest index on ties, and an exact
    // match ends the search.
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = static_cast<uint32_t>(i);
      if (d == 0) break;
    }
  }
  slot = ((static_cast<uint64_t>(c) + 1) << 32) | best;
  return best;
}

uint32_t Surface::Read(int x, int y) const {
  const uint8_t* row = Row(y);
  switch (format.bpp()) {
    case 32:
      return reinterpret_cast<const uint32_t*>(row)[x];
    // Three bytes, the first the lowest. Below 8 bits the leftmost pixel sits in the highest bits:
    // at 4 bits an even x is the high nibble.
    case 24: {
      const uint8_t* p = row + x * 3;
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    case 16:
      return reinterpret_cast<const uint16_t*>(row)[x];
    case 8:
      return row[x];
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 2:
      return (row[x >> 2] >> (6 - 2 * (x & 3))) & 0x3;
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 0x1;
  }
  return 0;
}

void Surface::Write(int x, int y, uint32_t v) {
  uint8_t* row = Row(y);
  switch (format.bpp()) {
    case 32:
      reinterpret_cast<uint32_t*>(row)[x] = v & format.valueMask();
      break;
    case 24: {
      uint8_t* p = row + x * 3;
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      p[2] = static_cast<uint8_t>(v >> 16);
      break;
    }
    case 16:
      reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v & format.valueMask());
      break;
    case 8:
      row[x] = static_cast<uint8_t>(v);
      break;
    // Sub-byte writes clear only this pixel's bits and keep its neighbours in the byte.
    case 4: {
      int s = (x & 1) ? 0 : 4;
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0xF << s)) | ((v & 0xF) << s));
      break;
    }
    case 2: {
      int s = 6 - 2 * (x & 3);
      row[x >> 2] = static_cast<uint8_t>((row[x >> 2] & ~(0x3 << s)) | ((v & 0x3) << s));
      break;
    }
    case 1: {
      int s = 7 - (x & 7);
      row[x >> 3] = static_cast<uint8_t>((row[x >> 3] & ~(0x1 << s)) | ((v & 0x1) << s));
      break;
    }
  }
}

uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
  // R2 codes run from 1 to 16, so code is a 4-bit truth table, each set bit adding one combination
  // of pen and destination bits. R2_COPYPEN (13) gives 12, bits 4 and 8: p & ~d | p & d = p.
  const int code = rop2 - 1;
  uint32_t r = 0;
  if (code & 1) r |= ~p & ~d;
  if (code & 2) r |= ~p & d;
  if (code & 4) r |= p & ~d;
  if (code & 8) r |= p & d;
  return r;
}

uint32_t Surface::ApplyRop2(int rop2, uint32_t pen, uint32_t dst) const {
  switch (rop2) {
    case R2_COPYPEN:
      return pen;
    case R2_XORPEN:
      // Results built with complements or XOR are masked, since ~ sets bits beyond the format's
      // value; a plain copy is masked later by Write.
      return (pen ^ dst) & format.valueMask();
    case R2_NOP:
      return dst;
    default:
      return Rop2(rop2, pen, dst) & format.valueMask();
  }
}

void Surface::Span(int y, int x0, int x1, uint32_t pen, int rop2) {
  // R2_NOP changes no pixel, so nothing is read or written.
  if (x0 >= x1 || rop2 == R2_NOP) return;
  if (rop2 == R2_COPYPEN) {
    if (format.bpp() == 32) {
      uint32_t* p = reinterpret_cast<uint32_t*>(Row(y));
      std::fill(p + x0, p + x1, pen & format.valueMask());
      return;
    }
    if (format.bpp() == 16) {
      uint16_t* p = reinterpret_cast<uint16_t*>(Row(y));
      std::fill(p + x0, p + x1, static_cast<uint16_t>(pen & format.valueMask()));
      return;
    }
    // Other depths write pixel by pixel so packed and 24-bit layouts are kept.
    for (int x = x0; x < x1; ++x) Write(x, y, pen);
    return;
  }
  if (format.bpp() == 32) {
    uint32_t* p = reinterpret_cast<uint32_t*>(Row(y));
    for (int x = x0; x < x1; ++x) p[x] = ApplyRop2(rop2, pen, p[x]);
    return;
  }
  for (int x = x0; x < x1; ++x) Write(x, y, ApplyRop2(rop2, pen, Read(x, y)));
}

uint32_t Rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case SRCCOPY:
      return s;
    case SRCAND:
      return s & d;
    case SRCPAINT:
      return s | d;
    case SRCINVERT:
      return s ^ d;
    case PATCOPY:
      return p;
    case BLACKNESS:
      return 0;
    case WHITENESS:
      return 0xFFFFFFFF;
    default:
      break;
  }
  // Bits 16 to 23 form an 8-entry truth table: entry i holds the result for pattern, source and
  // destination bits (i >> 2, i >> 1, i) & 1, and each set entry adds the matching AND of values
  // or complements.
  const uint32_t code = (rop >> 16) & 0xFF;
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    uint32_t t = (i & 4) ? p : ~p;
    t &= (i & 2) ? s : ~s;
    t &= (i & 1) ? d : ~d;
    r |= t;
  }
  return r;
}

int Rop3ToRop2(DWORD rop) {
  const uint32_t code = (rop >> 16) & 0xFF;
  int r2 = 0;
  for (int pd = 0; pd < 4; ++pd) {
    // With the source taken as 0, table entry p * 4 + d becomes bit p * 2 + d of the R2 code; the
    // + 1 gives the R2 numbering Rop2 expects.
    int p = pd >> 1, d = pd & 1;
    if ((code >> (p * 4 + d)) & 1) r2 |= 1 << pd;
  }
  return r2 + 1;
}

bool Rop3UsesSource(DWORD rop) {
  const uint32_t code = (rop >> 16) & 0xFF;
  // Shifting by 2 lines each entry with source 1 up with its source-0 twin, and 0x33 keeps the
  // source-0 entries; any difference means the source matters. The pattern and destination tests
  // pair entries the same way by shifts of 4 and 1.
  return ((code >> 2) & 0x33) != (code & 0x33);
}
bool Rop3UsesPattern(DWORD rop) {
  const uint32_t code = (rop >> 16) & 0xFF;
  return ((code >> 4) & 0x0F) != (code & 0x0F);
}
bool Rop3UsesDest(DWORD rop) {
  const uint32_t code = (rop >> 16) & 0xFF;
  return ((code >> 1) & 0x55) != (code & 0x55);
}

}  // namespace quen::gdi::detail
