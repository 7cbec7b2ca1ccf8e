// The route search: the cheapest way through the road graph from a start
// position on one line to a destination position on another, by length
// (shortest, criterion nonzero) or by travel time (quickest, criterion 0).
//
// The result is a C-heap array of RouteItems (release with free), destination
// first, or null with a negative RouteSearchError code. With both a map view and
// a map the route's manoeuvres are defined as well (code -55 when that fails;
// the route is returned all the same, and its junction pictures then belong to
// the caller until a manoeuvre list takes them over).
//
// A search uses the graph's per-line flag bytes: never run two at once on one
// graph. User-interface thread only.
#pragma once

#include "foundation/route_records.h"
#include "platform/base/types.h"

class RoadGraph;
class CEKrMap;
class CEKrMapView;

// Result code of a search, written through the caller's pointer; callers set it
// to 0 before the call.
using RouteSearchError = int;

constexpr RouteSearchError kRouteFound = 0;
constexpr RouteSearchError kRouteGraphNotLoaded = -1;
constexpr RouteSearchError kRouteBadStartLine = -2;
constexpr RouteSearchError kRouteBadEndLine = -3;
constexpr RouteSearchError kRouteBadStartDirection = -4;
constexpr RouteSearchError kRouteBadEndDirection = -5;
constexpr RouteSearchError kRouteImpossible = -6;
constexpr RouteSearchError kRouteBadInsertPosition = -7;
constexpr RouteSearchError kRouteBadCurrentPosition = -8;
constexpr RouteSearchError kRouteNegativeWeight = -9;
constexpr RouteSearchError kRoutePeakNotOpen = -10;
constexpr RouteSearchError kRouteNoItemMemory = -11;
constexpr RouteSearchError kRouteBadIncomingLine = -12;
constexpr RouteSearchError kRouteBadLineInterval = -13;
constexpr RouteSearchError kRouteBadLastLine = -14;
constexpr RouteSearchError kRouteBadLineDirection = -15;
constexpr RouteSearchError kRouteNoScratchMemory = -16;
constexpr RouteSearchError kRouteBadStartPercent = -17;
constexpr RouteSearchError kRouteBadEndPercent = -18;
constexpr RouteSearchError kRouteManeuversFailed = -55;

constexpr int kCriterionQuickest = 0;
constexpr int kCriterionShortest = 1;

// AlgFindPacked for a graph of format 13, AlgFind otherwise.
RouteItem* FindPath(RoadGraph& graph, const LinePosition& start, const LinePosition& destination, RouteSummary& summary,
                    int criterion, RouteSearchError* code, CEKrMapView* mapView, CEKrMap* map);
// Formats 10-12; restricts itself to the destination's neighbourhood on graphs of five classes.
RouteItem* AlgFind(RoadGraph& graph, const LinePosition& start, const LinePosition& destination, RouteSummary& summary,
                   int criterion, RouteSearchError* code, CEKrMapView* mapView, CEKrMap* map);
// Format 13; restricts itself on every graph of more than one class.
RouteItem* AlgFindPacked(RoadGraph& graph, const LinePosition& start, const LinePosition& destination,
                         RouteSummary& summary, int criterion, RouteSearchError* code, CEKrMapView* mapView,
                         CEKrMap* map);

// The text the navigation context shows for a failed search ("Path not found: ..."),
// or null for a code without one.
const WCHAR* RouteSearchErrorText(RouteSearchError code);
