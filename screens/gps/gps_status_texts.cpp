// The GPS status screen's texts and sky-view channels of a fix record.
#include "screens/gps/gps_status_texts.h"

#include <cmath>

#include "foundation/gps_time.h"
#include "foundation/std_messages.h"

namespace {

constexpr double kFeetPerMetre = 3.2808;
constexpr double kKmhPerMs = 3.6;
constexpr double kMphPerMs = 2.237;
constexpr double kLowestAltitude = -30000.0;
constexpr int kLowestLevel = 28;
constexpr int kHighestLevel = 50;

}  // namespace

int StatusDateProtocol(const GPSFixRecord& record, bool playback, int sensorProtocol) {
  if (!playback) return sensorProtocol;
  return IsNmeaFix(record) ? GPS_PROTOCOL_NMEA : GPS_PROTOCOL_SIRF;
}

GpsStatusTexts ComposeGpsStatusTexts(const GPSFixRecord& record, bool metric, int protocol) {
  GpsStatusTexts t;
  const WCHAR* satellites = GetStdMsgParms(u"IDS_GPSDLG_CAP5");
  t.satellites.Format(record.satellites < 10 ? u"%s: %d " : u"%s:%d ", satellites, record.satellites);
  t.latitude.Format(u"%s: %.5f", GetStdMsgParms(u"IDS_GPSDLG_CAP1"), record.latitude);
  t.longitude.Format(u"%s: %.5f", GetStdMsgParms(u"IDS_GPSDLG_CAP2"), record.longitude);
  // Whole metres below the lowest, or no number (a track file's), read 0.
  const double altitude =
      std::isfinite(record.altitude) && std::trunc(record.altitude) >= kLowestAltitude ? record.altitude : 0.0;
  const WCHAR* altitudeCaption = GetStdMsgParms(u"IDS_GPSDLG_CAP3");
  const WCHAR* speedCaption = GetStdMsgParms(u"IDS_GPSDLG_CAP4");
  if (metric) {
    t.altitude.Format(u"%s: %.0f m", altitudeCaption, altitude);
    t.speed.Format(u"%s: %.0f km/h", speedCaption, record.speed * kKmhPerMs);
  } else {
    t.altitude.Format(u"%s: %.0f f", altitudeCaption, altitude * kFeetPerMetre);
    t.speed.Format(u"%s: %.0f mi/h", speedCaption, record.speed * kMphPerMs);
  }

  // SiRF records carry the week in the date word's low 16 bits. Any week that
  // resolves to a date is shown (receivers send 10-bit weeks); NMEA dates are
  // years 2001..2050. A time no receiver sends shows no date and time.
  int date = record.dateOrWeek;
  bool plausible = false;
  if (protocol == GPS_PROTOCOL_SIRF) {
    date &= 0xFFFF;
    plausible = date > 0;
  } else if (protocol == GPS_PROTOCOL_NMEA) {
    const int year = date % 100;
    plausible = date > 0 && year >= 1 && year <= 50;
  }
  if (plausible && IsReceiverTime(record.time, protocol)) {
    const int seconds = GPSTimeToWholeSeconds(record.time, protocol);
    FormatGPSDate(t.date, date, seconds, protocol);
    FormatGPSTime(t.time, date, seconds, protocol);
    t.dateShown = !t.date.IsEmpty();
    if (t.dateShown) t.time += u" ";
  }
  return t;
}

std::vector<SkyChannel> SkyChannels(const GPSFixRecord& record) {
  std::vector<SkyChannel> channels;
  for (int i = 0; i < 12; ++i) {
    int level = record.signal[i];
    if (level == 0 || record.prn[i] <= 0) continue;
    if (level < kLowestLevel) level = kLowestLevel;
    if (level > kHighestLevel) level = kHighestLevel;
    channels.push_back(SkyChannel{i, level, record.prn[i]});
  }
  return channels;
}
