// Numbers from receiver text: single NMEA fields, converted without surprises.
#pragma once

#include <cstdint>

namespace quen {

// The decimal number a field begins with (0.0 when none, or when it is not finite).
double FieldToDouble(const char* field);
// The integer a field begins with, as the C library reads it, limited to 32 bits.
int32_t FieldToInt(const char* field);
// The same of the field [begin, end) of a longer text (its first 31 characters).
int32_t FieldToInt(const char* begin, const char* end);
double FieldToDouble(const char* begin, const char* end);
// A float truncated to an integer; 0 when it is not a number, limited to 32 bits.
int32_t ToInt32(double value);
// An NMEA time of day hhmmss.sss as hhmmss x 100 (hundredths of a second) in
// single precision, computed in double. Where single precision would make a
// time below 60 seconds read 60 (13:56:59.997), it is carried into the next
// minute and hour; at the day's last minute, where no carry is possible, it
// stays just below the minute. Ten times the result never reads 60 either. A
// time that is none of a day (negative, 24 hours or more) gives 0: no time.
float NmeaTimeHundredths(double hhmmss);

}  // namespace quen
