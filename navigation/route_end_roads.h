// Which lines a route end placed on a line that leads nowhere may be moved
// onto, and in what order, from what the map and the graph hold of a line: its
// road class, its name (the road's name, else its reference), its driving
// speed and the first-class lines it meets.
//
// A car on a motorway or trunk road (the graph's first class) is on that road:
// a start there moves only onto a line of the same road, a first-class line
// that bears the same name (its other carriageway, its continuation), one
// without a name (its ramps and slip roads) or one joined to a line of that
// name through first-class lines of its own name (a ramp known by a name or a
// reference of its own). A destination is a place the driver wants to get
// near: where no line of its road leads on within reach, it moves onto the
// nearest road that does. Service roads and tracks (the map keeps no other mark
// of them than their walking-pace driving speed) come last for every end but
// one on such a road, and an end on a lower road moves onto a motorway or
// trunk road only when no road of its own kind or lower leads on within a
// wider reach (route_ends.h).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/base/cstring.h"

class CEKrMap;
class FirstClassJoins;
class RoadGraph;

// Below this driving speed a line is a service road, a track, a parking aisle
// or a living street: 18 km/h, in metres per second.
constexpr double kMinorRoadSpeed = 5.0;

// Metres of first-class lines of its own name over which a line of another
// name may join the end's road and count as one of its ramps.
constexpr int kRampJoinLength = 1000;

// What a line is to a route end: a motorway or trunk road line (the graph's
// first class), a service road or track (driven slower than kMinorRoadSpeed),
// or another road.
enum class RoadKind : uint8_t { kMain, kOrdinary, kMinor };
RoadKind RoadKindOfLine(const RoadGraph& graph, int32_t line);

class EndRoad {
 public:
  EndRoad(const RoadGraph& graph, CEKrMap& map, int32_t line, bool start);
  ~EndRoad();

  // The rounds of a search for a line to move onto, the preferred first: a
  // line is taken in round `round` only when Allows(round, line) holds, and
  // within the wider reach when Wide(round) does (an end on a lower road
  // looking for a road of its own kind or lower before a motorway or trunk).
  // The last round allows every line the end may go onto.
  int Rounds() const { return m_rounds; }
  bool Allows(int round, int32_t line) const;
  bool Wide(int round) const { return round >= 0 && round < m_rounds && m_round[round].wide; }

 private:
  // What a line is to the end; each round takes a set of them.
  enum Kind : uint8_t { kSameRoad = 1, kOrdinary = 2, kMinor = 4, kOtherMain = 8 };
  uint8_t KindOf(int32_t line) const;
  bool SameRoad(int32_t line) const;
  bool JoinedThroughOwnName(int32_t line, const CString& name) const;

  const RoadGraph& m_graph;
  CEKrMap& m_map;
  bool m_main = false;
  CString m_name;
  struct Round {
    uint8_t kinds = 0;  // the kinds it takes
    bool wide = false;
  };
  Round m_round[5] = {};
  int m_rounds = 0;
  mutable std::unique_ptr<FirstClassJoins> m_joins;  // made when first asked
  mutable std::unordered_map<int32_t, bool> m_sameRoad;
};
