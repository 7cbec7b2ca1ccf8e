/*
 * Keeps each street's read words as one run of pointers in a shared list, storing each distinct
 * reading of a word once. Keep interns every word by a key built from all it was read as, appends
 * pointers to `m_lists`, and records that run's start and count under the street id and the
 * name-parts flag. Find hands the same run back later.
 */
#include "map/street_word_store.h"

#include <algorithm>
#include <limits>

namespace quen {

namespace {

// A word's text with everything it was read as: words equal in it are one.
std::u16string ReadingKey(const StreetWord& w) {
  // Text, a zero separator, the stem, the kind with its flags packed in bits, the key edits, the
  // keys and the written form: two words share one stored copy only when all of these agree.
  std::u16string key = w.text;
  key += u'\0';
  key += static_cast<char16_t>(w.stem);
  key += static_cast<char16_t>(static_cast<int>(w.kind) | w.exact << 4 | w.maybeType << 5 | w.begun << 6);
  key += static_cast<char16_t>(w.keyEdits);
  for (uint16_t k : w.keys) key += static_cast<char16_t>(k);
  key += w.written;
  return key;
}

// Heap bytes are counted only when capacity exceeds an empty string's in-place buffer; the +1 is
// the terminator.
size_t TextBytes(const std::u16string& s) {
  // Short texts live in the string itself.
  return s.capacity() > std::u16string().capacity() ? (s.capacity() + 1) * sizeof(char16_t) : 0;
}

}  // namespace

bool StreetWordStore::Find(uint32_t street, bool nameParts, StreetWordList& words) const {
  const std::vector<Kept>& streets = m_streets[nameParts];
  // Ids are 1-based: 0, an id past the vector, or a slot grown but never kept all read as not
  // read.
  if (street == 0 || street > streets.size() || !streets[street - 1].read) return false;
  const Kept& k = streets[street - 1];
  words = StreetWordList(m_lists.data() + k.first, k.count);
  return true;
}

StreetWordList StreetWordStore::Keep(uint32_t street, bool nameParts, const std::vector<StreetWord>& words) {
  if (street == 0) return {};
  std::vector<Kept>& streets = m_streets[nameParts];
  if (street > streets.size()) streets.resize(street);
  Kept& k = streets[street - 1];
  if (!k.read) ++m_read;
  k.read = true;
  // A street kept again gets a new run at the end; its old run stays in `m_lists` unused.
  k.first = static_cast<uint32_t>(m_lists.size());
  // Words past 65535 are dropped, since the count is 16 bits.
  k.count = static_cast<uint16_t>(std::min<size_t>(words.size(), std::numeric_limits<uint16_t>::max()));
  for (size_t i = 0; i < k.count; ++i) {
    auto [it, added] = m_distinct.try_emplace(ReadingKey(words[i]), nullptr);
    if (added) it->second = &m_words.emplace_back(words[i]);
    m_lists.push_back(it->second);
  }
  return StreetWordList(m_lists.data() + k.first, k.count);
}

size_t StreetWordStore::Bytes() const {
  size_t bytes = m_words.size() * sizeof(StreetWord) + m_lists.capacity() * sizeof(const StreetWord*) +
                 (m_streets[0].capacity() + m_streets[1].capacity()) * sizeof(Kept);
  for (const StreetWord& w : m_words) bytes += TextBytes(w.text) + TextBytes(w.written);
  // Each distinct word's entry of the map: its key, a node and a bucket.
  for (const auto& [key, word] : m_distinct)
    bytes += sizeof(key) + TextBytes(key) + sizeof(word) + 2 * sizeof(void*) + sizeof(void*);
  return bytes;
}

}  // namespace quen
