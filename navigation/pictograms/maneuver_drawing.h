// Manoeuvre items and pictograms: one entry of a route's manoeuvre list drawn
// as three boxes side by side (pictogram, distance or starting direction, and
// street name), and the pictogram of a manoeuvre type drawn into a box. The
// main window's panel draws the current manoeuvre with the live distance to
// it; the manoeuvre list control draws each of its rows with the stored ones.
//
// Everything scales with the box; coordinates are integers and the divisions
// by 2, 4, 8 and 16 are integer divisions. User-interface thread only.
#pragma once

#include <cstdint>

#include "navigation/maneuver_types.h"
#include "platform/gdi/cdc.h"

// Draws entry `index` of the list (mode 0: the whole item). `distance`, the
// live distance to the manoeuvre in metres, may be null (the stored distances
// are shown then); the last entry with a live distance shows the arrival
// target. An index outside the list leaves the boxes empty.
void DrawManeuverItem(CDC* dc, const ManeuverList& list, int index, int mode, COLORREF fill, COLORREF pictogram,
                      COLORREF text, COLORREF frame, const RECT& pictogramBox, const RECT& distanceBox,
                      const RECT& streetBox, bool metric, const double* distance);

// Draws the pictogram of a type word (type in bits 0-15, extras above) with a
// turn angle in radians into `box`. The list and index give the junction
// picture of roundabouts (types 8, 9, 10); they may be null / outside it.
void DrawManeuverPictogram(int typeWord, double angle, CDC* dc, const RECT& box, COLORREF colour,
                           COLORREF background, const ManeuverList* list, int index);

// The distance or starting-direction text of an entry (see DrawManeuverItem).
CString ManeuverDistanceText(const ManeuverList& list, int index, bool metric, const double* distance);

// --- Junction pictures ------------------------------------------------------------

// A private copy of a roundabout's picture, counts held to what its arrays
// hold, with the offset at which it is drawn.
struct JunctionDrawing {
  int32_t pointCount = 0;
  int32_t points[60][2] = {};
  int32_t polylineCount = 0;
  int32_t polylinePoints[20] = {};
  int32_t segmentCount = 0;
  int32_t segments[20][4] = {};
  int32_t entry[4] = {};
  int32_t exit[4] = {};
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};

struct JunctionBounds {
  double minX, minY, maxX, maxY;
};

void CopyJunctionPicture(const JunctionPicture& picture, JunctionDrawing& drawing);
// Over all points, both ends of every segment, the entry and the exit.
JunctionBounds JunctionPictureBounds(const JunctionDrawing& drawing);
// Scales the picture into `box` (north up, both axes alike), centred
// horizontally and standing on the box's bottom.
void FitJunctionPicture(JunctionDrawing& drawing, const RECT& box);
void DrawJunctionPolylines(CDC* dc, const JunctionDrawing& drawing);
void DrawJunctionSegments(CDC* dc, const JunctionDrawing& drawing);
// The arrow along the exit segment, filled with the DC's brush.
void DrawExitArrow(CDC* dc, const JunctionDrawing& drawing);
// A unit normal of the unit vector (ux, uy).
void UnitNormal(double ux, double uy, double& nx, double& ny);
