#include "foundation/name_score.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
// One row holds the second text's length plus one entry.
constexpr int kRowLength = 128;

int Length(const WCHAR* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}
}  // namespace

int FuzzyMatchScore(const WCHAR* first, const WCHAR* second) {
  if (!first || !second) return 0;
  const WCHAR* a = first;
  const WCHAR* b = second;
  int n = Length(a);
  int m = Length(b);
  if (n == 0 || m == 0) return 0;
  const int longer = std::max(n, m);
  // The common subsequence is symmetric, so the shorter text can always take the
  // rows; a second text that still does not fit is cut to the rows' length.
  if (m > n) {
    std::swap(a, b);
    std::swap(n, m);
  }
  if (m > kRowLength - 1) m = kRowLength - 1;

  int32_t rows[2][kRowLength];
  int32_t* previous = rows[0];
  int32_t* next = rows[1];
  std::fill(previous, previous + m + 1, 0);
  int32_t largest = 0;
  for (int i = 0; i < n; ++i) {
    next[0] = 0;
    for (int j = 1; j <= m; ++j) {
      int32_t v;
      if (a[i] == b[j - 1]) {
        v = previous[j - 1] + 1;
      } else {
        v = std::max({next[j - 1], previous[j], previous[j - 1] - 1});
      }
      next[j] = v;
      largest = std::max(largest, v);
    }
    std::swap(previous, next);
  }
  return largest * 1000 / longer;
}
