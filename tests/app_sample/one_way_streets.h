// A street of a real map as a driver sees it: its one-way lines joined end to
// end in their travel direction (a one-way street, one carriageway of a
// divided road), so that tests place a car and a destination by the street's
// name and geometry rather than by numbers of the map build.
#pragma once

#include <string>
#include <vector>

#include "tools/gpssim/route_plan.h"

namespace quen::test {

struct OneWay {
  std::vector<gpssim::PathPoint> points;  // in travel direction
  std::vector<double> lineEnds;           // metres along where each line ends (the last: the way's length)
};

// The one-way ways of `street` on the map in `mapFolder`: each line is followed
// by the line of the street that starts where it ends, the straightest on.
std::vector<OneWay> OneWaysOfStreet(const std::u16string& mapFolder, const std::u16string& street);

}  // namespace quen::test
