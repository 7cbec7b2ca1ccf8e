/*
 * Reads a typed house number: leading blanks are skipped, then an optional sign, then the digits,
 * gathered in 64 bits and clamped so that the result fits a 32-bit int.
 */
#include "screens/address/house_number.h"

#include <cstdint>
#include <limits>

namespace {
bool IsBlank(WCHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
}  // namespace

int32_t ParseHouseNumber(const CString& text) {
  const int length = text.GetLength();
  int i = 0;
  while (i < length && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < length && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Capping at kMax + 1 lets "-2147483648" come back exact, while a positive value that large is
    // cut to kMax on return.
    if (value > kMax + 1) value = kMax + 1;  // stays clamped however many digits follow
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(value > kMax ? kMax : value);
}
