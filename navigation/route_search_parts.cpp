#include "navigation/route_search_parts.h"

#include <new>

#include "navigation/road_graph.h"

namespace {

// The representative of a peak's set, halving the path on the way.
int32_t Root(std::vector<int32_t>& parent, int32_t p) {
  while (parent[static_cast<size_t>(p)] != p) {
    parent[static_cast<size_t>(p)] = parent[static_cast<size_t>(parent[static_cast<size_t>(p)])];
    p = parent[static_cast<size_t>(p)];
  }
  return p;
}

}  // namespace

bool DestinationOnlyParts::Make(const RoadGraph& graph) {
  if (!m_partOf.empty()) return true;
  if (!graph.HasLineKinds() || graph.m_lineCount == 0) return false;
  const int m = graph.PeakCount();
  const int n = graph.m_lineCount;
  try {
    // A one-way line's closed end is not stored with it: its peak is the one
    // whose adjacency lets the line leave it. Peaks that a destination-only
    // line joins fall into one set.
    std::vector<int32_t> parent(static_cast<size_t>(m));
    for (int32_t p = 0; p < m; ++p) parent[static_cast<size_t>(p)] = p;
    std::vector<int32_t> endOf(static_cast<size_t>(n), -1);  // a peak of each line
    for (int32_t p = 0; p < m; ++p) {
      graph.ForEachPeakLine(p, [&](int line, int direction) {
        if (!graph.LineDestinationOnly(line)) return;
        endOf[static_cast<size_t>(line)] = p;
        const int32_t ahead = graph.PeakAhead(line, direction);
        if (ahead < 0) return;
        const int32_t a = Root(parent, p), b = Root(parent, ahead);
        parent[static_cast<size_t>(a)] = b;
      });
    }
    m_partOf.assign(static_cast<size_t>(n), -1);
    for (int32_t line = 0; line < n; ++line) {
      if (!graph.LineDestinationOnly(line)) continue;
      const int32_t end = endOf[static_cast<size_t>(line)];
      // A line that no peak lets a car leave by is a part of its own.
      m_partOf[static_cast<size_t>(line)] = end >= 0 ? Root(parent, end) : m + line;
    }
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  return true;
}

void DestinationOnlyParts::Free() { std::vector<int32_t>().swap(m_partOf); }

DestinationOnlyRule RuleForSearch(RoadGraph& graph, int startLine, int destinationLine) {
  DestinationOnlyRule rule;
  if (!graph.m_destinationOnlyParts.Make(graph)) return rule;
  rule.partOf = graph.m_destinationOnlyParts.PartOf();
  rule.startPart = rule.partOf[startLine];
  rule.destinationPart = rule.partOf[destinationLine];
  return rule;
}
