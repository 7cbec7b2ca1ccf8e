// SiRF binary: the frame assembler of the reader thread, the parsing of MID 2
// (position, velocity, time) and MID 4 (signal levels), and the receiver reset.
#include <cmath>
#include <cstring>

#include "navigation/gps_sensor.h"
#include "platform/ui/messagebox.h"

namespace {

constexpr int kMid2Length = 41;    // through the twelve channel PRNs
constexpr int kMid4Length = 8 + 15 * 12;
constexpr double kDegreesPerRadian = 57.29577951308232;

int32_t ReadS32(const BYTE* p) {
  return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                              (static_cast<uint32_t>(p[2]) << 8) | p[3]);
}

int16_t ReadS16(const BYTE* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }

uint16_t ReadU16(const BYTE* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// Appends checksum and end sequence to a frame whose payload starts at offset 4.
void FinishFrame(BYTE* frame, int payloadLength) {
  unsigned sum = 0;
  for (int i = 0; i < payloadLength; ++i) sum += frame[4 + i];
  sum &= 0x7FFF;
  frame[4 + payloadLength] = static_cast<BYTE>(sum >> 8);
  frame[5 + payloadLength] = static_cast<BYTE>(sum & 0xFF);
  frame[6 + payloadLength] = 0xB0;
  frame[7 + payloadLength] = 0xB3;
}

// The framework's plain message box: the text, an OK button and the module's name.
void ShowPlainMessage(const CString& text) { MessageBoxW(nullptr, text, u"QuenDLL", MB_OK); }

}  // namespace

void GPSSensor::SirfFrameDone() {
  const quen::SirfAssembler& a = m_sirf;
  const int n = a.length;
  // The frame is delimited by its length and must end in 0xB0 0xB3 right there,
  // with a matching checksum: a payload that happens to hold 0xB0 0xB3, or a
  // frame damaged on the line, must not pass for a position.
  if (a.buffer[n + 2] != 0xB0 || a.buffer[n + 3] != 0xB3) return;
  m_dataCompleted = true;
  unsigned sum = 0;
  for (int i = 0; i < n; ++i) sum += a.buffer[i];
  if ((sum & 0x7FFF) != ReadU16(a.buffer + n)) return;

  const BYTE mid = a.buffer[0];
  BYTE* slot = nullptr;
  if (mid == 2 && n >= kMid2Length) {
    slot = m_positionSlot;
  } else if (mid == 4 && n >= kMid4Length) {
    slot = m_satelliteSlot;
  } else {
    return;
  }
  m_dataLock.Lock();
  std::memcpy(slot, a.buffer, kSlotSize);
  m_slotProtocol = m_fedProtocol;
  m_dataLock.Unlock();
}

void GPSSensor::ParseMID2() {
  const BYTE* f = m_parseCopy[0];
  const double x = ReadS32(f + 1);
  const double y = ReadS32(f + 5);
  const double z = ReadS32(f + 9);
  const double a = m_semiMajor;
  const double b = m_semiMinor;
  const double e2 = m_firstEccentricity * m_firstEccentricity;
  const double ep2 = m_secondEccentricity * m_secondEccentricity;

  const double p = std::sqrt(x * x + y * y);
  double lambda = 0.0;
  double phi = 0.0;
  if (p > 0.0) {
    lambda = std::acos(x / p);
    if (y <= 0.0) lambda = -lambda;
    const double theta = std::atan(z * a / (p * b));
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    phi = std::atan((z + ep2 * b * s * s * s) / (p - e2 * a * c * c * c));
    const double sinPhi = std::sin(phi);
    const double nRadius = a / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    m_altitude = p / std::cos(phi) - nRadius;
  } else if (z != 0.0) {
    // On the axis: a pole, at any longitude.
    phi = z > 0.0 ? M_PI / 2 : -M_PI / 2;
    m_altitude = std::fabs(z) - b;
  } else {
    // No position at all (the receiver has no fix yet).
    m_altitude = 0.0;
  }

  const double vx = ReadS16(f + 13) / 8.0;
  const double vy = ReadS16(f + 15) / 8.0;
  const double vz = ReadS16(f + 17) / 8.0;
  const double sinPhi = std::sin(phi);
  const double cosPhi = std::cos(phi);
  const double sinLambda = std::sin(lambda);
  const double cosLambda = std::cos(lambda);
  m_velocityNorth = vz * cosPhi - vy * sinPhi * sinLambda - vx * sinPhi * cosLambda;
  m_velocityEast = vy * cosLambda - vx * sinLambda;
  m_speed = std::sqrt(m_velocityEast * m_velocityEast + m_velocityNorth * m_velocityNorth);

  m_longitude = lambda * kDegreesPerRadian;
  m_latitude = phi * kDegreesPerRadian;
  m_satellites = f[28];
  // The satellites of the fix, in the receiver's own order: which channel
  // tracks each of them only the tracker message tells.
  std::memcpy(m_solutionPrns, f + 29, sizeof m_solutionPrns);
  // Mode 1 carries flags above its three fix-type bits (DGPS, altitude hold...);
  // only the fix type says how good the position is.
  m_quality = f[19] & 0x07;
  m_dateOrWeek = ReadU16(f + 22);
  m_time = static_cast<float>(m_timeValid);
}

void GPSSensor::ParseMID4() {
  const BYTE* f = m_parseCopy[1];
  // A satellite's number and its signal come from the same channel record, so
  // that they stay paired; every number the receiver tracks is shown (GPS 32,
  // SBAS and others too). A channel counts as used when MID 2 lists its satellite.
  for (int i = 0; i < 12; ++i) {
    const BYTE* channel = f + 8 + 15 * i;
    const BYTE prn = channel[0];
    m_prn[i] = prn;
    m_signal[i] = channel[5];
    bool used = false;
    for (BYTE listed : m_solutionPrns) used = used || (prn != 0 && listed == prn);
    m_used[i] = used ? 1 : 0;
  }
}

void GPSSensor::ResetReceiver(char mode) {
  if (m_state == 1 || m_trackMode == 1) return;

  // Switch to SiRF binary at the current speed.
  CString switchText;
  switchText.Format(u"%s%d,8,1,0*", u"$PSRF100,0,", static_cast<int>(m_baudRate));
  uint8_t sum = 0;
  for (int i = 1; i < switchText.GetLength() - 1; ++i) sum ^= static_cast<uint8_t>(switchText[i]);
  switchText.AppendFormat(sum < 16 ? u"0%X\r\n" : u"%X\r\n", sum);
  const std::string switchSentence = switchText.ToAnsi();

  // MID 128: initialise data source, nothing known, 12 channels, reset mode.
  BYTE initialise[33] = {0xA0, 0xA2, 0x00, 0x19, 0x80};
  initialise[4 + 23] = 0x0C;
  initialise[4 + 24] = static_cast<BYTE>(mode);
  FinishFrame(initialise, 25);

  // MID 129: switch to NMEA with GGA, GSV and RMC once a second, checksums on.
  BYTE toNmea[32] = {0xA0, 0xA2, 0x00, 0x18, 0x81, 0x02,
                     1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1,
                     static_cast<BYTE>(m_baudRate >> 8), static_cast<BYTE>(m_baudRate & 0xFF)};
  FinishFrame(toNmea, 24);

  StopReading();
  DWORD written = 0;
  CString message;
  const DWORD switchLength = static_cast<DWORD>(switchSentence.size());
  WriteToPort(switchSentence.data(), switchLength, &written);
  if (written < switchLength) {
    message.Format(u"Cannot Restart: %d!=%d", static_cast<int>(switchLength), static_cast<int>(written));
    ShowPlainMessage(message);
  } else {
    ClosePort();
    for (int i = 0; i < 10; ++i) {
      if (OpenPort(true)) break;
    }
    Sleep(1000);
    WriteToPort(initialise, sizeof initialise, &written);
    if (written < sizeof initialise) {
      message.Format(u"Cannot Restart: %d!=%d", static_cast<int>(sizeof initialise), static_cast<int>(written));
      ShowPlainMessage(message);
    } else {
      Sleep(5000);
      if (m_protocol == 2) {
        WriteToPort(toNmea, sizeof toNmea, &written);
        if (written < sizeof toNmea) ShowPlainMessage(u"Please repeat Restart!");
        Sleep(500);
        SendNmeaSetup();
      }
      // With SiRF binary the receiver simply stays in it.
    }
  }
  if (!StartReading()) FailedRestart();
}
