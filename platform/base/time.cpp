/*
 * Converts between Unix seconds, SYSTEMTIME, FILETIME ticks and local time, and answers the zone,
 * date-format and time-format calls. Calendar arithmetic runs on day counts from 1970-01-01 in the
 * Gregorian calendar, while local offsets and daylight saving come from localtime_r and mktime
 * under one shared mutex, with tzset re-run each time. Zone rules are inferred by sampling:
 * GetTimeZoneInformation probes each day of the year and bisects each change to the second. The
 * format calls resolve a SYSTEMTIME, expand a picture and copy it out.
 */
#include "platform/base/time.h"

#include <ctime>
#include <mutex>
#include <string>

namespace quen {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Seconds from 1601-01-01 (the file-time epoch) to 1970-01-01.
constexpr int64_t kFileTimeEpochOffset = 11644473600LL;
constexpr int64_t kTicksPerSecond = 10000000LL;

// Rounds toward negative infinity, unlike C++ division: FloorDiv(-1, 7) is 0 - 1 = -1, since the
// remainder is nonzero and the signs differ.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Inverse of DaysFromCivil: z counts days from 1970-01-01, negative before it; years are counted
// from March so the leap day ends each year, and the month is turned back to January-based at the
// end.
void CivilFromDays(int64_t z, int64_t* year, int* month, int* day) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = yoe + era * 400 + (*month <= 2 ? 1 : 0);
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// wMonth is checked before DaysInMonth indexes its table with it; wDayOfWeek is not checked.
bool ValidSystemTime(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
         t.wMilliseconds < 1000;
}

// The zone functions of the C library keep global state; TZ is re-read each time.
std::mutex& ZoneLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

struct LocalInfo {
  SYSTEMTIME time;
  long offsetSeconds;  // local = UTC + offset
  bool daylight;
};

// Example: with an offset of 3600, seconds 0 gives a wall time of 1970-01-01 01:00:00; tm_gmtoff
// already includes daylight saving.
LocalInfo LocalAt(int64_t seconds) {
  std::tm tm{};
  time_t t = static_cast<time_t>(seconds);
  {
    std::lock_guard<std::mutex> guard(ZoneLock());
    tzset();
    localtime_r(&t, &tm);
  }
  LocalInfo info{};
  info.offsetSeconds = tm.tm_gmtoff;
  info.daylight = tm.tm_isdst > 0;
  UnixTimeToSystemTime(seconds + tm.tm_gmtoff, &info.time);
  return info;
}

// A FILETIME is one 64-bit count of 100-ns ticks split into two DWORDs; a high word with its top
// bit set reads as negative.
int64_t FileTimeToTicks(const FILETIME& ft) {
  return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

FILETIME TicksToFileTime(int64_t ticks) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
  return ft;
}

void NowUnix(int64_t* seconds, int* milliseconds) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  *seconds = ts.tv_sec;
  *milliseconds = static_cast<int>(ts.tv_nsec / 1000000);
}

// A daylight-saving change in the form of the zone record: month, weekday and
// its week in the month (5 = last), and the wall-clock time before the change.
SYSTEMTIME TransitionRule(int64_t changeUtc, long offsetBefore) {
  SYSTEMTIME wall;
  UnixTimeToSystemTime(changeUtc + offsetBefore, &wall);
  SYSTEMTIME rule{};
  rule.wMonth = wall.wMonth;
  rule.wDayOfWeek = wall.wDayOfWeek;
  // Example: in a 31-day month a change on day 25 is week 4 by division but becomes 5 because day
  // 32 does not exist; day 24 stays week 4.
  int week = (wall.wDay - 1) / 7 + 1;
  if (wall.wDay + 7 > DaysInMonth(wall.wYear, wall.wMonth)) week = 5;
  rule.wDay = static_cast<WORD>(week);
  rule.wHour = wall.wHour;
  rule.wMinute = wall.wMinute;
  return rule;
}

// First instant in (from, to] whose daylight flag differs from that at `from`.
int64_t FindChange(int64_t from, int64_t to) {
  // Precondition: the flags at from and to differ; each step keeps from on the old flag and to on
  // the new one. A one-day window takes about 17 halvings, each a LocalAt call under the zone
  // lock.
  const bool start = LocalAt(from).daylight;
  while (to - from > 1) {
    int64_t mid = from + (to - from) / 2;
    if (LocalAt(mid).daylight == start) {
      from = mid;
    } else {
      to = mid;
    }
  }
  return to;
}

// Writes at most 31 characters plus the terminator, so dst must hold 32; each byte is widened as
// its own value, not through the 8-bit code page table.
void CopyName(WCHAR* dst, const char* src) {
  int i = 0;
  for (; src && src[i] && i < 31; ++i) dst[i] = static_cast<unsigned char>(src[i]);
  dst[i] = 0;
}

const char16_t* const kDayNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kMonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};

// Pads with zeros to digits but never truncates, so 2024 with 2 digits stays "2024" and callers
// reduce the value first; 5 with 2 digits is "05".
void AppendNumber(std::u16string& out, int value, int digits) {
  std::u16string s;
  do {
    s.insert(s.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), u'0');
  out += s;
}

// Expands a picture; only the letters of its kind (date or time) are fields.
std::u16string ExpandPicture(const SYSTEMTIME& t, const std::u16string& picture, bool date) {
  std::u16string out;
  size_t i = 0;
  while (i < picture.size()) {
    char16_t c = picture[i];
    // Quoted text is copied literally, a doubled quote inside it yields one quote, and an unclosed
    // quote runs to the end of the picture.
    if (c == u'\'') {
      ++i;
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            out += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    // A run of one letter is one field: "dddd" is the full day name, "ddd" its first three
    // letters, "d" or "dd" the day number, and longer runs still the full name.
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    const int n = static_cast<int>(run);
    bool field = true;
    if (date && c == u'd') {
      if (n <= 2) {
        AppendNumber(out, t.wDay, n);
      } else {
        std::u16string name = kDayNames[t.wDayOfWeek % 7];
        out += n == 3 ? name.substr(0, 3) : name;
      }
    } else if (date && c == u'M') {
      if (n <= 2) {
        AppendNumber(out, t.wMonth, n);
      } else {
        std::u16string name = kMonthNames[(t.wMonth - 1) % 12];
        out += n == 3 ? name.substr(0, 3) : name;
      }
    } else if (date && c == u'y') {
      if (n <= 2) {
        AppendNumber(out, t.wYear % 100, n);
      } else {
        AppendNumber(out, t.wYear, 4);
      }
    } else if (!date && c == u'h') {
      // Hours 0 and 12 both show as 12; runs longer than two still pad to two digits.
      int h = t.wHour % 12;
      AppendNumber(out, h == 0 ? 12 : h, n >= 2 ? 2 : 1);
    } else if (!date && c == u'H') {
      AppendNumber(out, t.wHour, n >= 2 ? 2 : 1);
    } else if (!date && c == u'm') {
      AppendNumber(out, t.wMinute, n >= 2 ? 2 : 1);
    } else if (!date && c == u's') {
      AppendNumber(out, t.wSecond, n >= 2 ? 2 : 1);
    } else if (!date && c == u't') {
      const char16_t* marker = t.wHour < 12 ? u"AM" : u"PM";
      out += n == 1 ? std::u16string(1, marker[0]) : std::u16string(marker);
    } else {
      field = false;
    }
    // Letters of the other kind are copied as text, so 'h' in a date picture or 'd' in a time
    // picture prints literally.
    if (!field) out.append(run, c);
    i += run;
  }
  return out;
}

// Returns the length including the terminator. A size of 0 only reports that length, whatever out
// is; a short or null buffer sets ERROR_INSUFFICIENT_BUFFER and returns 0.
int CopyOut(const std::u16string& text, WCHAR* out, int size) {
  const int needed = static_cast<int>(text.size()) + 1;
  if (size == 0) return needed;
  if (!out || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(out, text.size());
  out[text.size()] = 0;
  return needed;
}

bool ResolveTime(const SYSTEMTIME* time, SYSTEMTIME* resolved) {
  if (!time) {
    GetLocalTime(resolved);
    return true;
  }
  SYSTEMTIME t = *time;
  // A null time means the current local time. Milliseconds are cleared before validation, so any
  // value passes, and the caller's day of the week is replaced below.
  t.wMilliseconds = 0;
  if (!ValidSystemTime(t)) return false;
  // The day of the week is derived, as the handheld does.
  const int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay);
  // days % 7 lies in -6..6, so adding 11 keeps the sum positive before the final modulo; day 0
  // gives 4, Thursday in kDayNames.
  t.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);
  *resolved = t;
  return true;
}

}  // namespace

// Months outside 1-12 carry into the year first: month 13 of 2023 becomes January 2024, month 0
// December of the year before. The day is added as an offset, so day 32 or day 0 rolls into the
// next or previous month.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year += FloorDiv(month - 1, 12);
  month = month - 1 - FloorDiv(month - 1, 12) * 12 + 1;
  const int64_t y = month <= 2 ? year - 1 : year;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t mp = month > 2 ? month - 3 : month + 9;
  const int64_t doy = (153 * mp + 2) / 5;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (day - 1);
}

// Floor division keeps rest in 0..86399 before 1970: -1 gives day -1, 1969-12-31, at 23:59:59.
void UnixTimeToSystemTime(int64_t seconds, SYSTEMTIME* utc) {
  const int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const int64_t rest = seconds - days * kSecondsPerDay;
  int64_t year;
  int month, day;
  CivilFromDays(days, &year, &month, &day);
  utc->wYear = static_cast<WORD>(year);
  utc->wMonth = static_cast<WORD>(month);
  utc->wDay = static_cast<WORD>(day);
  utc->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  utc->wHour = static_cast<WORD>(rest / 3600);
  utc->wMinute = static_cast<WORD>(rest / 60 % 60);
  utc->wSecond = static_cast<WORD>(rest % 60);
  utc->wMilliseconds = 0;
}

void UnixTimeToLocalSystemTime(int64_t seconds, SYSTEMTIME* local) { *local = LocalAt(seconds).time; }

// A zone on standard time now counts as having daylight saving if January 1 or July 1 (00:00 UTC)
// is on daylight time; otherwise TIME_ZONE_ID_UNKNOWN means it has none.
DWORD ZoneIdAt(int64_t seconds) {
  const LocalInfo at = LocalAt(seconds);
  if (at.daylight) return TIME_ZONE_ID_DAYLIGHT;
  const int64_t year = at.time.wYear;
  const bool january = LocalAt(DaysFromCivil(year, 1, 1) * kSecondsPerDay).daylight;
  const bool july = LocalAt(DaysFromCivil(year, 7, 1) * kSecondsPerDay).daylight;
  return january || july ? TIME_ZONE_ID_STANDARD : TIME_ZONE_ID_UNKNOWN;
}

int64_t SystemTimeToUnixTime(const SYSTEMTIME& utc) {
  return DaysFromCivil(utc.wYear, utc.wMonth, utc.wDay) * kSecondsPerDay + utc.wHour * 3600LL + utc.wMinute * 60LL +
         utc.wSecond;
}

int64_t LocalSystemTimeToUnixTime(const SYSTEMTIME& local) {
  std::tm tm{};
  tm.tm_year = local.wYear - 1900;
  tm.tm_mon = local.wMonth - 1;
  tm.tm_mday = local.wDay;
  tm.tm_hour = local.wHour;
  tm.tm_min = local.wMinute;
  tm.tm_sec = local.wSecond;
  tm.tm_isdst = -1;
  std::lock_guard<std::mutex> guard(ZoneLock());
  tzset();
  return static_cast<int64_t>(mktime(&tm));
}

}  // namespace quen

void GetSystemTime(SYSTEMTIME* utc) {
  int64_t seconds;
  int ms;
  quen::NowUnix(&seconds, &ms);
  quen::UnixTimeToSystemTime(seconds, utc);
  utc->wMilliseconds = static_cast<WORD>(ms);
}

void GetLocalTime(SYSTEMTIME* local) {
  int64_t seconds;
  int ms;
  quen::NowUnix(&seconds, &ms);
  quen::UnixTimeToLocalSystemTime(seconds, local);
  local->wMilliseconds = static_cast<WORD>(ms);
}

// Example: 1970-01-01 00:00:00.000 gives 11644473600 seconds, or 116444736000000000 ticks; each
// millisecond adds 10000 ticks.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime) {
  if (!time || !fileTime || !quen::ValidSystemTime(*time)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t seconds = quen::SystemTimeToUnixTime(*time) + quen::kFileTimeEpochOffset;
  *fileTime = quen::TicksToFileTime(seconds * quen::kTicksPerSecond + time->wMilliseconds * 10000LL);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time) {
  if (!fileTime || !time) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t ticks = quen::FileTimeToTicks(*fileTime);
  if (ticks < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  quen::UnixTimeToSystemTime(ticks / quen::kTicksPerSecond - quen::kFileTimeEpochOffset, time);
  time->wMilliseconds = static_cast<WORD>(ticks % quen::kTicksPerSecond / 10000);
  return TRUE;
}

// The offset is looked up at the UTC instant itself, so daylight saving follows that date, not
// today's.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (!utc || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t ticks = quen::FileTimeToTicks(*utc);
  const int64_t seconds = ticks / quen::kTicksPerSecond - quen::kFileTimeEpochOffset;
  *local = quen::TicksToFileTime(ticks + quen::LocalAt(seconds).offsetSeconds * quen::kTicksPerSecond);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  if (!local || !utc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t ticks = quen::FileTimeToTicks(*local);
  // The local ticks become a wall clock that mktime resolves with its own offset; sub-second ticks
  // are carried over unchanged.
  SYSTEMTIME wall;
  quen::UnixTimeToSystemTime(ticks / quen::kTicksPerSecond - quen::kFileTimeEpochOffset, &wall);
  const int64_t seconds = quen::LocalSystemTimeToUnixTime(wall);
  *utc = quen::TicksToFileTime((seconds + quen::kFileTimeEpochOffset) * quen::kTicksPerSecond +
                               ticks % quen::kTicksPerSecond);
  return TRUE;
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone) {
  if (!zone) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  *zone = TIME_ZONE_INFORMATION{};
  int64_t now;
  int ms;
  quen::NowUnix(&now, &ms);
  const quen::LocalInfo current = quen::LocalAt(now);

  // Sample the current year day by day for its daylight-saving changes.
  SYSTEMTIME today;
  quen::UnixTimeToSystemTime(now, &today);
  const int64_t yearStart = quen::DaysFromCivil(today.wYear, 1, 1) * quen::kSecondsPerDay;
  const int64_t yearEnd = quen::DaysFromCivil(today.wYear + 1, 1, 1) * quen::kSecondsPerDay;
  long standardOffset = current.daylight ? 0 : current.offsetSeconds;
  long daylightOffset = current.daylight ? current.offsetSeconds : 0;
  bool haveStandard = !current.daylight, haveDaylight = current.daylight;
  int64_t toDaylight = -1, toStandard = -1;
  long beforeDaylight = 0, beforeStandard = 0;
  quen::LocalInfo previous = quen::LocalAt(yearStart);
  // Samples fall at 00:00 UTC of each day of today's UTC year; two neighbouring samples that
  // disagree mark a change, which FindChange pins to the second. A later change of the same kind
  // overwrites an earlier one.
  for (int64_t t = yearStart + quen::kSecondsPerDay; t <= yearEnd; t += quen::kSecondsPerDay) {
    const quen::LocalInfo next = quen::LocalAt(t);
    if (next.daylight) {
      daylightOffset = next.offsetSeconds;
      haveDaylight = true;
    } else {
      standardOffset = next.offsetSeconds;
      haveStandard = true;
    }
    if (next.daylight != previous.daylight) {
      const int64_t change = quen::FindChange(t - quen::kSecondsPerDay, t);
      if (next.daylight) {
        toDaylight = change;
        beforeDaylight = previous.offsetSeconds;
      } else {
        toStandard = change;
        beforeStandard = previous.offsetSeconds;
      }
    }
    previous = next;
  }
  // A zone seen only on daylight time gets that offset as its standard one, so Bias is still set.
  if (!haveStandard) standardOffset = daylightOffset;

  {
    // tzname is global C-library state, so it is read under the same lock right after tzset.
    std::lock_guard<std::mutex> guard(quen::ZoneLock());
    tzset();
    quen::CopyName(zone->StandardName, tzname[0]);
    quen::CopyName(zone->DaylightName, tzname[1]);
  }
  // Example: a zone one hour ahead of UTC has standardOffset 3600 and Bias -60; an extra hour of
  // daylight saving gives DaylightBias -60.
  zone->Bias = -standardOffset / 60;
  // Names and Bias are filled even when the year lacks a full pair of changes; the dates then stay
  // zero.
  if (!haveDaylight || toDaylight < 0 || toStandard < 0) return TIME_ZONE_ID_UNKNOWN;
  zone->DaylightBias = -(daylightOffset - standardOffset) / 60;
  zone->DaylightDate = quen::TransitionRule(toDaylight, beforeDaylight);
  zone->StandardDate = quen::TransitionRule(toStandard, beforeStandard);
  return current.daylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* picture, WCHAR* out, int size) {
  SYSTEMTIME t;
  if (!quen::ResolveTime(time, &t) || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Example: with no picture, 2024-03-05 prints as "3/5/2024", or "Tuesday, March 5, 2024" with
  // DATE_LONGDATE.
  std::u16string pic = picture ? std::u16string(picture)
                       : (flags & DATE_LONGDATE) ? std::u16string(u"dddd, MMMM d, yyyy")
                                                 : std::u16string(u"M/d/yyyy");
  return quen::CopyOut(quen::ExpandPicture(t, pic, true), out, size);
}

int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, const WCHAR* picture, WCHAR* out, int size) {
  SYSTEMTIME t;
  if (!quen::ResolveTime(time, &t) || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string pic;
  if (picture) {
    pic = picture;
  } else {
    // Example: 14:05:09 with no flags prints "2:05:09 PM", and "14:05:09" with
    // TIME_FORCE24HOURFORMAT, which also drops the marker.
    pic = (flags & TIME_FORCE24HOURFORMAT) ? u"H" : u"h";
    if (!(flags & TIME_NOMINUTESORSECONDS)) {
      pic += u":mm";
      if (!(flags & TIME_NOSECONDS)) pic += u":ss";
    }
    if (!(flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT))) pic += u" tt";
  }
  return quen::CopyOut(quen::ExpandPicture(t, pic, false), out, size);
}
