// Numbers of receiver fields: the direct reading of plain decimals gives what
// the general conversion gives, bit for bit, and everything else still goes
// through the general conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "foundation/packed_table.h"
#include "navigation/gps_number.h"

namespace {

// The general conversion, as fields were always read.
double General(const std::string& field) {
  const double value = AnsiToDouble(field.c_str());
  return std::isfinite(value) ? value : 0.0;
}

int32_t GeneralInt(const std::string& field) {
  const long long value = std::strtoll(field.c_str(), nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GpsNumberTest, FieldsReadAsTheGeneralConversionReadsThem) {
  std::vector<std::string> fields = {
      "", "-", ".", "-.", "0", "-0", "-0.0", "4807.038", "01131.000", "022.4", "123519.50", "0.004", ".5", "5.",
      "1.2.3", "-12.5", "00000000000000000000000000000000001.5", "1234567890123456789012345678901234",
      "0.1000000000000000055511151231257827", "9007199254740993", "1e5", "1E-3", " 7.5", "+7.5", "0x1A", "nan",
      "inf", "-inf", "12A", "545.4M", "99999999999999999999", "-99999999999999999999", "2147483648", "-2147483649",
      "12345678901234567", "123456789012345678", " 12", "+12", "-", "07,", "\t3"};
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    // Receiver-shaped decimals: ddmm.mmmmm, speeds, courses, times.
    std::string f = std::to_string(random() % 100000);
    if (random() % 2) f += "." + std::to_string(random() % 1000000);
    if (random() % 5 == 0) f = "-" + f;
    fields.push_back(f);
  }
  for (const std::string& f : fields) {
    EXPECT_TRUE(SameBits(quen::FieldToDouble(f.c_str()), General(f))) << "'" << f << "'";
    EXPECT_EQ(quen::FieldToInt(f.c_str()), GeneralInt(f)) << "'" << f << "'";
  }
}

}  // namespace
