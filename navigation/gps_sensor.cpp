// The GPS receiver's port, reader thread and state machine.
#include "navigation/gps_sensor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "navigation/gps_port_settings.h"

namespace {

// The event mask the reader arms after each round of reads; StopReading sets the mask to 0
// instead.
constexpr DWORD kEventMaskAll = 0x1FF;
// The reader sleeps this long before each round, so a round reads whatever arrived during the
// pause.
constexpr DWORD kReaderPauseMs = 1000;
// Each of StopReading's two waits for the reader's end, so a stop takes at most three seconds.
constexpr DWORD kStopWaitMs = 1500;
// Each of DetectProtocol's at most two waits for the reader to end.
constexpr DWORD kDetectWaitMs = 4000;
constexpr DWORD kDetectLookMs = 100;  // how often a detection looks whether it is given up
// No complete sentence or frame for longer than this makes UpdateStatus report state 3 or 1.
constexpr DWORD kNoDataMs = 10000;
// UpdateStatus restarts the port at most once in this span, counted from the last restart.
constexpr DWORD kReconnectMs = 50000;

// Both null and INVALID_HANDLE_VALUE are treated as no port.
bool IsOpen(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }

}  // namespace

// Starts as port closed (state 1) with the status already marked changed; the protocol stays 1
// unless the settings give another.
GPSSensor::GPSSensor()
    : m_state(1),
      m_trackMode(0),
      m_satellitesUsed(0),
      m_pThread(nullptr),
      m_hPort(INVALID_HANDLE_VALUE),
      m_hReaderDone(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_hTrack(INVALID_HANDLE_VALUE),
      m_savedDcb{},
      m_savedTimeouts{},
      m_savedEventMask(0),
      m_timeValid(0),
      m_dateOrWeek(0),
      m_time(0.0f),
      m_velocityEast(0.0),
      m_velocityNorth(0.0),
      m_satellites(0),
      m_quality(0),
      m_longitude(0.0),
      m_latitude(0.0),
      m_altitude(0.0),
      m_speed(0.0),
      m_pListener(nullptr),
      m_closedByApi(0),
      m_protocol(1),
      m_baudRate(0),
      m_sirfMarks(0),
      m_nmeaMarks(0),
      m_stop(0),
      m_statusChanged(1) {
  std::memset(m_satelliteSlot, 0, sizeof m_satelliteSlot);
  std::memset(m_positionSlot, 0, sizeof m_positionSlot);
  std::memset(m_parseCopy, 0, sizeof m_parseCopy);
  std::memset(m_prn, 0, sizeof m_prn);
  std::memset(m_signal, 0, sizeof m_signal);
  std::memset(m_used, 0, sizeof m_used);
  std::memset(m_readBuffer, 0, sizeof m_readBuffer);
  // Set so GetCommState can fill the saved DCB; its BaudRate stays 0, meaning nothing saved, until
  // a port is opened.
  m_savedDcb.DCBlength = sizeof(DCB);

  // WGS-84.
  m_semiMajor = 6378137.0;
  // WGS-84 semi-minor axis; the eccentricities below feed ParseMID2, for example (a²-b²)/a² ≈
  // 0.00669 and (a²-b²)/b² ≈ 0.00674.
  m_semiMinor = 6356752.31424518;
  const double a2 = m_semiMajor * m_semiMajor;
  const double b2 = m_semiMinor * m_semiMinor;
  m_secondEccentricity = std::sqrt((a2 - b2) / b2);
  m_firstEccentricity = std::sqrt((a2 - b2) / a2);

  // Both ticks start at construction, so the no-data and restart spans count from here.
  m_lastDataTick = GetTickCount();
  m_reconnectTick = m_lastDataTick.load();

  // Read into a plain local because the atomic m_protocol cannot bind to the uint16_t reference.
  uint16_t protocol = 1;
  quen::ReadGpsPortSettings(m_portName, m_baudRate, protocol);
  m_protocol = protocol;
}

GPSSensor::~GPSSensor() {
  // StopReading keeps the thread handle when both its waits time out, which the block below
  // handles.
  if (m_pThread) StopReading();
  if (m_pThread) {
    // The reader did not end within StopReading's waits; it still reads this
    // object, so it must have ended before the object goes.
    m_stop = 1;
    WaitForSingleObject(m_pThread, INFINITE);
    CloseHandle(m_pThread);
    m_pThread = nullptr;
  }
  // ClosePort puts back the saved port settings before the handle is closed.
  ClosePort();
  CloseTrack();
  CloseHandle(m_hReaderDone);
}

// Opens a new handle when `fresh` or no port is open; an open port with `fresh` returns true
// without being configured again. Otherwise the open handle gets its saved settings back and is
// purged. Then 8N1 at m_baudRate is applied; any failure closes the port.
bool GPSSensor::OpenPort(bool fresh) {
  if (m_closedByApi) return false;
  HANDLE port = m_hPort;
  if (fresh || !IsOpen(port)) {
    if (IsOpen(port)) return true;
    port = CreateSerialPortW(m_portName, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    if (!IsOpen(port)) return false;
    m_hPort = port;
    // Saved only for a newly opened handle, so ClosePort restores the settings the port had before
    // this configuration.
    GetCommState(port, &m_savedDcb);
  } else {
    if (m_savedDcb.BaudRate != 0) {
      SetCommState(port, &m_savedDcb);
      SetCommTimeouts(port, &m_savedTimeouts);
      SetCommMask(port, m_savedEventMask);
    }
    PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR);
  }

  // Set before configuring; a failure below goes through ClosePort, which puts it back to 1.
  m_state = 0;
  // On the reuse path these read back the values just restored, not the ones applied below.
  GetCommTimeouts(port, &m_savedTimeouts);
  GetCommMask(port, &m_savedEventMask);

  DCB dcb{};
  dcb.DCBlength = sizeof(DCB);
  dcb.BaudRate = m_baudRate;
  dcb.fBinary = 1;
  dcb.fParity = 1;
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fDsrSensitivity = 0;
  dcb.fTXContinueOnXoff = 1;
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fErrorChar = 0;
  dcb.fNull = 0;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  dcb.fAbortOnError = 0;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;

  // A read returns at once with whatever has arrived.
  COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};

  bool failed = false;
  // The error code is cleared before each call, so a FALSE return counts as a failure only when
  // the call set an error.
  SetLastError(0);
  if (!SetCommState(port, &dcb) && GetLastError() != 0) failed = true;
  SetLastError(0);
  if (!SetCommTimeouts(port, &timeouts) && GetLastError() != 0) failed = true;
  SetLastError(0);
  if (!SetCommMask(port, kEventMaskAll) && GetLastError() != 0) failed = true;
  if (failed) {
    ClosePort();
    // Cleared after ClosePort has just set it.
    m_statusChanged = 0;
    return false;
  }
  m_statusChanged = 1;
  return true;
}

void GPSSensor::ClosePort() {
  HANDLE port = m_hPort;
  if (!IsOpen(port)) return;
  if (m_savedDcb.BaudRate != 0) {
    SetCommState(port, &m_savedDcb);
    SetCommTimeouts(port, &m_savedTimeouts);
    SetCommMask(port, m_savedEventMask);
  }
  CloseHandle(port);
  m_hPort = INVALID_HANDLE_VALUE;
  m_state = 1;
  m_statusChanged = 1;
}

// Returns true at once when a reader exists. The thread is created suspended so m_pThread holds
// its handle before it runs.
bool GPSSensor::StartReading() {
  if (m_pThread) return true;
  for (int i = 0; i < 2; ++i) {
    // An already open port counts as success here.
    if (OpenPort(true)) break;
  }
  if (!IsOpen(m_hPort)) return false;
  // Cleared so that a stop left from an earlier reader does not end the new one at once.
  m_stop = 0;
  HANDLE thread = CreateThread(nullptr, 0, &GPSSensor::ReaderThread, this, CREATE_SUSPENDED, nullptr);
  if (!thread) {
    ClosePort();
    return false;
  }
  SetThreadPriority(thread, THREAD_PRIORITY_NORMAL);
  m_pThread = thread;
  ResumeThread(thread);
  return true;
}

// Setting m_stop under m_portLock puts it between blocks, never in the middle of a read and its
// parsing.
void GPSSensor::StopReading() {
  // A reader left over from a timed-out stop is still stopped when the port has gone.
  if (!IsOpen(m_hPort) && !m_pThread) return;
  if (IsOpen(m_hPort)) {
    m_portLock.Lock();
    SetCommMask(m_hPort, 0);
    m_portLock.Unlock();
  }
  if (!m_pThread) return;
  bool done = false;
  for (int attempt = 0; attempt < 2 && !done; ++attempt) {
    m_portLock.Lock();
    m_stop = 1;
    m_portLock.Unlock();
    done = WaitForSingleObject(m_hReaderDone, kStopWaitMs) == WAIT_OBJECT_0;
  }
  // When both waits timed out the thread is kept, so that no second reader starts.
  if (done) FinishThread();
}

// Called only once m_hReaderDone has been signalled.
void GPSSensor::FinishThread() {
  // The reader has signalled its last act; let it return before its handle goes.
  WaitForSingleObject(m_pThread, INFINITE);
  CloseHandle(m_pThread);
  m_pThread = nullptr;
}

// The port counts as closed; a recording is closed, playback is kept.
void GPSSensor::FailedRestart() {
  m_state = 1;
  if (m_trackMode == 2) CloseTrack();
  m_statusChanged = 1;
}

void GPSSensor::Restart(bool closeFirst) {
  StopReading();
  if (closeFirst) {
    ClosePort();
    // With closeFirst the two opens below make new handles; without it they reuse the open one and
    // restore its saved settings.
    Sleep(200);
  }
  for (int i = 0; i < 2; ++i) {
    if (OpenPort(closeFirst)) break;
  }
  // Set even when the restart fails, so UpdateStatus waits another full span before trying again.
  m_reconnectTick = GetTickCount();
  if (!StartReading()) FailedRestart();
}

// Result: 2 when NMEA marks exceed SiRF marks and 2, 1 likewise for SiRF, else 3. For example 5
// NMEA against 1 SiRF gives 2; 2 against 0 gives 3. A given-up detection stops the reader and
// returns 3.
int GPSSensor::DetectProtocol(bool closeFirst, const std::function<bool()>& givenUp) {
  bool gaveUp = false;
  // A pause, looked through in short steps while the detection may be given up.
  auto pause = [&](DWORD ms) {
    if (!givenUp) {
      Sleep(ms);
      return true;
    }
    for (DWORD waited = 0; waited < ms; waited += kDetectLookMs) {
      if ((gaveUp = givenUp())) return false;
      Sleep(std::min(kDetectLookMs, ms - waited));
    }
    return !(gaveUp = givenUp());
  };
  StopReading();
  if (closeFirst) {
    ClosePort();
    if (!pause(200)) return 3;
  }
  // Up to three opens, pausing 200 ms after each failure.
  for (int i = 0; i < 3; ++i) {
    if (OpenPort(closeFirst)) break;
    if (!pause(200)) return 3;
  }
  if (!pause(300) || !IsOpen(m_hPort)) return 3;

  // Set before StartReading so the new reader starts in detection.
  m_protocol = 3;
  if (!StartReading()) {
    FailedRestart();
    return 3;
  }
  int result = 3;
  bool timedOut = false;
  // The reader's end, waited for in short looks while the detection may be given up.
  auto readerDone = [&] {
    if (!givenUp) return WaitForSingleObject(m_hReaderDone, kDetectWaitMs) == WAIT_OBJECT_0;
    for (DWORD waited = 0; waited < kDetectWaitMs; waited += kDetectLookMs) {
      if ((gaveUp = givenUp())) return false;
      if (WaitForSingleObject(m_hReaderDone, kDetectLookMs) == WAIT_OBJECT_0) return true;
    }
    return false;
  };
  for (int wait = 0; wait < 2; ++wait) {
    timedOut = !readerDone();
    if (gaveUp) {
      StopReading();
      return 3;
    }
    const int nmea = m_nmeaMarks;
    const int sirf = m_sirfMarks;
    if (nmea > sirf && nmea > 2) result = 2;
    if (sirf > nmea && sirf > 2) result = 1;
    // A second wait happens only when the first timed out with more than one mark of either kind,
    // for example 2 NMEA and 0 SiRF.
    if (!(timedOut && (nmea > 1 || sirf > 1))) break;
  }
  // After a timeout the reader still runs and must be stopped; otherwise it has signalled its end
  // and only its handle remains.
  if (timedOut) {
    StopReading();
  } else {
    FinishThread();
  }
  return result;
}

DWORD GPSSensor::ReaderThread(void* parameter) {
  GPSSensor* sensor = static_cast<GPSSensor*>(parameter);
  sensor->RunReader();
  // The reader's last act; StopReading, DetectProtocol and the destructor wait for it.
  SetEvent(sensor->m_hReaderDone);
  return 2;
}

void GPSSensor::RunReader() {
  if (m_protocol == 2) SendNmeaSetup();
  SetCommMask(m_hPort, kEventMaskAll);
  // Marks and assemblers are reset at each start, so a detection counts only this reader's bytes.
  m_sirfMarks = 0;
  m_nmeaMarks = 0;
  m_detectCounter = 0;
  m_detectPrevious = 0;
  ResetAssemblers();
  for (;;) {
    Sleep(kReaderPauseMs);
    DWORD got = 0;
    do {
      got = 0;
      m_portLock.Lock();
      ReadSerialPort(m_hPort, m_readBuffer, kReadBlock, &got);
      // A count above the buffer's size is taken as nothing read.
      if (got > kReadBlock) got = 0;
      if (got > 0) HandOffRawBytes(m_readBuffer, got);
      FeedBytes(m_readBuffer, got);
      m_portLock.Unlock();
      // A single byte is often the start of more: read again without the pause.
    } while (got == 1 && !m_stop);
    SetCommMask(m_hPort, kEventMaskAll);
    if (m_stop) break;
  }
}

void GPSSensor::HandOffRawBytes(const BYTE* data, DWORD count) {
  quen::AppServices* listener = m_pListener.load();
  if (!listener) return;
  const DWORD dropped = listener->AppendComPortData(data, count);
  if (dropped > 0) m_droppedPortBytes += dropped;
}

// Counts polls without satellites in the fix; the full check runs every tenth poll while in state
// 0, but on every poll in any other state.
void GPSSensor::UpdateStatus() {
  if (m_satellitesUsed > 0) {
    m_noSatellitePolls = 0;
  } else {
    ++m_noSatellitePolls;
  }
  ++m_pollCount;
  if (m_pollCount < 10 && m_state == 0) return;
  m_pollCount = 0;

  const int32_t before = m_state;
  const DWORD now = GetTickCount();
  // Unsigned subtraction keeps the span right across a GetTickCount wrap.
  if (now - m_lastDataTick.load() > kNoDataMs) {
    if (now - m_reconnectTick > kReconnectMs) {
      Restart(true);
      // Reset so that another ten seconds pass before the next no-data verdict.
      m_lastDataTick = GetTickCount();
    }
    m_state = IsOpen(m_hPort) ? 3 : 1;
  } else if (m_state != 1) {
    // While data arrives, state 1 stays 1; otherwise quality below 3 (for example 2) or more than
    // ten polls without satellites gives 4.
    m_state = (m_noSatellitePolls > 10 || m_quality < 3) ? 4 : 0;
  }
  if (m_state != before) m_statusChanged = 1;
}

bool GPSSensor::WriteToPort(const void* data, DWORD size, DWORD* written) {
  *written = 0;
  return WriteSerialPort(m_hPort, data, size, written) != FALSE;
}
