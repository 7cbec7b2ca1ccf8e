/*
 * Walks a line of points by distance: PointAlong interpolates a point, Stretch cuts out the part
 * between two distances, and MetresAlong projects a position onto every segment, keeping the
 * nearest foot. Segment lengths come from PathLength, except in MetresAlong, which measures each
 * segment in a LocalFrame centred on its start.
 */
#include "tools/gpssim/path_along.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/gpssim/local_frame.h"

namespace quen::gpssim {
namespace {

double Metres(const PathPoint& a, const PathPoint& b) { return PathLength({a, b}); }

}  // namespace

PathPoint PointAlong(const std::vector<PathPoint>& points, double metres) {
  if (points.empty()) return {};
  double done = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    const double step = Metres(points[i - 1], points[i]);
    // With segments of 10 and 20 m, 10 m passes here on the first segment with f = 1: the second
    // point itself.
    if (done + step >= metres) {
      // Negative distances and zero-length segments give f = 0, the segment's start.
      const double f = step > 0 && metres > done ? (metres - done) / step : 0.0;
      PathPoint p = points[i - 1];
      p.longitude += f * (points[i].longitude - points[i - 1].longitude);
      p.latitude += f * (points[i].latitude - points[i - 1].latitude);
      return p;
    }
    done += step;
  }
  return points.back();
}

std::vector<PathPoint> Stretch(const std::vector<PathPoint>& points, double from, double to) {
  std::vector<PathPoint> out = {PointAlong(points, from)};
  double done = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    done += Metres(points[i - 1], points[i]);
    // Strict bounds keep a vertex lying exactly at from or to from doubling the interpolated end
    // beside it.
    if (done > from && done < to) out.push_back(points[i]);
  }
  out.push_back(PointAlong(points, to));
  return out;
}

double MetresAlong(const std::vector<PathPoint>& points, double longitude, double latitude) {
  double best = std::numeric_limits<double>::infinity(), at = 0.0, done = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    const LocalFrame frame(points[i - 1].longitude, points[i - 1].latitude);
    double bx, by, px, py;
    frame.ToMetres(points[i].longitude, points[i].latitude, bx, by);
    frame.ToMetres(longitude, latitude, px, py);
    const double length2 = bx * bx + by * by;
    const double t = length2 > 0 ? std::clamp((px * bx + py * by) / length2, 0.0, 1.0) : 0.0;
    const double d = std::hypot(px - t * bx, py - t * by);
    const double step = std::sqrt(length2);
    // Strict < keeps the earlier segment on a tie; fewer than two points leave 0.
    if (d < best) {
      best = d;
      at = done + t * step;
    }
    done += step;
  }
  return at;
}

}  // namespace quen::gpssim
