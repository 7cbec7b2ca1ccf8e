#include "map/point_symbols.h"

#include <algorithm>
#include <limits>

namespace {

// Sizes come straight from the map file's styles: the corner arithmetic is done
// in 64 bits and the results held to the device's coordinate range, so a corrupt
// style draws a clipped figure instead of wrapping round.
using Wide = int64_t;

int32_t C(Wide v) {
  return static_cast<int32_t>(std::clamp<Wide>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

POINT P(Wide x, Wide y) { return POINT{C(x), C(y)}; }

void DrawNothing(int32_t, int32_t, int32_t, int32_t, int32_t, CDC*) {}

void DrawRectangle(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  dc->Rectangle(C(Wide{x} - a), C(Wide{y} - b), C(Wide{x} + a), C(Wide{y} + b));
}

void DrawEllipse(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  dc->Ellipse(C(Wide{x} - a), C(Wide{y} - b), C(Wide{x} + a), C(Wide{y} + b));
}

void DrawRoundedRectangle(int32_t a, int32_t b, int32_t c, int32_t x, int32_t y, CDC* dc) {
  dc->RoundRect(C(Wide{x} - a), C(Wide{y} - b), C(Wide{x} + a), C(Wide{y} + b), c, c);
}

void DrawTriangle(int32_t a, int32_t b, int32_t c, int32_t x, int32_t y, CDC* dc) {
  const POINT p[] = {P(Wide{x} - a, Wide{y} + b), P(Wide{x} + a, Wide{y} + b), P(x, Wide{y} - c)};
  dc->Polygon(p, 3);
}

void DrawCheckMark(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  const POINT p[] = {P(Wide{x} - a, Wide{y} - 2 * Wide{a}), {x, y}, P(Wide{x} + b, Wide{y} - 2 * Wide{b})};
  dc->Polyline(p, 3);
}

void DrawCross(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  const POINT first[] = {P(Wide{x} - a, Wide{y} - b), P(Wide{x} + a, Wide{y} + b)};
  const POINT second[] = {P(Wide{x} + a, Wide{y} - b), P(Wide{x} - a, Wide{y} + b)};
  dc->Polyline(first, 2);
  dc->Polyline(second, 2);
}

void DrawArrow(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  const POINT shaft[] = {P(Wide{x} - a, Wide{y} - b), {x, y}};
  dc->Polyline(shaft, 2);
  // Integer divisions truncate towards zero, so negative sizes turn the arrow.
  const Wide e = b / 4, f = a / 4;
  const Wide hx = x - (3 * Wide{a}) / 7, hy = y - (3 * Wide{b}) / 7;
  const POINT head[] = {P(hx + e, hy - f), {x, y}, P(hx - e, hy + f)};
  dc->Polyline(head, 3);
}

void DrawTwoTriangles(int32_t a, int32_t b, int32_t c, int32_t x, int32_t y, CDC* dc) {
  const POINT up[] = {P(Wide{x} - a, Wide{y} + b), P(Wide{x} + a, Wide{y} + b), P(x, Wide{y} - c),
                      P(Wide{x} - a, Wide{y} + b)};
  const POINT down[] = {P(Wide{x} - a, Wide{y} - b), P(Wide{x} + a, Wide{y} - b), P(x, Wide{y} + c),
                        P(Wide{x} - a, Wide{y} - b)};
  dc->Polyline(up, 4);
  dc->Polyline(down, 4);
}

void DrawSquareWithPlus(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  const Wide left = Wide{x} - a, right = Wide{x} + a, top = Wide{y} - a, bottom = Wide{y} + a;
  const POINT square[] = {P(left, top), P(left, bottom), P(right, bottom), P(right, top), P(left, top)};
  const POINT vertical[] = {P(x, Wide{y} - b), P(x, Wide{y} + b)};
  const POINT horizontal[] = {P(Wide{x} - b, y), P(Wide{x} + b, y)};
  dc->Polyline(square, 5);
  dc->Polyline(vertical, 2);
  dc->Polyline(horizontal, 2);
}

}  // namespace

PointSymbolDrawer GetPointSymbolDrawer(int32_t shape) {
  static const PointSymbolDrawer kDrawers[] = {DrawRectangle, DrawEllipse,      DrawRoundedRectangle,
                                               DrawTriangle,  DrawCheckMark,    DrawCross,
                                               DrawArrow,     DrawTwoTriangles, DrawSquareWithPlus};
  if (shape < 1 || shape > 9) return DrawNothing;
  return kDrawers[shape - 1];
}
