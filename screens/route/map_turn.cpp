// The rotation that puts a line of the map in a given direction on the screen.
#include "screens/route/map_turn.h"

#include <cmath>

#include "map/map_view.h"

void TurnViewAlong(CEKrMapView& view, double fromLongitude, double fromLatitude, double toLongitude,
                   double toLatitude, int quarterTurns) {
  double west = 0.0, south = 0.0, east = 0.0, north = 0.0, degPerDot = 0.0, cosRefLat = 1.0, lon = 0.0, lat = 0.0;
  // When the limits can't be read, or give no positive cosine, a degree of longitude counts as
  // long as one of latitude.
  if (!view.GetMapLimits(west, south, east, north, degPerDot, cosRefLat, lon, lat) || !(cosRefLat > 0.0))
    cosRefLat = 1.0;
  const double dx = (toLongitude - fromLongitude) * cosRefLat, dy = toLatitude - fromLatitude;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0)) return;
  double angle = std::acos(std::fmin(1.0, std::fmax(-1.0, dy / length)));
  // acos gives the angle from north without a side; an eastward line is mirrored, so due east
  // becomes 270 degrees, and one quarter turn makes that 0.
  if (dx >= 0.0) angle = 2.0 * M_PI - angle;
  double degrees = std::fmod(angle * 180.0 / M_PI + 90.0 * quarterTurns, 360.0);
  if (degrees < 0.0) degrees += 360.0;
  degrees = std::trunc(degrees);
  // A tiny negative angle plus 360 can come out as exactly 360, which is kept as 0.
  view.m_rotation = degrees >= 360.0 ? 0.0 : degrees;
}
