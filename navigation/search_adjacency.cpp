/*
 * Builds a flat copy of the graph's adjacency in two passes: the first sums every peak's degree to
 * size the entry array, the second fills each peak's start offset and its entries in the file's
 * order. m_first has PeakCount() + 1 slots, so peak p's entries end where peak p + 1's begin, the
 * last one included. Make keeps a copy once built; Free releases both arrays so a later Make
 * builds anew.
 */
#include "navigation/search_adjacency.h"

#include <cstdlib>

#include "navigation/road_graph.h"
#include "navigation/route_search_steps.h"

namespace {
// While true, Make refuses before building anything.
bool g_without = false;
}  // namespace

SearchAdjacency::~SearchAdjacency() { Free(); }

void SearchAdjacency::Free() {
  std::free(m_first);
  std::free(m_entries);
  m_first = nullptr;
  m_entries = nullptr;
}

bool SearchAdjacency::Make(const RoadGraph& graph) {
  if (g_without) return false;
  // A copy already made is kept even for another graph; Free must come first to rebuild.
  if (m_first) return true;
  const int m = graph.PeakCount();
  // The degrees the search takes: the packed format's without its top bit.
  auto degreeOf = [&graph](int peak, const BYTE*& entries) {
    int degree = 0;
    graph.GetPeakLines(peak, degree, entries);
    return graph.m_format == kGraphFormatPacked ? degree & 0x7F : degree;
  };
  size_t total = 0;
  for (int p = 0; p < m; ++p) {
    const BYTE* entries = nullptr;
    total += static_cast<size_t>(degreeOf(p, entries));
  }
  // Offsets are int32_t, so a larger total could not be stored in m_first; the copy is refused
  // instead.
  if (total > INT32_MAX) return false;
  m_first = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (static_cast<size_t>(m) + 1)));
  // At least one entry is allocated, so a graph without lines never asks malloc for zero bytes,
  // which may return null and look like failure.
  m_entries = static_cast<SearchEntry*>(std::malloc(sizeof(SearchEntry) * (total > 0 ? total : 1)));
  if (!m_first || !m_entries) {
    Free();
    return false;
  }
  int32_t at = 0;
  for (int p = 0; p < m; ++p) {
    m_first[p] = at;
    const BYTE* entries = nullptr;
    const int degree = degreeOf(p, entries);
    for (int i = 0; i < degree; ++i) {
      int line = 0, direction = 0;
      graph.GetPeakLine(i, entries, line, direction);
      m_entries[at++] = SearchEntry{SearchAhead(graph, line, direction), direction == 1 ? line : ~line,
                                    static_cast<uint16_t>(graph.LineLength(line)),
                                    static_cast<uint16_t>(graph.LineTime(line))};
    }
  }
  // The closing offset equals the total, ending the last peak's range.
  m_first[m] = at;
  return true;
}

namespace quen::testing {
void WithoutSearchAdjacency(bool without) { g_without = without; }
}  // namespace quen::testing
