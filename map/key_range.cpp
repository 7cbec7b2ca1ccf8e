/*
 * Finds, in a table sorted ascending by the first byte of each fixed-size entry, the run of
 * entries whose key lies in [low, high]. One binary search finds the first key at least low; a
 * second search, starting from there, finds the last key at most high. The three wrappers only fix
 * the entry size.
 */
#include "map/key_range.h"

bool FindKeyRange(const void* table, int32_t entrySize, int32_t first, int32_t last, uint8_t low, uint8_t high,
                  int32_t& outFirst, int32_t& outLast) {
  if (high < low || last < first) return false;
  const auto* bytes = static_cast<const uint8_t*>(table);
  auto key = [&](int32_t i) { return bytes[static_cast<int64_t>(i) * entrySize]; };
  int32_t lo = first, hi = last;
  while (lo < hi) {  // first entry whose key is at least `low`
    const int32_t mid = lo + (hi - lo) / 2;
    if (key(mid) < low)
      lo = mid + 1;
    else
      hi = mid;
  }
  // When every key is below low, the search stops on `last` with a key still below low. When the
  // first key at or above low already exceeds high, no key falls in the range.
  if (key(lo) < low || key(lo) > high) return false;
  const int32_t start = lo;
  hi = last;
  while (lo < hi) {  // last entry whose key is at most `high`
    // Rounding mid up makes `lo = mid` always move forward. Example: with lo 4 and hi 5, mid is 5.
    const int32_t mid = lo + (hi - lo + 1) / 2;
    if (key(mid) > high)
      hi = mid - 1;
    else
      lo = mid;
  }
  outFirst = start;
  outLast = lo;
  return true;
}

bool FindRowRange(const void* table, int32_t first, int32_t last, uint8_t low, uint8_t high, int32_t& outFirst,
                  int32_t& outLast) {
  return FindKeyRange(table, 4, first, last, low, high, outFirst, outLast);
}

bool FindColumnRange(const void* table, int32_t first, int32_t last, uint8_t low, uint8_t high, int32_t& outFirst,
                     int32_t& outLast) {
  return FindKeyRange(table, 10, first, last, low, high, outFirst, outLast);
}

bool FindAreaColumnRange(const void* table, int32_t first, int32_t last, uint8_t low, uint8_t high, int32_t& outFirst,
                         int32_t& outLast) {
  return FindKeyRange(table, 8, first, last, low, high, outFirst, outLast);
}
