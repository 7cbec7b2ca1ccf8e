// Conversion of the GPS receiver's time stamps: SiRF binary gives the GPS week
// and the second of the week, NMEA the UTC date ddmmyy and time hhmmss.
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

// Receiver protocols as the settings and the fix records carry them.
constexpr int GPS_PROTOCOL_SIRF = 1;
constexpr int GPS_PROTOCOL_NMEA = 2;
constexpr int GPS_PROTOCOL_DETECT = 3;

// The local calendar time of a fix. SiRF (protocol 1 or 3): `date` is the GPS
// week as the receiver sends it (resolved by quen::ResolveGpsWeek) and `seconds`
// the whole seconds of the week, in GPS time (turned into UTC by the leap
// seconds of that date). NMEA
// (protocol 2): `date` is ddmmyy (years 2001 to 2050) and `seconds` is hhmmss in
// UTC; an invalid stamp gives 2000-01-01 00:00:00. Local time follows the zone's
// daylight-saving rules at that instant. `zoneResult` (may be null) receives
// TIME_ZONE_ID_STANDARD, TIME_ZONE_ID_DAYLIGHT or TIME_ZONE_ID_UNKNOWN for the
// stamp (NMEA only). Any other protocol shows "Bad GPS Protocol" and gives an
// all-zero time.
void GPSTimeToSystemTime(SYSTEMTIME* result, int date, int seconds, int protocol, DWORD* zoneResult);

// The fix's local date in the user's short date format and its time as
// HH:mm:ss; empty when `date` is 0 or the stamp cannot be converted.
void FormatGPSDate(CString& result, int date, int seconds, int protocol);
void FormatGPSTime(CString& result, int date, int seconds, int protocol);

// Whether a fix record's time field holds a time a receiver can send: from 0 to
// below a day (NMEA, protocol 2: hhmmss x 1000 + milliseconds, below 240000000)
// or a week (any other protocol: milliseconds of the week). Any other time
// (negative, too large, not a number) is no time: it is shown and handed out
// as none, and no conversion takes it.
bool IsReceiverTime(double time, int protocol);

// The whole seconds of a fix record's time field, as GPSTimeToSystemTime and
// the texts take them: truncated once one step of the single-precision field
// is added (at most 16 ms in a time of day, 64 ms late in a week), because
// the field lands up to half a step beside the second the receiver sent, often
// below it. So 13:42:21.000 stored as 13:42:20.992 gives 21, and 17:19:59.50
// gives 59. NMEA (protocol 2): the field is hhmmss x 1000 + milliseconds and the
// result hhmmss, a second mended up to 60 carried into the minute and hour (at
// the day's last second it stays there: the date does not move with it); a
// field whose minutes or seconds are no time of day is truncated. Any other
// protocol: milliseconds of the week in, seconds of the week out. No receiver
// time (IsReceiverTime) gives 0.
int GPSTimeToWholeSeconds(double time, int protocol);

// A time axis in milliseconds for the matching. NMEA (protocol 2): `time` is the
// fix's hhmmss * 1000 + milliseconds with the date ddmmyy; the result counts from
// the first valid NMEA stamp of the module's life (0 for an invalid date or no
// receiver time). Any
// other protocol returns `time` unchanged. Computed in UTC and in double
// precision, so daylight-saving changes and long drives do not distort it.
double GPSTimeToMilliseconds(int date, double time, int protocol);

namespace quen {
// Forgets the first NMEA stamp (tests only; the module keeps it for life).
void ResetGpsTimeOrigin();

// The day the system was built, in days since 1970-01-01: QUEN_BUILD_DATE
// (YYYY-MM-DD, UTC), which the build sets when it is configured.
int64_t BuildDay();

// A receiver's GPS week as a full count of weeks since 6 January 1980. Receivers
// send the week in 10 bits, so it rolls over every 1024 weeks (August 1999,
// April 2019, November 2038): a week below 1024 lies in the latest 1024-week era
// that began on or before `buildDay`, as receivers and decoders resolve it from
// the date their firmware was built. A larger week already is a full count.
int ResolveGpsWeek(int week, int64_t buildDay = BuildDay());

// GPS time minus UTC, in seconds, at `gpsTime` (an instant on the GPS clock, as
// seconds since 1970-01-01 counted like Unix time): the leap seconds inserted
// into UTC since 6 January 1980, 18 since 1 January 2017.
int GpsLeapSeconds(int64_t gpsTime);
}  // namespace quen
