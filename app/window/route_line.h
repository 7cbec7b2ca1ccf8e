// The route's line on the plane around its destination, in travel order from
// where the car asked for it to the destination, and where a fix lies along
// it: what the car drove between two fixes on the route is the way along it
// between them, round every corner the chord between them cuts.
#pragma once

#include <limits>
#include <vector>

#include "app/window/plane_point.h"

class RouteLine {
 public:
  RouteLine() = default;
  explicit RouteLine(std::vector<PlanePoint> points);

  bool Empty() const { return m_points.size() < 2; }
  double Length() const { return m_along.empty() ? 0.0 : m_along.back(); }

  // Metres along the line from where `fix` lies on it to its end, looked for
  // on the part from `from` to `to` metres along it: the point of it nearest
  // to the fix, or where the line folds back past the fix (a sharp turn), of
  // its points about as near the one farthest on that lies no nearer the end
  // than `reach` metres (NaN: the nearest). NaN when no point of that part
  // lies within `tolerance` of the fix. `apart` receives how far the fix lies
  // from that part (infinity when it is empty).
  double ToEnd(PlanePoint fix, double from, double to, double tolerance, double reach = kUnknown,
               double* apart = nullptr) const;

  static constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

 private:
  std::vector<PlanePoint> m_points;
  std::vector<double> m_along;  // metres from the line's start to each point
};
