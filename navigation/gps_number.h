// Numbers from receiver text: single NMEA fields, converted without surprises.
#pragma once

#include <cstdint>

namespace quen {

// The decimal number a field begins with (0.0 when none, or when it is not finite).
double FieldToDouble(const char* field);
// The integer a field begins with, as the C library reads it, limited to 32 bits.
int32_t FieldToInt(const char* field);
// A float truncated to an integer; 0 when it is not a number, limited to 32 bits.
int32_t ToInt32(double value);

}  // namespace quen
