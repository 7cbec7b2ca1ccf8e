#include "navigation/gps_number.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/packed_table.h"

namespace quen {

double FieldToDouble(const char* field) {
  const double value = AnsiToDouble(field);
  return std::isfinite(value) ? value : 0.0;
}

int32_t FieldToInt(const char* field) {
  const long long value = std::strtoll(field, nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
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
  const float stored = static_cast<float>(hhmmss * 100.0);
  // Only a time of day whose own seconds were below 60 is mended; anything else stays as sent.
  if (!(hhmmss >= 0.0 && hhmmss < 240000.0) || SecondsField(hhmmss * 100.0) >= 60 ||
      SecondsField(static_cast<double>(stored)) < 60) {
    return stored;
  }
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
