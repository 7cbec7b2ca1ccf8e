/*
 * Turns one Epoch into a receiver's bytes: NMEA text (GGA, GSA, a GSV group and RMC, each
 * checksummed) or two SiRF binary frames, message 2 with an earth-centred position and velocity
 * and message 4 with twelve channels of satellite data. UTC is split into calendar fields for NMEA
 * and into GPS week and time of week for SiRF. EncodeEpoch picks the encoding by the Protocol that
 * ParseProtocol reads from a name.
 */
#include "tools/gpssim/receiver_output.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace quen::gpssim {
namespace {

constexpr double kGpsEpoch = 315964800.0;  // 1980-01-06 00:00:00 UTC
constexpr double kLeapSeconds = 18.0;      // GPS - UTC since 2017
constexpr double kSecondsPerWeek = 604800.0;
constexpr double kKnotsPerMetrePerSecond = 1.0 / 0.514444;
constexpr double kPi = 3.14159265358979323846;

// Lets the compiler check the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  // Longer output is cut to 255 characters.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

struct UtcParts {
  int hours, minutes, seconds, hundredths;
  int day, month, year;
};

UtcParts PartsOf(double utc) {
  // Rounded to hundredths before splitting, so 59.996 s becomes the next whole second with 00
  // hundredths, not second 59 with 100 hundredths.
  int64_t hundredths = std::llround(utc * 100.0);
  int64_t whole = hundredths / 100;
  // Negative times are sent as zero.
  if (hundredths < 0) whole = 0, hundredths = 0;
  const time_t t = static_cast<time_t>(whole);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return UtcParts{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(hundredths % 100),
                  tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

// ddmm.mmmmm (or dddmm.mmmmm) and the hemisphere letter.
std::string Coordinate(double degrees, int degreeDigits, char positive, char negative) {
  // Rounding the whole value in 1e-5 minutes never yields 60 minutes: 48.5 degrees is 291000000
  // units, 48 degrees and 30.00000 minutes.
  const int64_t units = std::llround(std::fabs(degrees) * 60.0 * 100000.0);  // 1e-5 minutes
  const int64_t whole = units / 6000000;
  const int64_t rest = units % 6000000;
  return Format("%0*lld%02lld.%05lld,%c", degreeDigits, static_cast<long long>(whole),
                static_cast<long long>(rest / 100000), static_cast<long long>(rest % 100000),
                degrees < 0 ? negative : positive);
}

void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // Most significant byte first.
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

int16_t Clamp16(double value) {
  const double r = std::round(value);
  // Saturates at the int16 bounds rather than wrapping.
  return static_cast<int16_t>(r > 32767 ? 32767 : r < -32768 ? -32768 : r);
}

void AppendFrame(std::vector<uint8_t>& out, const std::vector<uint8_t>& payload) {
  // Two bytes of length, high first; the checksum is the sum of the payload bytes kept to 15 bits.
  out.insert(out.end(), {0xA0, 0xA2, static_cast<uint8_t>(payload.size() >> 8),
                         static_cast<uint8_t>(payload.size() & 0xFF)});
  unsigned sum = 0;
  for (uint8_t b : payload) sum += b;
  sum &= 0x7FFF;
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), {static_cast<uint8_t>(sum >> 8), static_cast<uint8_t>(sum & 0xFF), 0xB0, 0xB3});
}

}  // namespace

std::string NmeaSentence(const std::string& body) {
  unsigned sum = 0;
  // XOR of every character between '$' and '*', written as two upper-case hex digits.
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  return "$" + body + Format("*%02X\r\n", sum);
}

std::string NmeaSentences(const Epoch& e) {
  const UtcParts u = PartsOf(e.utc);
  const std::string time = Format("%02d%02d%02d.%02d", u.hours, u.minutes, u.seconds, u.hundredths);
  const std::string date = Format("%02d%02d%02d", u.day, u.month, u.year % 100);
  const std::string position =
      e.fix ? Coordinate(e.latitude, 2, 'N', 'S') + "," + Coordinate(e.longitude, 3, 'E', 'W') : ",,,";
  int used = 0;
  std::string usedList;
  for (const SatelliteView& s : e.satellites) {
    // GSA holds twelve PRNs; further used satellites are left out.
    if (e.fix && s.used && used < 12) {
      usedList += Format("%02d,", s.prn);
      ++used;
    }
  }
  // Empty fields pad the list to twelve.
  for (int i = used; i < 12; ++i) usedList += ",";

  std::string out;
  out += NmeaSentence("GPGGA," + time + "," + position + "," + (e.fix ? "1" : "0") + Format(",%02d,", used) +
                      (e.fix ? Format("0.9,%.1f,M,0.0,M,,", e.altitude) : ",,M,,M,,"));
  out += NmeaSentence(std::string("GPGSA,A,") + (e.fix ? "3," : "1,") + usedList + (e.fix ? "1.8,0.9,1.5" : ",,"));
  const int inView = static_cast<int>(e.satellites.size());
  // Four satellites a sentence: 9 in view make 3 sentences, the last with one; none in view still
  // make one.
  const int messages = inView == 0 ? 1 : (inView + 3) / 4;
  for (int m = 0; m < messages; ++m) {
    std::string body = Format("GPGSV,%d,%d,%02d", messages, m + 1, inView);
    for (int k = m * 4; k < inView && k < m * 4 + 4; ++k) {
      const SatelliteView& s = e.satellites[static_cast<size_t>(k)];
      body += Format(",%02d,%02d,%03d,", s.prn, s.elevation, s.azimuth);
      // An untracked satellite's SNR field is left empty.
      if (s.snr > 0) body += Format("%02d", s.snr);
    }
    out += NmeaSentence(body);
  }
  // Speed in knots; no fix leaves speed and course empty, and a NaN course alone leaves the course
  // empty.
  out += NmeaSentence("GPRMC," + time + "," + (e.fix ? "A," : "V,") + position + "," +
                      (e.fix ? Format("%.2f,", e.speed * kKnotsPerMetrePerSecond) + (std::isnan(e.course) ? "" : Format("%.1f", e.course)) : ",") + "," +
                      date + ",,," + (e.fix ? "A" : "N"));
  return out;
}

void GpsTimeOf(double utc, int& week, double& secondsOfWeek) {
  // GPS time runs ahead of UTC by the leap seconds; floor keeps secondsOfWeek within [0, 604800).
  const double gps = utc - kGpsEpoch + kLeapSeconds;
  week = static_cast<int>(std::floor(gps / kSecondsPerWeek));
  secondsOfWeek = gps - week * kSecondsPerWeek;
}

// Inverse of GpsTimeOf.
double UtcOfGpsTime(int week, double secondsOfWeek) {
  return kGpsEpoch + week * kSecondsPerWeek + secondsOfWeek - kLeapSeconds;
}

std::vector<uint8_t> SirfFrames(const Epoch& e) {
  // WGS-84 earth-centred position and velocity.
  constexpr double a = 6378137.0;
  constexpr double f = 1.0 / 298.257223563;
  constexpr double e2 = f * (2.0 - f);
  const double phi = e.latitude * kPi / 180.0, lambda = e.longitude * kPi / 180.0;
  // Radius of curvature in the prime vertical; x, y and z follow the usual geodetic to
  // earth-centred formulas.
  const double n = a / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
  const double h = e.altitude;
  const double x = (n + h) * std::cos(phi) * std::cos(lambda);
  const double y = (n + h) * std::cos(phi) * std::sin(lambda);
  const double z = (n * (1.0 - e2) + h) * std::sin(phi);
  // The binary protocol always carries a velocity: without a course, none.
  const double course = e.course * kPi / 180.0;
  const double ve = std::isnan(course) ? 0.0 : e.speed * std::sin(course);
  const double vn = std::isnan(course) ? 0.0 : e.speed * std::cos(course);
  // East and north velocity rotated into earth-centred axes, with no vertical part.
  const double vx = -std::sin(lambda) * ve - std::sin(phi) * std::cos(lambda) * vn;
  const double vy = std::cos(lambda) * ve - std::sin(phi) * std::sin(lambda) * vn;
  const double vz = std::cos(phi) * vn;

  int week = 0;
  double seconds = 0;
  GpsTimeOf(e.utc, week, seconds);
  // Time of week in hundredths of a second; the week only modulo 1024.
  const uint32_t tow = static_cast<uint32_t>(std::llround(seconds * 100.0));
  const uint16_t tenBitWeek = static_cast<uint16_t>(week % 1024);

  std::vector<uint8_t> mid2 = {2};
  // Whole metres as signed 32-bit values, all zero without a fix.
  for (double c : {x, y, z}) PutBig(mid2, static_cast<uint32_t>(static_cast<int32_t>(e.fix ? std::lround(c) : 0)), 4);
  // Units of 1/8 m/s: 10 m/s is sent as 80, saturated to 16 bits.
  for (double v : {vx, vy, vz}) PutBig(mid2, static_cast<uint16_t>(e.fix ? Clamp16(v * 8.0) : 0), 2);
  mid2.push_back(e.fix ? 0x04 : 0x00);  // mode 1: a solution from four or more satellites
  mid2.push_back(e.fix ? 5 : 0);        // HDOP x 5
  mid2.push_back(0);                    // mode 2
  PutBig(mid2, tenBitWeek, 2);
  PutBig(mid2, tow, 4);
  std::vector<uint8_t> channels;
  for (const SatelliteView& s : e.satellites) {
    if (e.fix && s.used && channels.size() < 12) channels.push_back(static_cast<uint8_t>(s.prn));
  }
  mid2.push_back(static_cast<uint8_t>(channels.size()));
  // Always twelve slots, unused ones zero.
  for (size_t i = 0; i < 12; ++i) mid2.push_back(i < channels.size() ? channels[i] : 0);

  std::vector<uint8_t> mid4 = {4};
  PutBig(mid4, tenBitWeek, 2);
  PutBig(mid4, tow, 4);
  // Twelve channels always: satellites past the twelfth are dropped, missing ones are zeros.
  mid4.push_back(12);
  for (size_t i = 0; i < 12; ++i) {
    const SatelliteView* s = i < e.satellites.size() ? &e.satellites[i] : nullptr;
    mid4.push_back(s ? static_cast<uint8_t>(s->prn) : 0);
    // An azimuth of 270 is sent as 180.
    mid4.push_back(s ? static_cast<uint8_t>(s->azimuth * 2 / 3) : 0);  // 3/2 degrees
    mid4.push_back(s ? static_cast<uint8_t>(s->elevation * 2) : 0);    // 1/2 degrees
    PutBig(mid4, s && s->snr > 0 ? 0xBF : 0, 2);                       // tracking state
    // The one SNR repeated in all ten entries.
    for (int k = 0; k < 10; ++k) mid4.push_back(s ? static_cast<uint8_t>(s->snr) : 0);
  }

  std::vector<uint8_t> out;
  AppendFrame(out, mid2);
  AppendFrame(out, mid4);
  return out;
}

bool ParseProtocol(const std::string& name, Protocol& protocol) {
  // Only these lowercase names; on failure `protocol` is left as it was.
  if (name != "nmea" && name != "sirf") return false;
  protocol = name == "sirf" ? Protocol::kSirf : Protocol::kNmea;
  return true;
}

std::vector<uint8_t> EncodeEpoch(const Epoch& epoch, Protocol protocol) {
  if (protocol == Protocol::kSirf) return SirfFrames(epoch);
  const std::string text = NmeaSentences(epoch);
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace quen::gpssim
