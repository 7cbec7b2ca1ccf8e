/*
 * Turns a buffer of packed fix records into timed epochs. TrackEpochs copies each whole record
 * out, EpochOf turns its position, speed, course and satellite slots into an Epoch, and RecordTime
 * reads its UTC seconds from either a ddmmyy date with time of day or a GPS week with time of
 * week. An epoch keeps its record's own time only when that time lies after the previous epoch by
 * at most kLongestGap; otherwise it comes one period after the previous epoch, so each epoch is
 * later than the one before.
 */
#include "tools/gpssim/track_source.h"

#include <cmath>
#include <cstring>

#include "foundation/gps_time.h"
#include "navigation/gps_fix_record.h"
#include "platform/base/time.h"
#include "tools/gpssim/receiver_output.h"
#include "tools/gpssim/sky.h"

namespace quen::gpssim {
namespace {

constexpr double kNoTime = -1.0;
// Seconds; a record whose time jumps further ahead than this is treated as if it had no time.
constexpr double kLongestGap = 60.0;

// The UTC instant of a record, or kNoTime.
double RecordTime(const GPSFixRecord& r) {
  const bool nmea = IsNmeaFix(r);
  // The negated comparison also rejects a NaN time.
  if (!(r.time > 0.0f) || !IsReceiverTime(r.time, nmea ? GPS_PROTOCOL_NMEA : GPS_PROTOCOL_SIRF)) return kNoTime;
  const double time = r.time;
  if (nmea) {
    // ddmmyy and hhmmss x 1000 + milliseconds.
    const int date = r.dateOrWeek;
    const int day = date / 10000, month = date / 100 % 100, year = 2000 + date % 100;
    // Example: time 123045500 gives whole 123045, so hh 12, mm 30, ss 45, and 500 ms adds 0.5 s.
    const int64_t whole = static_cast<int64_t>(time / 1000.0);
    const int hh = static_cast<int>(whole / 10000), mm = static_cast<int>(whole / 100 % 100),
              ss = static_cast<int>(whole % 100);
    // Seconds up to 60 admit a leap second; the day is not checked against its month's length.
    if (date <= 0 || day < 1 || day > 31 || month < 1 || month > 12 || hh > 23 || mm > 59 || ss > 60) return kNoTime;
    return static_cast<double>(quen::DaysFromCivil(year, month, day)) * 86400.0 + hh * 3600.0 + mm * 60.0 + ss +
           (time - static_cast<double>(whole) * 1000.0) / 1000.0;
  }
  // GPS week (10 bits, as the receiver sent it) and time of week in milliseconds.
  return UtcOfGpsTime(quen::ResolveGpsWeek(r.dateOrWeek & 0xFFFF), time / 1000.0);
}

Epoch EpochOf(const GPSFixRecord& r) {
  Epoch e;
  // Non-finite fields become 0 below, so an epoch never carries NaN even when it has no fix.
  e.fix = r.quality >= 3 && std::isfinite(r.longitude) && std::isfinite(r.latitude);
  e.longitude = std::isfinite(r.longitude) ? r.longitude : 0.0;
  e.latitude = std::isfinite(r.latitude) ? r.latitude : 0.0;
  e.altitude = std::isfinite(r.altitude) ? r.altitude : 0.0;
  e.speed = std::isfinite(r.speed) && r.speed > 0 ? r.speed : 0.0;
  // atan2(east, north) is the bearing clockwise from north: east -1, north 0 gives -90, shifted to
  // 270.
  const double course = std::atan2(r.velocityEast, r.velocityNorth) * 180.0 / 3.14159265358979323846;
  e.course = std::isfinite(course) ? (course < 0 ? course + 360.0 : course) : 0.0;
  for (int i = 0; i < 12; ++i) {
    if (r.prn[i] <= 0 || r.prn[i] > 255) continue;
    SatelliteView s;
    s.prn = r.prn[i];
    s.snr = r.signal[i];
    s.used = r.used[i] != 0;
    PlaceSatellite(s);
    e.satellites.push_back(s);
  }
  return e;
}

}  // namespace

bool TrackEpochs(const std::vector<uint8_t>& bytes, double rate, double startUtc, std::vector<Epoch>& epochs,
                 std::string& error, std::string* note) {
  epochs.clear();
  // Integer division drops a trailing partial record.
  const size_t records = bytes.size() / sizeof(GPSFixRecord);
  if (records == 0) {
    error = "the track holds no whole fix record (" + std::to_string(bytes.size()) + " bytes; a record has " +
            std::to_string(sizeof(GPSFixRecord)) + ")";
    return false;
  }
  if (note) {
    note->clear();
    if (const size_t rest = bytes.size() % sizeof(GPSFixRecord)) {
      *note = "the last " + std::to_string(rest) + " bytes of the track are no whole record and are left out";
    }
  }
  // A rate of zero or less falls back to one epoch per second.
  const double period = rate > 0.0 ? 1.0 / rate : 1.0;
  for (size_t i = 0; i < records; ++i) {
    GPSFixRecord r;
    // Copying into a local avoids reading a misaligned record in place.
    std::memcpy(&r, bytes.data() + i * sizeof r, sizeof r);
    Epoch e = EpochOf(r);
    const double t = RecordTime(r);
    if (epochs.empty()) {
      e.utc = t != kNoTime ? t : startUtc;
    } else {
      const double previous = epochs.back().utc;
      // With a previous time of 100: t 130 is kept; t 200 (gap 100) and t 90 (not after) both
      // become 100 + period.
      e.utc = t != kNoTime && t > previous && t - previous <= kLongestGap ? t : previous + period;
    }
    epochs.push_back(std::move(e));
  }
  return true;
}

}  // namespace quen::gpssim
