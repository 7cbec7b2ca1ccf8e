// PNG through libpng. libpng reports errors by longjmp, so the functions that
// call it keep nothing with a destructor between setjmp and the calls.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/imaging/imaging.h"

namespace quen::imaging {

namespace {

// An exception must not unwind through libpng: a failed append becomes
// libpng's own error, after the handler.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  // The I/O pointer is the vector that EncodePng passed to png_set_write_fn.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bool appended = false;
  try {
    out->insert(out->end(), data, data + length);
    appended = true;
  } catch (const std::bad_alloc&) {
  }
  // png_error jumps to the setjmp in WriteRows; it is called outside the catch, so no C++
  // exception handling is active when it leaves.
  if (!appended) png_error(png, "out of memory");
}

// Output goes into memory, so there is nothing to flush.
void NoFlush(png_structp) {}

// Adaptive maps to every filter, letting libpng pick one per row.
int FilterFlags(PngRowFilter filter) {
  switch (filter) {
    case PngRowFilter::None: return PNG_FILTER_NONE;
    case PngRowFilter::Sub: return PNG_FILTER_SUB;
    case PngRowFilter::Up: return PNG_FILTER_UP;
    case PngRowFilter::Paeth: return PNG_FILTER_PAETH;
    case PngRowFilter::Adaptive: break;
  }
  return PNG_ALL_FILTERS;
}

int StrategyOf(ZlibStrategy strategy) {
  switch (strategy) {
    case ZlibStrategy::Filtered: return Z_FILTERED;
    case ZlibStrategy::Rle: return Z_RLE;
    case ZlibStrategy::Default: break;
  }
  return Z_DEFAULT_STRATEGY;
}

// Runs the libpng calls; false when libpng gave up.
bool WriteRows(png_structp png, png_infop info, const Image& image, const PngSettings& settings) {
  // setjmp lives in the function that makes the libpng calls, because the jump buffer is only
  // usable while this frame exists; after a jump it returns nonzero and the function returns
  // false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_compression_level(png, settings.zlibLevel);
  png_set_compression_strategy(png, StrategyOf(settings.strategy));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterFlags(settings.filter));
  // 8 bits per sample, three samples per pixel, no interlacing.
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows go to libpng top to bottom, read straight from the image's memory.
  for (int y = 0; y < image.height(); ++y) png_write_row(png, image.Row(y));
  png_write_end(png, info);
  return true;
}

}  // namespace

bool EncodePng(const Image& image, std::vector<uint8_t>* out) { return EncodePng(image, out, kMapPngSettings); }

bool EncodePng(const Image& image, std::vector<uint8_t>* out, const PngSettings& settings) {
  if (!out) return false;
  out->clear();
  // The settings are checked before any libpng structure is created, so there is nothing to free
  // on this path.
  if (image.empty() || settings.zlibLevel < 1 || settings.zlibLevel > 9) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_set_write_fn(png, out, AppendToVector, NoFlush);
  const bool ok = WriteRows(png, info, image, settings);
  // Runs after both success and failure, releasing the write and info structures.
  png_destroy_write_struct(&png, &info);
  // Bytes appended before libpng gave up are discarded.
  if (!ok) out->clear();
  return ok;
}

bool DecodePng(const uint8_t* data, size_t size, Image* image) {
  if (!data || !image) return false;
  png_image pi;
  // The simplified API needs a zeroed structure with its version set before the first call.
  std::memset(&pi, 0, sizeof(pi));
  pi.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&pi, data, size)) return false;
  // Set after the header is read, asking libpng to deliver 3-byte RGB whatever the file holds.
  pi.format = PNG_FORMAT_RGB;
  if (!image->Create(static_cast<int>(pi.width), static_cast<int>(pi.height))) {
    png_image_free(&pi);
    return false;
  }
  // A row stride of 0 makes libpng use width times 3 bytes, which matches the image's tightly
  // packed rows from Row(0).
  if (!png_image_finish_read(&pi, nullptr, image->Row(0), 0, nullptr)) {
    png_image_free(&pi);
    // Leaves the image empty instead of partly filled.
    image->Create(0, 0);
    return false;
  }
  return true;
}

}  // namespace quen::imaging
