// JPEG through libjpeg. libjpeg reports errors through its error manager, which
// here jumps back to the calling function; those functions keep nothing with a
// destructor between setjmp and the calls.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "platform/imaging/imaging.h"

namespace quen::imaging {

namespace {

// The libjpeg error manager comes first, so the pointer libjpeg keeps can be cast back to the
// whole ErrorManager in OnError.
struct ErrorManager {
  jpeg_error_mgr base;
  jmp_buf jump;
};

// libjpeg expects error_exit never to return; this jumps back to the setjmp in Compress or
// Decompress with the value 1.
void OnError(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }
// Drops the warnings and messages libjpeg would otherwise print to stderr.
void Silent(j_common_ptr) {}

// Compresses into a buffer that libjpeg allocates with malloc.
bool Compress(const Image& image, int quality, unsigned char** buffer, unsigned long* size) {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  // jpeg_std_error fills every handler with its default before two of them are replaced.
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.output_message = Silent;
  // setjmp returns 0 on the first pass and 1 after OnError jumps back; the compressor is then
  // destroyed, and EncodeJpeg frees any buffer already allocated.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // With *buffer null, libjpeg allocates the buffer with malloc and enlarges it as needed; *size
  // holds the length once compression finishes.
  jpeg_mem_dest(&cinfo, buffer, size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // TRUE limits the quantization tables to baseline values.
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.write_JFIF_header = TRUE;
  // A JFIF density in dots per inch, 72 both ways.
  cinfo.density_unit = 1;  // dots per inch
  cinfo.X_density = kDotsPerInch;
  cinfo.Y_density = kDotsPerInch;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg takes non-const rows but only reads them when compressing.
    JSAMPROW row = const_cast<JSAMPROW>(image.Row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

bool Decompress(const uint8_t* data, size_t size, Image* image) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.output_message = Silent;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // libjpeg reads straight from the caller's bytes, which must stay valid until the end of this
  // function.
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Set after the header is read, so libjpeg converts greyscale or YCbCr input into RGB.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // A conversion that did not yield 3 components, or a size Create refuses, ends decoding before
  // any row is read.
  if (cinfo.output_components != 3 ||
      !image->Create(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height))) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    // Each scanline is decoded directly into the image's row with the same index.
    JSAMPROW row = image->Row(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>* out) {
  if (!out || image.empty()) return false;
  out->clear();
  // Quality is clamped to 1..100: 0 becomes 1 and 150 becomes 100.
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = Compress(image, quality, &buffer, &size);
  // The buffer may be allocated even after a failure, so it is freed on every path.
  if (ok && buffer) out->assign(buffer, buffer + size);
  std::free(buffer);
  return ok && !out->empty();
}

bool DecodeJpeg(const uint8_t* data, size_t size, Image* image) {
  if (!data || !image || size == 0) return false;
  if (!Decompress(data, size, image)) {
    // Create(0, 0) fails and leaves an empty image, so a partly decoded picture is never returned.
    image->Create(0, 0);
    return false;
  }
  return true;
}

}  // namespace quen::imaging
