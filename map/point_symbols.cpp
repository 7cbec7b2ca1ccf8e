#include "map/point_symbols.h"

namespace {

void DrawNothing(int32_t, int32_t, int32_t, int32_t, int32_t, CDC*) {}

void DrawRectangle(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  dc->Rectangle(x - a, y - b, x + a, y + b);
}

void DrawEllipse(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  dc->Ellipse(x - a, y - b, x + a, y + b);
}

void DrawRoundedRectangle(int32_t a, int32_t b, int32_t c, int32_t x, int32_t y, CDC* dc) {
  dc->RoundRect(x - a, y - b, x + a, y + b, c, c);
}

void DrawTriangle(int32_t a, int32_t b, int32_t c, int32_t x, int32_t y, CDC* dc) {
  const POINT p[] = {{x - a, y + b}, {x + a, y + b}, {x, y - c}};
  dc->Polygon(p, 3);
}

void DrawCheckMark(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  const POINT p[] = {{x - a, y - 2 * a}, {x, y}, {x + b, y - 2 * b}};
  dc->Polyline(p, 3);
}

void DrawCross(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  const POINT first[] = {{x - a, y - b}, {x + a, y + b}};
  const POINT second[] = {{x + a, y - b}, {x - a, y + b}};
  dc->Polyline(first, 2);
  dc->Polyline(second, 2);
}

void DrawArrow(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  const POINT shaft[] = {{x - a, y - b}, {x, y}};
  dc->Polyline(shaft, 2);
  // Integer divisions truncate towards zero, so negative sizes turn the arrow.
  const int32_t e = b / 4, f = a / 4;
  const int32_t hx = x - (3 * a) / 7, hy = y - (3 * b) / 7;
  const POINT head[] = {{hx + e, hy - f}, {x, y}, {hx - e, hy + f}};
  dc->Polyline(head, 3);
}

void DrawTwoTriangles(int32_t a, int32_t b, int32_t c, int32_t x, int32_t y, CDC* dc) {
  const POINT up[] = {{x - a, y + b}, {x + a, y + b}, {x, y - c}, {x - a, y + b}};
  const POINT down[] = {{x - a, y - b}, {x + a, y - b}, {x, y + c}, {x - a, y - b}};
  dc->Polyline(up, 4);
  dc->Polyline(down, 4);
}

void DrawSquareWithPlus(int32_t a, int32_t b, int32_t, int32_t x, int32_t y, CDC* dc) {
  const POINT square[] = {{x - a, y - a}, {x - a, y + a}, {x + a, y + a}, {x + a, y - a}, {x - a, y - a}};
  const POINT vertical[] = {{x, y - b}, {x, y + b}};
  const POINT horizontal[] = {{x - b, y}, {x + b, y}};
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
