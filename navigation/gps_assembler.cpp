// The assembly of the reader thread: every block read goes to the NMEA
// sentence assembler, the SiRF frame assembler or the detection count, by the
// protocol in force for it. Kept in one unit so that the steps inline into the
// loop over a block; NMEA takes a sentence's bytes in one run.
#include <cstring>

#include "navigation/gps_sensor.h"

namespace {

constexpr int kMaxSirfPayload = 2044;  // payload + checksum + end sequence fill the 2048-byte buffer

}  // namespace

void GPSSensor::ResetAssemblers() {
  m_nmea.state = quen::NmeaAssembler::kIdle;
  m_nmea.runningXor = 0;
  m_nmea.savedXor = 0;
  m_nmea.length = 0;
  m_nmea.afterStar = -1;
  m_nmea.gsv.Reset();
  m_nmea.used.Reset();
  m_sirf.state = quen::SirfAssembler::kWaiting;
  m_sirf.length = 0;
  m_sirf.index = 0;
}

void GPSSensor::ClearSlotsLocked() {
  std::memset(m_positionSlot, 0, sizeof m_positionSlot);
  std::memset(m_satelliteSlot, 0, sizeof m_satelliteSlot);
  m_usedSatellites = -1;
  m_slotProtocol = 0;
}

void GPSSensor::CountDetectionMark(BYTE b) {
  const BYTE previous = m_detectPrevious;
  m_detectPrevious = b;
  if ((previous == 0x0D && b == 0x0A) || (previous == '$' && b == 'G')) {
    ++m_nmeaMarks;
  } else if ((previous == 0xA0 && b == 0xA2) || (previous == 0xB0 && b == 0xB3)) {
    ++m_sirfMarks;
  }
  if (m_nmeaMarks >= 5 || m_sirfMarks >= 5) {
    m_stop = 1;
  } else if (m_detectCounter++ > 5000) {
    m_stop = 1;
  }
  if (m_nmeaMarks == 0 && m_sirfMarks == 0 && m_detectCounter++ > 3000) m_stop = 1;
}

void GPSSensor::NmeaBlock(const BYTE* data, DWORD count) {
  quen::NmeaAssembler& a = m_nmea;
  DWORD i = 0;
  while (i < count) {
    switch (a.state) {
      case quen::NmeaAssembler::kIdle: {
        // Every talker's sentences are assembled (GN, GL... as well as GP); which
        // ones are read is decided when one is complete.
        if (data[i] != '$') {
          const void* dollar = std::memchr(data + i, '$', count - i);
          if (!dollar) return;
          i = static_cast<DWORD>(static_cast<const BYTE*>(dollar) - data);
        }
        ++i;
        a.state = quen::NmeaAssembler::kCollecting;
        a.runningXor = 0;
        a.length = 0;
        a.afterStar = -1;
        break;
      }
      case quen::NmeaAssembler::kCollecting: {
        // The sentence's own bytes, up to its CR or LF, in one run.
        uint8_t runningXor = a.runningXor;
        int length = a.length;
        bool overlong = false;
        for (; i < count; ++i) {
          const BYTE b = data[i];
          if (b == 0x0D || b == 0x0A) break;
          if (length >= static_cast<int>(sizeof a.buffer)) {
            overlong = true;
            ++i;
            break;
          }
          a.buffer[length++] = static_cast<char>(b);
          if (b == '*') {
            a.savedXor = runningXor;
            a.afterStar = length;
          }
          runningXor ^= b;
        }
        a.runningXor = runningXor;
        a.length = length;
        if (overlong) {
          // No sentence is this long: drop it and wait for the next '$'.
          a.state = quen::NmeaAssembler::kIdle;
          a.runningXor = 0;
          a.length = 0;
        } else if (i < count) {
          if (data[i++] == 0x0D) {
            a.state = quen::NmeaAssembler::kAfterCr;
          } else {
            // Some receivers (and loggers) end sentences with LF alone.
            NmeaSentenceDone();
            a.state = quen::NmeaAssembler::kIdle;
            a.length = 0;
          }
        }
        break;
      }
      case quen::NmeaAssembler::kAfterCr:
        if (data[i++] == 0x0A) {
          NmeaSentenceDone();
        } else {
          a.runningXor = 0;
        }
        a.state = quen::NmeaAssembler::kIdle;
        a.length = 0;
        break;
    }
  }
}

void GPSSensor::SirfStep(BYTE b) {
  quen::SirfAssembler& a = m_sirf;
  switch (a.state) {
    case quen::SirfAssembler::kWaiting:
      if (b == 0xA0) a.state = quen::SirfAssembler::kAfterA0;
      break;
    case quen::SirfAssembler::kAfterA0:
      if (b == 0xA2) {
        a.state = quen::SirfAssembler::kLengthHigh;
        a.index = 0;
      } else {
        a.state = quen::SirfAssembler::kWaiting;
      }
      break;
    case quen::SirfAssembler::kLengthHigh:
      a.length = b << 8;
      a.state = quen::SirfAssembler::kLengthLow;
      break;
    case quen::SirfAssembler::kLengthLow:
      a.length |= b;
      // A frame longer than the buffer (or one without even a MID) is abandoned.
      a.state = (a.length == 0 || a.length > kMaxSirfPayload) ? quen::SirfAssembler::kWaiting
                                                           : quen::SirfAssembler::kCollecting;
      break;
    case quen::SirfAssembler::kCollecting:
      a.buffer[a.index++] = b;
      if (a.index == a.length + 4) {
        SirfFrameDone();
        a.state = quen::SirfAssembler::kWaiting;
      }
      break;
  }
}

void GPSSensor::FeedBytes(const BYTE* data, DWORD count) {
  if (count == 0) return;
  // The protocol in force for the block (the user-interface thread may change
  // it at any time; the next block then goes to the new one).
  const uint16_t protocol = m_protocol.load(std::memory_order_relaxed);
  if (protocol != m_fedProtocol) {
    // What was assembled or stored in the other protocol means nothing in this one.
    ResetAssemblers();
    m_dataLock.Lock();
    ClearSlotsLocked();
    m_dataLock.Unlock();
    m_fedProtocol = protocol;
  }
  m_dataCompleted = false;
  switch (protocol) {
    case 1:
      for (DWORD i = 0; i < count; ++i) SirfStep(data[i]);
      break;
    case 2:
      NmeaBlock(data, count);
      break;
    case 3:
      for (DWORD i = 0; i < count; ++i) CountDetectionMark(data[i]);
      break;
    default:
      break;
  }
  // One reading of the clock for all the sentences or frames the block completed.
  if (m_dataCompleted) m_lastDataTick = GetTickCount();
}
