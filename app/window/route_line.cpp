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

bool RouteLine::EarliestPass(PlanePoint fix, double from, double to, double tolerance, double pastEnd,
                             double& along, double& apart) const {
  apart = std::numeric_limits<double>::infinity();
  if (Empty() || !(from <= to)) return false;
  // The first piece that reaches `from`, on to the one that reaches `to`.
  size_t i = static_cast<size_t>(std::upper_bound(m_along.begin(), m_along.end(), from) - m_along.begin());
  i = i > 0 ? i - 1 : 0;
  bool inPass = false;
  for (; i + 1 < m_points.size() && m_along[i] <= to; ++i) {
    const double length = m_along[i + 1] - m_along[i];
    // The part of the piece within the window, and its point nearest the fix.
    double lo = 0.0, hi = 1.0;
    if (length > 0.0) {
      lo = std::clamp((from - m_along[i]) / length, 0.0, 1.0);
      hi = std::clamp((to - m_along[i]) / length, 0.0, 1.0);
    }
    const double share = std::clamp(NearestShare(m_points[i], m_points[i + 1], fix), lo, hi);
    const bool beyond = i + 2 == m_points.size() && share == 1.0 && Beyond(m_points[i], m_points[i + 1], fix) > pastEnd;
    const double d = beyond ? std::numeric_limits<double>::infinity()
                             : Distance(Between(m_points[i], m_points[i + 1], share), fix);
    if (d > tolerance) {
      if (inPass) break;  // the pass is over
      continue;
    }
    inPass = true;
    if (d < apart) {
      apart = d;
      along = m_along[i] + share * length;
    }
  }
  return inPass;
}
