// The rounds of a route search that a destination-only rule bars lines from
// (route_search_parts.h): the barred lines are set aside, not relaxed; when
// the search runs out of peaks without having reached its destination, a new
// round begins with the peaks they lead to, all of them dearer than any peak
// reached before, so that a route takes as few of them as it can and is the
// cheapest among those that take as few.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "navigation/route_search_steps.h"

class SearchRounds {
 public:
  bool Feeding() const { return m_at < m_round.size(); }
  bool Waiting() const { return !m_next.empty(); }
  void SetAside(int32_t peak, int32_t from, int32_t cost) { m_next.push_back({peak, from, cost}); }

  // The next round, after the last cost the search took; false when nothing
  // was set aside, or its costs would run out of the search's range.
  bool Begin(int32_t lastCost) {
    if (m_next.empty()) return false;
    m_round.swap(m_next);
    m_next.clear();
    m_at = 0;
    std::stable_sort(m_round.begin(), m_round.end(), [](const Aside& a, const Aside& b) { return a.cost < b.cost; });
    const int64_t shift = int64_t{lastCost} + 1 - m_round.front().cost;
    if (m_round.back().cost + shift > kRoundCostLimit) {
      m_round.clear();
      return false;
    }
    m_shift = static_cast<int32_t>(shift);
    return true;
  }

  // The round's peaks whose cost is not above the cheapest open one join the
  // open list (where that lowers their cost): 0, or the open list's failure.
  template <class Queue>
  int Feed(Queue& open, int32_t* predecessor, int32_t* cost) {
    while (m_at < m_round.size()) {
      const Aside& a = m_round[m_at];
      const int32_t c = a.cost + m_shift;
      if (!open.Empty() && c > open.PeekCost()) break;
      ++m_at;
      if (c >= cost[a.peak]) continue;
      // Every peak reached in an earlier round is cheaper: a dearer one is open.
      const int rc = predecessor[a.peak] == kPeakUnvisited ? open.Insert(a.peak, c) : open.Lower(a.peak, c);
      if (rc != 0) return rc;
      predecessor[a.peak] = a.from;
      cost[a.peak] = c;
    }
    return 0;
  }

 private:
  // Costs stay well below the fill cost of a peak not reached.
  static constexpr int64_t kRoundCostLimit = kCostInfinite / 2;
  struct Aside {
    int32_t peak;
    int32_t from;
    int32_t cost;
  };
  std::vector<Aside> m_next;   // set aside in the round searched
  std::vector<Aside> m_round;  // of the round searched, by cost
  size_t m_at = 0;
  int32_t m_shift = 0;
};
