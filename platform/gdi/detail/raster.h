// Scanline routines with the handheld's pixel rules. They work in device
// coordinates, wide enough (64-bit integers and doubles) that figures reaching
// far outside the surface are clipped exactly, and emit only what lies inside
// the clip box.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/types.h"

namespace quen::gdi::detail {

struct PointD {
  double x;
  double y;
};

// Working vectors for the callers of these routines (device points of a
// figure, a closed outline, contour ends), kept from call to call, one set per
// thread, with the routines' own.
struct FigureVectors {
  std::vector<PointD> points;
  std::vector<POINT> closed;
  std::vector<size_t> ends;
};
FigureVectors& ThreadFigureVectors();

class SpanSink {
 public:
  virtual ~SpanSink() = default;
  // Pixels x0 <= x < x1 of row y, inside the clip box.
  virtual void Span(int y, int x0, int x1) = 0;
};

class PixelSink {
 public:
  virtual ~PixelSink() = default;
  // Pixel (x, y) inside the clip box; `index` counts the line's pixels from its start.
  virtual void Pixel(int x, int y, int64_t index) = 0;
  // `count` pixels of row y at x = from, from + dx, ... (dx is 1 or -1), the
  // first with index `index`: what a line steps through along its row.
  virtual void Run(int from, int dx, int64_t count, int y, int64_t index) {
    for (int64_t i = 0; i < count; ++i) Pixel(from + static_cast<int>(i) * dx, y, index + i);
  }
};

// A one-pixel Bresenham line from (x0, y0) towards (x1, y1), the last point
// excluded. Returns the number of pixels of the whole line (clipped or not).
int64_t RasterLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const RECT& clip, PixelSink& sink);

// Filled polygons: pixels whose centres lie inside (a centre on a left or top
// edge is inside, on a right or bottom edge outside). `ends` holds the end index
// of each contour in `points`. `winding` selects the non-zero rule over even-odd.
void RasterPolygon(const std::vector<PointD>& points, const std::vector<size_t>& ends, bool winding,
                   const RECT& clip, SpanSink& sink);

// A wide polyline with round caps and joins: the pixels whose centres lie within
// `halfWidth` of the path through the pixel centres of `points`. Every pixel is
// emitted once, however the pieces overlap.
void RasterWidePolyline(const std::vector<PointD>& points, double halfWidth, const RECT& clip, SpanSink& sink);

// Row intervals of the figures that Rectangle, RoundRect and Ellipse draw, in
// pixel indexes [first, last); empty when first >= last.
struct RowShape {
  virtual ~RowShape() = default;
  virtual bool Row(int64_t y, int64_t* first, int64_t* last) const = 0;
};

// A rounded rectangle [left, right) x [top, bottom) with corner ellipses of
// radii rx, ry (0: square corners; half the sides: an ellipse).
class RoundedBox : public RowShape {
 public:
  RoundedBox(double left, double top, double right, double bottom, double rx, double ry);
  bool Row(int64_t y, int64_t* first, int64_t* last) const override;
  bool Empty() const { return m_right <= m_left || m_bottom <= m_top; }

 private:
  double m_left, m_top, m_right, m_bottom, m_rx, m_ry;
};

// Fills `outer` minus `inner` (inner may be null): the ring a pen draws around
// a figure. Rows outside the clip box are skipped.
void RasterRing(const RowShape& outer, const RowShape* inner, int64_t top, int64_t bottom, const RECT& clip,
                SpanSink& sink);

}  // namespace quen::gdi::detail
