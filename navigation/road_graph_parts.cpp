#include "navigation/road_graph_parts.h"

#include <algorithm>
#include <new>
#include <utility>

#include "navigation/road_graph.h"

namespace {

constexpr uint8_t kLeavesAlong = 1;    // a start leaving along the line reaches the main network
constexpr uint8_t kLeavesAgainst = 2;  // ... leaving against it
constexpr uint8_t kEnteredAlong = 4;   // the main network reaches the line, arriving along it
constexpr uint8_t kEnteredAgainst = 8;

// One way through a line from a peak, as the route search relaxes it.
struct Arc {
  int32_t from, to, line, direction;
};

// Arcs by peak: the arcs of peak p are [first[p], first[p + 1]).
struct ArcsByPeak {
  std::vector<int32_t> first, other;  // other: the peak at the arc's far end
  ArcsByPeak(const std::vector<Arc>& arcs, size_t peaks, bool reversed) : first(peaks + 1, 0), other(arcs.size()) {
    for (const Arc& a : arcs) ++first[static_cast<size_t>(reversed ? a.to : a.from) + 1];
    for (size_t p = 0; p < peaks; ++p) first[p + 1] += first[p];
    std::vector<int32_t> at(first.begin(), first.end() - 1);
    for (const Arc& a : arcs) other[static_cast<size_t>(at[static_cast<size_t>(reversed ? a.to : a.from)]++)] =
        reversed ? a.from : a.to;
  }
};

// Every way the search may take: entries whose line leads to a peak.
std::vector<Arc> ArcsOf(const RoadGraph& g) {
  std::vector<Arc> arcs;
  for (int p = 0; p < g.PeakCount(); ++p) {
    g.ForEachPeakLine(p, [&](int line, int direction) {
      const int ahead = g.PeakAhead(line, direction);
      if (ahead >= 0) arcs.push_back(Arc{p, ahead, line, direction});
    });
  }
  return arcs;
}

// The strongly connected part of every peak (Kosaraju, without recursion).
std::vector<int32_t> StronglyConnectedParts(const ArcsByPeak& ahead, const ArcsByPeak& behind, size_t peaks) {
  std::vector<int32_t> finished;
  finished.reserve(peaks);
  std::vector<char> seen(peaks, 0);
  std::vector<std::pair<int32_t, int32_t>> stack;  // peak, its next arc
  for (size_t start = 0; start < peaks; ++start) {
    if (seen[start]) continue;
    seen[start] = 1;
    stack.push_back({static_cast<int32_t>(start), ahead.first[start]});
    while (!stack.empty()) {
      auto& [p, next] = stack.back();
      if (next < ahead.first[static_cast<size_t>(p) + 1]) {
        const int32_t q = ahead.other[static_cast<size_t>(next++)];
        if (!seen[static_cast<size_t>(q)]) {
          seen[static_cast<size_t>(q)] = 1;
          stack.push_back({q, ahead.first[static_cast<size_t>(q)]});
        }
      } else {
        finished.push_back(p);
        stack.pop_back();
      }
    }
  }
  std::vector<int32_t> part(peaks, -1), open;
  int32_t parts = 0;
  for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
    if (part[static_cast<size_t>(*it)] >= 0) continue;
    part[static_cast<size_t>(*it)] = parts;
    open.push_back(*it);
    while (!open.empty()) {
      const auto p = static_cast<size_t>(open.back());
      open.pop_back();
      for (int32_t k = behind.first[p]; k < behind.first[p + 1]; ++k) {
        const int32_t q = behind.other[static_cast<size_t>(k)];
        if (part[static_cast<size_t>(q)] < 0) part[static_cast<size_t>(q)] = parts, open.push_back(q);
      }
    }
    ++parts;
  }
  return part;
}

// The peaks reached from the marked ones along the arcs.
std::vector<char> Spread(std::vector<char> marked, const ArcsByPeak& arcs) {
  std::vector<int32_t> open;
  for (size_t p = 0; p < marked.size(); ++p)
    if (marked[p]) open.push_back(static_cast<int32_t>(p));
  while (!open.empty()) {
    const auto p = static_cast<size_t>(open.back());
    open.pop_back();
    for (int32_t k = arcs.first[p]; k < arcs.first[p + 1]; ++k) {
      const auto q = static_cast<size_t>(arcs.other[static_cast<size_t>(k)]);
      if (!marked[q]) marked[q] = 1, open.push_back(static_cast<int32_t>(q));
    }
  }
  return marked;
}

}  // namespace

bool RoadGraphParts::Make(const RoadGraph& g) {
  if (!m_lineBits.empty()) return true;
  if (!g.m_loaded || g.m_lineCount <= 0) return false;
  try {
    const auto peaks = static_cast<size_t>(std::max(g.PeakCount(), 0));
    const auto lines = static_cast<size_t>(g.m_lineCount);
    const std::vector<Arc> arcs = ArcsOf(g);
    const ArcsByPeak ahead(arcs, peaks, false), behind(arcs, peaks, true);
    const std::vector<int32_t> part = StronglyConnectedParts(ahead, behind, peaks);
    std::vector<int32_t> size(peaks, 0);
    for (int32_t p : part) ++size[static_cast<size_t>(p)];
    const auto largest = static_cast<int32_t>(std::max_element(size.begin(), size.end()) - size.begin());
    std::vector<char> main(peaks, 0);
    for (size_t p = 0; p < peaks; ++p) main[p] = part[p] == largest;
    const std::vector<char> toMain = Spread(main, behind), fromMain = Spread(main, ahead);

    // Pieces: the peaks outside the main network, joined by their arcs (union-find).
    std::vector<int32_t> piece(peaks);
    for (size_t p = 0; p < peaks; ++p) piece[p] = static_cast<int32_t>(p);
    auto root = [&piece](int32_t p) {
      auto at = [&piece](int32_t q) -> int32_t& { return piece[static_cast<size_t>(q)]; };
      while (at(p) != p) p = at(p) = at(at(p));
      return p;
    };
    for (const Arc& a : arcs)
      if (!main[static_cast<size_t>(a.from)] && !main[static_cast<size_t>(a.to)])
        piece[static_cast<size_t>(root(a.from))] = root(a.to);

    m_lineBits.assign(lines, 0);
    m_linePiece.assign(lines, -1);
    for (size_t l = 0; l < lines; ++l) {
      const int line = static_cast<int>(l);
      if (g.ToPeak(line) >= 0 && toMain[static_cast<size_t>(g.ToPeak(line))]) m_lineBits[l] |= kLeavesAlong;
      if (g.FromPeak(line) >= 0 && toMain[static_cast<size_t>(g.FromPeak(line))]) m_lineBits[l] |= kLeavesAgainst;
    }
    for (const Arc& a : arcs) {
      const auto l = static_cast<size_t>(a.line);
      if (fromMain[static_cast<size_t>(a.from)]) m_lineBits[l] |= a.direction == 1 ? kEnteredAlong : kEnteredAgainst;
      for (int32_t p : {a.from, a.to})
        if (!main[static_cast<size_t>(p)]) m_linePiece[l] = root(p);
    }
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  return true;
}

void RoadGraphParts::Free() {
  std::vector<uint8_t>().swap(m_lineBits);
  std::vector<int32_t>().swap(m_linePiece);
}

bool RoadGraphParts::Leads(const LinePosition& position, uint8_t along, uint8_t against) const {
  if (position.line < 0 || static_cast<size_t>(position.line) >= m_lineBits.size()) return false;
  const uint8_t bits = m_lineBits[static_cast<size_t>(position.line)];
  const bool alongAllowed = position.direction == kDirectionAlong || position.direction == kDirectionEither;
  const bool againstAllowed = position.direction == kDirectionAgainst || position.direction == kDirectionEither;
  return (alongAllowed && (bits & along)) || (againstAllowed && (bits & against));
}

bool RoadGraphParts::StartLeadsOn(const LinePosition& start) const {
  return Leads(start, kLeavesAlong, kLeavesAgainst);
}

bool RoadGraphParts::DestinationLeadsOn(const LinePosition& destination) const {
  return Leads(destination, kEnteredAlong, kEnteredAgainst);
}

int32_t RoadGraphParts::PieceOf(int line) const {
  if (line < 0 || static_cast<size_t>(line) >= m_linePiece.size()) return -1;
  return m_linePiece[static_cast<size_t>(line)];
}
