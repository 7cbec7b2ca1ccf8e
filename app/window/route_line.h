// The route's line on the plane around its destination, in travel order from
// where the car asked for it to the destination, and where a fix lies along
// it.
#pragma once

#include <limits>
#include <utility>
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
  // of it. Where the pass itself folds back near the fix (a hairpin, a road
  // out and back), the fix cannot tell which fold the car is on: of the
  // folds' points nearest the fix, those within `margin` of the nearest, the
  // one nearest `expected` (NaN: the earliest). False when no point of that
  // part lies within `tolerance`.
  struct PassSearch {
    double from = 0.0, to = 0.0, tolerance = 0.0, pastEnd = 0.0;
    double expected = std::numeric_limits<double>::quiet_NaN();
    double margin = 0.0;
  };
  struct Pass {
    double along = 0.0;  // metres from the line's start
    double apart = 0.0;  // from the fix
    bool folded = false;  // another fold lay within `margin` as well
  };
  bool EarliestPass(PlanePoint fix, const PassSearch& search, Pass& pass) const;

 private:
  struct Nearest {
    double along, apart;
  };
  // The shares of piece `i` within the part looked at.
  std::pair<double, double> Window(size_t i, const PassSearch& search) const;
  // The point of piece `i` at `share`, and the one (within the part looked
  // at) nearest the fix; a fix beyond the line's end lies apart from all.
  Nearest OnPiece(size_t i, double share, PlanePoint fix, const PassSearch& search) const;
  Nearest NearestOnPiece(size_t i, PlanePoint fix, const PassSearch& search) const;

  std::vector<PlanePoint> m_points;
  std::vector<double> m_along;  // metres from the line's start to each point
};
