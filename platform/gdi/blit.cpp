// Bit-block transfers: BitBlt, StretchBlt and the colour-keyed TransparentImage.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/detail/objects.h"
#include "platform/gdi/detail/paint.h"
#include "platform/gdi/gdi.h"

using namespace quen::gdi::detail;

namespace {

struct Source {
  std::shared_ptr<BitmapObj> bitmap;
  POINT origin{0, 0};
  int scale = 1;
};

bool SourceOf(HANDLE handle, Source* out) {
  std::shared_ptr<Object> o = Lookup(handle);
  if (!o) return false;
  if (o->kind == Kind::DC) {
    auto dc = std::static_pointer_cast<DCObj>(o);
    if (!dc->bitmap) return false;
    out->bitmap = dc->bitmap;
    out->origin = dc->origin;
    out->scale = dc->scale;
    return true;
  }
  if (o->kind == Kind::Bitmap) {
    out->bitmap = std::static_pointer_cast<BitmapObj>(o);
    out->scale = out->bitmap->scale;
    return true;
  }
  return false;
}

struct Transfer {
  // Destination rectangle (device coordinates) and source rectangle (source
  // surface coordinates); negative sizes mirror.
  int64_t dx, dy, dw, dh;
  int64_t sx, sy, sw, sh;
  DWORD rop;
  bool keyed = false;
  COLORREF key = 0;
};

// Each channel's share of the 16-bit value in a masked 16-bit format, for the
// copies of 32-bit pictures into it. The last format's table is kept: the map
// is drawn into the same 5-6-5 DIB section again and again.
struct NarrowTable {
  uint32_t masks[3] = {0, 0, 0};  // no channel: every share 0, as the table starts
  uint16_t share[3][256] = {};
};

const NarrowTable& NarrowTableFor(const PixelFormat& format) {
  thread_local NarrowTable table;
  if (table.masks[0] == format.mask(0) && table.masks[1] == format.mask(1) && table.masks[2] == format.mask(2))
    return table;
  for (uint32_t v = 0; v < 256; ++v) {
    table.share[0][v] = static_cast<uint16_t>(format.FromColor(RGB(v, 0, 0)));
    table.share[1][v] = static_cast<uint16_t>(format.FromColor(RGB(0, v, 0)));
    table.share[2][v] = static_cast<uint16_t>(format.FromColor(RGB(0, 0, v)));
  }
  for (int i = 0; i < 3; ++i) table.masks[i] = format.mask(i);
  return table;
}

std::vector<int64_t>& ThreadColumns() {
  thread_local std::vector<int64_t> columns;
  return columns;
}

// Copies the source pixels that the transfer reads, when source and destination
// share memory, so that overlapping blocks copy as if through a buffer.
struct SourceCopy {
  std::vector<uint8_t> memory;
  Surface surface;
};

bool Run(DCObj& dst, const Surface& srcIn, Transfer t) {
  Surface& ds = dst.bitmap->surface;
  // A negative size mirrors: the block then runs from the given edge pixel
  // leftwards (upwards), as in StretchBlt(dc, w - 1, 0, -w, h, ...).
  bool flipX = false, flipY = false;
  auto mirror = [](int64_t& pos, int64_t& size, bool& flip) {
    if (size >= 0) return;
    pos += size + 1;
    size = -size;
    flip = !flip;
  };
  mirror(t.dx, t.dw, flipX);
  mirror(t.dy, t.dh, flipY);
  mirror(t.sx, t.sw, flipX);
  mirror(t.sy, t.sh, flipY);
  if (t.dw == 0 || t.dh == 0 || t.sw == 0 || t.sh == 0) return true;

  const Surface* src = &srcIn;
  SourceCopy copy;
  if (&srcIn == &ds) {
    // Only the rows and columns inside the source surface can be read.
    copy.surface = srcIn;
    const size_t rowBytes = static_cast<size_t>(std::abs(srcIn.pitch));
    copy.memory.resize(rowBytes * static_cast<size_t>(srcIn.height));
    for (int y = 0; y < srcIn.height; ++y) std::memcpy(copy.memory.data() + rowBytes * y, srcIn.Row(y), rowBytes);
    copy.surface.top = copy.memory.data();
    copy.surface.pitch = static_cast<ptrdiff_t>(rowBytes);
    src = &copy.surface;
  }

  const bool stretch = t.dw != t.sw || t.dh != t.sh;
  const bool sameLayout = src->format.SameLayout(ds.format);
  const bool usesPattern = Rop3UsesPattern(t.rop);
  Paint pattern;
  if (usesPattern && dst.brush) pattern = BrushPaint(dst, *dst.brush, R2_COPYPEN);
  const uint32_t keyNative32 = ColorToBgrx(t.key);
  const bool plainCopy = t.rop == SRCCOPY && !t.keyed && !stretch && !flipX && !flipY;
  const bool fastCopy = plainCopy && sameLayout && ds.format.bpp() >= 8;
  const int bytesPerPixel = ds.format.bpp() / 8;
  // A 32-bit picture copied into a 16-bit bitmap (a map drawn into a 5-6-5 DIB
  // section): each channel's share of the 16-bit value comes from a table.
  const bool narrowCopy =
      plainCopy && src->format.kind() == FormatKind::Bgrx32 && ds.format.kind() == FormatKind::Masked16;
  const NarrowTable* narrow = narrowCopy ? &NarrowTableFor(ds.format) : nullptr;

  auto sourceX = [&](int64_t d) {  // d: offset in the destination rectangle
    if (flipX) d = t.dw - 1 - d;
    return stretch ? t.sx + static_cast<int64_t>((2 * static_cast<__int128>(d) + 1) * t.sw / (2 * t.dw)) : t.sx + d;
  };
  auto sourceY = [&](int64_t d) {
    if (flipY) d = t.dh - 1 - d;
    return stretch ? t.sy + static_cast<int64_t>((2 * static_cast<__int128>(d) + 1) * t.sh / (2 * t.dh)) : t.sy + d;
  };

  for (const RECT& clip : dst.EffectiveClip()) {
    const int64_t x0 = std::max<int64_t>(clip.left, t.dx), x1 = std::min<int64_t>(clip.right, t.dx + t.dw);
    const int64_t y0 = std::max<int64_t>(clip.top, t.dy), y1 = std::min<int64_t>(clip.bottom, t.dy + t.dh);
    if (x0 >= x1 || y0 >= y1) continue;
    // The source column of each destination column, worked out once for all
    // rows (a skin stretched onto a window of twice the scale).
    std::vector<int64_t>& columns = ThreadColumns();
    if (!fastCopy && !narrowCopy) {
      columns.resize(static_cast<size_t>(x1 - x0));
      for (int64_t x = x0; x < x1; ++x) columns[static_cast<size_t>(x - x0)] = sourceX(x - t.dx);
    }
    for (int64_t y = y0; y < y1; ++y) {
      const int64_t sy = sourceY(y - t.dy);
      if (sy < 0 || sy >= src->height) continue;
      if (fastCopy || narrowCopy) {
        // Columns whose source lies inside the source surface.
        const int64_t a = std::max(x0, t.dx - t.sx), b = std::min(x1, t.dx - t.sx + src->width);
        if (a >= b) continue;
        const uint8_t* from = src->Row(static_cast<int>(sy)) + (t.sx + (a - t.dx)) * src->format.bpp() / 8;
        uint8_t* to = ds.Row(static_cast<int>(y)) + a * bytesPerPixel;
        if (fastCopy) {
          std::memcpy(to, from, static_cast<size_t>(b - a) * bytesPerPixel);
          continue;
        }
        for (int64_t i = 0; i < b - a; ++i, from += 4, to += 2) {
          // Blue, green, red in the bytes of a 32-bit pixel.
          const uint16_t v = narrow->share[0][from[2]] | narrow->share[1][from[1]] | narrow->share[2][from[0]];
          std::memcpy(to, &v, 2);
        }
        continue;
      }
      for (int64_t x = x0; x < x1; ++x) {
        const int64_t sx = columns[static_cast<size_t>(x - x0)];
        if (sx < 0 || sx >= src->width) continue;
        const uint32_t sv = src->Read(static_cast<int>(sx), static_cast<int>(sy));
        if (t.keyed) {
          const bool isKey = src->format.kind() == FormatKind::Bgrx32 ? sv == keyNative32
                                                                      : src->format.ToColor(sv) == t.key;
          if (isKey) continue;
        }
        const uint32_t s = sameLayout ? sv : ds.format.FromColor(src->format.ToColor(sv));
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        if (t.rop == SRCCOPY) {
          ds.Write(ix, iy, s);
          continue;
        }
        uint32_t p = 0;
        if (usesPattern && !pattern.none) {
          if (pattern.pattern) {
            const int px = static_cast<int>((((x - pattern.originX) % pattern.width) + pattern.width) % pattern.width);
            const int py =
                static_cast<int>((((y - pattern.originY) % pattern.height) + pattern.height) % pattern.height);
            p = pattern.values[static_cast<size_t>(py) * pattern.width + px];
          } else {
            p = pattern.solid;
          }
        }
        ds.Write(ix, iy, Rop3(t.rop, p, s, ds.Read(ix, iy)) & ds.format.valueMask());
      }
    }
  }
  return true;
}

BOOL Blit(HDC dest, int x, int y, int width, int height, HANDLE source, int xs, int ys, int ws, int hs, DWORD rop,
          bool keyed, COLORREF key) {
  auto dc = LookupDC(dest);
  if (!dc || !dc->bitmap) return FALSE;
  if (!Rop3UsesSource(rop) && !keyed) return PatBlt(dest, x, y, width, height, rop);
  Source src;
  if (!SourceOf(source, &src)) return FALSE;
  // Both rectangles in device pixels: a block between DCs of different scales
  // is stretched (a skin bitmap drawn on a window of scale 2 doubles).
  const int64_t ds = dc->scale;
  Transfer t{DevX(*dc, x), DevY(*dc, y), width * ds, height * ds,
             static_cast<int64_t>(xs) * src.scale + src.origin.x, static_cast<int64_t>(ys) * src.scale + src.origin.y,
             static_cast<int64_t>(ws) * src.scale, static_cast<int64_t>(hs) * src.scale, rop, keyed,
             key & 0x00FFFFFF};
  return Run(*dc, src.bitmap->surface, t) ? TRUE : FALSE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
  return Blit(dest, x, y, width, height, source, xSource, ySource, width, height, rop, false, 0);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int widthSource, int heightSource, DWORD rop) {
  return Blit(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, rop, false, 0);
}

BOOL TransparentImage(HDC dest, int x, int y, int width, int height, HANDLE source, int xSource, int ySource,
                      int widthSource, int heightSource, COLORREF transparent) {
  if (width <= 0 || height <= 0 || widthSource <= 0 || heightSource <= 0) return FALSE;
  return Blit(dest, x, y, width, height, source, xSource, ySource, widthSource, heightSource, SRCCOPY, true,
              transparent);
}
