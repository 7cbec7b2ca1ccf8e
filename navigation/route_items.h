// Route items: the reconstruction of a search's predecessor chain into a
// RouteItem array, the re-routing that splices a fresh partial route into the
// old one, and the speed of a route line.
//
// Item arrays come from the C heap (release with free); item 0 is the
// destination line, the last item the start line.
#pragma once

#include "foundation/route_records.h"
#include "navigation/route_search.h"
#include "navigation/route_search_parts.h"

class RoadGraph;
class CEKrMap;
class CEKrMapView;

// Reconstruction from the search's entry peak of the chosen target back to the
// start line. The summary arrives with count 1 and the destination line's
// shares; item 0 is left for the caller. -11 when no block can be had, -12 when
// the chain has a gap. `rule`: the search's rule for destination-only lines.
RouteItem* BuildRouteItems(const RoadGraph& graph, int criterion, int entryPeak, const int32_t* predecessor,
                           const int32_t* cost, const LinePosition& start, RouteSummary& summary,
                           RouteSearchError* code, const DestinationOnlyRule* rule = nullptr);

// The line of least raw cost (length for a nonzero criterion, time otherwise)
// that leads from `predecessor` to `peak`; the later entry wins a tie. A line
// that `rule` bars is taken only where no other leads there, as the search
// took it. -1 when none.
int FindPredecessorLine(const RoadGraph& graph, int peak, int predecessor, int criterion,
                        const DestinationOnlyRule* rule = nullptr);

// Routes around the current line back into the old route, `backOff` length
// units ahead of it (more after consecutive rejoins). Null with code 1 when it
// cannot rejoin (then search afresh), null with the search's code when the
// partial search fails. The old items are left for the caller to free; the new
// block never shares a junction picture with them.
RouteItem* RejoinPath(RoadGraph& graph, const LinePosition& current, RouteSummary& newSummary,
                      const RouteItem* oldItems, const RouteSummary& oldSummary, int currentLine, int backOff,
                      int criterion, RouteSearchError* code, CEKrMapView* mapView, CEKrMap* map);

// Length divided by time (a time below one unit counts as one) of the first item
// on `line`, times in tenths read as tenths; 0 when no item has that line.
int GetRouteLineSpeed(const RoadGraph& graph, const RouteItem* items, const RouteSummary& summary, int line);
