// The manoeuvre list of a route: the start with its compass direction, one
// entry per announced manoeuvre (the distance driven before it, its type with
// counts and flags, the turn angle, the street name and a roundabout's
// picture), and the destination. Built from the route's items after the
// manoeuvre definition, by grouping consecutive lines of one street.
//
// The main window's list is read and replaced under its route lock; these
// functions take no lock. User-interface thread only.
#pragma once

#include "foundation/route_records.h"
#include "navigation/maneuver_types.h"

class RoadGraph;
class CEKrMap;
class CEKrMapView;

// Replaces `list` (freeing what it held) by the list of the route's items,
// writing each item's street group; the list takes over the items' junction
// pictures. Street names come from the map's road names of the lines. Returns
// &list; count stays -1 without items, map or memory.
ManeuverList* BuildManeuverList(RoadGraph& graph, ManeuverList& list, RouteItem* items, const RouteSummary& summary,
                                CEKrMapView* mapView, CEKrMap* map);

// Frees the list's arrays, names and pictures and sets count to -1; nothing
// happens when count is below 1, so freeing twice is harmless.
void FreeManeuverList(RoadGraph* graph, ManeuverList& list);

namespace quen {

// The compass sector (0 north, 1 north-west, 2 west ... 7 north-east) nearest
// to a heading in radians from north, positive to the left.
int CompassSector(double heading);

// A line whose length per time unit is above 20.
bool IsFastLine(const RoadGraph& graph, int line);

}  // namespace quen
