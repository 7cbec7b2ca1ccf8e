// A roundabout's own picture in its pictogram box: its lines, the other roads
// leaving it, the road the route arrives on and an arrow along the exit.
#include <algorithm>
#include <cmath>
#include <vector>

#include "navigation/pictograms/maneuver_drawing.h"

namespace {

// Bounds start inverted, so the first point extended sets them.
constexpr double kNoBound = 100000000.0;

// Clamping before the cast keeps large doubles and infinities inside the int range.
int32_t Truncate(double v) { return static_cast<int32_t>(std::clamp(v, -1e9, 1e9)); }

void Extend(JunctionBounds& b, double x, double y) {
  b.minX = std::min(b.minX, x);
  b.maxX = std::max(b.maxX, x);
  b.minY = std::min(b.minY, y);
  b.maxY = std::max(b.maxY, y);
}

void ExtendRecord(JunctionBounds& b, const int32_t (&r)[4]) {
  Extend(b, r[0], r[1]);
  Extend(b, r[2], r[3]);
}

// Applies map to both ends of a record, in place.
template <typename Map>
void MapRecord(int32_t (&r)[4], Map map) {
  map(r[0], r[1]);
  map(r[2], r[3]);
}

}  // namespace

// The picture's exits become the drawing's segments and its route exit becomes the drawing's exit.
// Offsets restart at 0 until FitJunctionPicture.
void CopyJunctionPicture(const JunctionPicture& picture, JunctionDrawing& d) {
  // The counts are held to what the arrays hold, whatever the picture says.
  d.pointCount = std::clamp(picture.pointCount, 0, 60);
  d.polylineCount = std::clamp(picture.polylineCount, 0, 20);
  d.segmentCount = std::clamp(picture.exitCount, 0, 20);
  for (int i = 0; i < d.pointCount; ++i) {
    d.points[i][0] = picture.points[i][0];
    d.points[i][1] = picture.points[i][1];
  }
  for (int i = 0; i < d.polylineCount; ++i) d.polylinePoints[i] = picture.polylinePoints[i];
  for (int i = 0; i < d.segmentCount; ++i)
    for (int k = 0; k < 4; ++k) d.segments[i][k] = picture.exits[i][k];
  for (int k = 0; k < 4; ++k) {
    d.entry[k] = picture.entry[k];
    d.exit[k] = picture.routeExit[k];
  }
  d.offsetX = d.offsetY = 0;
}

// Entry and exit always take part, so the bounds are set even with no points or segments.
JunctionBounds JunctionPictureBounds(const JunctionDrawing& d) {
  JunctionBounds b{kNoBound, kNoBound, -kNoBound, -kNoBound};
  for (int i = 0; i < d.pointCount; ++i) Extend(b, d.points[i][0], d.points[i][1]);
  for (int i = 0; i < d.segmentCount; ++i) ExtendRecord(b, d.segments[i]);
  ExtendRecord(b, d.entry);
  ExtendRecord(b, d.exit);
  return b;
}

// Maps the lowest x to box.left and the lowest y to box.bottom, with y flipped for the screen, and
// divides both axes by the larger extent s. Example: x 0..50, y 0..100, box 0,0,40,40 gives s 100;
// x ends at 20, and offsetX (40 - 20) / 2 = 10 centres the spare width.
void FitJunctionPicture(JunctionDrawing& d, const RECT& box) {
  const JunctionBounds b = JunctionPictureBounds(d);
  // A picture without extent (all in one point) is drawn as that point.
  double s = std::max(b.maxX - b.minX, b.maxY - b.minY);
  if (!(s > 0)) s = 1.0;
  const double L = box.left, Bm = box.bottom, width = box.right - box.left, height = box.bottom - box.top;
  auto map = [&](int32_t& x, int32_t& y) {
    x = Truncate(L + (x - b.minX) * width / s);
    y = Truncate(Bm - (y - b.minY) * height / s);
  };
  for (int i = 0; i < d.pointCount; ++i) map(d.points[i][0], d.points[i][1]);
  for (int i = 0; i < d.segmentCount; ++i) MapRecord(d.segments[i], map);
  MapRecord(d.entry, map);
  MapRecord(d.exit, map);
  const JunctionBounds fitted = JunctionPictureBounds(d);
  d.offsetX = Truncate((box.right - fitted.maxX) / 2);
  d.offsetY = Truncate((box.bottom - fitted.maxY) / 2);
}

void DrawJunctionPolylines(CDC* dc, const JunctionDrawing& d) {
  int first = 0;
  std::vector<POINT> points;
  // Points are taken in order: each polyline starts where the one before it ended.
  for (int k = 0; k < d.polylineCount && first < d.pointCount; ++k) {
    // A run longer than the points that are left ends with them.
    const int n = std::clamp(d.polylinePoints[k], 0, d.pointCount - first);
    points.clear();
    for (int i = first; i < first + n; ++i) points.push_back(POINT{d.points[i][0] + d.offsetX, d.points[i][1] + d.offsetY});
    // A run of fewer than two points is not drawn but still uses up its points.
    if (n >= 2) dc->Polyline(points.data(), n);
    first += n;
  }
}

void DrawJunctionSegments(CDC* dc, const JunctionDrawing& d) {
  for (int i = 0; i < d.segmentCount; ++i) {
    const POINT line[2] = {{d.segments[i][0] + d.offsetX, d.segments[i][1] + d.offsetY},
                           {d.segments[i][2] + d.offsetX, d.segments[i][3] + d.offsetY}};
    dc->Polyline(line, 2);
  }
}

// Divides by the larger component, so there is no division by a near zero. The direction (1, 0)
// gives (0, 1), and the result is scaled to length 1.
void UnitNormal(double ux, double uy, double& nx, double& ny) {
  if (std::fabs(ux) > std::fabs(uy)) {
    nx = -uy / ux;
    ny = 1.0;
  } else if (uy != 0) {
    nx = 1.0;
    ny = -ux / uy;
  } else {
    nx = 1.0;  // no direction: any normal
    ny = 0.0;
  }
  const double len = std::hypot(nx, ny);
  nx /= len;
  ny /= len;
}

// Draws a seven-point polygon. It has a shaft 4 wide (2 on each side of the normal) from the
// exit's start to its midpoint, a head 8 wide at the midpoint, and its tip at the exit's end.
void DrawExitArrow(CDC* dc, const JunctionDrawing& d) {
  const double x1 = d.exit[0], y1 = d.exit[1], x2 = d.exit[2], y2 = d.exit[3];
  const double l = std::hypot(x2 - x1, y2 - y1);
  if (!(l > 0)) return;  // an exit of no length has no direction to show
  const double ux = (x2 - x1) / l, uy = (y2 - y1) / l;
  double nx = 0, ny = 0;
  UnitNormal(ux, uy, nx, ny);
  const double mx = Truncate(x1 + ux * l / 2), my = Truncate(y1 + uy * l / 2);
  LOGPEN current{};
  CPen* pen = dc->GetCurrentPen();
  // Without a current pen, the thin pen takes the zeroed colour, black.
  if (pen) pen->GetLogPen(&current);
  CPen thin(PS_SOLID, 1, current.lopnColor);
  CPen* old = dc->SelectObject(&thin);
  auto at = [&](double x, double y) { return POINT{Truncate(x) + d.offsetX, Truncate(y) + d.offsetY}; };
  const POINT arrow[7] = {at(x1 + 2 * nx, y1 + 2 * ny), at(mx + 2 * nx, my + 2 * ny), at(mx + 4 * nx, my + 4 * ny),
                          at(x2, y2),                   at(mx - 4 * nx, my - 4 * ny), at(mx - 2 * nx, my - 2 * ny),
                          at(x1 - 2 * nx, y1 - 2 * ny)};
  dc->Polygon(arrow, 7);
  // The old pen is selected back before thin is destroyed at the end of the scope.
  dc->SelectObject(old);
}
