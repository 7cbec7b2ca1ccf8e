// Map dots against kilometres and miles for the points-of-interest screens.
#include "screens/poi/poi_distance.h"

#include "map/map_view.h"
#include "map/projection.h"

namespace quen::poi {

namespace {

// Degrees of latitude in one dot of the view's map; 0 when it has none.
double DegreesPerDot(CEKrMapView* view) {
  double west = 0, south = 0, east = 0, north = 0, degPerDot = 0, cosRef = 0, lon = 0, lat = 0;
  if (!view || !view->GetMapLimits(west, south, east, north, degPerDot, cosRef, lon, lat)) return 0.0;
  return degPerDot > 0.0 ? degPerDot : 0.0;
}

double UnitMetres(bool miles) { return miles ? kMetresPerMile : kMetresPerKilometre; }

}  // namespace

bool UsesMiles(const CEKrMapView* view) { return view && view->m_miles != 0; }

int32_t RadiusToDots(int32_t value, bool miles, CEKrMapView* view) {
  const double degPerDot = DegreesPerDot(view);
  if (value <= 0 || degPerDot <= 0.0) return 0;
  const double degrees = value * UnitMetres(miles) * kDegreesPerMetre;
  const double dots = degrees / degPerDot;
  // A limit never becomes "no limit" on a coarse map, nor overflows on a fine one.
  if (dots >= 2147483647.0) return 2147483647;
  return dots < 1.0 ? 1 : static_cast<int32_t>(dots);
}

DistanceUnit ListDistanceUnit(CEKrMapView* view) {
  const bool miles = UsesMiles(view);
  DistanceUnit unit;
  unit.perDot = DegreesPerDot(view) / kDegreesPerMetre / UnitMetres(miles);
  unit.text = miles ? u" mi" : u" km";
  return unit;
}

}  // namespace quen::poi
