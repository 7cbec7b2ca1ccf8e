// The records of a route's manoeuvres: the manoeuvre codes, the roundabout
// drawing and the manoeuvre list that the panel, the list control, the voice
// prompts and the automation layer read. Types only; the list is built and
// freed by the manoeuvre code (BuildManeuverList, FreeManeuverList).
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"

// Codes of manoeuvre kinds, in bits 0-15 of a route item's `maneuver` and of a
// list entry's type word. Bits 16-23 carry an extra count (the exit number of a
// roundabout, side flags or like turns before the manoeuvre); bits 24 and 25 of
// a keep left or right mark the lines before and after the fork as fast.
enum ManeuverType : int {
  kManeuverStraight = 1,
  kManeuverTurnLeft = 2,
  kManeuverTurnRight = 3,
  kManeuverUTurn = 4,
  kManeuverRoundabout = 5,  // not produced; read as a roundabout
  kManeuverRoundaboutLeft = 8,
  kManeuverRoundaboutRight = 9,
  kManeuverRoundaboutStraight = 10,
  kManeuverKeepLeft = 11,
  kManeuverKeepRight = 12,
  kManeuverComplexTurn = 13,             // close alternatives on both sides
  kManeuverDestinationOnRoundabout = 14,
  kManeuverLeftRoute = 15,               // guidance prompt only
  kManeuverOverSpeedLimit = 16,          // guidance prompt only
  kManeuverDestinationAhead = 17,        // the last entry of a list
  kManeuverArrived = 18,                 // the last entry after arrival
};

constexpr int kManeuverTypeMask = 0xFFFF;
constexpr int kManeuverExtraShift = 16;
constexpr int kManeuverExtraMask = 0xFF;
constexpr int kManeuverFastBeforeFork = 1 << 24;
constexpr int kManeuverFastAfterFork = 1 << 25;

// The drawing of a roundabout, turned so that the approach points up: 234
// 32-bit ints in map dots. Records are (x0, y0, x1, y1).
struct JunctionPicture {
  int32_t reserved[3];
  int32_t pointCount;          // at most 60
  int32_t polylineCount;       // at most 20
  int32_t points[60][2];       // the roundabout's lines one after the other
  int32_t polylinePoints[20];  // number of points of each polyline
  int32_t exitCount;           // at most 20
  int32_t exits[20][4];        // the first piece of every other line leaving the roundabout
  int32_t entry[4];            // the last piece of the line on which the route arrives
  int32_t routeExit[4];        // the first piece of the line by which the route leaves
};
static_assert(sizeof(JunctionPicture) == 936, "JunctionPicture is 234 ints");

// The manoeuvres of a route, in driving order: entry 0 is the start, the last
// entry the destination (type 17). The list owns its arrays, names and pictures.
struct ManeuverList {
  int count = -1;       // -1: no list
  int* types = nullptr;  // ManeuverType in bits 0-15, extras above
  // Entry 0: the compass sector of departure (0 north, 1 north-west, ... 7
  // north-east); entry k: the length driven before its manoeuvre, in length units.
  int* distances = nullptr;
  // Entry 0: the start heading (radians from north, positive to the left);
  // entry k: the turn angle of its manoeuvre.
  float* angles = nullptr;
  CString* names = nullptr;  // street names; entry 1 is empty (its name stands in entry 0)
  JunctionPicture** pictures = nullptr;  // roundabout drawings or null
};
