// The working memory of one route search: an anonymous read-write mapping backed
// by the page file, released when the search ends.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

class SearchScratch {
 public:
  SearchScratch() = default;
  virtual ~SearchScratch();
  SearchScratch(const SearchScratch&) = delete;
  SearchScratch& operator=(const SearchScratch&) = delete;

  // Releases any earlier mapping, creates one of `size` bytes and maps all of it.
  // True when a view was obtained.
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
