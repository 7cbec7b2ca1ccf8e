// Map symbols drawn over the map view: a bitmap whose anchor pixel lies on a
// geographic position, clipped to the view's viewport.
#pragma once

#include "map/map_view.h"
#include "platform/gdi/cdc.h"

// Draws `bitmap` with its pixel (hotX, hotY) on the screen position of the
// longitude and latitude in `view`, clipped to the view's viewport and
// transparent on the colour of the bitmap's pixel (0, 0). Nothing without a
// bitmap, a view or a position, or when nothing of it lies in the viewport.
void DrawIconAtMapPosition(CDC* dc, CEKrMapView* view, const double* longitude, const double* latitude, CBitmap* bitmap,
                           int hotX, int hotY);
