// Which lines of a road graph lead on: the main network is the graph's largest
// strongly connected part (peaks joined both ways, one-way lines counted in
// their sense); a start leads on when it can leave toward the main network, a
// destination when the main network reaches it. The rest of the graph falls
// into pieces apart from it (the peaks outside it, joined by lines either way),
// so that two ends that do not lead on can still be joined within one piece.
//
// Made once per loaded graph, at its first use; a few milliseconds on the
// largest extracts, linear in the graph's size.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/route_records.h"

class RoadGraph;

class RoadGraphParts {
 public:
  // Made from the loaded graph when not made yet; false when no graph is loaded
  // or the memory cannot be had.
  bool Make(const RoadGraph& graph);
  void Free();

  // A route can leave this start toward the main network.
  bool StartLeadsOn(const LinePosition& start) const;
  // A route from the main network can reach this destination.
  bool DestinationLeadsOn(const LinePosition& destination) const;
  // The piece apart from the main network that a line belongs to, -1 for a
  // line of the main network.
  int32_t PieceOf(int line) const;

 private:
  bool Leads(const LinePosition& position, uint8_t along, uint8_t against) const;

  std::vector<uint8_t> m_lineBits;  // per line: the kLeads... bits of the source
  std::vector<int32_t> m_linePiece;
};
