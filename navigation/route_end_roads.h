// Which lines a route end placed on a line that leads nowhere may be moved
// onto, and in what order, from what the map and the graph hold of a line: its
// road class, its name (the road's name, else its reference), its driving
// speed and the first-class lines it meets.
//
// A car on a motorway or trunk road (the graph's first class) is on that road:
// a start there moves only onto a line of the same road, a first-class line
// that bears the same name (its other carriageway, its continuation), one
// without a name (its ramps and slip roads) or a ramp known by a name or a
// reference of its own: a line whose first-class lines of that name all lie
// within kRampJoinLength and meet the road. Another motorway or trunk road that
// meets the road at a junction runs on further, and is another road. A
// destination is a place the driver wants to get near: it moves onto the
// nearest road that leads on, whatever road its own line is. Service roads and
// tracks (the map keeps no other mark of them than their slow driving speed)
// come last for every end but one on such a road, and an end on a lower road
// moves onto a motorway or trunk road only when no road of its own kind or
// lower leads on within a wider reach (route_ends.h).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/base/cstring.h"

class CEKrMap;
class RoadGraph;

// Below this driving speed a line is a service road, a track or a parking
// aisle: 18 km/h, in metres per second. Below the second it is driven at
// walking pace: a living street (10 km/h where its tags give no other), where
// people live and drive to, an ordinary street to a route end.
constexpr double kMinorRoadSpeed = 5.0;
constexpr double kLivingStreetSpeed = 3.5;

// Metres from a first-class line of another name within which every
// first-class line of its name lies when it is one of the end's road's ramps.
constexpr int kRampJoinLength = 1000;

// What a line is to a route end: a motorway or trunk road line (the graph's
// first class), a service road or track (driven slower than kMinorRoadSpeed,
// not at a living street's pace), or another road.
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
  bool RampOfTheRoad(int32_t line, const CString& name) const;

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
  mutable std::unordered_map<int32_t, bool> m_sameRoad;
};
