// The route search's own copy of a graph's adjacency, made by its first search:
// each peak's entries in the file's order, each with the peak ahead, the length
// and the time of its line at hand, so that relaxing a line reads one record
// instead of the entry and three line arrays spread over the file.
#pragma once

#include <cstddef>
#include <cstdint>

class RoadGraph;

struct SearchEntry {
  int32_t ahead;  // the peak the line leads to, as SearchAhead (route_search_steps.h) gives it
  int32_t code;   // the line leaving along it, ~line leaving against it
  uint16_t length;
  uint16_t time;
};
static_assert(sizeof(SearchEntry) == 12);

class SearchAdjacency {
 public:
  SearchAdjacency() = default;
  ~SearchAdjacency();
  SearchAdjacency(const SearchAdjacency&) = delete;
  SearchAdjacency& operator=(const SearchAdjacency&) = delete;

  // Made from the loaded graph when not made yet; false when the memory cannot
  // be had (the search then reads the file's adjacency).
  bool Make(const RoadGraph& graph);
  void Free();
  // Entries [First(peak), First(peak + 1)).
  const int32_t* First() const { return m_first; }
  const SearchEntry* Entries() const { return m_entries; }

 private:
  int32_t* m_first = nullptr;
  SearchEntry* m_entries = nullptr;
};

namespace quen::testing {
// While set, no copy is made or used: the searches read the file's adjacency,
// as without memory for the copy.
void WithoutSearchAdjacency(bool without);
}  // namespace quen::testing
