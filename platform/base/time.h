// Time services of the handheld: system and local time, file times, the time
// zone with its daylight-saving rules, and date and time formatting.
//
// Local time follows the Linux time-zone database through the TZ environment
// variable (re-read on every call, so a test can change TZ), with full
// daylight-saving rules: a local time is always derived from the UTC instant,
// never by applying one fixed offset.
#pragma once

#include <cstdint>

#include "platform/base/lcid.h"
#include "platform/base/types.h"

void GetSystemTime(SYSTEMTIME* utc);
void GetLocalTime(SYSTEMTIME* local);

// FILETIME: 100-nanosecond intervals since 1601-01-01 00:00:00. SYSTEMTIME fields
// out of range (month 13, day 0, hour 24...) are refused; wDayOfWeek is ignored
// on input and filled on output.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time);
// Between UTC and local file times by the zone's rules at that instant.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

struct TIME_ZONE_INFORMATION {
  LONG Bias;  // minutes: UTC = local time + Bias
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;  // change to standard time: wYear 0, wMonth, wDayOfWeek, wDay = week 1-5 (5 = last), wHour, wMinute
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;  // change to daylight time, same form; wMonth 0 when the zone has none
  LONG DaylightBias;        // minutes added to Bias while daylight time is in force
};

constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

// The current zone; returns TIME_ZONE_ID_UNKNOWN for a zone without daylight
// saving, otherwise which of the two is in force now.
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone);

// Date and time formatting. The user's locale is English (United States):
// short date "M/d/yyyy", long date "dddd, MMMM d, yyyy", time "h:mm:ss tt".
// Pictures: d dd ddd dddd M MM MMM MMMM y yy yyyy (dates); h hh H HH m mm s ss
// t tt (times); text in single quotes is copied ('' is one quote).
// A null `time` formats the current local time. Returns the number of characters
// written including the terminator, or the size needed when `size` is 0; 0 on error.
constexpr DWORD DATE_SHORTDATE = 0x1;
constexpr DWORD DATE_LONGDATE = 0x2;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x1;
constexpr DWORD TIME_NOSECONDS = 0x2;
constexpr DWORD TIME_NOTIMEMARKER = 0x4;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x8;

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* picture, WCHAR* out, int size);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* picture, WCHAR* out, int size);

namespace quen {

// Seconds since 1970-01-01 00:00:00 UTC <-> calendar times.
void UnixTimeToSystemTime(int64_t seconds, SYSTEMTIME* utc);
void UnixTimeToLocalSystemTime(int64_t seconds, SYSTEMTIME* local);
// Fields are normalised as the calendar does (day 31 of April is 1 May).
int64_t SystemTimeToUnixTime(const SYSTEMTIME& utc);
// The instant of a local calendar time; in the hour skipped or repeated by a
// daylight-saving change the zone's rule of the moment decides.
int64_t LocalSystemTimeToUnixTime(const SYSTEMTIME& local);

// Whether daylight time is in force at an instant: TIME_ZONE_ID_DAYLIGHT or
// TIME_ZONE_ID_STANDARD, or TIME_ZONE_ID_UNKNOWN when the zone keeps no daylight
// time in that year.
DWORD ZoneIdAt(int64_t seconds);

// Days since 1970-01-01 of a proleptic Gregorian date (months and days may be
// out of range and are carried over).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);

}  // namespace quen
