#include "foundation/gps_time.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/base/time.h"
#include "platform/ui/messagebox.h"

namespace {

// 1980-01-06 00:00:00 UTC, the start of GPS time, in Unix seconds and days.
constexpr int64_t kGpsEpoch = 315964800;
constexpr int64_t kGpsEpochDay = kGpsEpoch / 86400;
constexpr int64_t kSecondsPerWeek = 604800;
constexpr int kWeeksPerEra = 1024;

#ifndef QUEN_BUILD_DATE
#error "QUEN_BUILD_DATE (YYYY-MM-DD) is set by the build"
#endif

constexpr int Digits(const char* text, int at, int count) {
  int value = 0;
  for (int i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

constexpr bool ValidDateText(const char* text) {
  const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
  return text[4] == '-' && text[7] == '-' && text[10] == 0 && y >= 1980 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}
static_assert(ValidDateText(QUEN_BUILD_DATE), "QUEN_BUILD_DATE must read YYYY-MM-DD");

struct NmeaStamp {
  int year, month, day;
};

// The date checks of an NMEA ddmmyy word: years 2001 to 2050.
bool DecodeNmeaDate(int date, NmeaStamp* stamp) {
  if (date <= 0) return false;
  const int yy = date % 100;
  const int mm = date / 100 % 100;
  const int dd = date / 10000;
  if (yy < 1 || yy > 50 || mm < 1 || mm > 12 || dd < 1 || dd > 31) return false;
  *stamp = NmeaStamp{2000 + yy, mm, dd};
  return true;
}

int64_t UtcSeconds(const NmeaStamp& d, int64_t hh, int64_t mi, int64_t ss) {
  return quen::DaysFromCivil(d.year, d.month, d.day) * 86400 + hh * 3600 + mi * 60 + ss;
}

// GPS time runs ahead of UTC by the leap seconds inserted since 1980: from each
// date on (UTC, at 00:00), the count in force.
struct LeapStep {
  int year, month;
  int seconds;
};
constexpr LeapStep kLeapSteps[] = {
    {1981, 7, 1},  {1982, 7, 2},  {1983, 7, 3},  {1985, 7, 4},  {1988, 1, 5},  {1990, 1, 6},
    {1991, 1, 7},  {1992, 7, 8},  {1993, 7, 9},  {1994, 7, 10}, {1996, 1, 11}, {1997, 7, 12},
    {1999, 1, 13}, {2006, 1, 14}, {2009, 1, 15}, {2012, 7, 16}, {2015, 7, 17}, {2017, 1, 18},
};

std::mutex g_originLock;
bool g_haveOrigin = false;
int64_t g_originSeconds = 0;

}  // namespace

void GPSTimeToSystemTime(SYSTEMTIME* result, int date, int seconds, int protocol, DWORD* zoneResult) {
  if (!result) return;
  std::memset(result, 0, sizeof *result);
  if (protocol == GPS_PROTOCOL_SIRF || protocol == GPS_PROTOCOL_DETECT) {
    const int64_t week = quen::ResolveGpsWeek(date);
    const int64_t t = static_cast<int64_t>(seconds) + week * kSecondsPerWeek + kGpsEpoch;
    quen::UnixTimeToLocalSystemTime(t - quen::GpsLeapSeconds(t), result);
    return;
  }
  if (protocol != GPS_PROTOCOL_NMEA) {
    MessageBoxW(nullptr, u"Bad GPS Protocol", u"QuenDLL", MB_OK);
    return;
  }
  NmeaStamp d;
  const int hh = seconds / 10000, mi = seconds / 100 % 100, ss = seconds % 100;
  if (!DecodeNmeaDate(date, &d) || seconds < 0 || hh >= 24 || mi >= 60 || ss >= 60) {
    result->wYear = 2000;
    result->wMonth = 1;
    result->wDay = 1;
    result->wDayOfWeek = 6;  // a Saturday
    return;
  }
  // The receiver's stamp is UTC: the local time is that of the instant, with
  // the daylight saving in force then.
  const int64_t t = UtcSeconds(d, hh, mi, ss);
  quen::UnixTimeToLocalSystemTime(t, result);
  if (zoneResult) *zoneResult = quen::ZoneIdAt(t);
}

static void FormatGps(CString& result, int date, int seconds, int protocol, bool formatDate) {
  result.Empty();
  if (date == 0) return;
  SYSTEMTIME t;
  DWORD zone = 0;
  GPSTimeToSystemTime(&t, date, seconds, protocol, &zone);
  WCHAR buffer[64];
  const int n = formatDate ? GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, buffer, 64)
                           : GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, u"HH':'mm':'ss", buffer, 64);
  if (n > 0) result = buffer;
}

void FormatGPSDate(CString& result, int date, int seconds, int protocol) {
  FormatGps(result, date, seconds, protocol, true);
}

void FormatGPSTime(CString& result, int date, int seconds, int protocol) {
  FormatGps(result, date, seconds, protocol, false);
}

bool IsReceiverTime(double time, int protocol) {
  constexpr double kDay = 240000000.0;   // hhmmss x 1000
  constexpr double kWeek = 604800000.0;  // milliseconds
  return time >= 0.0 && time < (protocol == GPS_PROTOCOL_NMEA ? kDay : kWeek);
}

namespace {

// One step of the single-precision field at `time`: a time sent on the second
// is kept up to half a step beside it (below it as often as above).
double FieldStep(double time) {
  const float field = static_cast<float>(time);
  return static_cast<double>(std::nextafter(field, std::numeric_limits<float>::infinity())) - field;
}

}  // namespace

int GPSTimeToWholeSeconds(double time, int protocol) {
  if (!IsReceiverTime(time, protocol)) return 0;
  // Truncated once one step of the field is added: a second stored a few
  // milliseconds low is the second sent, and a later part of a second
  // (17:19:59.50) stays in its own second.
  const double mended = (time + FieldStep(time)) / 1000.0;
  if (protocol != GPS_PROTOCOL_NMEA) return static_cast<int>(mended);
  const double seconds = time / 1000.0;
  const int hhmm = static_cast<int>(seconds / 100.0);
  const double ss = seconds - hhmm * 100.0;
  if (ss >= 60.0 || hhmm % 100 >= 60) return static_cast<int>(seconds);  // no time of day: as sent
  const int whole = static_cast<int>(mended - hhmm * 100.0);
  if (whole < 60) return hhmm * 100 + whole;
  int hours = hhmm / 100, minutes = hhmm % 100 + 1;
  if (minutes == 60) {
    minutes = 0;
    ++hours;
  }
  if (hours >= 24) return 235959;
  return hours * 10000 + minutes * 100;
}

double GPSTimeToMilliseconds(int date, double time, int protocol) {
  if (protocol != GPS_PROTOCOL_NMEA) return time;
  NmeaStamp d;
  if (!DecodeNmeaDate(date, &d)) return 0.0;
  if (!IsReceiverTime(time, protocol)) return 0.0;
  const int64_t s = static_cast<int64_t>(time / 1000.0);  // hhmmss
  const double fraction = time - static_cast<double>(s) * 1000.0;
  const int64_t stamp = UtcSeconds(d, s / 10000, s / 100 % 100, s % 100);
  std::lock_guard<std::mutex> guard(g_originLock);
  if (!g_haveOrigin) {
    g_haveOrigin = true;
    g_originSeconds = stamp;
  }
  return static_cast<double>(stamp - g_originSeconds) * 1000.0 + fraction;
}

namespace quen {

int64_t BuildDay() {
  static const int64_t day = DaysFromCivil(Digits(QUEN_BUILD_DATE, 0, 4), Digits(QUEN_BUILD_DATE, 5, 2),
                                           Digits(QUEN_BUILD_DATE, 8, 2));
  return day;
}

int ResolveGpsWeek(int week, int64_t buildDay) {
  if (week >= kWeeksPerEra) return week;
  const int tenBits = ((week % kWeeksPerEra) + kWeeksPerEra) % kWeeksPerEra;
  const int64_t buildWeek = buildDay >= kGpsEpochDay ? (buildDay - kGpsEpochDay) / 7 : 0;
  return static_cast<int>(buildWeek / kWeeksPerEra * kWeeksPerEra) + tenBits;
}

int GpsLeapSeconds(int64_t gpsTime) {
  int count = 0;
  for (const LeapStep& step : kLeapSteps) {
    // The step's instant on the GPS clock; its inserted second (23:59:60 UTC)
    // already counts, so that it reads as 23:59:59 once more, on the old date.
    const int64_t utc = DaysFromCivil(step.year, step.month, 1) * 86400;
    if (gpsTime < utc + step.seconds - 1) break;
    count = step.seconds;
  }
  return count;
}

void ResetGpsTimeOrigin() {
  std::lock_guard<std::mutex> guard(g_originLock);
  g_haveOrigin = false;
  g_originSeconds = 0;
}
}  // namespace quen
