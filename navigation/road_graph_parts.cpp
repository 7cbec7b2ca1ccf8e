/*
 * Decides which lines of the loaded graph lead on to the main network, and which piece apart from
 * it each other line belongs to. Make runs once per graph. It first tries the line parts stored in
 * the file, and keeps them only when their check matches the graph's bytes. Otherwise it runs
 * AnalyseLineParts over the LoadedGraph adapter and keeps the result in m_found. Either way,
 * m_ways holds the per-line way bits and m_apart holds (line, piece) pairs ordered by line; Leads
 * and PieceOf read both.
 */
#include "navigation/road_graph_parts.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "navigation/road_graph.h"

namespace {

// The loaded graph as the analysis reads it.
class LoadedGraph {
 public:
  // The arcs of a peak: its adjacency entries, with the peak each leads to.
  class PeakArcs {
   public:
    PeakArcs(const RoadGraph& g, int32_t peak) : m_graph(g) {
      g.GetPeakLines(peak, m_count, m_entries);
      // The packed format's degree byte has a top bit that is not part of the entry count.
      if (g.m_format == kGraphFormatPacked) m_count &= 0x7F;
    }
    int Count() const { return m_count; }
    LineArc At(int i) const {
      LineArc a{};
      m_graph.GetPeakLine(i, m_entries, a.line, a.direction);
      a.ahead = m_graph.PeakAhead(a.line, a.direction);
      return a;
    }

   private:
    const RoadGraph& m_graph;
    int m_count = 0;
    const BYTE* m_entries = nullptr;
  };

  explicit LoadedGraph(const RoadGraph& g) : m_graph(g) {}
  // A negative peak count becomes zero, so the cast to size_t cannot turn it into a huge size.
  size_t Peaks() const { return static_cast<size_t>(std::max(m_graph.PeakCount(), 0)); }
  size_t Lines() const { return static_cast<size_t>(m_graph.m_lineCount); }
  int32_t FromPeak(int32_t line) const { return m_graph.FromPeak(line); }
  int32_t ToPeak(int32_t line) const { return m_graph.ToPeak(line); }
  PeakArcs Arcs(int32_t peak) const { return PeakArcs(m_graph, peak); }

 private:
  const RoadGraph& m_graph;
};

// Whether the file's line parts were written for this graph as it is.
bool StoredPartsHold(const RoadGraph& g) {
  const LinePartsSection& s = g.m_linePartsSection;
  if (!s.ways) return false;
  // The check runs from the first line array up to the end of the stored pairs (8 bytes each), so
  // a change to the lines or the stored parts makes it fail and the parts are found anew.
  const auto* linesAt = reinterpret_cast<const uint8_t*>(g.m_pFromPeak);
  const uint8_t* checkAt = s.apart + 8 * static_cast<size_t>(s.apartCount);
  return LinePartsCheck(linesAt, static_cast<size_t>(checkAt - linesAt)) == s.check;
}

}  // namespace

bool RoadGraphParts::Make(const RoadGraph& g) {
  // Once made, later calls return at once, whether the parts were read or found.
  if (m_ways) return true;
  if (!g.m_loaded || g.m_lineCount <= 0) return false;
  m_lineCount = static_cast<size_t>(g.m_lineCount);
  if (StoredPartsHold(g)) {
    m_ways = g.m_linePartsSection.ways;
    m_apart = g.m_linePartsSection.apart;
    m_apartCount = static_cast<size_t>(g.m_linePartsSection.apartCount);
    return true;
  }
  try {
    // On bad_alloc, Free leaves the object unmade and returns false, so a later call can try
    // again.
    m_found = AnalyseLineParts(LoadedGraph(g));
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  // These point into m_found's vectors, read by PieceOf as pairs of ints just like the file's.
  m_ways = m_found.ways.data();
  m_apart = reinterpret_cast<const uint8_t*>(m_found.apart.data());
  m_apartCount = m_found.apart.size();
  return true;
}

void RoadGraphParts::Free() {
  // Swapping with an empty vector releases the memory; ReadFromFile also relies on m_found.ways
  // being empty again.
  std::vector<uint8_t>().swap(m_found.ways);
  std::vector<LinePiece>().swap(m_found.apart);
  m_ways = nullptr;
  m_apart = nullptr;
  m_lineCount = m_apartCount = 0;
}

bool RoadGraphParts::Leads(const LinePosition& position, uint8_t along, uint8_t against) const {
  // Before Make, and for a line outside the graph, nothing leads on.
  if (!m_ways || position.line < 0 || static_cast<size_t>(position.line) >= m_lineCount) return false;
  const uint8_t bits = m_ways[static_cast<size_t>(position.line)];
  // A position open both ways leads on when either of its two bits is set.
  const bool alongAllowed = position.direction == kDirectionAlong || position.direction == kDirectionEither;
  const bool againstAllowed = position.direction == kDirectionAgainst || position.direction == kDirectionEither;
  return (alongAllowed && (bits & along)) || (againstAllowed && (bits & against));
}

bool RoadGraphParts::StartLeadsOn(const LinePosition& start) const {
  return Leads(start, kLineLeavesAlong, kLineLeavesAgainst);
}

bool RoadGraphParts::DestinationLeadsOn(const LinePosition& destination) const {
  return Leads(destination, kLineEnteredAlong, kLineEnteredAgainst);
}

int32_t RoadGraphParts::PieceOf(int line) const {
  auto at = [this](size_t i, int field) {
    int32_t v;
    std::memcpy(&v, m_apart + 8 * i + 4 * static_cast<size_t>(field), 4);
    return v;
  };
  size_t low = 0, high = m_apartCount;  // the first pair at or after the line
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (at(middle, 0) < line) low = middle + 1;
    else high = middle;
  }
  return low < m_apartCount && at(low, 0) == line ? at(low, 1) : -1;
}
