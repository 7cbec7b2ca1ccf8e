// The convex hull of a set of points, counter-clockwise (monotone chain).
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace quen::osm {

// `xy(p)` gives a point's two coordinates as a pair. With fewer than three
// distinct points, or all on a line, the ends of the line (or the one point)
// come back.
template <typename P, typename XY>
std::vector<P> HullOf(std::vector<P> points, XY xy) {
  std::sort(points.begin(), points.end(), [&](const P& a, const P& b) { return xy(a) < xy(b); });
  points.erase(std::unique(points.begin(), points.end(), [&](const P& a, const P& b) { return xy(a) == xy(b); }),
               points.end());
  if (points.size() < 3) return points;
  auto turn = [&](const P& o, const P& a, const P& b) {
    const auto [ox, oy] = xy(o);
    const auto [ax, ay] = xy(a);
    const auto [bx, by] = xy(b);
    return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox);
  };
  std::vector<P> hull(2 * points.size());
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return hull;
}

}  // namespace quen::osm
