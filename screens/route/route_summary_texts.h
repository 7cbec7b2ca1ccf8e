// The route summary's texts: the destination box (caption and address, or the
// coordinates), the route's remaining length and time summed from its lines,
// and the totals box (distance, travel time and, while driving, arrival).
#pragma once

#include "foundation/distance_units.h"
#include "platform/base/cstring.h"

class DestinationRecord;
class NavigationContext;

// A route's length (length units) and time (the graph's time units, a graph
// counting tenths already divided by 10).
struct RouteTotals {
  double length = 0.0;
  double time = 0.0;
};

// The lines of the context's route, less the part of the start line behind
// the start and of the destination line beyond the destination (a route of
// one line loses both). Times are summed whole and divided once, so that no
// line's fraction is lost. Nothing without route items or a road graph.
RouteTotals SumRouteLines(const NavigationContext& context);

// "<caption>:\n" and the destination's non-empty texts joined by ", " (Name,
// House, Street, City, Zip, State, Country), or its coordinates without any.
CString RouteDestinationText(const DestinationRecord& destination);

// A travel time of `seconds`, rounded to the nearest minute (half a minute
// up): "HHh:MMm", or "Dd:HHh:MMm" from a full day on.
CString FormatTravelTime(double seconds);

// Seconds of a route time in the graph's units (10/6 s each).
double RouteTimeSeconds(double time);

// The totals box: the distance line by the units value (0 kilometres, 1 miles,
// another value none), the travel time and, with `withArrival`, the arrival
// time of the clock now plus the travel time.
CString RouteTotalsText(const RouteTotals& totals, int units, bool withArrival);
