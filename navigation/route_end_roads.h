// Which lines a route end placed on a line that leads nowhere may be moved
// onto, from what the map and the graph hold of a line: its road class, its
// name (the road's name, else its reference) and its driving speed.
//
// A car on a motorway or trunk road (the graph's first class) is on that road:
// such an end moves only onto a line of the same road, a line of the first
// class that bears the same name (its other carriageway, its continuation) or
// one without a name (its ramps and slip roads). Any other end moves onto a
// service road or a track (the map keeps no other mark of them than their
// walking-pace driving speed) only when no other road lies within reach.
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"

class CEKrMap;
class RoadGraph;

// Below this driving speed a line is a service road, a track, a parking aisle
// or a living street: 18 km/h, in metres per second.
constexpr double kMinorRoadSpeed = 5.0;

class EndRoad {
 public:
  EndRoad(const RoadGraph& graph, CEKrMap& map, int32_t line);

  // The rounds of a search for a line to move onto, the preferred first: a
  // line is taken in round `round` only when Allows(round, line) holds.
  int Rounds() const { return m_kind == Kind::Ordinary ? 2 : 1; }
  bool Allows(int round, int32_t line) const;

 private:
  enum class Kind { Main, Ordinary, Minor };
  bool MainRoad(int32_t line) const;
  bool MinorRoad(int32_t line) const;

  const RoadGraph& m_graph;
  CEKrMap& m_map;
  Kind m_kind = Kind::Ordinary;
  CString m_name;
};
