// The arrival's belief of where the car is along its route and how fast it
// goes: weighted cells of place and speed. From one fix to the next each cell
// moves by every acceleration a car can do (arrival_model.h), and the next
// fix weighs where that takes it. The cells are kept on a grid as fine as the
// belief is narrow and as coarse as it is spread, a few hundred at most, so
// the work of a fix does not grow with the route or with the time since the
// last one; between fixes the belief is read where it would be by then,
// without moving it.
#pragma once

#include <functional>
#include <limits>
#include <utility>
#include <vector>

class PlaceBelief {
 public:
  struct Cell {
    double along = 0.0;  // metres from the route's start
    double speed = 0.0;  // m/s
    double weight = 0.0;
  };
  // What a fix tells: how likely it is from a place (none: nothing of the
  // place), where that is more than the tail's weight (sampled every `step`
  // metres); and the speed it reports (NaN none).
  // `ownWay`: later parts of the route near the fix that the car can have
  // reached by a way of its own, the share of the belief `ownWayShare`.
  struct Weighing {
    std::function<double(double along)> place;
    std::vector<std::pair<double, double>> sharp;
    double step = 1.0;
    double reported = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::pair<double, double>> ownWay;
    double ownWayShare = 0.0;
  };
  // A part of the belief: at or past `from` metres along; or short of
  // `standingShortOf` metres, no faster than `standingSpeed`.
  struct Region {
    double from = std::numeric_limits<double>::infinity();
    double standingShortOf = -std::numeric_limits<double>::infinity();
    double standingSpeed = 0.0;
  };

  bool Empty() const { return m_cells.empty(); }
  void Clear() { m_cells.clear(); }
  const std::vector<Cell>& Cells() const { return m_cells; }
  // The belief as these cells say, put on its grid.
  void Start(const std::vector<Cell>& cells);
  // The belief `seconds` after the last fix, weighed by the next one.
  void Weigh(double seconds, const Weighing& fix);
  // The places the belief reaches `seconds` after the last fix.
  std::pair<double, double> Reach(double seconds) const;
  // The share of the belief in `region`, `seconds` after the last fix.
  double Share(const Region& region, double seconds) const;

 private:
  // The children's weights made a belief again, on a grid over where they
  // lie.
  void Gather();

  std::vector<Cell> m_cells;
  // Where the cells may be at the next fix (kept between fixes for their
  // storage), and whether the fix tells much of each place.
  std::vector<Cell> m_children;
  std::vector<bool> m_sharp;
  struct Sum {
    double weight = 0.0, along = 0.0, speed = 0.0;
  };
  std::vector<Sum> m_sums;
};
