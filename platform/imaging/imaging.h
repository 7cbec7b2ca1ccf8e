// Image encoding into memory: BMP, JPEG (libjpeg) and PNG (libpng over zlib),
// from a 24-bit RGB image; and the matching decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace quen::imaging {

enum class ImageFormat { Bmp = 0, Jpeg = 1, Png = 2 };

constexpr int kDefaultJpegQuality = 75;
constexpr int kDotsPerInch = 72;

// A 24-bit RGB image: rows from the top, three bytes per pixel (red, green, blue).
class Image {
 public:
  // False (and an empty image) for a size that is not positive or too large.
  bool Create(int width, int height);
  int width() const { return m_width; }
  int height() const { return m_height; }
  bool empty() const { return m_width == 0; }
  uint8_t* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * m_width * 3; }
  const uint8_t* Row(int y) const { return m_pixels.data() + static_cast<size_t>(y) * m_width * 3; }

  // Fills the image from 16- or 32-bit pixels with the given channel masks, as
  // a DIB holds them: `rows` is the first row in memory, each `stride` bytes
  // (padding included), `bytes` the length of the source; `bottomUp` says that
  // the first row is the image's bottom row. Channels are scaled to 8 bits (a
  // 5-bit 31 becomes 255). False, and nothing read, when the image's rows do
  // not fit in the source.
  bool ImportMasked(const void* rows, size_t stride, size_t bytes, int bitsPerPixel, uint32_t red, uint32_t green,
                    uint32_t blue, bool bottomUp);

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<uint8_t> m_pixels;
};

// Turns `height` rows of `stride` bytes upside down in place: a top-down DIB's
// rows into the bottom-up order that ImportMasked reads with `bottomUp`.
void FlipRows(void* rows, size_t stride, int height);

// A Windows bitmap file: 14-byte file header "BM", 40-byte information header,
// 24-bit rows from the bottom, each padded to 4 bytes.
bool EncodeBmp(const Image& image, std::vector<uint8_t>* out);
// Baseline JPEG at `quality` (1..100) with a density of 72 dots per inch.
bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>* out);
// How a PNG is compressed. Every row is filtered (the difference to the pixel
// on its left, above, or the Paeth predictor; Adaptive tries each one per row)
// before zlib deflates the rows at its level with its strategy (Rle only looks
// for runs of one byte, Filtered favours short matches).
enum class PngRowFilter { None, Sub, Up, Paeth, Adaptive };
enum class ZlibStrategy { Default, Filtered, Rle };
struct PngSettings {
  int zlibLevel;  // 1 (fastest) .. 9 (smallest)
  ZlibStrategy strategy;
  PngRowFilter filter;
};
// What libpng chooses on its own for an RGB image (the same bytes).
constexpr PngSettings kLibraryPngSettings{6, ZlibStrategy::Filtered, PngRowFilter::Adaptive};
// Map images have a few flat colours and rows that repeat the row above:
// unfiltered, a flat run repeats every three bytes and a repeated row one row
// back, which zlib's level 4 finds as long matches. Measured in
// bench/bench_map_image.cpp on 480 x 640 maps (day and night, two towns):
// two to three times faster than libpng's choice, files within 1.12 times its
// size. Level 3 gave files up to 1.8 times as large; row filters only cost time.
constexpr PngSettings kMapPngSettings{4, ZlibStrategy::Default, PngRowFilter::None};

// PNG of 8-bit RGB samples, compressed with kMapPngSettings.
bool EncodePng(const Image& image, std::vector<uint8_t>* out);
// The same with other settings; false for a zlib level outside 1..9.
bool EncodePng(const Image& image, std::vector<uint8_t>* out, const PngSettings& settings);
// The image in one of the three formats, each with its defaults above.
bool Encode(const Image& image, ImageFormat format, std::vector<uint8_t>* out,
            int jpegQuality = kDefaultJpegQuality);
// The same into a buffer from malloc, which the caller releases with free();
// on failure the buffer is null and the size 0.
bool EncodeToHeap(const Image& image, ImageFormat format, uint8_t** buffer, size_t* size,
                  int jpegQuality = kDefaultJpegQuality);

// An encoded image as the whole host file `file`; false when it cannot be written.
bool WriteImageFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

// Decoders (PNG and JPEG of any common kind; BMP of 24 bits without compression).
bool DecodePng(const uint8_t* data, size_t size, Image* image);
bool DecodeJpeg(const uint8_t* data, size_t size, Image* image);
bool DecodeBmp(const uint8_t* data, size_t size, Image* image);

}  // namespace quen::imaging
