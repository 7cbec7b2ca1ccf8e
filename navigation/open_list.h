// The open list of the route search: the peaks reached but not yet expanded,
// taken in order of cost. Two implementations give the same order:
//
// SortedOpenList, the classic one: a sorted array of peak numbers, expanded
// from the front; a new peak goes before the peaks of equal cost, unless its
// cost is not below the last one's, when it goes to the end. Lookups are binary
// searches, insertions block moves.
//
// BucketOpenList, the fast one: every cost value has a bucket holding a doubly
// linked run of peaks, in a ring of buckets at least as wide as the costliest
// line (all open costs lie within one line's cost of the cheapest). "Before the
// peaks of equal cost" is a push to the front of a bucket, "to the end" a push
// to its back, so the order is the sorted array's. A bit per bucket tells the
// empty ones, so that the cheapest (and the costliest) open cost is found 64
// buckets at a time; every other operation is O(1).
#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "navigation/route_search_steps.h"

namespace quen {

class SortedOpenList {
 public:
  // `area` holds `capacity` ints of the scratch memory.
  SortedOpenList(int32_t* area, int capacity, const int32_t* cost) : m_cost(cost) {
    m_list.peaks = area;
    m_list.capacity = capacity;
  }
  static size_t ScratchInts(int peaks, int /*widestLine*/) { return static_cast<size_t>(peaks / 4); }

  bool Seed(int32_t peak) {
    if (!m_list.Reserve(m_list.count + 1)) return false;
    m_list.peaks[m_list.count++] = peak;
    return true;
  }
  bool Empty() const { return m_j + 1 >= m_list.count; }
  int32_t PeekCost() const { return m_cost[m_list.peaks[m_j + 1]]; }
  // The next peak; it stays in front of the list while it is expanded.
  int32_t Pop() { return m_list.peaks[++m_j]; }
  int32_t Following() const { return -1; }

  // A first cost for an unvisited peak: 0, or -7, -8, -16.
  int Insert(int32_t peak, int32_t a) {
    int rc = MakeRoom();
    if (rc != 0) return rc;
    const int pos = FindInsertPosition(a, m_list.peaks, m_j, m_list.count - 1, m_cost);
    if (pos < 0) return -7;
    if (pos <= m_j) return -8;
    Place(peak, pos);
    return 0;
  }
  // A lower cost for an open peak, before cost[peak] is updated: 0, or -10, -7, -16.
  int Lower(int32_t peak, int32_t a) {
    int rc = MakeRoom();
    if (rc != 0) return rc;
    const int at = FindOpenPeak(m_cost[peak], peak, m_list.peaks, m_j, m_list.count - 1, m_cost);
    if (at < 0) return -10;
    std::memmove(m_list.peaks + at, m_list.peaks + at + 1,
                 sizeof(int32_t) * static_cast<size_t>(m_list.count - at - 1));
    --m_list.count;
    const int pos = FindInsertPosition(a, m_list.peaks, m_j, m_list.count - 1, m_cost);
    if (pos < 0) return -7;
    Place(peak, pos);
    return 0;
  }

 private:
  // When fewer than two places are left, the expanded front is dropped; when
  // that is not enough, the list moves to a bigger heap block.
  int MakeRoom() {
    if (m_list.capacity >= m_list.count + 2) return 0;
    std::memmove(m_list.peaks, m_list.peaks + m_j, sizeof(int32_t) * static_cast<size_t>(m_list.count - m_j));
    m_list.count -= m_j;
    m_j = 0;
    return m_list.Reserve(m_list.count + 2) ? 0 : -16;
  }
  void Place(int32_t peak, int pos) {
    std::memmove(m_list.peaks + pos + 1, m_list.peaks + pos, sizeof(int32_t) * static_cast<size_t>(m_list.count - pos));
    m_list.peaks[pos] = peak;
    ++m_list.count;
  }

  OpenList m_list;
  int m_j = -1;  // the peak being expanded
  const int32_t* m_cost;
};

class BucketOpenList {
 public:
  // `area` holds ScratchInts(peaks, widestLine) ints of the scratch memory.
  BucketOpenList(int32_t* area, int peaks, int widestLine, const int32_t* cost)
      : m_width(widestLine + kSecondUsePenalty + 1), m_ring(RingSize(widestLine)), m_cost(cost) {
    // A peak's two links side by side: one cache line for both.
    m_links = reinterpret_cast<Links*>(area);
    m_head = area + 2 * static_cast<size_t>(peaks);
    m_tail = m_head + m_ring;
    m_words = (m_ring + 63) / 64;
    // The words are 8-byte aligned: the area may start at any int.
    m_used = reinterpret_cast<uint64_t*>(
        (reinterpret_cast<uintptr_t>(m_tail + m_ring) + alignof(uint64_t) - 1) & ~(alignof(uint64_t) - 1));
    // A bucket's head and tail are read only while its bit is set.
    std::memset(m_used, 0, sizeof(uint64_t) * static_cast<size_t>(m_words));
  }
  static size_t ScratchInts(int peaks, int widestLine) {
    const size_t ring = static_cast<size_t>(RingSize(widestLine));
    return 2 * static_cast<size_t>(peaks) + 2 * ring + 2 * ((ring + 63) / 64) + 1;
  }

  bool Seed(int32_t peak) { return Insert(peak, m_cost[peak]) == 0; }
  bool Empty() const { return m_count == 0; }
  int32_t PeekCost() {
    SkipEmpty();
    return m_min;
  }
  // The first peak of the cheapest bucket (inlined: it is half the search).
  [[gnu::always_inline]] int32_t Pop() {
    SkipEmpty();
    const int slot = Slot(m_min);
    const int32_t peak = m_head[slot];
    const int32_t after = m_links[peak].next;
    m_head[slot] = after;
    m_following = after;
    --m_count;
    if (after >= 0) {
      m_links[after].previous = -1;
      return peak;
    }
    m_tail[slot] = -1;
    m_used[slot >> 6] &= ~(uint64_t{1} << (slot & 63));
    if (m_count > 0 && m_min == m_max) m_max -= StepBackToUsed(m_used, m_words, m_ring, Slot(m_max));
    return peak;
  }
  // The peak after the one popped last in its bucket (or -1): most often the
  // next one popped, worth fetching ahead.
  int32_t Following() const { return m_following; }
  [[gnu::always_inline]] int Insert(int32_t peak, int32_t a) {
    // All open costs lie within one line of the peak being expanded, which the
    // ring covers; only costs that ran into the int limit fall outside it.
    if (m_count > 0 && a > m_max && static_cast<int64_t>(a) - m_min >= m_width) return -7;
    const int slot = Slot(a);
    int32_t& head = m_head[slot];
    int32_t& tail = m_tail[slot];
    uint64_t& used = m_used[slot >> 6];
    const uint64_t bit = uint64_t{1} << (slot & 63);
    if (!(used & bit)) {
      head = tail = peak;
      m_links[peak].next = m_links[peak].previous = -1;
      used |= bit;
    } else if (a >= m_max) {  // the last cost of the list: to the end
      m_links[peak].previous = tail;
      m_links[peak].next = -1;
      m_links[tail].next = peak;
      tail = peak;
    } else {  // before the peaks of equal cost
      m_links[peak].next = head;
      m_links[peak].previous = -1;
      m_links[head].previous = peak;
      head = peak;
    }
    if (m_count == 0) {
      m_min = m_max = a;
    } else if (a > m_max) {
      m_max = a;
    } else if (a < m_min) {
      m_min = a;
    }
    ++m_count;
    return 0;
  }
  [[gnu::always_inline]] int Lower(int32_t peak, int32_t a) {
    Unlink(peak, m_cost[peak]);
    return Insert(peak, a);
  }

 private:
  // The ring has a power of two of buckets, at least one line's cost wide, so
  // that a cost's bucket is a mask of it.
  static int RingSize(int widestLine) {
    return static_cast<int>(std::bit_ceil(static_cast<uint32_t>(widestLine + kSecondUsePenalty + 1)));
  }
  int Slot(int32_t c) const { return static_cast<int>(static_cast<uint32_t>(c) & static_cast<uint32_t>(m_ring - 1)); }
  // Moves the cheapest cost to the next bucket in use (there is one), 64
  // buckets at a time.
  [[gnu::always_inline]] void SkipEmpty() {
    const int from = Slot(m_min);
    int word = from >> 6;
    uint64_t bits = m_used[word] & (~uint64_t{0} << (from & 63));
    while (bits == 0) {
      word = word + 1 == m_words ? 0 : word + 1;
      bits = m_used[word];
    }
    const int to = (word << 6) | std::countr_zero(bits);
    m_min += to >= from ? to - from : to + m_ring - from;
  }
  // How far the costliest cost moves back to the previous bucket in use (there
  // is one) from bucket `from`. Out of line, and without the list itself, so
  // that the search keeps the list's fields in registers.
  [[gnu::noinline]] static int StepBackToUsed(const uint64_t* used, int words, int ring, int from) {
    int word = from >> 6;
    uint64_t bits = used[word] & (~uint64_t{0} >> (63 - (from & 63)));
    while (bits == 0) {
      word = (word == 0 ? words : word) - 1;
      bits = used[word];
    }
    const int to = (word << 6) | (63 - std::countl_zero(bits));
    return from >= to ? from - to : from + ring - to;
  }
  [[gnu::always_inline]] void Unlink(int32_t peak, int32_t c) {
    const int slot = Slot(c);
    const int32_t before = m_links[peak].previous;
    const int32_t after = m_links[peak].next;
    if (before >= 0)
      m_links[before].next = after;
    else
      m_head[slot] = after;
    if (after >= 0)
      m_links[after].previous = before;
    else
      m_tail[slot] = before;
    --m_count;
    if (m_head[slot] >= 0) return;
    m_used[slot >> 6] &= ~(uint64_t{1} << (slot & 63));
    if (m_count > 0 && c == m_max) m_max -= StepBackToUsed(m_used, m_words, m_ring, Slot(m_max));
  }

  int m_width;  // one line's cost: the span of open costs
  int m_ring;
  const int32_t* m_cost;
  struct Links {
    int32_t next;
    int32_t previous;
  };
  Links* m_links;  // per peak: the next and the previous peak of its bucket
  int32_t* m_head;
  int32_t* m_tail;
  uint64_t* m_used;  // a bit per bucket: set while it holds peaks
  int m_words;
  int m_count = 0;
  int32_t m_following = -1;
  int32_t m_min = 0;
  int32_t m_max = 0;
};

}  // namespace quen

namespace quen::testing {
// Runs the following searches on the sorted array instead of the buckets
// (tests compare the two).
void UseSortedOpenList(bool sorted);
bool SortedOpenListInUse();
}  // namespace quen::testing
