// NMEA: the setup sentences sent to the receiver, the completed sentences of the
// reader thread (RMC and GSV stored, GGA's altitude and the satellites in use of
// GGA and GSA taken at once), and the parsing of the stored RMC and GSV texts.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "navigation/gps_number.h"
#include "navigation/gps_sensor.h"
#include "platform/base/textconv.h"

namespace {

using quen::HexDigit;

constexpr char kHex[] = "0123456789ABCDEF";
constexpr int kTalkerLength = 2;  // "GP", "GN"...
constexpr int kTypeHeader = 6;    // "GPRMC,", "GNGGA,"
constexpr int kGgaAltitudeField = 9;

// Cuts the next field off `cursor`: the field ends at the next comma (which
// becomes a terminator) or, when `lastMayEnd`, at the text's terminator. False
// when no field is left.
bool NextField(char*& cursor, char*& field, bool lastMayEnd) {
  if (!cursor) return false;
  char* comma = std::strchr(cursor, ',');
  if (!comma && !lastMayEnd) return false;
  field = cursor;
  if (comma) {
    *comma = '\0';
    cursor = comma + 1;
  } else {
    cursor = nullptr;
  }
  return true;
}

// The altitude above mean sea level of a GGA sentence (`text` from the talker
// to the character before '*'): field 9, between the 8th and 9th commas after
// the one that follows the type. False when the sentence ends before it.
bool GgaAltitude(const char* text, int star, float& altitude) {
  int commas = 0;
  int fieldStart = -1;
  for (int i = kTypeHeader; i < star; ++i) {
    if (text[i] != ',') continue;
    ++commas;
    if (commas == kGgaAltitudeField - 1) {
      fieldStart = i + 1;
    } else if (commas == kGgaAltitudeField) {
      altitude = static_cast<float>(quen::FieldToDouble(text + fieldStart, text + i));
      return true;
    }
  }
  return false;
}

}  // namespace

void BuildRateSentence(char* out, const char id[2], const char rate[2]) {
  static constexpr char kTemplate[] = "$PSRF103,00,00,00,01*00\r\n";
  static_assert(sizeof kTemplate - 1 == 25);
  std::memcpy(out, kTemplate, 25);
  out[9] = id[0];
  out[10] = id[1];
  out[15] = rate[0];
  out[16] = rate[1];
  uint8_t sum = 0;
  for (int i = 1; i <= 19; ++i) sum ^= static_cast<uint8_t>(out[i]);
  out[21] = kHex[sum >> 4];
  out[22] = kHex[sum & 0xF];
}

void GPSSensor::SendNmeaSetup() {
  static constexpr const char* kSetup[7][2] = {
      {"01", "00"},  // GLL off
      {"02", "00"},  // GSA off
      {"05", "00"},  // VTG off
      {"00", "01"},  // GGA every second
      {"03", "01"},  // GSV every second
      {"04", "01"},  // RMC every second
      {"01", "00"},  // GLL off once more
  };
  for (const auto& entry : kSetup) {
    char sentence[25];
    BuildRateSentence(sentence, entry[0], entry[1]);
    DWORD written = 0;
    WriteToPort(sentence, sizeof sentence, &written);
  }
}

double NmeaCoordToDegrees(double value) {
  // ddmm.mmmm: whole degrees are the value over 100, the rest are minutes.
  // Worked in double: in single precision a value like 4807.0380 keeps only
  // about 0.0005 minutes (near a metre), coarser than the receiver sends.
  const double degrees = std::trunc(value / 100.0);
  return degrees + (value - 100.0 * degrees) / 60.0;
}

void GPSSensor::NmeaSentenceDone() {
  quen::NmeaAssembler& a = m_nmea;
  m_dataCompleted = true;
  if (a.afterStar < 0) return;
  const char* text = a.buffer;
  const int star = a.afterStar - 1;  // index of the '*'
  // Position and satellites come from any satellite system's talker: a receiver
  // of several systems sends GNRMC, GNGGA and a GSV group per system.
  if (star < kTalkerLength + 3 || !quen::IsSatelliteTalker(text)) return;
  const char* type = text + kTalkerLength;
  enum { kRmc, kGga, kGsa, kGsv } kind;
  if (std::memcmp(type, "RMC", 3) == 0) {
    kind = kRmc;
  } else if (std::memcmp(type, "GGA", 3) == 0) {
    kind = kGga;
  } else if (std::memcmp(type, "GSA", 3) == 0) {
    kind = kGsa;
  } else if (std::memcmp(type, "GSV", 3) == 0) {
    kind = kGsv;
  } else {
    return;
  }
  // The checksum's value counts, not the case of its hexadecimal digits.
  if (a.length - a.afterStar != 2 || HexDigit(text[a.afterStar]) < 0 || HexDigit(text[a.afterStar + 1]) < 0 ||
      HexDigit(text[a.afterStar]) * 16 + HexDigit(text[a.afterStar + 1]) != a.savedXor) {
    return;
  }

  if (kind == kRmc) {
    a.used.EndEpoch();
    if (star < kTypeHeader) return;
    const int n = star - kTypeHeader;
    m_dataLock.Lock();
    std::memcpy(m_positionSlot, text + kTypeHeader, n);
    m_positionSlot[n] = 0;  // the parser reads up to here, never older text behind it
    m_slotProtocol = m_fedProtocol;
    m_dataLock.Unlock();
    return;
  }

  if (kind == kGga || kind == kGsa) {
    float altitude = 0.0f;
    const bool haveAltitude = kind == kGga && GgaAltitude(text, star, altitude);
    if (kind == kGga) {
      a.used.AddGga(text, star);
    } else {
      a.used.AddGsa(text, star);
    }
    m_dataLock.Lock();
    if (haveAltitude) m_ggaAltitude = altitude;
    m_usedSatellites = a.used.Count();
    m_dataLock.Unlock();
    return;
  }

  if (!a.gsv.AddMessage(text, star)) return;
  m_dataLock.Lock();
  m_satelliteSlot[0] = '#';
  a.gsv.JoinedText(reinterpret_cast<char*>(m_satelliteSlot) + 1, kSlotSize - 1);
  m_slotProtocol = m_fedProtocol;
  m_dataLock.Unlock();
}

void GPSSensor::ParseRMC() {
  char* cursor = reinterpret_cast<char*>(m_parseCopy[0]);
  char* field = nullptr;
  // A copy without a time (a slot cleared since it was filled) has no fix time;
  // the previous one must not make it look current.
  m_timeValid = 0;

  if (!NextField(cursor, field, false)) return;
  m_time = quen::NmeaTimeHundredths(quen::FieldToDouble(field));
  m_timeValid = quen::ToInt32(m_time);
  if (m_timeValid == 0) return;

  if (!NextField(cursor, field, false)) return;
  m_quality = field[0] == 'A' ? 3 : 0;

  // Each coordinate is stored once its hemisphere is known.
  if (!NextField(cursor, field, false)) return;
  double latitude = NmeaCoordToDegrees(quen::FieldToDouble(field));
  if (!NextField(cursor, field, false)) return;
  m_latitude = field[0] == 'S' ? -latitude : latitude;

  if (!NextField(cursor, field, false)) return;
  double longitude = NmeaCoordToDegrees(quen::FieldToDouble(field));
  if (!NextField(cursor, field, false)) return;
  m_longitude = field[0] == 'W' ? -longitude : longitude;

  m_altitude = m_ggaAltitude.load(std::memory_order_relaxed);

  if (!NextField(cursor, field, false)) return;
  m_speed = quen::FieldToDouble(field) * 0.514444;

  if (!NextField(cursor, field, false)) return;
  // An empty course (receivers leave it out when they cannot tell it, at a
  // standstill or with a weak fix) is no course to the north: the last course
  // stays, and before any the velocity says nothing of a direction.
  if (field[0] != '\0') m_lastCourse = quen::FieldToDouble(field) * 0.017453292519943295;
  if (!std::isnan(m_lastCourse)) {
    m_velocityEast = m_speed * std::sin(m_lastCourse);
    m_velocityNorth = m_speed * std::cos(m_lastCourse);
  } else {
    m_velocityEast = 0.0;
    m_velocityNorth = 0.0;
  }

  if (!NextField(cursor, field, false)) return;
  m_dateOrWeek = quen::FieldToInt(field);
}

void GPSSensor::ParseGSV() {
  char* text = reinterpret_cast<char*>(m_parseCopy[1]);
  if (text[0] != '#') return;
  char* cursor = text + 1;
  char* field = nullptr;
  if (!NextField(cursor, field, true)) return;
  int count = quen::FieldToInt(field);
  if (count >= 12) count = 12;
  m_satellites = count;
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) {
    if (!NextField(cursor, field, true)) return;
    m_prn[i] = quen::FieldToInt(field);
    if (!NextField(cursor, field, true)) return;  // elevation
    if (!NextField(cursor, field, true)) return;  // azimuth
    if (!NextField(cursor, field, true)) return;
    const int snr = quen::FieldToInt(field);
    m_signal[i] = static_cast<BYTE>(snr < 0 ? 0 : snr > 255 ? 255 : snr);
  }
}
