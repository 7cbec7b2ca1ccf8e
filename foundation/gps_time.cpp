#include "foundation/gps_time.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/base/time.h"
#include "platform/ui/messagebox.h"

namespace {

// 1999-08-22 00:00:00 UTC, the start of the GPS week count, in Unix seconds.
constexpr int64_t kGpsWeekEpoch = 935280000;
constexpr int64_t kSecondsPerWeek = 604800;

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

std::mutex g_originLock;
bool g_haveOrigin = false;
int64_t g_originSeconds = 0;

}  // namespace

void GPSTimeToSystemTime(SYSTEMTIME* result, int date, int seconds, int protocol, DWORD* zoneResult) {
  if (!result) return;
  std::memset(result, 0, sizeof *result);
  if (protocol == GPS_PROTOCOL_SIRF || protocol == GPS_PROTOCOL_DETECT) {
    const int64_t t = static_cast<int64_t>(seconds) + static_cast<int64_t>(date) * kSecondsPerWeek + kGpsWeekEpoch;
    quen::UnixTimeToLocalSystemTime(t, result);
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

double GPSTimeToMilliseconds(int date, double time, int protocol) {
  if (protocol != GPS_PROTOCOL_NMEA) return time;
  NmeaStamp d;
  if (!DecodeNmeaDate(date, &d)) return 0.0;
  if (!std::isfinite(time) || time < 0.0 || time > 1e12) return 0.0;  // not a receiver time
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
void ResetGpsTimeOrigin() {
  std::lock_guard<std::mutex> guard(g_originLock);
  g_haveOrigin = false;
  g_originSeconds = 0;
}
}  // namespace quen
