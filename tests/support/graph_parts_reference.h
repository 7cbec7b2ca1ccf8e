// The main-network analysis in its plainest form (every arc copied, both
// adjacencies built, a two-pass strongly connected search, spreads both ways,
// union-find), against which the analysis the graph keeps is checked: both
// must give every line the same ways on and the same piece.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "navigation/road_graph.h"

namespace quen::test {

// What the analysis says of a line: a start leaving along / against it leads on,
// a destination arrived at along / against it is reached, and its piece.
struct LineParts {
  bool leavesAlong = false, leavesAgainst = false, enteredAlong = false, enteredAgainst = false;
  // -1 when no arc of the line touches a peak outside the main part.
  int32_t piece = -1;
  bool operator==(const LineParts&) const = default;
};

// Arcs come from each peak's lines, with PeakAhead giving the peak reached by leaving along that
// line in that direction; a negative answer adds no arc.
inline std::vector<LineParts> ReferenceGraphParts(const RoadGraph& g) {
  struct Arc {
    int32_t from, to, line, direction;
  };
  struct ByPeak {
    std::vector<int32_t> first, other;
    // Counting sort into a compressed adjacency, where the neighbours of p are other[first[p]] to
    // other[first[p+1]-1]. Example: arcs 0→1, 0→2 and 1→2 on three peaks give counts [0,2,1,0],
    // prefix sums [0,2,3,3] and other [1,2,2].
    ByPeak(const std::vector<Arc>& arcs, size_t peaks, bool reversed) : first(peaks + 1, 0), other(arcs.size()) {
      for (const Arc& a : arcs) ++first[static_cast<size_t>(reversed ? a.to : a.from) + 1];
      for (size_t p = 0; p < peaks; ++p) first[p + 1] += first[p];
      std::vector<int32_t> at(first.begin(), first.end() - 1);
      for (const Arc& a : arcs)
        other[static_cast<size_t>(at[static_cast<size_t>(reversed ? a.to : a.from)]++)] = reversed ? a.from : a.to;
    }
  };
  // Held at zero or above, so that a negative count cannot become a huge size_t.
  const auto peaks = static_cast<size_t>(std::max(g.PeakCount(), 0));
  std::vector<Arc> arcs;
  for (int p = 0; p < g.PeakCount(); ++p)
    g.ForEachPeakLine(p, [&](int line, int direction) {
      const int ahead = g.PeakAhead(line, direction);
      if (ahead >= 0) arcs.push_back(Arc{p, ahead, line, direction});
    });
  const ByPeak ahead(arcs, peaks, false), behind(arcs, peaks, true);

  // Kosaraju: finish order over the arcs, then parts over the reversed arcs.
  std::vector<int32_t> finished;
  std::vector<char> seen(peaks, 0);
  std::vector<std::pair<int32_t, int32_t>> stack;
  // Iterative depth-first search: each stack entry holds a peak and its next arc index, and a peak
  // is finished once all of its arcs are used.
  for (size_t start = 0; start < peaks; ++start) {
    if (seen[start]) continue;
    seen[start] = 1;
    stack.push_back({static_cast<int32_t>(start), ahead.first[start]});
    while (!stack.empty()) {
      // p and next are references into the stack, so they must not be used after the push_back
      // below, which may move the stack's storage.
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
  // Taking peaks in reverse finish order and walking reversed arcs collects each strongly
  // connected part in turn, numbered from 0.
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
  std::vector<int32_t> size(peaks, 0);
  for (int32_t p : part) ++size[static_cast<size_t>(p)];
  // The largest part is the main one; on a tie, max_element picks the lowest part number.
  const auto largest = static_cast<int32_t>(std::max_element(size.begin(), size.end()) - size.begin());
  std::vector<char> main(peaks, 0);
  for (size_t p = 0; p < peaks; ++p) main[p] = part[p] == largest;
  // Flood fill from the marked peaks along the given adjacency; marked is taken by value, so the
  // caller's main stays untouched.
  auto spread = [](std::vector<char> marked, const ByPeak& by) {
    std::vector<int32_t> open;
    for (size_t p = 0; p < marked.size(); ++p)
      if (marked[p]) open.push_back(static_cast<int32_t>(p));
    while (!open.empty()) {
      const auto p = static_cast<size_t>(open.back());
      open.pop_back();
      for (int32_t k = by.first[p]; k < by.first[p + 1]; ++k) {
        const auto q = static_cast<size_t>(by.other[static_cast<size_t>(k)]);
        if (!marked[q]) marked[q] = 1, open.push_back(static_cast<int32_t>(q));
      }
    }
    return marked;
  };
  // toMain walks reversed arcs, so it marks the peaks that can reach main; fromMain marks the
  // peaks that main reaches.
  const std::vector<char> toMain = spread(main, behind), fromMain = spread(main, ahead);

  std::vector<int32_t> piece(peaks);
  for (size_t p = 0; p < peaks; ++p) piece[p] = static_cast<int32_t>(p);
  // Plain union-find, with no rank or path compression; only arcs with both ends outside main join
  // pieces.
  auto root = [&piece](int32_t p) {
    while (piece[static_cast<size_t>(p)] != p) p = piece[static_cast<size_t>(p)];
    return p;
  };
  for (const Arc& a : arcs)
    if (!main[static_cast<size_t>(a.from)] && !main[static_cast<size_t>(a.to)])
      piece[static_cast<size_t>(root(a.from))] = root(a.to);

  std::vector<LineParts> lines(static_cast<size_t>(std::max(g.m_lineCount, 0)));
  for (size_t l = 0; l < lines.size(); ++l) {
    const int line = static_cast<int>(l);
    // Leaving a line along it arrives at its ToPeak, so the flag is set when that peak can reach
    // main; against it arrives at the FromPeak.
    lines[l].leavesAlong = g.ToPeak(line) >= 0 && toMain[static_cast<size_t>(g.ToPeak(line))];
    lines[l].leavesAgainst = g.FromPeak(line) >= 0 && toMain[static_cast<size_t>(g.FromPeak(line))];
  }
  for (const Arc& a : arcs) {
    LineParts& l = lines[static_cast<size_t>(a.line)];
    // An arc whose start main can reach means the line can be entered in that arc's direction.
    if (fromMain[static_cast<size_t>(a.from)]) (a.direction == 1 ? l.enteredAlong : l.enteredAgainst) = true;
    // Both ends outside main were joined above, so either end gives the same root.
    for (int32_t p : {a.from, a.to})
      if (!main[static_cast<size_t>(p)]) l.piece = root(p);
  }
  return lines;
}

// The same, as a made RoadGraphParts answers it.
inline std::vector<LineParts> KeptGraphParts(const RoadGraph& g) {
  std::vector<LineParts> lines(static_cast<size_t>(std::max(g.m_lineCount, 0)));
  for (size_t l = 0; l < lines.size(); ++l) {
    const auto line = static_cast<int32_t>(l);
    // Each direction is asked at offset 0 of the line.
    lines[l] = LineParts{g.m_parts.StartLeadsOn({line, kDirectionAlong, 0}),
                         g.m_parts.StartLeadsOn({line, kDirectionAgainst, 0}),
                         g.m_parts.DestinationLeadsOn({line, kDirectionAlong, 0}),
                         g.m_parts.DestinationLeadsOn({line, kDirectionAgainst, 0}), g.m_parts.PieceOf(line)};
  }
  return lines;
}

// Pieces are compared as a partition: the same lines share one, whatever it is called.
inline void ExpectSameGraphParts(const std::vector<LineParts>& kept, const std::vector<LineParts>& reference) {
  ASSERT_EQ(kept.size(), reference.size());
  std::vector<std::pair<int32_t, int32_t>> keptToReference;
  int differing = 0;
  for (size_t l = 0; l < kept.size(); ++l) {
    // Pieces are blanked before comparing, but whether each side has a piece at all must still
    // agree; only the first five differing lines are reported.
    LineParts k = kept[l], r = reference[l];
    const bool apart = k.piece >= 0, referenceApart = r.piece >= 0;
    k.piece = r.piece = 0;
    if (!(k == r) || apart != referenceApart) {
      if (++differing <= 5) ADD_FAILURE() << "line " << l << " differs";
    }
    if (apart && referenceApart) keptToReference.emplace_back(kept[l].piece, reference[l].piece);
  }
  EXPECT_EQ(differing, 0);
  // One piece of one is one piece of the other, both ways.
  auto oneToOne = [](std::vector<std::pair<int32_t, int32_t>> pairs) {
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (size_t i = 1; i < pairs.size(); ++i)
      if (pairs[i].first == pairs[i - 1].first) return false;
    return true;
  };
  EXPECT_TRUE(oneToOne(keptToReference));
  // Swapped to check the reverse mapping, so that the two partitions are checked to match one to
  // one.
  for (auto& [a, b] : keptToReference) std::swap(a, b);
  EXPECT_TRUE(oneToOne(keptToReference));
}

}  // namespace quen::test
