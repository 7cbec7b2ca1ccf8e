// The route between two points placed on their nearest road lines, as every
// route request of the window, its screens and the host asks for it.
//
// A nearest line may lead nowhere: a piece of road that the extract's edge cut
// or that only a closed road or a track joins to the rest. As routers do, each
// end is then placed a second time, on the nearest line that leads on (a start
// that can leave toward the main network, a destination that the main network
// reaches; road_graph_parts.h) within reach and on a road the car can be on
// (route_end_roads.h), and the route runs from whichever leads on. Two ends on
// one piece apart from the main network keep their lines when the piece joins
// them. No route is found only where an end's piece leads nowhere and no such
// line lies within reach.
#pragma once

#include "foundation/route_records.h"
#include "navigation/route_search.h"

// Metres around an end within which a line that leads on is taken instead of a
// nearest line that leads nowhere; further for a start on a motorway or trunk
// road (the graph's first class), whose ramps and carriageways lie apart, and
// for an end on a lower road looking for a road of its own kind or lower before
// it goes onto a motorway or trunk road: a trunk road beside a track often
// runs one way, or leaves the place only at a junction kilometres away.
constexpr double kLeadingLineReach = 100.0;
constexpr double kMotorwayStartReach = 200.0;
constexpr double kLowerRoadReach = kMotorwayStartReach;

// Places the point on the nearest line within `reach` metres on which it leads
// on as a start (or as a destination) of the lines the road of its own line
// allows, the preferred first (route_end_roads.h; a lower road's own kind or
// lower within kLowerRoadReach, where that is further), with that line's travel
// direction; its longitude and latitude stay. With `keepHeading`, a start driven one way along its line (a
// moving car) keeps that heading: it goes only onto a line it can drive, and
// lead on, in the sense closest to it, and takes that sense. False, the point
// unchanged, when no such line lies that near; the graph's parts must be made.
bool PlaceOnLineThatLeadsOn(const RoadGraph& graph, CEKrMap& map, LocatedPoint& point, bool start, double reach,
                            bool keepHeading = false);

// FindPath between two found points; their line positions as LocatePoint gives
// them (or the tracker's direction for a moving start, `startHeading` set:
// a start placed the second time keeps it). When the route runs from or to a
// line placed the second time, that end's line position and point on the line
// become that line's (its longitude and latitude stay); a failure leaves both
// ends as they were. Without a map, or with ends that FindPath refuses, it is
// FindPath.
RouteItem* FindPathBetweenPoints(RoadGraph& graph, LocatedPoint& start, LocatedPoint& destination,
                                 RouteSummary& summary, int criterion, RouteSearchError* code, CEKrMapView* mapView,
                                 CEKrMap* map, bool startHeading = false);
