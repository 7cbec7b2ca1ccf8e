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

// The point `metres` along a line of points (its ends beyond them).
gpssim::PathPoint PointAlong(const std::vector<gpssim::PathPoint>& points, double metres);
// The part of a line of points from `from` to `to` metres along it.
std::vector<gpssim::PathPoint> Stretch(const std::vector<gpssim::PathPoint>& points, double from, double to);
// Metres along a line of points to the foot of the nearest point on it.
double MetresAlong(const std::vector<gpssim::PathPoint>& points, double longitude, double latitude);

}  // namespace quen::test
