/*
 * Turns a DC's colours and brushes into Paint values in the selected bitmap's native pixel format,
 * and writes them through Painter, which the rasterizers use as a span and pixel sink. Painter
 * keeps a reference to its Paint and a pointer to the DC's effective clip, so both must outlive it
 * unchanged. One fast path writes 32-bit pixels directly; every other case goes through Fill and
 * the surface's raster operations.
 */
#include "platform/gdi/detail/paint.h"

#include <algorithm>
#include <limits>

namespace quen::gdi::detail {

namespace {

// 8 x 8 hatch patterns, one byte per row, bit 7 the leftmost pixel.
const uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// Saturates a 64-bit device coordinate to the LONG range, so a far-off logical point lands at the
// range's edge instead of wrapping.
LONG ClampLong(int64_t v) {
  return static_cast<LONG>(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// Each pattern pixel as a block of scale x scale device pixels.
void ScalePattern(Paint& p, int scale) {
  // Builds new arrays and swaps them in. Device pixel (x, y) repeats pattern pixel (x / scale, y /
  // scale): at scale 2 an 8 x 8 hatch becomes 16 x 16 and (3, 5) repeats (1, 2).
  const int w = p.width * scale, h = p.height * scale;
  std::vector<uint32_t> values(static_cast<size_t>(w) * h);
  // The mask is scaled only when the pattern has one, so a pattern without a mask stays without
  // one.
  std::vector<uint8_t> opaque(p.opaque.empty() ? 0 : values.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t from = static_cast<size_t>(y / scale) * p.width + x / scale, to = static_cast<size_t>(y) * w + x;
      values[to] = p.values[from];
      if (!opaque.empty()) opaque[to] = p.opaque[from];
    }
  }
  p.width = w;
  p.height = h;
  p.values = std::move(values);
  p.opaque = std::move(opaque);
}

}  // namespace

RECT DevRect(const DCObj& dc, const RECT& r) {
  return RECT{ClampLong(DevX(dc, r.left)), ClampLong(DevY(dc, r.top)), ClampLong(DevX(dc, r.right)),
              ClampLong(DevY(dc, r.bottom))};
}

Paint SolidPaint(const DCObj& dc, COLORREF color, int rop2) {
  Paint p;
  // Without a selected bitmap there is no format to convert into, so the paint draws nothing.
  p.none = !dc.bitmap;
  p.rop2 = rop2;
  if (dc.bitmap) p.solid = dc.bitmap->surface.format.FromColor(color);
  return p;
}

Paint BrushPaint(const DCObj& dc, const BrushObj& brush, int rop2) {
  Paint p;
  // Returns the default Paint, whose none flag is set.
  if (!dc.bitmap || brush.log.lbStyle == BS_NULL) return p;
  const PixelFormat& fmt = dc.bitmap->surface.format;
  p.none = false;
  p.rop2 = rop2;
  // The brush origin is logical, so it is scaled and offset like any point; Fill tiles from this
  // device position.
  p.originX = static_cast<int>(DevX(dc, dc.brushOrigin.x));
  p.originY = static_cast<int>(DevY(dc, dc.brushOrigin.y));
  if (brush.log.lbStyle == BS_HATCHED) {
    const int hatch = static_cast<int>(brush.log.lbHatch);
    // A hatch index outside the six rows falls back to row 0.
    const uint8_t* rows = kHatches[(hatch >= 0 && hatch < 6) ? hatch : 0];
    p.pattern = true;
    p.width = p.height = 8;
    const uint32_t fore = fmt.FromColor(brush.log.lbColor);
    const uint32_t back = fmt.FromColor(dc.bkColor);
    const bool transparent = dc.bkMode == TRANSPARENT;
    p.values.resize(64);
    // Only TRANSPARENT mode gets a mask, marking just the set bits so Fill leaves the gaps alone;
    // in OPAQUE mode the gaps take the background colour.
    if (transparent) p.opaque.resize(64);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool on = (rows[y] >> (7 - x)) & 1;
        p.values[y * 8 + x] = on ? fore : back;
        if (transparent) p.opaque[y * 8 + x] = on ? 1 : 0;
      }
    }
  } else if (brush.log.lbStyle == BS_PATTERN && brush.patternWidth > 0 && brush.patternHeight > 0) {
    // A pattern brush with no size takes the solid branch below and paints lbColor.
    p.pattern = true;
    p.width = brush.patternWidth;
    p.height = brush.patternHeight;
    p.values.resize(brush.pattern.size());
    for (size_t i = 0; i < brush.pattern.size(); ++i) p.values[i] = fmt.FromColor(brush.pattern[i]);
  } else {
    p.solid = fmt.FromColor(brush.log.lbColor);
  }
  // On a scaled DC each pattern pixel becomes a block so the pattern keeps its logical size.
  if (p.pattern && dc.scale > 1) ScalePattern(p, dc.scale);
  return p;
}

Painter::Painter(DCObj& dc, const Paint& paint) : m_paint(paint) { Init(dc, nullptr); }

Painter::Painter(DCObj& dc, const Paint& paint, const RECT& extra) : m_paint(paint) { Init(dc, &extra); }

void Painter::Init(DCObj& dc, const RECT* extra) {
  // With no bitmap, m_rects keeps pointing at the empty m_limited, so Empty() is true and the
  // sinks find no rectangle.
  if (!dc.bitmap) return;
  m_surface = &dc.bitmap->surface;
  const std::vector<RECT>& clip = dc.EffectiveClip();
  if (!extra) {
    m_rects = &clip;
    m_box = dc.EffectiveClipBox();  // the union of `clip`, kept with it
  } else {
    // Rectangles that miss extra are dropped; the box grows by union from the empty start.
    for (const RECT& r : clip) {
      RECT c;
      if (!IntersectRect(&c, &r, extra)) continue;
      m_limited.push_back(c);
      UnionRect(&m_box, &m_box, &c);
    }
  }
  // Needs exactly one rectangle, as the fast path clips by that rectangle alone.
  m_direct32 = m_rects->size() == 1 && !m_paint.none && !m_paint.pattern && m_paint.rop2 == R2_COPYPEN &&
               m_surface->format.bpp() == 32;
}

void Painter::Span(int y, int x0, int x1) {
  if (m_direct32) {
    const RECT& r = (*m_rects)[0];
    if (y < r.top || y >= r.bottom) return;
    x0 = std::max<int>(x0, r.left);
    x1 = std::min<int>(x1, r.right);
    if (x0 >= x1) return;
    uint32_t* row = reinterpret_cast<uint32_t*>(m_surface->Row(y));
    std::fill(row + x0, row + x1, m_paint.solid & m_surface->format.valueMask());
    return;
  }
  if (m_paint.none) return;
  for (const RECT& r : *m_rects) {
    if (y < r.top || y >= r.bottom) continue;
    Fill(y, std::max<int>(x0, r.left), std::min<int>(x1, r.right));
  }
}

// The line index is ignored. The loop stops at the first rectangle holding the pixel, so it is
// painted once even under XOR.
void Painter::Pixel(int x, int y, int64_t) {
  if (m_direct32) {
    const RECT& r = (*m_rects)[0];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      reinterpret_cast<uint32_t*>(m_surface->Row(y))[x] = m_paint.solid & m_surface->format.valueMask();
    }
    return;
  }
  if (m_paint.none) return;
  for (const RECT& r : *m_rects) {
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      Fill(y, x, x + 1);
      return;
    }
  }
}

void Painter::Run(int from, int dx, int64_t count, int y, int64_t index) {
  if (!m_direct32) {
    PixelSink::Run(from, dx, count, y, index);
    return;
  }
  // A run may step left; its leftmost pixel is from - (count - 1). From 10, dx -1, count 3 covers
  // 10, 9, 8, so the span is [8, 11).
  const int64_t a = dx > 0 ? from : from - (count - 1);
  Span(y, static_cast<int>(a), static_cast<int>(a + count));
}

void Painter::Fill(int y, int x0, int x1) {
  if (x0 >= x1) return;
  if (!m_paint.pattern) {
    m_surface->Span(y, x0, x1, m_paint.solid, m_paint.rop2);
    return;
  }
  const int w = m_paint.width, h = m_paint.height;
  // The brush origin may lie anywhere in the int range.
  const int py = static_cast<int>((((int64_t{y} - m_paint.originY) % h) + h) % h);
  const uint32_t* row = m_paint.values.data() + static_cast<size_t>(py) * w;
  const uint8_t* mask = m_paint.opaque.empty() ? nullptr : m_paint.opaque.data() + static_cast<size_t>(py) * w;
  // The column is found once, then stepped and wrapped per pixel instead of taking a modulo each
  // time.
  int px = static_cast<int>((((int64_t{x0} - m_paint.originX) % w) + w) % w);
  for (int x = x0; x < x1; ++x) {
    if (!mask || mask[px]) m_surface->Apply(x, y, row[px], m_paint.rop2);
    if (++px == w) px = 0;
  }
}

}  // namespace quen::gdi::detail
