#include "app/window/route_line.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// How far the fix lies beyond b, seen from a.
double Beyond(PlanePoint a, PlanePoint b, PlanePoint fix) {
  const double length = Distance(a, b);
  return length > 0.0 ? ((fix.x - b.x) * (b.x - a.x) + (fix.y - b.y) * (b.y - a.y)) / length : 0.0;
}

}  // namespace

RouteLine::RouteLine(std::vector<PlanePoint> points) : m_points(std::move(points)) {
  m_along.reserve(m_points.size());
  double along = 0.0;
  for (size_t i = 0; i < m_points.size(); ++i) {
    if (i > 0) along += Distance(m_points[i - 1], m_points[i]);
    m_along.push_back(along);
  }
}

std::pair<double, double> RouteLine::Window(size_t i, const PassSearch& search) const {
  const double length = m_along[i + 1] - m_along[i];
  if (length <= 0.0) return {0.0, 1.0};
  return {std::clamp((search.from - m_along[i]) / length, 0.0, 1.0),
          std::clamp((search.to - m_along[i]) / length, 0.0, 1.0)};
}

RouteLine::Nearest RouteLine::OnPiece(size_t i, double share, PlanePoint fix, const PassSearch& search) const {
  const bool beyond =
      i + 2 == m_points.size() && share == 1.0 && Beyond(m_points[i], m_points[i + 1], fix) > search.pastEnd;
  return {m_along[i] + share * (m_along[i + 1] - m_along[i]),
          beyond ? std::numeric_limits<double>::infinity() : Distance(Between(m_points[i], m_points[i + 1], share), fix)};
}

RouteLine::Nearest RouteLine::NearestOnPiece(size_t i, PlanePoint fix, const PassSearch& search) const {
  const auto [lo, hi] = Window(i, search);
  return OnPiece(i, std::clamp(NearestShare(m_points[i], m_points[i + 1], fix), lo, hi), fix, search);
}

bool RouteLine::EarliestPass(PlanePoint fix, const PassSearch& search, Pass& pass) const {
  if (Empty() || !(search.from <= search.to)) return false;
  // The first piece that reaches `from`, on to the one that reaches `to`.
  size_t i = static_cast<size_t>(std::upper_bound(m_along.begin(), m_along.end(), search.from) - m_along.begin());
  i = i > 0 ? i - 1 : 0;
  size_t first = m_points.size(), last = 0;
  double nearestApart = std::numeric_limits<double>::infinity();
  for (; i + 1 < m_points.size() && m_along[i] <= search.to; ++i) {
    const double apart = NearestOnPiece(i, fix, search).apart;
    if (apart > search.tolerance) {
      if (first != m_points.size()) break;  // the pass is over
      continue;
    }
    if (first == m_points.size()) first = i;
    last = i;
    nearestApart = std::min(nearestApart, apart);
  }
  if (first == m_points.size()) return false;
  // Each fold's point nearest the fix is where the distance stops falling.
  pass = Pass{};
  bool found = false;
  auto consider = [&](const Nearest& point) {
    if (point.apart > nearestApart + search.margin) return;
    pass.folded = found;
    if (!found || (std::isfinite(search.expected) &&
                   std::fabs(point.along - search.expected) < std::fabs(pass.along - search.expected))) {
      pass.along = point.along;
      pass.apart = point.apart;
    }
    found = true;
  };
  // Along the pass, each piece's point nearest the fix and its end (the
  // distance falls and rises once along a piece).
  Nearest previous{0.0, std::numeric_limits<double>::infinity()};
  bool falling = false;
  auto sample = [&](const Nearest& point) {
    if (point.apart == previous.apart) return;
    if (falling && point.apart > previous.apart) consider(previous);
    falling = point.apart < previous.apart;
    previous = point;
  };
  for (i = first; i <= last; ++i) {
    sample(NearestOnPiece(i, fix, search));
    sample(OnPiece(i, Window(i, search).second, fix, search));
  }
  if (falling) consider(previous);
  return true;
}
