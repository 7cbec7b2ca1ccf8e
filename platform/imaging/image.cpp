/*
 * Implements the Image pixel buffer and the helpers around the three codecs. ImportMasked turns
 * 16- or 32-bit pixels with channel masks into 8-bit RGB: ChannelOf derives each channel's shift
 * and width from its mask and, when the mask spans at most 65536 values, precomputes a lookup
 * table that Value reads; otherwise Value falls back to Scale per pixel. Encode dispatches by
 * format to the BMP, JPEG and PNG encoders, and EncodeToHeap and WriteImageFile move the encoded
 * bytes into malloc memory or a file.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include "platform/imaging/imaging.h"

namespace quen::imaging {

namespace {

// The largest width or height that Create accepts.
constexpr int kMaxDimension = 32767;

struct Channel {
  int shift = 0;
  int bits = 0;
  uint32_t mask = 0;
  // The 8-bit value of each channel value, for channels of up to 16 bits (a
  // division per channel and pixel would cost as much as the PNG encoding).
  std::vector<uint8_t> table;
};

// Rounds to the nearest 8-bit value: a 5-bit 31 gives (31 * 255 + 15) / 31 = 255, and 16 gives
// 4095 / 31 = 132. A channel without bits reads as 0.
uint8_t Scale(uint32_t pixel, const Channel& c) {
  if (c.bits == 0) return 0;
  const uint64_t v = (pixel & c.mask) >> c.shift;
  const uint64_t max = (c.bits >= 32) ? 0xFFFFFFFFull : ((1ull << c.bits) - 1);
  return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

// The shift counts zero bits below the mask and the width counts the run of ones above them:
// 0xF800 gives shift 11 and 5 bits.
Channel ChannelOf(uint32_t mask) {
  Channel c;
  c.mask = mask;
  if (!mask) return c;
  while (!((mask >> c.shift) & 1)) ++c.shift;
  while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1)) ++c.bits;
  // The table covers every value the shifted mask can hold: 0xF800 gives 32 entries, an 8-bit mask
  // 256, so both 16-bit and common 32-bit layouts get tables.
  const uint64_t values = uint64_t{mask >> c.shift} + 1;
  if (values <= 0x10000) {
    c.table.resize(values);
    // Shifting v back into place lets Scale mask and shift it exactly as it would a real pixel.
    for (uint32_t v = 0; v < values; ++v) c.table[v] = Scale(v << c.shift, c);
  }
  return c;
}

// Uses the table when ChannelOf built one, and computes the value otherwise.
uint8_t Value(uint32_t pixel, const Channel& c) {
  return c.table.empty() ? Scale(pixel, c) : c.table[(pixel & c.mask) >> c.shift];
}

}  // namespace

bool Image::Create(int width, int height) {
  // Cleared first, so every failure below leaves an empty image.
  m_width = m_height = 0;
  m_pixels.clear();
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
  try {
    // Pixels start black; a failed allocation is turned into a false return.
    m_pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  } catch (const std::bad_alloc&) {
    m_pixels = {};
    return false;  // the caller's error path, not an exception through it
  }
  m_width = width;
  m_height = height;
  return true;
}

bool Image::ImportMasked(const void* rows, size_t stride, size_t bytes, int bitsPerPixel, uint32_t red,
                         uint32_t green, uint32_t blue, bool bottomUp) {
  // The image must already be created, since its width and height decide how much of the source is
  // read.
  if (!rows || empty() || (bitsPerPixel != 16 && bitsPerPixel != 32)) return false;
  // Each stored row must hold at least width pixels of the given size.
  if (stride < static_cast<size_t>(m_width) * (bitsPerPixel / 8)) return false;
  // Dividing instead of multiplying stride by height cannot overflow.
  if (bytes / stride < static_cast<size_t>(m_height)) return false;  // rows beyond the source
  const Channel ch[3] = {ChannelOf(red), ChannelOf(green), ChannelOf(blue)};
  const uint8_t* base = static_cast<const uint8_t*>(rows);
  // The fast path needs a table for all three channels; any other mix takes the general loop
  // below.
  if (bitsPerPixel == 16 && !ch[0].table.empty() && !ch[1].table.empty() && !ch[2].table.empty()) {
    // The usual case (a 16-bit picture): every channel read from its table.
    // Plain locals: the byte stores below cannot change them, so they stay in
    // registers.
    const uint8_t* const t0 = ch[0].table.data();
    const uint8_t* const t1 = ch[1].table.data();
    const uint8_t* const t2 = ch[2].table.data();
    const uint32_t m0 = ch[0].mask, m1 = ch[1].mask, m2 = ch[2].mask;
    const int s0 = ch[0].shift, s1 = ch[1].shift, s2 = ch[2].shift;
    const int width = m_width, height = m_height;
    for (int y = 0; y < height; ++y) {
      const uint8_t* src = base + static_cast<size_t>(bottomUp ? height - 1 - y : y) * stride;
      uint8_t* dst = Row(y);
      for (int x = 0; x < width; ++x, src += 2, dst += 3) {
        // 16-bit pixels are read as two little-endian bytes.
        const uint32_t p = static_cast<uint32_t>(src[0] | (src[1] << 8));
        const uint8_t r = t0[(p & m0) >> s0], g = t1[(p & m1) >> s1], b = t2[(p & m2) >> s2];
        dst[0] = r;
        dst[1] = g;
        dst[2] = b;
      }
    }
    return true;
  }
  for (int y = 0; y < m_height; ++y) {
    const int memoryRow = bottomUp ? m_height - 1 - y : y;
    const uint8_t* src = base + static_cast<size_t>(memoryRow) * stride;
    uint8_t* dst = Row(y);
    for (int x = 0; x < m_width; ++x) {
      uint32_t p;
      if (bitsPerPixel == 16) {
        p = static_cast<uint32_t>(src[2 * x] | (src[2 * x + 1] << 8));
      } else {
        // memcpy reads four bytes from any alignment, in host byte order.
        std::memcpy(&p, src + 4 * x, 4);
      }
      dst[3 * x] = Value(p, ch[0]);
      dst[3 * x + 1] = Value(p, ch[1]);
      dst[3 * x + 2] = Value(p, ch[2]);
    }
  }
  return true;
}

// Swaps row i with row height - 1 - i; with an odd height the middle row stays, and fewer than 2
// rows need nothing.
void FlipRows(void* rows, size_t stride, int height) {
  if (!rows || height < 2) return;
  auto* bytes = static_cast<uint8_t*>(rows);
  for (int i = 0; i < height / 2; ++i) {
    std::swap_ranges(bytes + stride * i, bytes + stride * (i + 1), bytes + stride * (height - 1 - i));
  }
}

// A value outside the three enumerators falls through to false.
bool Encode(const Image& image, ImageFormat format, std::vector<uint8_t>* out, int jpegQuality) {
  switch (format) {
    case ImageFormat::Bmp:
      return EncodeBmp(image, out);
    case ImageFormat::Jpeg:
      return EncodeJpeg(image, jpegQuality, out);
    case ImageFormat::Png:
      return EncodePng(image, out);
  }
  return false;
}

// The outputs are reset before encoding, so every failure leaves a null buffer and a size of 0.
bool EncodeToHeap(const Image& image, ImageFormat format, uint8_t** buffer, size_t* size, int jpegQuality) {
  if (!buffer || !size) return false;
  *buffer = nullptr;
  *size = 0;
  std::vector<uint8_t> bytes;
  if (!Encode(image, format, &bytes, jpegQuality) || bytes.empty()) return false;
  // The bytes are copied into malloc memory because the caller releases them with free().
  auto* heap = static_cast<uint8_t*>(std::malloc(bytes.size()));
  if (!heap) return false;
  std::memcpy(heap, bytes.data(), bytes.size());
  *buffer = heap;
  *size = bytes.size();
  return true;
}

bool WriteImageFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  // The stream's state after the write reports failure both to open and to write the file.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace quen::imaging
