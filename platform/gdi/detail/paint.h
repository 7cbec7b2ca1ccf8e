// Painting spans and pixels of a DC: a solid value or a brush pattern, a binary
// raster operation, and the DC's clip rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/detail/objects.h"
#include "platform/gdi/detail/raster.h"

namespace quen::gdi::detail {

struct Paint {
  bool none = true;  // draws nothing (null pen or hollow brush)
  int rop2 = R2_COPYPEN;
  uint32_t solid = 0;
  // A pattern tiled from (originX, originY) in device coordinates; `opaque`
  // (when not empty) marks the pattern pixels that are painted at all.
  bool pattern = false;
  int width = 0, height = 0, originX = 0, originY = 0;
  std::vector<uint32_t> values;
  std::vector<uint8_t> opaque;
};

Paint SolidPaint(const DCObj& dc, COLORREF color, int rop2);
// The brush as the DC paints it: hatches take the background colour in OPAQUE
// mode and leave their gaps in TRANSPARENT mode.
Paint BrushPaint(const DCObj& dc, const BrushObj& brush, int rop2);

// Writes spans and pixels of a paint into the DC's surface within its clip.
class Painter : public SpanSink, public PixelSink {
 public:
  Painter(DCObj& dc, const Paint& paint);
  // Limits painting further to `extra` (device coordinates).
  Painter(DCObj& dc, const Paint& paint, const RECT& extra);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  const RECT& ClipBox() const { return m_box; }
  bool Empty() const { return m_rects->empty() || m_paint.none; }
  void Span(int y, int x0, int x1) override;
  void Pixel(int x, int y, int64_t index) override;
  void Run(int from, int dx, int64_t count, int y, int64_t index) override;

 private:
  void Fill(int y, int x0, int x1);
  void Init(DCObj& dc, const RECT* extra);

  Surface* m_surface = nullptr;
  const Paint& m_paint;
  bool m_direct32 = false;  // one clip rectangle, a solid copy onto 32 bits
  // The rectangles painted into: the DC's own clip (unchanged while a figure
  // is drawn), or m_limited when painting is limited further.
  const std::vector<RECT>* m_rects = &m_limited;
  std::vector<RECT> m_limited;
  RECT m_box{0, 0, 0, 0};
};

// Logical to device coordinates, in 64 bits so nothing wraps: a logical unit
// is dc.scale device pixels.
inline int64_t DevX(const DCObj& dc, int64_t x) { return x * dc.scale + dc.origin.x; }
inline int64_t DevY(const DCObj& dc, int64_t y) { return y * dc.scale + dc.origin.y; }
RECT DevRect(const DCObj& dc, const RECT& r);  // clamped to the int range

// Device lengths as logical ones: rounded down, or up (an extent then covers
// every device pixel it takes).
inline int64_t FloorDiv(int64_t v, int64_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }
inline int64_t CeilDiv(int64_t v, int64_t d) { return -FloorDiv(-v, d); }

}  // namespace quen::gdi::detail
