// Lines, figures, rectangle fills and single pixels.
#include <algorithm>
#include <vector>

#include "platform/gdi/detail/objects.h"
#include "platform/gdi/detail/paint.h"
#include "platform/gdi/detail/raster.h"
#include "platform/gdi/figure_dc.h"
#include "platform/gdi/gdi.h"

using namespace quen::gdi::detail;

namespace {

// Dash patterns of one-pixel pens, in pixels: on, off, on, off...
const std::vector<int>& DashPattern(UINT style) {
  // Pattern periods: dash 24, dot 6, dash-dot 24 and dash-dot-dot 24 pixels.
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
  static const std::vector<int> none;
  switch (style) {
    case PS_DASH:
      return dash;
    case PS_DOT:
      return dot;
    case PS_DASHDOT:
      return dashDot;
    case PS_DASHDOTDOT:
      return dashDotDot;
    default:
      return none;
  }
}

// A missing pen counts as null, and a pen width of 0 or less draws as 1.
bool PenIsNull(const DCObj& dc) { return !dc.pen || dc.pen->log.lopnStyle == PS_NULL; }
int PenWidth(const DCObj& dc) { return std::max<int>(1, dc.pen->log.lopnWidth.x); }

// Routes the pixels of a dashed line to the pen or (OPAQUE mode) the background.
class DashSink : public PixelSink {
 public:
  // The pattern is held by reference, so it must outlive the sink; DashPattern returns statics.
  DashSink(PixelSink& on, PixelSink* off, const std::vector<int>& pattern, int64_t phase)
      : m_on(on), m_off(off), m_pattern(pattern), m_phase(phase) {
    for (int v : pattern) m_period += v;
  }
  void Pixel(int x, int y, int64_t index) override {
    // For the dot pattern (period 6) with phase 0, indexes 0 to 2 fall on the first, even entry
    // and are drawn, while 3 to 5 fall on the odd entry and are a gap.
    int64_t pos = (m_phase + index) % m_period;
    bool drawn = true;
    for (size_t i = 0; i < m_pattern.size(); ++i) {
      if (pos < m_pattern[i]) {
        drawn = (i % 2) == 0;
        break;
      }
      pos -= m_pattern[i];
    }
    if (drawn) {
      m_on.Pixel(x, y, index);
    } else if (m_off) {
      m_off->Pixel(x, y, index);
    }
  }

 private:
  PixelSink& m_on;
  PixelSink* m_off;
  const std::vector<int>& m_pattern;
  int64_t m_phase;
  int64_t m_period = 0;
};

// A one-pixel line traced in logical units on a DC of a larger scale: each of
// its pixels becomes a block of scale x scale device pixels, so that thin
// lines are as thick as everything else drawn at that scale.
class BlockSink : public PixelSink {
 public:
  BlockSink(Painter& painter, const DCObj& dc)
      : m_painter(painter), m_scale(dc.scale), m_x(dc.origin.x), m_y(dc.origin.y) {}
  void Pixel(int x, int y, int64_t) override {
    // With scale 2 and origin (10, 0), logical pixel (3, 4) covers device columns 16 and 17 and
    // rows 8 and 9.
    const int left = x * m_scale + m_x, top = y * m_scale + m_y;
    for (int row = top; row < top + m_scale; ++row) m_painter.Span(row, left, left + m_scale);
  }
  // The logical units that the painter's clip box touches.
  static RECT LogicalClip(const Painter& painter, const DCObj& dc) {
    const RECT& box = painter.ClipBox();
    // Floor on the left and top and ceiling on the right and bottom keep every logical unit that
    // the box partly covers: box.left 5 at scale 2 gives 2, and right 9 gives 5.
    return RECT{static_cast<LONG>(FloorDiv(int64_t{box.left} - dc.origin.x, dc.scale)),
                static_cast<LONG>(FloorDiv(int64_t{box.top} - dc.origin.y, dc.scale)),
                static_cast<LONG>(CeilDiv(int64_t{box.right} - dc.origin.x, dc.scale)),
                static_cast<LONG>(CeilDiv(int64_t{box.bottom} - dc.origin.y, dc.scale))};
  }

 private:
  Painter& m_painter;
  int m_scale;
  int m_x, m_y;
};

// Whether a figure through `points` (logical), filled and stroked with the
// DC's pen, lies wholly outside the DC's clip: its device box, widened by the
// pen and a pixel of rounding, misses the clip's box. Nothing of it is drawn
// then, and it is left before any drawing is set up.
bool FigureMissesClip(DCObj& dc, const POINT* points, int count) {
  // This is only a bounding-box test, so it can report false for a figure that draws nothing. It
  // reads points[0], so count must be at least 1.
  const RECT box = dc.EffectiveClipBox();
  // Most figures start inside: drawn without a look at their other points.
  const int64_t x0 = DevX(dc, points[0].x), y0 = DevY(dc, points[0].y);
  if (x0 >= box.left && x0 < box.right && y0 >= box.top && y0 < box.bottom) return false;
  int64_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (int i = 1; i < count; ++i) {
    minX = std::min<int64_t>(minX, points[i].x);
    maxX = std::max<int64_t>(maxX, points[i].x);
    minY = std::min<int64_t>(minY, points[i].y);
    maxY = std::max<int64_t>(maxY, points[i].y);
  }
  // For a width-3 pen at scale 2, the margin is 3*2 + 2 + 1 = 9 device pixels.
  const int64_t margin = (PenIsNull(dc) ? 0 : int64_t{PenWidth(dc)}) * dc.scale + dc.scale + 1;
  return DevX(dc, maxX) + margin < box.left || DevX(dc, minX) - margin >= box.right ||
         DevY(dc, maxY) + margin < box.top || DevY(dc, minY) - margin >= box.bottom;
}

// The path through `points` (logical) with the DC's pen.
void StrokePath(DCObj& dc, const POINT* points, int count) {
  // Every cheap early exit comes before any Paint or Painter is built.
  if (PenIsNull(dc) || count < 2 || !dc.bitmap) return;
  if (FigureMissesClip(dc, points, count)) return;
  const Paint pen = SolidPaint(dc, dc.pen->log.lopnColor, dc.rop2);
  Painter painter(dc, pen);
  if (painter.Empty()) return;
  const int width = PenWidth(dc);
  if (width > 1) {
    // Through the middle of each point's block of device pixels.
    const double middle = (dc.scale - 1) / 2.0;
    // These shared per-thread points are overwritten here, so callers must hand their own points
    // in from somewhere else.
    std::vector<PointD>& pts = ThreadFigureVectors().points;
    pts.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      pts[i] = PointD{static_cast<double>(DevX(dc, points[i].x)) + middle,
                      static_cast<double>(DevY(dc, points[i].y)) + middle};
    }
    RasterWidePolyline(pts, width / 2.0 * dc.scale, painter.ClipBox(), painter);
    return;
  }
  // One-pixel lines are traced in logical units; at scale 1 these are device pixels.
  const bool scaled = dc.scale > 1;
  BlockSink blocks(painter, dc);
  PixelSink& on = scaled ? static_cast<PixelSink&>(blocks) : painter;
  const RECT clip = scaled ? BlockSink::LogicalClip(painter, dc) : painter.ClipBox();
  auto x = [&](int i) { return scaled ? int64_t{points[i].x} : DevX(dc, points[i].x); };
  auto y = [&](int i) { return scaled ? int64_t{points[i].y} : DevY(dc, points[i].y); };
  const std::vector<int>& pattern = DashPattern(dc.pen->log.lopnStyle);
  if (pattern.empty()) {
    // Each segment leaves out its end point, so shared vertices are drawn once and the final point
    // is not drawn at all.
    for (int i = 0; i + 1 < count; ++i) RasterLine(x(i), y(i), x(i + 1), y(i + 1), clip, on);
    return;
  }
  // The gaps of a dashed line, in the background colour in OPAQUE mode.
  const Paint gap = SolidPaint(dc, dc.bkColor, dc.rop2);
  Painter gapPainter(dc, gap);
  BlockSink gapBlocks(gapPainter, dc);
  PixelSink& off = scaled ? static_cast<PixelSink&>(gapBlocks) : gapPainter;
  // RasterLine returns the whole segment's pixel count, even when it is clipped. Summing it keeps
  // the dashes continuous across vertices, whatever the clip removes.
  int64_t phase = 0;
  for (int i = 0; i + 1 < count; ++i) {
    // In TRANSPARENT mode the gap pixels are simply dropped.
    DashSink segment(on, dc.bkMode == OPAQUE ? &off : nullptr, pattern, phase);
    phase += RasterLine(x(i), y(i), x(i + 1), y(i + 1), clip, segment);
  }
}

// Fills a rounded box with the brush and rings it with the pen (inside the box).
void DrawBox(DCObj& dc, RECT r, double rx, double ry, bool shrinkWithoutPen) {
  if (!dc.bitmap) return;
  // Reversed corners are swapped, so the box is always given as left/top to right/bottom.
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  const double l = static_cast<double>(DevX(dc, r.left)), t = static_cast<double>(DevY(dc, r.top));
  double rt = static_cast<double>(DevX(dc, r.right)), b = static_cast<double>(DevY(dc, r.bottom));
  const bool nullPen = PenIsNull(dc);
  // Rectangle with no pen fills one logical unit less on the right and bottom: at scale 1,
  // Rectangle(0,0,10,10) fills columns 0 to 8.
  if (nullPen && shrinkWithoutPen) {
    rt -= dc.scale;
    b -= dc.scale;
  }
  rx *= dc.scale;
  ry *= dc.scale;
  const Paint brush = dc.brush ? BrushPaint(dc, *dc.brush, dc.rop2) : Paint();
  Painter brushPainter(dc, brush);
  const int64_t top = static_cast<int64_t>(t), bottom = static_cast<int64_t>(b);
  const RoundedBox outer(l, t, rt, b, rx, ry);
  if (nullPen) {
    if (!brushPainter.Empty()) RasterRing(outer, nullptr, top, bottom, brushPainter.ClipBox(), brushPainter);
    return;
  }
  const double w = static_cast<double>(PenWidth(dc)) * dc.scale;
  // The inner box is inset by the pen width on each side, with its radii reduced by the same
  // amount and held at 0 or more. For l=0, rt=10 and w=2, inner spans 2 to 8.
  const RoundedBox inner(l + w, t + w, rt - w, b - w, std::max(0.0, rx - w), std::max(0.0, ry - w));
  // The brush fills only the inner box and the pen fills outer minus inner, so no pixel is painted
  // by both.
  if (!brushPainter.Empty() && !inner.Empty()) {
    RasterRing(inner, nullptr, top, bottom, brushPainter.ClipBox(), brushPainter);
  }
  const Paint pen = SolidPaint(dc, dc.pen->log.lopnColor, dc.rop2);
  Painter penPainter(dc, pen);
  if (!penPainter.Empty()) RasterRing(outer, &inner, top, bottom, penPainter.ClipBox(), penPainter);
}

RECT ClampedRect(int64_t l, int64_t t, int64_t r, int64_t b) {
  // The 64-bit sums are clamped to the LONG range: x = INT32_MAX with width 10 gives a right edge
  // of INT32_MAX.
  auto c = [](int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return RECT{c(l), c(t), c(r), c(b)};
}

void FillDeviceRect(DCObj& dc, const Paint& paint, RECT r) {
  Painter painter(dc, paint);
  if (painter.Empty()) return;
  const RECT& box = painter.ClipBox();
  RECT c;
  // Only the rows and columns inside the painter's clip box are emitted.
  if (!IntersectRect(&c, &r, &box)) return;
  for (int y = c.top; y < c.bottom; ++y) painter.Span(y, c.left, c.right);
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->current;
  // The position is stored in logical units, as given.
  dc->current = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  const POINT pts[2] = {dc->current, POINT{x, y}};
  StrokePath(*dc, pts, 2);
  // The current position moves even when nothing is drawn, for example with a null pen or no
  // bitmap.
  dc->current = POINT{x, y};
  return TRUE;
}

namespace {

BOOL PolylineOn(DCObj* dc, const POINT* points, int count) {
  if (!dc || !points || count < 2) return FALSE;
  StrokePath(*dc, points, count);
  return TRUE;
}

BOOL PolygonOn(DCObj* dc, const POINT* points, int count) {
  if (!dc || !points || count < 2 || !dc->bitmap) return FALSE;
  // A figure wholly outside the clip still reports success.
  if (FigureMissesClip(*dc, points, count)) return TRUE;
  if (dc->brush) {
    const Paint brush = BrushPaint(*dc, *dc->brush, dc->rop2);
    Painter painter(*dc, brush);
    if (!painter.Empty()) {
      // StrokePath below reuses scratch.points, which is harmless once the fill is done. The
      // closed outline lives in its own vector.
      FigureVectors& scratch = ThreadFigureVectors();
      std::vector<PointD>& pts = scratch.points;
      pts.resize(static_cast<size_t>(count));
      for (int i = 0; i < count; ++i) {
        pts[i] = PointD{static_cast<double>(DevX(*dc, points[i].x)), static_cast<double>(DevY(*dc, points[i].y))};
      }
      // A single contour, ending at count.
      scratch.ends.assign(1, static_cast<size_t>(count));
      RasterPolygon(pts, scratch.ends, dc->fillMode == WINDING, painter.ClipBox(), painter);
    }
  }
  std::vector<POINT>& closed = ThreadFigureVectors().closed;
  closed.assign(points, points + count);
  // Repeating the first point closes the outline, so the last edge is stroked too.
  closed.push_back(points[0]);
  StrokePath(*dc, closed.data(), static_cast<int>(closed.size()));
  return TRUE;
}

}  // namespace

BOOL Polyline(HDC hdc, const POINT* points, int count) { return PolylineOn(LookupDC(hdc).get(), points, count); }

BOOL Polygon(HDC hdc, const POINT* points, int count) { return PolygonOn(LookupDC(hdc).get(), points, count); }

namespace quen::gdi {

// The looked-up DC is kept so that later calls skip the lookup; the handle is null when the lookup
// failed.
FigureDC::FigureDC(HDC dc) : m_dc(LookupDC(dc)), m_handle(m_dc ? dc : nullptr) {}

BOOL FigureDC::Polygon(const POINT* points, int count) const { return PolygonOn(m_dc.get(), points, count); }

BOOL FigureDC::Polyline(const POINT* points, int count) const { return PolylineOn(m_dc.get(), points, count); }

}  // namespace quen::gdi

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  DrawBox(*dc, RECT{left, top, right, bottom}, 0, 0, true);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // The ellipse sizes are corner diameters, halved to radii. Negative sizes act like positive
  // ones.
  DrawBox(*dc, RECT{left, top, right, bottom}, std::abs(static_cast<double>(ellipseWidth)) / 2.0,
          std::abs(static_cast<double>(ellipseHeight)) / 2.0, false);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // Radii of half the box's sides make the corner ellipses meet, leaving no straight edge.
  const double rx = std::abs(static_cast<double>(right) - left) / 2.0;
  const double ry = std::abs(static_cast<double>(bottom) - top) / 2.0;
  DrawBox(*dc, RECT{left, top, right, bottom}, rx, ry, false);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = LookupDC(hdc);
  if (!dc || !rect) return 0;
  const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  // Brush values 1 to 32 stand for a system colour index plus one: (HBRUSH)6 uses
  // GetSysColorBrush(5).
  if (value >= 1 && value <= 32) brush = GetSysColorBrush(static_cast<int>(value) - 1);
  auto b = LookupAs<BrushObj>(brush, Kind::Brush);
  if (!b) return 0;
  // R2_COPYPEN is used whatever the DC's rop2 is.
  FillDeviceRect(*dc, BrushPaint(*dc, *b, R2_COPYPEN), DevRect(*dc, *rect));
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  auto dc = LookupDC(hdc);
  auto b = LookupAs<BrushObj>(brush, Kind::Brush);
  if (!dc || !b || !rect) return 0;
  RECT r = DevRect(*dc, *rect);
  if (IsRectEmpty(&r)) return 1;
  const Paint paint = BrushPaint(*dc, *b, R2_COPYPEN);
  // For r spanning 0 to 10 with k = 2: the top band is rows 0 to 1, the bottom band rows 8 to 9,
  // the left band columns 0 to 1 over rows 2 to 7, and the right band columns 8 to 9.
  const int k = dc->scale;  // one logical unit thick
  FillDeviceRect(*dc, paint, RECT{r.left, r.top, r.right, r.top + k});
  // The bottom band is drawn only when the height exceeds k, so a one-unit-high frame is not
  // painted twice; the right band follows the same rule for width.
  if (static_cast<int64_t>(r.bottom) - r.top > k) FillDeviceRect(*dc, paint, RECT{r.left, r.bottom - k, r.right, r.bottom});
  FillDeviceRect(*dc, paint, RECT{r.left, r.top + k, r.left + k, r.bottom - k});
  if (static_cast<int64_t>(r.right) - r.left > k) FillDeviceRect(*dc, paint, RECT{r.right - k, r.top + k, r.right, r.bottom - k});
  return 1;
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
  auto dc = LookupDC(hdc);
  if (!dc || !rect) return FALSE;
  RECT r = *rect;
  // Each border is one logical unit: top-left and bottom-right colours per kind.
  const int k = dc->scale;
  // Each call draws one logical-unit ring from the current r, then shrinks r by one unit on the
  // flagged sides, so the inner ring lies inside the outer one.
  auto line = [&](COLORREF topLeft, COLORREF bottomRight) {
    RECT d = DevRect(*dc, r);
    if (IsRectEmpty(&d)) return;
    if (flags & BF_MONO) topLeft = bottomRight = GetSysColor(COLOR_WINDOWFRAME);
    // BF_FLAT is checked after BF_MONO, so it wins when both are set.
    if (flags & BF_FLAT) topLeft = bottomRight = GetSysColor(COLOR_BTNSHADOW);
    const Paint tl = SolidPaint(*dc, topLeft, R2_COPYPEN);
    const Paint br = SolidPaint(*dc, bottomRight, R2_COPYPEN);
    if (flags & BF_TOP) FillDeviceRect(*dc, tl, RECT{d.left, d.top, d.right, d.top + k});
    if (flags & BF_LEFT) FillDeviceRect(*dc, tl, RECT{d.left, d.top, d.left + k, d.bottom});
    if (flags & BF_BOTTOM) FillDeviceRect(*dc, br, RECT{d.left, d.bottom - k, d.right, d.bottom});
    if (flags & BF_RIGHT) FillDeviceRect(*dc, br, RECT{d.right - k, d.top, d.right, d.bottom});
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
  };
  if (edge & BDR_RAISEDOUTER) {
    line(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
  } else if (edge & BDR_SUNKENOUTER) {
    line(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  if (edge & BDR_RAISEDINNER) {
    line(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  } else if (edge & BDR_SUNKENINNER) {
    line(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  }
  if (flags & BF_MIDDLE) {
    const COLORREF face = (flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_BTNFACE);
    // The middle fills whatever the borders left, in logical units.
    FillDeviceRect(*dc, SolidPaint(*dc, face, R2_COPYPEN), DevRect(*dc, r));
  }
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = LookupDC(hdc);
  if (!dc || !dc->bitmap) return CLR_INVALID;
  const int64_t dx = DevX(*dc, x), dy = DevY(*dc, y);
  // The logical pixel's block of device pixels, wherever the clip lets it be set.
  Surface& s = dc->bitmap->surface;
  // The colour is converted once to the surface format. The returned colour is that stored value
  // read back, so it reports what the surface actually holds.
  const uint32_t v = s.format.FromColor(color);
  bool set = false;
  // Each clip rectangle receives the part of the scale x scale block that it overlaps. CLR_INVALID
  // is returned when no pixel of the block was written.
  for (const RECT& r : dc->EffectiveClip()) {
    for (int64_t py = std::max<int64_t>(dy, r.top); py < std::min<int64_t>(dy + dc->scale, r.bottom); ++py) {
      for (int64_t px = std::max<int64_t>(dx, r.left); px < std::min<int64_t>(dx + dc->scale, r.right); ++px) {
        s.Write(static_cast<int>(px), static_cast<int>(py), v);
        set = true;
      }
    }
  }
  return set ? s.format.ToColor(v) : CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = LookupDC(hdc);
  if (!dc || !dc->bitmap) return CLR_INVALID;
  const int64_t dx = DevX(*dc, x), dy = DevY(*dc, y);
  for (const RECT& r : dc->EffectiveClip()) {
    // Only the block's top-left device pixel is read, and only when it lies inside the clip.
    if (dx >= r.left && dx < r.right && dy >= r.top && dy < r.bottom) {
      const Surface& s = dc->bitmap->surface;
      return s.format.ToColor(s.Read(static_cast<int>(dx), static_cast<int>(dy)));
    }
  }
  return CLR_INVALID;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  auto dc = LookupDC(hdc);
  if (!dc || Rop3UsesSource(rop)) return FALSE;
  // The far edges are summed in 64 bits and the corners ordered, so a negative size runs
  // backwards: x = 10 with width -4 covers 6 to 10.
  const int64_t x1 = static_cast<int64_t>(x) + width, y1 = static_cast<int64_t>(y) + height;
  RECT r = ClampedRect(std::min<int64_t>(x, x1), std::min<int64_t>(y, y1), std::max<int64_t>(x, x1),
                       std::max<int64_t>(y, y1));
  const int rop2 = Rop3ToRop2(rop);
  Paint paint;
  if (Rop3UsesPattern(rop)) {
    // A pattern operation with no brush, or a null brush, succeeds without drawing anything.
    if (!dc->brush || dc->brush->log.lbStyle == BS_NULL) return TRUE;
    paint = BrushPaint(*dc, *dc->brush, rop2);
  } else {
    paint = SolidPaint(*dc, 0, rop2);
  }
  FillDeviceRect(*dc, paint, DevRect(*dc, r));
  return TRUE;
}
