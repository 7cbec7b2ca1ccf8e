// Manoeuvre definition: every junction of a route classified from the geometry
// of the lines that meet there (straight on, turn, U-turn, keep left or right at
// a fork, roundabout exit, complex junction), with its turn angle and, for
// roundabouts, a junction picture turned so that the approach points up.
//
// Geometry is in the query map's dots (x east, y north); angles in radians,
// positive counter-clockwise (to the left).
#pragma once

#include <cstdint>

#include "foundation/route_records.h"
#include "map/map_format.h"
#include "navigation/maneuver_types.h"

class RoadGraph;
class CEKrMap;
class CEKrMapView;

// Extras of a straight junction (bits 16-17 of its manoeuvre): other lines
// leaving more than 0.75 rad to the left, to the right.
constexpr int kSideBranchLeft = 0x1;
constexpr int kSideBranchRight = 0x2;

constexpr int kPicturePoints = 60;
constexpr int kPicturePolylines = 20;
constexpr int kPictureExits = 20;

// A directed straight piece.
struct LineSegment {
  double x0, y0, x1, y1;
};

// The last piece of a polyline in travel direction (1: from point count-2 to
// count-1; -1: from point 1 to point 0); all zero for another direction or no
// points. A single point gives a piece of length 0.
LineSegment GetExitSegment(int direction, const DotPoint* points, int count);
// The first piece in travel direction (1: point 0 to 1; -1: point count-1 to count-2).
LineSegment GetEntrySegment(int direction, const DotPoint* points, int count);
// The signed angle from a's direction to b's; 0 when either piece has no length.
double GetTurnAngle(const LineSegment& a, const LineSegment& b);

// Classifies the junctions of items first .. N-1 (N = summary count) and writes
// the graph's start heading. 0, or -55 when a line's geometry is missing.
int DefineManeuvers(RoadGraph& graph, RouteItem* items, const RouteSummary& summary, CEKrMapView* mapView, CEKrMap* map,
                    int first);

// Follows the circle that starts with `line` (the item at index `index`): 2 a
// roundabout (index becomes the exit item), 3 the destination is on it, -15 the
// line is two-way, -16 not a roundabout, -100 a line's geometry is missing.
int TraceRoundabout(RoadGraph& graph, int line, const RouteItem* items, int& index, CEKrMap* map,
                    JunctionPicture& picture);
// Turns the picture about the origin by `angle`.
void RotateJunctionPicture(JunctionPicture& picture, double angle);
// Lengthens a record to a share of the circle: kind 0 an exit, 1 the entry, 2 the route's exit.
void ScaleJunctionRecord(int32_t (&record)[4], int kind, int circleLength);

// Like opportunities within 400 length units before the manoeuvre that ends
// street group `group`: side branches (kind 1 left, 2 right), or keeps to the
// other side (kind 11, 12).
int CountManeuverOpportunities(const RoadGraph& graph, const RouteItem* items, const RouteSummary& summary, int group,
                               int kind);
