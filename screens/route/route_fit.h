// Widening the route summary's overview until the whole route shows: the
// scale that puts the start and the destination across the screen can leave
// a bend of the route, or the destination's flag, off the map.
#pragma once

#include <cstdint>
#include <vector>

#include "map/map_format.h"

class CEKrMapView;
class NavigationContext;

// The points the overview must show, in map dots: the start, the destination
// and every point of the lines between them (the first and last lines only
// from the start and to the destination, whose points stand for them).
std::vector<DotPoint> RouteOverviewPoints(NavigationContext& context, const double start[2],
                                          const double destination[2]);

// Doubles the view's scale value, from `scale` and within the map's limits,
// until every point lies at least `margin` pixels inside a viewport of
// `width` x `height` pixels centred on `centre` (longitude, latitude) and
// turned by the view's rotation. Returns the scale value (the view keeps it).
uint32_t WidenScaleToShow(CEKrMapView& view, const std::vector<DotPoint>& points, const double centre[2],
                          int width, int height, int margin, uint32_t scale);
