// Windows bitmap files of 24 bits per pixel.
#include <cstdint>

#include "platform/imaging/imaging.h"

namespace quen::imaging {

namespace {

// Every BMP header field is little-endian, lowest byte first.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// A 14-byte file header followed by a 40-byte information header; the pixel rows start right after
// both.
constexpr size_t kHeaders = 14 + 40;

}  // namespace

bool EncodeBmp(const Image& image, std::vector<uint8_t>* out) {
  if (!out || image.empty()) return false;
  // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, rounded up to 16.
  const size_t stride = (static_cast<size_t>(image.width()) * 3 + 3) & ~size_t{3};
  const size_t pixels = stride * image.height();
  out->assign(kHeaders + pixels, 0);
  std::vector<uint8_t>& o = *out;
  o[0] = 'B';
  o[1] = 'M';
  // Field offsets follow the two headers: file size at 2, pixel offset at 10, information header
  // size at 14, width and height at 18 and 22, then planes, bit count, compression and pixel-data
  // size.
  Put32(o, 2, static_cast<uint32_t>(o.size()));
  Put32(o, 10, kHeaders);
  Put32(o, 14, 40);
  Put32(o, 18, static_cast<uint32_t>(image.width()));
  Put32(o, 22, static_cast<uint32_t>(image.height()));
  Put16(o, 26, 1);
  Put16(o, 28, 24);
  Put32(o, 30, 0);  // BI_RGB
  Put32(o, 34, static_cast<uint32_t>(pixels));
  for (int y = 0; y < image.height(); ++y) {
    const uint8_t* src = image.Row(y);
    // A positive height means rows are stored from the bottom, so image row 0 goes into the last
    // stored row.
    uint8_t* dst = o.data() + kHeaders + stride * (image.height() - 1 - y);
    for (int x = 0; x < image.width(); ++x) {
      // The file holds blue, green, red per pixel, and the image holds red, green, blue.
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, Image* image) {
  // The header check comes first, because every field read below lies inside those first 54 bytes.
  if (!data || !image || size < kHeaders || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offset = Get32(data + 10);
  const int32_t width = static_cast<int32_t>(Get32(data + 18));
  const int32_t height = static_cast<int32_t>(Get32(data + 22));
  // Only uncompressed 24-bit data is accepted; a larger information header is allowed, since
  // pixels are found through the offset field.
  if (Get32(data + 14) < 40 || Get16(data + 28) != 24 || Get32(data + 30) != 0 || width <= 0 || height == 0) {
    return false;
  }
  // A negative height stores rows from the top; its magnitude is taken in 64 bits so that even
  // INT32_MIN can be negated.
  const bool bottomUp = height > 0;
  const int64_t rows = bottomUp ? height : -static_cast<int64_t>(height);
  // The rows must be in the data before anything is allocated for them.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  // Dividing the remaining bytes by the stride avoids overflowing stride times rows: with stride
  // 16 and 40 bytes after the offset, only 2 rows fit.
  if (offset > size || (size - offset) / stride < static_cast<uint64_t>(rows)) return false;
  // Create also refuses sides above its maximum, so a huge but present height still fails here.
  if (rows > INT32_MAX || !image->Create(width, static_cast<int>(rows))) return false;
  for (int y = 0; y < rows; ++y) {
    // Bottom-up files are read from their last stored row.
    const uint8_t* src = data + offset + stride * (bottomUp ? rows - 1 - y : y);
    uint8_t* dst = image->Row(y);
    for (int x = 0; x < width; ++x) {
      dst[3 * x] = src[3 * x + 2];
      dst[3 * x + 1] = src[3 * x + 1];
      dst[3 * x + 2] = src[3 * x];
    }
  }
  return true;
}

}  // namespace quen::imaging
