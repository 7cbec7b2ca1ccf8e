// Lengths of the points-of-interest screens: the search radii of the centre
// panel and the distance column of the result list. Both convert miles with
// the same factor, so a radius of 3 mi and a result shown at "3 mi" agree.
#pragma once

#include <cstdint>

#include "foundation/distance_units.h"
#include "platform/base/cstring.h"

class CEKrMapView;

namespace quen::poi {

constexpr double kMetresPerMile = kKilometresPerMile * 1000.0;
constexpr double kMetresPerKilometre = 1000.0;

// Entries of the radius list: 0 is "no limit", then kilometres or miles.
constexpr int kRadiusCount = 7;
constexpr int kRadiusAtStart = 2;
constexpr int32_t kRadiusKilometres[kRadiusCount] = {0, 160, 80, 40, 20, 10, 5};
constexpr int32_t kRadiusMiles[kRadiusCount] = {0, 100, 50, 25, 12, 6, 3};

// Whether the view shows lengths in miles.
bool UsesMiles(const CEKrMapView* view);

// A radius of `value` kilometres (or miles) in map dots, truncated; 0 when the
// view's map gives no scale.
int32_t RadiusToDots(int32_t value, bool miles, CEKrMapView* view);

// The distance column's unit: kilometres (or miles) per map dot, and its text.
struct DistanceUnit {
  double perDot = 0.0;
  CString text;
};
DistanceUnit ListDistanceUnit(CEKrMapView* view);

}  // namespace quen::poi
