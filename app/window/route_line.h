// The route's line on the plane around its destination, in travel order from
// where the car asked for it to the destination, and where a fix lies along
// it.
#pragma once

#include <vector>

#include "app/window/plane_point.h"

class RouteLine {
 public:
  RouteLine() = default;
  explicit RouteLine(std::vector<PlanePoint> points);

  bool Empty() const { return m_points.size() < 2; }
  double Length() const { return m_along.empty() ? 0.0 : m_along.back(); }
  PlanePoint Start() const { return m_points.empty() ? PlanePoint{} : m_points.front(); }

  // Where a fix lies along the line (metres from its start), looked for on the
  // part from `from` to `to` metres along it: the first pass of that part
  // within `tolerance` of the fix (the line coming near and leaving again),
  // and of that pass the point nearest to the fix. Where the line passes the
  // fix more than once (a loop, out and back, a near pass) the earliest pass
  // counts. A fix more than `pastEnd` beyond the line's end lies on no pass
  // of it. False when no point of that part lies within `tolerance`.
  // `apart` receives how far the fix lies from the point found.
  bool EarliestPass(PlanePoint fix, double from, double to, double tolerance, double pastEnd, double& along,
                    double& apart) const;

 private:
  std::vector<PlanePoint> m_points;
  std::vector<double> m_along;  // metres from the line's start to each point
};
