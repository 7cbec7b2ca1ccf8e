// Points along a line of points (a drive's path, a street), by metres along it.
#pragma once

#include <vector>

#include "tools/gpssim/route_plan.h"

namespace quen::gpssim {

// The point `metres` along a line of points (its ends beyond them).
PathPoint PointAlong(const std::vector<PathPoint>& points, double metres);
// The part of a line of points from `from` to `to` metres along it.
std::vector<PathPoint> Stretch(const std::vector<PathPoint>& points, double from, double to);
// Metres along a line of points to the foot of the nearest point on it.
double MetresAlong(const std::vector<PathPoint>& points, double longitude, double latitude);

}  // namespace quen::gpssim
