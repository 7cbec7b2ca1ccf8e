// The destination-only lines of a road graph joined into parts where they meet
// (car parks, a drive-way with its branches, a street signed for access only),
// and the rule the route search keeps with them: a car enters such a part only
// to reach a place in it or to leave the one it starts in. The search uses the
// lines of the parts its start and its destination lie in freely, and any other
// destination-only line only where no route leads without it, as few of them
// as it can.
#pragma once

#include <cstdint>
#include <vector>

class RoadGraph;

class DestinationOnlyParts {
 public:
  // Made from the loaded graph when not made yet; false when the graph gives
  // no line kinds or the memory cannot be had (the search then keeps no rule).
  bool Make(const RoadGraph& graph);
  void Free();
  // Per line, the part of a destination-only line, -1 for any other line.
  const int32_t* PartOf() const { return m_partOf.empty() ? nullptr : m_partOf.data(); }

 private:
  std::vector<int32_t> m_partOf;
};

// What one search may use: the parts of its start and of its destination.
struct DestinationOnlyRule {
  const int32_t* partOf = nullptr;  // null: no rule
  int32_t startPart = -1;
  int32_t destinationPart = -1;

  // A destination-only line outside both parts: used only where nothing else leads on.
  bool Barred(int line) const {
    if (!partOf) return false;
    const int32_t part = partOf[line];
    return part >= 0 && part != startPart && part != destinationPart;
  }
};

// The rule of a search between two lines (no rule on a graph without line kinds).
DestinationOnlyRule RuleForSearch(RoadGraph& graph, int startLine, int destinationLine);
