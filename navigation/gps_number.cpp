#include "navigation/gps_number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "foundation/gps_time.h"
#include "foundation/packed_table.h"

namespace quen {

namespace {

constexpr int kNumberChars = 31;  // of a decimal field, as many as the general conversion looks at
constexpr int kPlainDigits = 18;  // a run of digits this long goes to the C library

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t Clamped(long long value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

double FieldToDouble(const char* field) {
  // Receivers send plain decimals (digits and a point, perhaps a minus): those
  // are converted here directly, to the same correctly rounded value as the
  // general conversion gives, which takes everything else.
  int n = field[0] == '-' ? 1 : 0;
  while (n < kNumberChars && (IsDigit(field[n]) || field[n] == '.')) ++n;
  if (n == kNumberChars || field[n] == '\0') {
    double value = 0.0;
    return std::from_chars(field, field + n, value).ec == std::errc() ? value : 0.0;
  }
  const double value = AnsiToDouble(field);
  return std::isfinite(value) ? value : 0.0;
}

int32_t FieldToInt(const char* field) {
  // Up to 17 digits after an optional minus are read here, anything else (blanks,
  // a plus, longer numbers) by the C library, as it always was.
  const bool negative = field[0] == '-';
  const char* digits = field + (negative ? 1 : 0);
  long long value = 0;
  int n = 0;
  for (; n < kPlainDigits && IsDigit(digits[n]); ++n) value = value * 10 + (digits[n] - '0');
  if (n > 0 && n < kPlainDigits) return Clamped(negative ? -value : value);
  return Clamped(std::strtoll(field, nullptr, 10));
}

namespace {

// The field [begin, end), terminated, in `out` of 32 characters.
const char* Terminated(const char* begin, const char* end, char (&out)[32]) {
  size_t n = static_cast<size_t>(end - begin);
  if (n > sizeof out - 1) n = sizeof out - 1;
  std::memcpy(out, begin, n);
  out[n] = 0;
  return out;
}

}  // namespace

int32_t FieldToInt(const char* begin, const char* end) {
  char field[32];
  return FieldToInt(Terminated(begin, end, field));
}

double FieldToDouble(const char* begin, const char* end) {
  char field[32];
  return FieldToDouble(Terminated(begin, end, field));
}

int32_t ToInt32(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

namespace {

int64_t SecondsField(double hundredths) { return static_cast<int64_t>(hundredths / 100.0) % 100; }

}  // namespace

float NmeaTimeHundredths(double hhmmss) {
  if (!IsReceiverTime(hhmmss * 1000.0, GPS_PROTOCOL_NMEA)) return 0.0f;
  const float stored = static_cast<float>(hhmmss * 100.0);
  // Only a time of day whose own seconds were below 60 is mended; anything else stays as sent.
  if (SecondsField(hhmmss * 100.0) >= 60 || SecondsField(static_cast<double>(stored)) < 60) return stored;
  const int64_t hhmm = static_cast<int64_t>(hhmmss) / 100;
  int64_t hours = hhmm / 100;
  int64_t minutes = hhmm % 100 + 1;
  if (minutes == 60) {
    minutes = 0;
    ++hours;
  }
  if (hours < 24) return static_cast<float>((hours * 10000 + minutes * 100) * 100);
  return std::nextafter(static_cast<float>(hhmm * 10000 + 6000), 0.0f);
}

}  // namespace quen
