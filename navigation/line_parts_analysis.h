// The analysis behind the line parts (road_graph_parts.h): the graph's largest
// strongly connected part is its main network; which lines lead on to it and
// from it, and the pieces the rest falls into. The same code runs over a loaded
// graph (a file without the parts) and over the graph the map builder writes,
// so both find the same parts.
//
// Linear in the graph's size, with about ten bytes of working memory a peak;
// the walks follow the graph, not the memory, so on millions of peaks the time
// goes in waiting for memory (seconds), which is why the builder stores them.
//
// A graph reader G gives: size_t Peaks(), size_t Lines(), int32_t FromPeak(l),
// ToPeak(l), and Arcs(peak) with int Count() and Arc At(i): the peak's
// adjacency entries in the file's order, each with its line, the direction it
// leaves the peak in and the peak it leads to (negative: closed that way).
#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

#include "navigation/graph_file_format.h"

struct LineArc {
  int32_t line, direction, ahead;
};

// A line apart from the main network and its piece: the lines of one piece
// share the number, which means nothing else.
struct LinePiece {
  int32_t line, piece;
  auto operator<=>(const LinePiece&) const = default;
};

struct LineParts {
  std::vector<uint8_t> ways;     // per line: kLineLeaves... and kLineEntered... bits
  std::vector<LinePiece> apart;  // by ascending line
};

namespace line_parts_detail {

// Per peak, as the analysis learns it.
constexpr uint8_t kRoot = 0x80;   // while its part is open: nothing found earlier in its part yet
constexpr uint8_t kMain = 1;      // in the main network
constexpr uint8_t kToMain = 2;    // the main network can be reached from it
constexpr uint8_t kFromMain = 4;  // it can be reached from the main network

// The strongly connected parts, found by one depth-first walk (Pearce's form
// of Tarjan's: one number per peak), and the main network among them: the
// largest, of equal ones the one closed last (the first in the walk's
// topological order, as a two-pass search numbers them). A part closes after
// every part it leads to, so the largest part it leads to is known when it
// closes: the largest of its own and those its arcs enter. It leads to the
// main network when that is the main network.
template <typename G>
class StrongParts {
 public:
  StrongParts(const G& g, std::vector<uint8_t>& peakBits)
      : m_graph(g), m_peaks(peakBits.size()), m_bits(peakBits), m_number(m_peaks, 0), m_next(m_peaks, 0),
        m_stacks(m_peaks) {
    m_last = static_cast<int32_t>(m_peaks) - 1;
    for (size_t p = 0; p < m_peaks; ++p)
      if (m_number[p] == 0) Walk(static_cast<int32_t>(p));
    for (size_t p = 0; p < m_peaks; ++p) {
      const int32_t part = m_number[p];
      if (part == m_largest.part) m_bits[p] |= kMain;
      if (m_largestReached[Closed(part)].part == m_largest.part) m_bits[p] |= kToMain;
    }
  }
  // Their memory, free for other uses once the parts are found.
  std::vector<int32_t>&& TakeNumbers() { return std::move(m_number); }
  std::vector<int32_t>&& TakeStacks() { return std::move(m_stacks); }

 private:
  struct Largest {
    int32_t part = -1, size = 0;  // of equal sizes, the part closed last has the lower id
    bool Below(const Largest& o) const { return size < o.size || (size == o.size && part > o.part); }
  };

  // The order in which a part closed, from its id.
  size_t Closed(int32_t part) const { return static_cast<size_t>(static_cast<int32_t>(m_peaks) - 1 - part); }

  void Lower(size_t v, int32_t number) {
    if (number < m_number[v]) {
      m_number[v] = number;
      m_bits[v] &= static_cast<uint8_t>(~kRoot);
    }
  }

  // Walks from a peak not reached yet. The walk's open peaks fill m_stacks
  // from the front, the peaks waiting for their part to close from the back.
  void Walk(int32_t start) {
    size_t depth = 0, waiting = 0;
    auto open = [&](int32_t p) {
      m_number[static_cast<size_t>(p)] = m_index++;
      m_bits[static_cast<size_t>(p)] |= kRoot;
      m_stacks[depth++] = p;
    };
    open(start);
    while (depth > 0) {
      const int32_t v = m_stacks[depth - 1];
      const auto vi = static_cast<size_t>(v);
      const auto arcs = m_graph.Arcs(v);
      bool descended = false;
      for (; m_next[vi] < arcs.Count(); ++m_next[vi]) {
        const int32_t w = arcs.At(m_next[vi]).ahead;
        if (w < 0) continue;
        if (m_number[static_cast<size_t>(w)] == 0) {  // this arc is done when w is
          open(w);
          descended = true;
          break;
        }
        Lower(vi, m_number[static_cast<size_t>(w)]);
      }
      if (descended) continue;
      --depth;
      if (m_bits[vi] & kRoot) {
        m_bits[vi] &= static_cast<uint8_t>(~kRoot);
        Close(v, waiting);
      } else {
        m_stacks[m_peaks - 1 - waiting++] = v;
      }
      if (depth > 0) {  // back in the peak that reached v
        const auto ui = static_cast<size_t>(m_stacks[depth - 1]);
        Lower(ui, m_number[vi]);
        ++m_next[ui];
      }
    }
  }

  // Closes the part of root v: v and the waiting peaks numbered from it on.
  void Close(int32_t v, size_t& waiting) {
    const int32_t opened = m_number[static_cast<size_t>(v)];
    const size_t top = m_peaks - waiting;
    size_t members = 0;
    while (members < waiting && m_number[static_cast<size_t>(m_stacks[top + members])] >= opened) ++members;
    const int32_t part = m_last--;
    m_index -= static_cast<int32_t>(members + 1);
    m_number[static_cast<size_t>(v)] = part;
    for (size_t k = top; k < top + members; ++k) m_number[static_cast<size_t>(m_stacks[k])] = part;
    const Largest own{part, static_cast<int32_t>(members + 1)};
    Largest reached = own;
    auto enter = [&](int32_t p) {
      const auto arcs = m_graph.Arcs(p);
      for (int i = 0; i < arcs.Count(); ++i) {
        const int32_t w = arcs.At(i).ahead;
        if (w < 0) continue;
        const int32_t other = m_number[static_cast<size_t>(w)];
        if (other != part && reached.Below(m_largestReached[Closed(other)])) reached = m_largestReached[Closed(other)];
      }
    };
    enter(v);
    for (size_t k = top; k < top + members; ++k) enter(m_stacks[k]);
    waiting -= members;
    m_largestReached.push_back(reached);
    if (m_largest.Below(own)) m_largest = own;
  }

  const G& m_graph;
  const size_t m_peaks;
  std::vector<uint8_t>& m_bits;
  // An open peak's number in the walk, lowered to the least it reaches; a
  // closed peak's part id (counted down from m_peaks - 1, above every open number).
  std::vector<int32_t> m_number;
  std::vector<uint8_t> m_next;            // the next arc of each open peak
  std::vector<int32_t> m_stacks;          // the walk from the front, the waiting peaks from the back
  std::vector<Largest> m_largestReached;  // by part, in closing order
  Largest m_largest;
  int32_t m_index = 1;
  int32_t m_last = 0;
};

// Marks kFromMain on every peak the main network reaches; `open` is room for a stack.
template <typename G>
void SpreadFromMain(const G& g, std::vector<uint8_t>& bits, std::vector<int32_t>& open) {
  open.clear();
  for (size_t p = 0; p < bits.size(); ++p)
    if (bits[p] & kMain) bits[p] |= kFromMain, open.push_back(static_cast<int32_t>(p));
  while (!open.empty()) {
    const int32_t p = open.back();
    open.pop_back();
    const auto arcs = g.Arcs(p);
    for (int i = 0; i < arcs.Count(); ++i) {
      const int32_t q = arcs.At(i).ahead;
      if (q >= 0 && !(bits[static_cast<size_t>(q)] & kFromMain))
        bits[static_cast<size_t>(q)] |= kFromMain, open.push_back(q);
    }
  }
}

}  // namespace line_parts_detail

// Throws std::bad_alloc when the memory cannot be had.
template <typename G>
LineParts AnalyseLineParts(const G& g) {
  using namespace line_parts_detail;
  const size_t peaks = g.Peaks(), lines = g.Lines();
  std::vector<uint8_t> peakBits(peaks, 0);
  std::vector<int32_t> piece, open;
  {
    StrongParts<G> parts(g, peakBits);
    piece = parts.TakeNumbers();
    open = parts.TakeStacks();
  }
  SpreadFromMain(g, peakBits, open);
  std::vector<int32_t>().swap(open);
  const auto bitsOf = [&peakBits](int32_t p) { return peakBits[static_cast<size_t>(p)]; };

  // Pieces: the peaks outside the main network, joined by their arcs (union-find).
  for (size_t p = 0; p < peaks; ++p) piece[p] = static_cast<int32_t>(p);
  auto root = [&piece](int32_t p) {
    auto at = [&piece](int32_t q) -> int32_t& { return piece[static_cast<size_t>(q)]; };
    while (at(p) != p) p = at(p) = at(at(p));
    return p;
  };
  LineParts out;
  out.ways.assign(lines, 0);
  for (size_t p = 0; p < peaks; ++p) {
    const auto from = static_cast<int32_t>(p);
    const auto arcs = g.Arcs(from);
    for (int i = 0; i < arcs.Count(); ++i) {
      const LineArc a = arcs.At(i);
      if (a.ahead < 0) continue;
      if (bitsOf(from) & kFromMain)
        out.ways[static_cast<size_t>(a.line)] |= a.direction == 1 ? kLineEnteredAlong : kLineEnteredAgainst;
      const bool fromApart = !(bitsOf(from) & kMain), aheadApart = !(bitsOf(a.ahead) & kMain);
      if (fromApart && aheadApart) piece[static_cast<size_t>(root(from))] = root(a.ahead);
      if (aheadApart || fromApart) out.apart.push_back({a.line, aheadApart ? a.ahead : from});
    }
  }
  for (size_t l = 0; l < lines; ++l) {
    const auto line = static_cast<int32_t>(l);
    if (g.ToPeak(line) >= 0 && (bitsOf(g.ToPeak(line)) & kToMain)) out.ways[l] |= kLineLeavesAlong;
    if (g.FromPeak(line) >= 0 && (bitsOf(g.FromPeak(line)) & kToMain)) out.ways[l] |= kLineLeavesAgainst;
  }
  for (LinePiece& a : out.apart) a.piece = root(a.piece);
  std::sort(out.apart.begin(), out.apart.end());
  out.apart.erase(std::unique(out.apart.begin(), out.apart.end(),
                              [](const LinePiece& a, const LinePiece& b) { return a.line == b.line; }),
                  out.apart.end());
  return out;
}
