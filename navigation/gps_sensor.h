// The GPS receiver: the serial port it is attached to, the reader thread that
// assembles NMEA sentences and SiRF binary frames into the receiver's slots,
// the receiver status, track recording and playback, and the receiver reset.
//
// Consumers poll: GetData builds a GPSFixRecord from the latest slots on the
// user-interface thread. The reader thread only copies bytes into the slots
// (under m_dataLock) and hands raw blocks to the listener.
//
// Threads: every public operation runs on the user-interface thread. The reader
// thread holds m_portLock for each read and the parsing of its block, and takes
// m_dataLock (or the listener's lock) inside it, never the other way round.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>

#include "foundation/app_services.h"
#include "navigation/gps_gsv_groups.h"
#include "navigation/gps_fix_record.h"
#include "navigation/gps_used_satellites.h"
#include "platform/base/cstring.h"
#include "platform/base/handle.h"
#include "platform/serial/serial.h"
#include "platform/sync/sync.h"

namespace quen {

// Assembly of NMEA sentences, byte by byte, kept from block to block.
struct NmeaAssembler {
  enum State : uint8_t { kIdle, kCollecting, kAfterCr };
  State state = kIdle;
  uint8_t runningXor = 0;
  uint8_t savedXor = 0;
  int length = 0;
  int afterStar = -1;  // index just after '*', -1 when none yet
  GsvGroups gsv;       // satellites in view, joined from the GSV groups
  UsedSatellites used;  // satellites in the fix, from GGA and GSA
  char buffer[2048];   // the sentence after its '$'
};

// Assembly of SiRF binary frames, byte by byte, kept from block to block.
struct SirfAssembler {
  enum State : uint8_t { kWaiting, kAfterA0, kLengthHigh, kLengthLow, kCollecting };
  State state = kWaiting;
  int length = 0;  // payload length announced by the frame
  int index = 0;   // bytes stored (payload, checksum, end sequence)
  uint8_t buffer[2048];  // the frame from its MID on
};

}  // namespace quen

class GPSSensor {
 public:
  static constexpr int kSlotSize = 2048;
  static constexpr int kReadBlock = 2048;

  GPSSensor();
  virtual ~GPSSensor();
  GPSSensor(const GPSSensor&) = delete;
  GPSSensor& operator=(const GPSSensor&) = delete;

  // Port and reader thread.
  bool OpenPort(bool fresh);
  bool StartReading();
  void StopReading();
  void ClosePort();
  void Restart(bool closeFirst);
  // The protocol the receiver on the port speaks: 1 SiRF, 2 NMEA, 3 none found.
  // The detection's waits look at `givenUp` (when given) every tenth of a
  // second: once it answers true the detection ends at once, finding none.
  int DetectProtocol(bool closeFirst, const std::function<bool()>& givenUp = {});
  void UpdateStatus();

  // NMEA (setup sentences written to the receiver) and SiRF binary (receiver reset).
  void SendNmeaSetup();
  void ResetReceiver(char mode);

  // Fix records and track files.
  int GetData(GPSFixRecord& record, bool forStatusScreen);
  void MakeFixRecord(GPSFixRecord& record);
  bool OpenTrackForPlayback(const CString& path, const CString& name);
  bool OpenTrackForRecording(const CString& path, const CString& name);
  void CloseTrack();

  // Parsing of the private copies of the slots (user-interface thread).
  void ParseRMC();
  void ParseGSV();
  void ParseMID2();
  void ParseMID4();

  // Feeds bytes read from the port to the assembler of the current protocol (or
  // to the detection count), one by one. The reader thread calls it under
  // m_portLock for each block; it may also be fed directly while no reader runs.
  void FeedBytes(const BYTE* data, DWORD count);
  // Both assemblers back to idle, as at the start of a reader thread.
  void ResetAssemblers();

  // Raw bytes the automation object's buffer had to drop since the receiver was made.
  uint64_t DroppedPortBytes() const { return m_droppedPortBytes.load(); }

  // Members, in the receiver's order; those marked shared are also touched by the reader thread.
  int32_t m_state;                  // 0 fix, 1 port closed, 3 no data, 4 no fix
  int32_t m_trackMode;              // 0 none, 1 playback, 2 recording
  int32_t m_satellitesUsed;         // satellites in the fix of the last GetData record
  HANDLE m_pThread;                 // the reader thread, null when none
  std::atomic<HANDLE> m_hPort;      // shared; INVALID_HANDLE_VALUE when closed
  HANDLE m_hReaderDone;             // auto-reset; the reader signals it as its last act
  HANDLE m_hTrack;                  // INVALID_HANDLE_VALUE when no track file is open
  CCriticalSection m_dataLock;      // guards the slots and the GGA altitude
  CString m_trackName;
  DCB m_savedDcb;                   // BaudRate 0: nothing saved
  COMMTIMEOUTS m_savedTimeouts;
  DWORD m_savedEventMask;
  BYTE m_satelliteSlot[kSlotSize];  // joined GSV text or the latest MID 4 frame
  BYTE m_positionSlot[kSlotSize];   // latest RMC fields or the latest MID 2 frame
  BYTE m_parseCopy[2][kSlotSize];   // private copies: position, then satellites
  int32_t m_timeValid;
  int32_t m_prn[12];
  BYTE m_signal[12];
  BYTE m_used[12];
  int32_t m_dateOrWeek;
  float m_time;
  double m_velocityEast;
  double m_velocityNorth;
  int32_t m_satellites;
  int32_t m_quality;
  double m_longitude;
  double m_latitude;
  double m_altitude;
  double m_speed;
  double m_semiMajor;
  double m_semiMinor;
  double m_secondEccentricity;
  double m_firstEccentricity;
  std::atomic<quen::AppServices*> m_pListener;  // shared: the automation object, set by the main window
  BYTE m_closedByApi;
  std::atomic<uint16_t> m_protocol;  // shared; 1 SiRF binary, 2 NMEA, 3 detecting
  CString m_portName;
  uint16_t m_baudRate;
  std::atomic<int32_t> m_sirfMarks;  // shared
  std::atomic<int32_t> m_nmeaMarks;  // shared
  CCriticalSection m_portLock;       // guards port reads, m_stop and the event mask
  std::atomic<BYTE> m_stop;          // shared
  BYTE m_statusChanged;

 private:
  static DWORD ReaderThread(void* parameter);
  void RunReader();
  void HandOffRawBytes(const BYTE* data, DWORD count);
  void CountDetectionMark(BYTE b);
  void NmeaBlock(const BYTE* data, DWORD count);
  void NmeaSentenceDone();
  void SirfStep(BYTE b);
  void SirfFrameDone();
  void ClearSlotsLocked();
  void FinishThread();
  void FailedRestart();
  bool WriteToPort(const void* data, DWORD size, DWORD* written);

  // State the receiver keeps for the life of its module (one receiver at a time).
  BYTE m_readBuffer[kReadBlock];
  std::atomic<DWORD> m_lastDataTick;  // shared: end of the last complete sentence or frame
  DWORD m_reconnectTick;
  int m_pollCount = 0;
  int m_noSatellitePolls = 0;
  std::atomic<float> m_ggaAltitude{0.0f};  // shared: written under m_dataLock, read without it
  int32_t m_usedSatellites = -1;           // shared, under m_dataLock: NMEA fix sentences' count, -1 none
  // No fix time equals it (a NaN), so that the first fix of a recording is always
  // written, also one whose converted time is 0 (a first NMEA fix at .000).
  static constexpr double kNoRecordedTime = std::numeric_limits<double>::quiet_NaN();
  double m_lastRecordedTime = kNoRecordedTime;
  int m_lastSatelliteCount = 0;
  BYTE m_solutionPrns[12]{};  // SiRF: the satellites MID 2 lists in the fix, 0 = none
  // Course over ground of the last RMC that had one, in radians; NaN before any.
  double m_lastCourse = std::numeric_limits<double>::quiet_NaN();
  std::atomic<uint64_t> m_droppedPortBytes{0};

  // Reader-thread state.
  quen::NmeaAssembler m_nmea;
  quen::SirfAssembler m_sirf;
  int m_detectCounter = 0;
  BYTE m_detectPrevious = 0;
  uint16_t m_fedProtocol = 0;    // protocol of the last block fed
  bool m_dataCompleted = false;  // a sentence or frame ended in the block being fed
  uint16_t m_slotProtocol = 0;   // protocol whose assembler filled the slots (under m_dataLock)
};

// One "$PSRF103" rate sentence (25 bytes, not terminated) for message `id` at `rate`.
void BuildRateSentence(char* out, const char id[2], const char rate[2]);
// NMEA ddmm.mmmm (or dddmm.mmmm) to degrees.
double NmeaCoordToDegrees(double value);
