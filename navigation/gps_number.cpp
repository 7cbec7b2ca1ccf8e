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

}  // namespace quen
