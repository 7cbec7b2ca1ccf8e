/*
 * Turns a fix record's date-or-week and time into a calendar date and time. Both are read in the
 * protocol named by the fix's own tag, or in the receiver's protocol when the tag names none.
 */
#include "app/api/gps_fix_time.h"

#include <cstring>

#include "foundation/gps_time.h"

namespace quen::app {

namespace {

int FixProtocol(const GPSFixRecord& fix, int receiverProtocol) {
  if (IsNmeaFix(fix)) return GPS_PROTOCOL_NMEA;
  if (std::memcmp(fix.protocolTag, "BNR", 3) == 0) return GPS_PROTOCOL_SIRF;
  return receiverProtocol;
}

}  // namespace

GpsFixTime FixTimeOf(const GPSFixRecord& fix, int receiverProtocol) {
  GpsFixTime t;
  const int protocol = FixProtocol(fix, receiverProtocol);
  // A zero date, a zero time or a time IsReceiverTime rejects leaves every field 0, the form the
  // header gives for a fix without a time.
  if (fix.dateOrWeek == 0 || fix.time == 0.0f || !IsReceiverTime(fix.time, protocol)) return t;
  SYSTEMTIME s{};
  GPSTimeToSystemTime(&s, fix.dateOrWeek, GPSTimeToWholeSeconds(fix.time, protocol), protocol, nullptr);
  t.year = static_cast<SHORT>(s.wYear);
  t.month = static_cast<SHORT>(s.wMonth);
  t.day = static_cast<SHORT>(s.wDay);
  t.hour = static_cast<SHORT>(s.wHour);
  t.minute = static_cast<SHORT>(s.wMinute);
  t.second = static_cast<SHORT>(s.wSecond);
  return t;
}

}  // namespace quen::app
