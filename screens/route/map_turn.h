// Turning a map screen's preview along a line between two points.
#pragma once

class CEKrMapView;

// Turns the view so that the direction from the first point to the second is
// drawn `quarterTurns` x 90 degrees counter-clockwise from straight up (1: to
// the right, 2: straight down). The angle is taken on the map's own equal
// east and north lengths (degrees of longitude are shorter), truncated to a
// whole degree in [0, 360). Two points at the same place leave the rotation.
void TurnViewAlong(CEKrMapView& view, double fromLongitude, double fromLatitude, double toLongitude,
                   double toLatitude, int quarterTurns);
