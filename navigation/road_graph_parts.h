// Which lines of a road graph lead on: the main network is the graph's largest
// strongly connected part (peaks joined both ways, one-way lines counted in
// their sense); a start leads on when it can leave toward the main network, a
// destination when the main network reaches it. The rest of the graph falls
// into pieces apart from it (the peaks outside it, joined by lines either way),
// so that two ends that do not lead on can still be joined within one piece.
//
// Made once per loaded graph, at its first use: read in place from the graph
// file where the map builder stored them (graph_file_format.h) and their check
// holds, which costs one pass over the file's bytes; else found from the graph
// (line_parts_analysis.h), which on millions of peaks takes seconds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/route_records.h"
#include "navigation/line_parts_analysis.h"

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
  // Made, and read from the graph file rather than found.
  bool ReadFromFile() const { return m_ways && m_found.ways.empty(); }

 private:
  bool Leads(const LinePosition& position, uint8_t along, uint8_t against) const;

  LineParts m_found;                 // found from the graph, when the file gives none that hold
  const uint8_t* m_ways = nullptr;   // per line, in the file or m_found
  size_t m_lineCount = 0;
  const uint8_t* m_apart = nullptr;  // pairs of ints (line, piece) by line, in the file or m_found
  size_t m_apartCount = 0;
};
