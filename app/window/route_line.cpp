#include "app/window/route_line.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Where the line folds back past a fix (a sharp turn), its pieces lie this
// much farther from the fix than the nearest and still may be where the car is.
constexpr double kFoldSlack = 3.0;  // metres

}  // namespace

RouteLine::RouteLine(std::vector<PlanePoint> points) : m_points(std::move(points)) {
  m_along.reserve(m_points.size());
  double along = 0.0;
  for (size_t i = 0; i < m_points.size(); ++i) {
    if (i > 0) along += Distance(m_points[i - 1], m_points[i]);
    m_along.push_back(along);
  }
}

double RouteLine::ToEnd(PlanePoint fix, double from, double to, double tolerance, double reach,
                        double* apart) const {
  double nearest = std::numeric_limits<double>::infinity(), nearestToEnd = std::numeric_limits<double>::quiet_NaN();
  if (apart) *apart = nearest;
  if (Empty()) return nearestToEnd;
  // The first piece that reaches `from`; the pieces up to the one past `to`.
  const size_t first =
      static_cast<size_t>(std::upper_bound(m_along.begin(), m_along.end(), from) - m_along.begin());
  auto each = [&](auto&& look) {
    for (size_t i = first > 0 ? first - 1 : 0; i + 1 < m_points.size() && m_along[i] <= to; ++i) {
      const double share = NearestShare(m_points[i], m_points[i + 1], fix);
      const double along = std::clamp(m_along[i] + share * (m_along[i + 1] - m_along[i]), from, to);
      look(Distance(Between(m_points[i], m_points[i + 1], share), fix), Length() - along);
    }
  };
  each([&](double d, double toEnd) {
    if (d < nearest) nearest = d, nearestToEnd = toEnd;
  });
  if (apart) *apart = nearest;
  if (!(nearest <= tolerance)) return std::numeric_limits<double>::quiet_NaN();
  if (!std::isfinite(reach)) return nearestToEnd;
  // Where the line folds back, the farthest of its pieces about as near as the
  // nearest that the car can have reached.
  double farthest = nearestToEnd;
  each([&](double d, double toEnd) {
    if (d <= std::min(tolerance, nearest + kFoldSlack) && toEnd >= reach) farthest = std::min(farthest, toEnd);
  });
  return farthest;
}
