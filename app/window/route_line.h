// The route's line on the plane around its destination, in travel order from
// where the car asked for it to the destination: its places along it, and
// the parts of it near a point.
#pragma once

#include <cstdint>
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

  // The point `along` metres from the line's start and the way the line goes
  // there (a unit vector); past its end, straight on as its last piece goes
  // (a car driving on past the destination), and before its start (at less
  // than 0) straight back as its first piece comes (a car not yet where the
  // route was asked from).
  struct Place {
    PlanePoint point, heading;
  };
  Place At(double along) const;
  // The parts of the line from `from` to `to` metres along it (and straight
  // on past its ends) that lie within `within` metres of `point`, in order.
  std::vector<std::pair<double, double>> Near(PlanePoint point, double within, double from, double to) const;
  // How far `point` lies from the line, when less than `within` (else
  // infinity).
  double Apart(PlanePoint point, double within) const;

 private:
  std::vector<PlanePoint> m_points;
  std::vector<double> m_along;  // metres from the line's start to each point
  // The pieces by the squares of the plane they cross (a square's key, a
  // piece's index), so that the parts near a point are found without reading
  // the whole line.
  std::vector<std::pair<int64_t, uint32_t>> m_squares;

  // The pieces crossing the squares within `within` of `point`.
  std::vector<uint32_t> PiecesNear(PlanePoint point, double within) const;
};
