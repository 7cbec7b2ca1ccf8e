// Fix records from the receiver's slots, polling, and GPS track files.
#include <cstring>

#include "foundation/gps_time.h"
#include "navigation/gps_sensor.h"
#include "platform/fs/files.h"

namespace {

// The satellites used in the fix, one count for every place that shows it
// (the main window, the status screen, the host): the record's own count, not
// its channels, which hold at most twelve and in NMEA mark those with a signal.
int CountUsed(const GPSFixRecord& record) { return record.satellites > 0 ? record.satellites : 0; }

uint32_t ReadU32(const BYTE* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace

void GPSSensor::MakeFixRecord(GPSFixRecord& record) {
  const uint16_t protocol = m_protocol;
  m_dataLock.Lock();
  const int32_t usedSatellites = m_slotProtocol == protocol ? m_usedSatellites : -1;
  if (m_slotProtocol == protocol) {
    std::memcpy(m_parseCopy[0], m_positionSlot, kSlotSize);
    std::memcpy(m_parseCopy[1], m_satelliteSlot, kSlotSize);
  } else {
    // Slots filled in another protocol (or not at all) hold nothing for this one.
    std::memset(m_parseCopy, 0, sizeof m_parseCopy);
  }
  m_dataLock.Unlock();
  // The parsers stop at a terminator at the latest here.
  m_parseCopy[0][kSlotSize - 1] = 0;
  m_parseCopy[1][kSlotSize - 1] = 0;

  if (protocol == 2) {
    ParseRMC();
    ParseGSV();
    record.quality = m_quality;
    record.longitude = m_longitude;
    record.latitude = m_latitude;
    record.altitude = m_altitude;
    record.velocityEast = m_velocityEast;
    record.velocityNorth = m_velocityNorth;
    record.speed = m_speed;
    record.dateOrWeek = m_dateOrWeek;
    record.time = m_time * 10.0f;
    record.satellites = m_satellites;
    std::memset(record.used, 0, sizeof record.used);
    std::memset(record.signal, 0, sizeof record.signal);
    if (m_satellites > 0) {
      int withSignal = 0;
      for (int i = 0; i < m_satellites && i < 12; ++i) {
        record.used[i] = m_signal[i] > 0 ? 1 : 0;
        withSignal += record.used[i];
      }
      record.satellites = withSignal;
      std::memcpy(record.prn, m_prn, sizeof record.prn);
      std::memcpy(record.signal, m_signal, sizeof record.signal);
    }
    // The fix sentences count every satellite in use, also beyond the channels.
    if (usedSatellites >= 0) record.satellites = usedSatellites;
    std::memcpy(record.protocolTag, "TXT", 3);
    return;
  }

  m_timeValid = static_cast<int32_t>(ReadU32(m_parseCopy[0] + 24));
  if (m_timeValid != 0) ParseMID2();
  ParseMID4();
  record.longitude = m_longitude;
  record.latitude = m_latitude;
  record.altitude = m_altitude;
  record.velocityEast = m_velocityEast;
  record.velocityNorth = m_velocityNorth;
  record.speed = m_speed;
  record.dateOrWeek = m_dateOrWeek;
  record.time = m_time * 10.0f;
  record.quality = m_quality;
  std::memcpy(record.used, m_used, sizeof record.used);
  std::memcpy(record.prn, m_prn, sizeof record.prn);
  std::memcpy(record.signal, m_signal, sizeof record.signal);
  record.satellites = m_satellites;
  std::memcpy(record.protocolTag, "BNR", 3);
}

int GPSSensor::GetData(GPSFixRecord& record, bool forStatusScreen) {
  m_satellitesUsed = 0;
  int count = 0;
  if (m_trackMode == 1) {
    DWORD read = 0;
    ReadFile(m_hTrack, &record, sizeof record, &read, nullptr);
    if (read < sizeof record) {
      // End of the file: the playback starts again from the beginning.
      SetFilePointer(m_hTrack, 0, nullptr, FILE_BEGIN);
      read = 0;
      ReadFile(m_hTrack, &record, sizeof record, &read, nullptr);
      // A file cut short since it was opened holds no whole record to give.
      if (read < sizeof record) std::memset(&record, 0, sizeof record);
    }
    count = CountUsed(record);
  } else if (m_state == 1) {
    std::memset(&record, 0, sizeof record);
  } else {
    MakeFixRecord(record);
    if (forStatusScreen && m_timeValid == 0) std::memset(&record, 0, sizeof record);
    if (m_trackMode == 2 && m_timeValid != 0) {
      // Each fix once; a record without a fix time is no fix to keep.
      const double t = GPSTimeToMilliseconds(record.dateOrWeek, record.time, m_protocol);
      if (!(t == m_lastRecordedTime)) {
        DWORD written = 0;
        WriteFile(m_hTrack, &record, sizeof record, &written, nullptr);
        m_lastRecordedTime = t;
      }
    }
    if (forStatusScreen) {
      // The status screen shows only what arrived since its previous read.
      m_dataLock.Lock();
      std::memset(m_positionSlot, 0, sizeof m_positionSlot);
      std::memset(m_satelliteSlot, 0, sizeof m_satelliteSlot);
      std::memset(m_parseCopy, 0, sizeof m_parseCopy);
      m_dataLock.Unlock();
    }
    count = CountUsed(record);
    // The state machine judges this record's satellites.
    m_satellitesUsed = count;
    UpdateStatus();
  }
  m_satellitesUsed = count;
  if (count != m_lastSatelliteCount) m_statusChanged = 1;
  m_lastSatelliteCount = count;
  return count;
}

bool GPSSensor::OpenTrackForPlayback(const CString& path, const CString& name) {
  if (m_trackMode != 0) return false;
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A track shorter than one record has no fix to play.
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  if (high == 0 && (size == INVALID_FILE_SIZE || size < sizeof(GPSFixRecord))) {
    CloseHandle(file);
    SetLastError(ERROR_BAD_FORMAT);
    return false;
  }
  m_hTrack = file;
  m_trackName = name;
  m_trackMode = 1;
  m_statusChanged = 1;
  return true;
}

bool GPSSensor::OpenTrackForRecording(const CString& path, const CString& name) {
  if (m_state == 1 || m_trackMode != 0) return false;
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  m_hTrack = file;
  m_trackName = name;
  m_trackMode = 2;
  m_lastRecordedTime = kNoRecordedTime;
  m_statusChanged = 1;
  return true;
}

void GPSSensor::CloseTrack() {
  if (m_hTrack == INVALID_HANDLE_VALUE) return;
  CloseHandle(m_hTrack);
  m_hTrack = INVALID_HANDLE_VALUE;
  m_trackName.Empty();
  m_trackMode = 0;
  m_statusChanged = 1;
}
