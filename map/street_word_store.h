// The words of a map's street names as the address search reads them. A
// street's name is read once, at the first search that meets it, and its words
// are kept while the map is open: a search reads only its own query's words.
// A word read alike in many names (STREET, STRASSE, a common name) is kept once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "map/street_words.h"

namespace quen {

class StreetWordStore {
 public:
  // The kept words of street `street` (1-based) read with its name parts or
  // without; false when they have not been read yet. The list stays valid
  // until the next Keep.
  bool Find(uint32_t street, bool nameParts, StreetWordList& words) const;
  // Keeps the words read from a street's name; gives them back as Find does.
  StreetWordList Keep(uint32_t street, bool nameParts, const std::vector<StreetWord>& words);
  // The streets read and the distinct words kept.
  size_t StreetsRead() const { return m_read; }
  size_t DistinctWords() const { return m_words.size(); }
  // The memory the kept words take, in bytes (what the containers hold).
  size_t Bytes() const;

 private:
  struct Kept {
    uint32_t first = 0;
    uint16_t count = 0;
    bool read = false;
  };
  std::deque<StreetWord> m_words;  // each distinct word once; a deque keeps them in place
  std::unordered_map<std::u16string, const StreetWord*> m_distinct;  // by text and reading
  std::vector<const StreetWord*> m_lists;  // the streets' words, one run a street
  std::vector<Kept> m_streets[2];          // by street id - 1: without name parts, with them
  size_t m_read = 0;
};

}  // namespace quen
