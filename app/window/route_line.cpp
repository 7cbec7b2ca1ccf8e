/*
 * Keeps a route's polyline with cumulative distances and a 50 m grid index of its pieces. At
 * binary-searches the distances and extends the first and last pieces straight on; Apart and Near
 * use the grid (Near uses a plain piece range when that is shorter) to find the stretches within a
 * radius of a point, which Near clips to [from, to] and merges.
 */
#include "app/window/route_line.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The squares the pieces are found by (m): about a block.
constexpr double kSquare = 50.0;

// x takes the high 32 bits and y's low 32 bits the rest; the uint32_t cast keeps a negative y from
// sign-extending over x.
int64_t SquareKey(int64_t x, int64_t y) {
  return static_cast<int64_t>((static_cast<uint64_t>(x) << 32) ^ static_cast<uint32_t>(y));
}
// Floor, so -10 m falls in square -1, not 0.
int64_t SquareOf(double metres) { return static_cast<int64_t>(std::floor(metres / kSquare)); }

// The shares of the piece a-b within `within` of `point` (empty: first > second).
std::pair<double, double> SharesWithin(PlanePoint a, PlanePoint b, PlanePoint point, double within) {
  // Solves |a + t(b-a) - point|² = within² for t and clips the root interval to [0,1]; a=(0,0),
  // b=(100,0), point (50,10), within 20 gives t from about 0.327 to 0.673, that is 32.7 to 67.3 m.
  const double dx = b.x - a.x, dy = b.y - a.y, fx = a.x - point.x, fy = a.y - point.y;
  const double qa = dx * dx + dy * dy, qb = 2.0 * (fx * dx + fy * dy), qc = fx * fx + fy * fy - within * within;
  // A zero-length piece is wholly in or wholly out; {1,0} is the empty answer, since first >
  // second.
  if (!(qa > 0.0)) return qc <= 0.0 ? std::pair{0.0, 1.0} : std::pair{1.0, 0.0};
  const double disc = qb * qb - 4.0 * qa * qc;
  if (disc < 0.0) return {1.0, 0.0};
  const double root = std::sqrt(disc);
  return {std::max(0.0, (-qb - root) / (2.0 * qa)), std::min(1.0, (-qb + root) / (2.0 * qa))};
}

}  // namespace

RouteLine::RouteLine(std::vector<PlanePoint> points) : m_points(std::move(points)) {
  m_along.reserve(m_points.size());
  double along = 0.0;
  for (size_t i = 0; i < m_points.size(); ++i) {
    if (i > 0) along += Distance(m_points[i - 1], m_points[i]);
    m_along.push_back(along);
  }
  // Each piece is filed under every square of its bounding box, more than it crosses, so lookups
  // may return pieces that stay far off but miss none that come near.
  for (size_t i = 0; i + 1 < m_points.size(); ++i) {
    const PlanePoint a = m_points[i], b = m_points[i + 1];
    for (int64_t x = SquareOf(std::min(a.x, b.x)); x <= SquareOf(std::max(a.x, b.x)); ++x)
      for (int64_t y = SquareOf(std::min(a.y, b.y)); y <= SquareOf(std::max(a.y, b.y)); ++y)
        m_squares.push_back({SquareKey(x, y), static_cast<uint32_t>(i)});
  }
  std::sort(m_squares.begin(), m_squares.end());
}

RouteLine::Place RouteLine::At(double along) const {
  if (m_points.empty()) return {};
  if (Empty()) return {m_points.front(), {1.0, 0.0}};
  const size_t n = m_points.size();
  size_t i = 0;
  // Past the end the last piece is used and, at 0 or below, the first, so `past` runs beyond the
  // piece or below zero; for points (0,0),(100,0),(100,50), along 200 gives (100,100) and along
  // -10 gives (-10,0).
  if (along >= Length()) {
    i = n - 2;
  } else if (along > 0.0) {
    // upper_bound passes equal entries, so with a repeated point this is the last piece starting
    // at or before `along`; along 120 above gives piece 1 and point (100,20).
    i = static_cast<size_t>(std::upper_bound(m_along.begin(), m_along.end(), along) - m_along.begin()) - 1;
  }
  const PlanePoint a = m_points[i], b = m_points[i + 1];
  const double piece = m_along[i + 1] - m_along[i];
  if (!(piece > 0.0)) return {b, {1.0, 0.0}};
  const PlanePoint heading{(b.x - a.x) / piece, (b.y - a.y) / piece};
  const double past = along - m_along[i];
  return {{a.x + heading.x * past, a.y + heading.y * past}, heading};
}

std::vector<uint32_t> RouteLine::PiecesNear(PlanePoint point, double within) const {
  std::vector<uint32_t> pieces;
  for (int64_t x = SquareOf(point.x - within); x <= SquareOf(point.x + within); ++x) {
    for (int64_t y = SquareOf(point.y - within); y <= SquareOf(point.y + within); ++y) {
      const int64_t key = SquareKey(x, y);
      auto at = std::lower_bound(m_squares.begin(), m_squares.end(), std::pair<int64_t, uint32_t>{key, 0});
      for (; at != m_squares.end() && at->first == key; ++at) pieces.push_back(at->second);
    }
  }
  std::sort(pieces.begin(), pieces.end());
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
  return pieces;
}

double RouteLine::Apart(PlanePoint point, double within) const {
  double apart = std::numeric_limits<double>::infinity();
  if (Empty() || !(within > 0.0)) return apart;
  // Any piece nearer than `within` is among the candidates, since its nearest point lies in the
  // scanned box; exactly `within` counts as not near.
  for (uint32_t i : PiecesNear(point, within)) {
    const PlanePoint a = m_points[i], b = m_points[i + 1];
    apart = std::min(apart, Distance(Between(a, b, NearestShare(a, b, point)), point));
  }
  return apart < within ? apart : std::numeric_limits<double>::infinity();
}

std::vector<std::pair<double, double>> RouteLine::Near(PlanePoint point, double within, double from, double to) const {
  std::vector<std::pair<double, double>> parts;
  if (Empty() || !(within > 0.0) || !(from <= to)) return parts;
  // The pieces from `from` to `to`, when they are fewer than the squares
  // within reach of the point; else those crossing the squares.
  auto pieceAt = [this](double along) {
    const auto at = std::upper_bound(m_along.begin(), m_along.end(), along);
    // Clamped to the first and last pieces, so a `from` before the start or a `to` past the end
    // takes the end pieces.
    return static_cast<uint32_t>(std::clamp<long>(at - m_along.begin() - 1, 0, static_cast<long>(m_points.size()) - 2));
  };
  const uint32_t first = pieceAt(from), last = pieceAt(to);
  // About how many squares PiecesNear would scan: within 50 m gives (2+2)² = 16, so a range of up
  // to 15 pieces is read directly.
  const double squares = std::pow(2.0 * within / kSquare + 2.0, 2.0);
  std::vector<uint32_t> pieces;
  if (static_cast<double>(last - first + 1) < squares) {
    for (uint32_t i = first; i <= last; ++i) pieces.push_back(i);
  } else {
    pieces = PiecesNear(point, within);
  }
  auto keep = [&](double lo, double hi) {
    lo = std::max(lo, from);
    hi = std::min(hi, to);
    if (lo <= hi) parts.push_back({lo, hi});
  };
  for (uint32_t i : pieces) {
    const auto [t0, t1] = SharesWithin(m_points[i], m_points[i + 1], point, within);
    const double piece = m_along[i + 1] - m_along[i];
    if (t0 <= t1) keep(m_along[i] + t0 * piece, m_along[i] + t1 * piece);
  }
  // Straight back before the start, from `from`.
  if (from < 0.0) {
    const PlanePoint start = m_points.front(), before = At(from).point;
    const auto [t0, t1] = SharesWithin(start, before, point, within);
    // t runs from the start back to `from`, so along = t·from falls as t grows and the bounds
    // swap: from = -40 with t in [0.25, 0.5] gives [-20, -10].
    if (t0 <= t1) keep(t1 * from, t0 * from);
  }
  // Straight on past the end, as far as `to`.
  if (to > Length()) {
    const PlanePoint end = m_points.back(), beyond = At(to).point;
    const auto [t0, t1] = SharesWithin(end, beyond, point, within);
    if (t0 <= t1) keep(Length() + t0 * (to - Length()), Length() + t1 * (to - Length()));
  }
  std::sort(parts.begin(), parts.end());
  std::vector<std::pair<double, double>> merged;
  for (const auto& p : parts) {
    // Stretches that overlap or touch merge, so pieces meeting at a shared point give one stretch:
    // [10,30],[30,45],[60,70] become [10,45],[60,70].
    if (!merged.empty() && p.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, p.second);
    } else {
      merged.push_back(p);
    }
  }
  return merged;
}
