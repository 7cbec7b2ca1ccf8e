// The working memory of the route search: an anonymous read-write mapping backed
// by the page file. The graph keeps it between searches and maps a bigger one
// only when a search needs more: a fresh mapping costs a page fault per page
// on first touch, which on a large graph took longer than the search itself.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

class SearchScratch {
 public:
  SearchScratch() = default;
  virtual ~SearchScratch();
  SearchScratch(const SearchScratch&) = delete;
  SearchScratch& operator=(const SearchScratch&) = delete;

  // Room for `size` bytes: the mapping held when it is big enough, else a new one
  // (the earlier one released). True when a view was obtained.
  bool Map(size_t size);
  void Release();
  BYTE* View() const { return m_pView; }
  size_t Size() const { return m_size; }

 private:
  HANDLE m_hMapping = nullptr;
  BYTE* m_pView = nullptr;
  size_t m_size = 0;
};

namespace quen::testing {
// Makes the next SearchScratch::Map fail, as when the page file is full.
void FailNextSearchScratch();
}  // namespace quen::testing
