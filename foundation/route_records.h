// Positions on the road network and the records of a route, shared by the map
// engine, the route search, the destination records and the navigation context.
//
// A road-graph line number and a map link number are the same number: the
// link's index within its link page plus the first line number of that page.
#pragma once

#include <cstddef>
#include <cstdint>

// A place on one road-graph line with a travel direction.
struct LinePosition {
  int32_t line = -1;  // global line number (= map link number); -1 none
  // 1 along the line (from-peak towards to-peak, the direction of its geometry),
  // -1 against it, 2 either way. The route search refuses 0 (-4 at the start,
  // -5 at the destination): callers that mean either way pass 2.
  int32_t direction = 2;
  // 0..100: share of the line's length between the position and the line's
  // to-peak end (its last geometry point); 100 at the from-peak, 0 at the to-peak.
  int32_t percent = 0;
};
static_assert(sizeof(LinePosition) == 12);

constexpr int32_t kLineNone = -1;
constexpr int32_t kDirectionAlong = 1;
constexpr int32_t kDirectionAgainst = -1;
constexpr int32_t kDirectionEither = 2;

// A point placed on the road network. When `found` is 0 only the longitude and
// latitude may be used; the line fields are undefined.
struct LocatedPoint {
  uint8_t found = 0;
  double longitude = 0.0;  // the point itself, degrees
  double latitude = 0.0;
  // The point on the line nearest to it (the point itself when it was placed by
  // line and percent), degrees.
  double lineLongitude = 0.0;
  double lineLatitude = 0.0;
  LinePosition position;
};
static_assert(offsetof(LocatedPoint, longitude) == 8 && offsetof(LocatedPoint, position) == 40);

// Junction drawing data of a manoeuvre; defined by the manoeuvre code.
struct JunctionPicture;

// One line of a route. Routes are C-heap arrays stored destination first: item 0
// is the destination line, the last item the start line.
struct RouteItem {
  int line;       // road-graph line number
  int direction;  // 1 along (from-peak to to-peak), -1 against
  // Manoeuvre at the end of this item: the manoeuvre type in bits 0-15, extras
  // (roundabout exit number, side flags of a straight junction) in bits 16-23.
  int maneuver;
  int streetGroup;             // consecutive items with the same street name share a group
  float angle;                 // turn angle in radians at the end of this item
  JunctionPicture* pJunction;  // owned by the manoeuvre list once handed over
};
// Six fields in this order; the pointer makes the record 32 bytes here (the
// saved route keeps only line and direction of each item).
static_assert(offsetof(RouteItem, angle) == 16 && offsetof(RouteItem, pJunction) >= 20);

// The totals of a route; stored in this form as the header of the saved route.
struct RouteSummary {
  int32_t length;  // length units
  int32_t time;    // time units
  int32_t count;   // number of items
  int32_t startPercent;
  int32_t destinationPercent;
};
static_assert(sizeof(RouteSummary) == 20);
