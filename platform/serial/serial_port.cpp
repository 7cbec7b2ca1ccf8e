// Serial port handles over Linux terminals.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/serial/serial.h"

namespace quen::serial {
namespace {

// Pairs a DCB rate in bits per second with its termios speed constant; kBaudRates is the only
// place either direction of the mapping comes from.
struct BaudEntry {
  DWORD rate;
  speed_t code;
};

// Each accepted rate appears once; a rate not listed, e.g. 14400, makes BaudCode fail, so SetState
// refuses it.
constexpr BaudEntry kBaudRates[] = {
    {110, B110},     {300, B300},     {600, B600},       {1200, B1200},     {2400, B2400},    {4800, B4800},
    {9600, B9600},   {19200, B19200}, {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},
};

// Linear search by rate; on a match `code` is written and true returned, otherwise `code` is left
// untouched.
bool BaudCode(DWORD rate, speed_t& code) {
  for (const BaudEntry& e : kBaudRates) {
    if (e.rate == rate) {
      code = e.code;
      return true;
    }
  }
  return false;
}

// Reverse lookup for a speed read back from the terminal; a speed outside the table reports 9600,
// the same default ReadStateFromTerminal starts from.
DWORD BaudRateOf(speed_t code) {
  for (const BaudEntry& e : kBaudRates) {
    if (e.code == code) return e.rate;
  }
  return 9600;
}

// Devices open in this process: TIOCEXCL keeps other processes out, but not
// this one when it runs privileged, so a second open here is refused as well.
std::mutex g_openLock;
// Holds st_rdev of each device that has a live SerialPortObject; CreateSerialPortW inserts and the
// destructor erases, both under g_openLock, and ProbeSerialPort reads it.
std::set<dev_t> g_openDevices;

// Maps errno after open, termios, ioctl, read or write to the codes the header promises; any other
// errno takes the caller's fallback, so an unexpected read error stays ERROR_READ_FAULT.
DWORD ErrorFromErrno(int e, DWORD fallback) {
  switch (e) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
      return ERROR_ACCESS_DENIED;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return fallback;
  }
}

using SteadyClock = std::chrono::steady_clock;

// Milliseconds left as the int poll() takes: 0 once the deadline has passed, so poll returns at
// once, and clamped to INT_MAX so a deadline built from large DWORD time-outs does not overflow.
int RemainingMs(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left > 0x7FFFFFFF ? 0x7FFFFFFF : left);
}

}  // namespace

// One open terminal behind a handle. m_dcb, m_timeouts and m_mask are guarded by m_lock; the
// terminal itself is changed only through m_fd. Read and Write copy the time-outs at entry, so
// SetTimeouts during a call takes effect from the next call.
class SerialPortObject : public KernelObject {
 public:
  // All time-outs start at zero, so until SetTimeouts a read waits for every byte with no limit;
  // the DCB starts as the terminal's current settings.
  SerialPortObject(int fd, dev_t device, bool pseudoTerminal) : m_fd(fd), m_device(device), m_pty(pseudoTerminal) {
    m_timeouts = COMMTIMEOUTS{0, 0, 0, 0, 0};
    ReadStateFromTerminal();
  }

  // The device leaves g_openDevices only after the fd is closed, so a new open in this process
  // never overlaps the old fd.
  ~SerialPortObject() override {
    ioctl(m_fd, TIOCNXCL);
    close(m_fd);
    std::lock_guard<std::mutex> guard(g_openLock);
    g_openDevices.erase(m_device);
  }

  BOOL GetState(DCB* dcb) {
    std::lock_guard<std::mutex> guard(m_lock);
    *dcb = m_dcb;
    return TRUE;
  }

  // Everything is checked before the terminal is touched, so a refused DCB changes nothing.
  // Example: ByteSize 7, EVENPARITY with fParity 1, TWOSTOPBITS gives CS7 | PARENB | CSTOPB and
  // INPCK on top of cfmakeraw's raw settings.
  BOOL SetState(const DCB& dcb) {
    speed_t speed;
    if (!BaudCode(dcb.BaudRate, speed) || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > SPACEPARITY ||
        dcb.StopBits > TWOSTOPBITS) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    termios t{};
    if (tcgetattr(m_fd, &t) != 0) {
      SetLastError(ErrorFromErrno(errno, ERROR_INVALID_HANDLE));
      return FALSE;
    }
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    // Clears every framing and flow bit so only what this DCB asks for is set below; earlier
    // hardware flow or odd parity does not carry over.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // ByteSize is 5 to 8 by the check above, so the index is 0 to 3.
    t.c_cflag |= kSizes[dcb.ByteSize - 5];
    switch (dcb.Parity) {
      case ODDPARITY: t.c_cflag |= PARENB | PARODD; break;
      case EVENPARITY: t.c_cflag |= PARENB; break;
      // CMSPAR with PARODD makes the parity bit always 1 (mark), without PARODD always 0 (space);
      // ReadStateFromTerminal decodes the same pairs.
      case MARKPARITY: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
      case SPACEPARITY: t.c_cflag |= PARENB | CMSPAR; break;
      default: break;
    }
    // Parity is generated whenever Parity is set, but incoming parity is checked only when fParity
    // also asks for it.
    if (dcb.Parity != NOPARITY && dcb.fParity) t.c_iflag |= INPCK;
    // ONE5STOPBITS has no termios form and is set as two stop bits.
    if (dcb.StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
    // Either CTS output flow or RTS handshaking turns on CRTSCTS, which covers both.
    if (dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
    if (dcb.fOutX) t.c_iflag |= IXON;
    if (dcb.fInX) t.c_iflag |= IXOFF;
    if (dcb.fOutX || dcb.fInX) {
      t.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
      t.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    }
    // Reads are paced by poll() and the port's time-outs, never by the terminal.
    t.c_cc[VMIN] = 0;
    // With both zero and the fd opened O_NONBLOCK, read() returns at once, which ReadAvailable
    // relies on.
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    // TCSANOW applies the change at once, without waiting for queued output to drain.
    if (tcsetattr(m_fd, TCSANOW, &t) != 0) {
      SetLastError(ErrorFromErrno(errno, ERROR_INVALID_PARAMETER));
      return FALSE;
    }
    // On a pseudo-terminal SetModemLine reports success even when the ioctl fails.
    if (!SetModemLine(TIOCM_DTR, dcb.fDtrControl != DTR_CONTROL_DISABLE) ||
        !SetModemLine(TIOCM_RTS, dcb.fRtsControl != RTS_CONTROL_DISABLE)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Stored only once the terminal has accepted it; DCBlength is normalised, so GetState reports
    // sizeof(DCB) whatever the caller passed.
    std::lock_guard<std::mutex> guard(m_lock);
    m_dcb = dcb;
    m_dcb.DCBlength = sizeof(DCB);
    return TRUE;
  }

  BOOL GetTimeouts(COMMTIMEOUTS* timeouts) {
    std::lock_guard<std::mutex> guard(m_lock);
    *timeouts = m_timeouts;
    return TRUE;
  }

  BOOL SetTimeouts(const COMMTIMEOUTS& timeouts) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_timeouts = timeouts;
    return TRUE;
  }

  BOOL GetMask(DWORD* mask) {
    std::lock_guard<std::mutex> guard(m_lock);
    *mask = m_mask;
    return TRUE;
  }

  BOOL SetMask(DWORD mask) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_mask = mask;
    return TRUE;
  }

  // Only the two clear flags act; the abort flags and a zero mask return TRUE without touching the
  // terminal.
  BOOL Purge(DWORD flags) {
    if ((flags & PURGE_RXCLEAR) && tcflush(m_fd, TCIFLUSH) != 0) return FailFromErrno(ERROR_INVALID_HANDLE);
    if ((flags & PURGE_TXCLEAR) && tcflush(m_fd, TCOFLUSH) != 0) return FailFromErrno(ERROR_INVALID_HANDLE);
    return TRUE;
  }

  // Example: multiplier 10, constant 100, toRead 50 sets a deadline 600 ms away; with
  // ReadIntervalTimeout 20, once a byte has come each poll waits at most min(remaining, 20) ms, so
  // a 20 ms silence ends the read with TRUE and a short count.
  BOOL Read(BYTE* buffer, DWORD toRead, DWORD* read) {
    *read = 0;
    if (toRead == 0) return TRUE;
    COMMTIMEOUTS t;
    GetTimeouts(&t);
    // One non-blocking pass, returning TRUE even with nothing read.
    const bool immediate =
        t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0;
    // The constant must lie strictly between 0 and MAXDWORD; with 0 these settings fall into the
    // general case.
    const bool firstByteOnly = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
                               t.ReadTotalTimeoutConstant > 0 && t.ReadTotalTimeoutConstant < MAXDWORD;
    if (immediate) return ReadAvailable(buffer, toRead, read);

    // Done in 64 bits because multiplier times count can exceed a DWORD.
    const uint64_t total = firstByteOnly ? t.ReadTotalTimeoutConstant
                                         : static_cast<uint64_t>(t.ReadTotalTimeoutMultiplier) * toRead +
                                               t.ReadTotalTimeoutConstant;
    // Outside firstByteOnly a total of 0 means no overall limit: wait stays -1 and poll blocks
    // until data comes.
    const bool limited = firstByteOnly || total > 0;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limited ? total : 0);
    const DWORD interval = firstByteOnly ? 0 : t.ReadIntervalTimeout;
    while (*read < toRead) {
      int wait = -1;
      if (limited) wait = RemainingMs(deadline);
      // The interval counts only after the first byte, so it never shortens the wait for the first
      // one; MAXDWORD here means no interval limit.
      if (*read > 0 && interval > 0 && interval != MAXDWORD) {
        int gap = static_cast<int>(interval > 0x7FFFFFFF ? 0x7FFFFFFF : interval);
        wait = wait < 0 ? gap : std::min(wait, gap);
      }
      pollfd p{m_fd, POLLIN, 0};
      int ready = poll(&p, 1, wait);
      if (ready < 0) {
        if (errno == EINTR) continue;
        return FailFromErrno(ERROR_READ_FAULT);
      }
      // A read time-out is not an error: TRUE with whatever count, possibly 0.
      if (ready == 0) break;  // total or interval time-out
      DWORD got = 0;
      if (!ReadAvailable(buffer + *read, toRead - *read, &got)) return FALSE;
      // Readable with nothing read and a hangup or error flag means the other end has gone;
      // without this check poll would keep returning at once.
      if (got == 0 && (p.revents & (POLLHUP | POLLERR))) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
      }
      *read += got;
      // Returns after the first pass that brought anything, which may be more than one byte.
      if (firstByteOnly && *read > 0) break;
    }
    return TRUE;
  }

  // On EAGAIN it polls for POLLOUT up to the deadline. With a write time-out, running out fails
  // with ERROR_TIMEOUT and *written holds what the terminal took.
  BOOL Write(const BYTE* data, DWORD toWrite, DWORD* written) {
    *written = 0;
    COMMTIMEOUTS t;
    GetTimeouts(&t);
    const uint64_t total =
        static_cast<uint64_t>(t.WriteTotalTimeoutMultiplier) * toWrite + t.WriteTotalTimeoutConstant;
    // Without a write time-out a serial line still drains: its UART sends at
    // the baud rate whether or not anyone listens. A terminal whose other end
    // does not read would hold such a write for ever (and the thread that
    // closes the port, waiting for the writer), so it waits as long as the line
    // takes to send the bytes, ten bits a byte, and a second more; what the
    // terminal has not taken by then is gone as on a line nobody listens to.
    const bool limited = total > 0;
    // Example: 100 bytes at 9600 baud gives 100 * 10 * 1000 / 9600 = 104 ms, plus 1000, so 1104
    // ms. A BaudRate of 0 is taken as 9600 to avoid dividing by zero.
    const uint64_t lineMs =
        1000 + static_cast<uint64_t>(toWrite) * 10 * 1000 / (m_dcb.BaudRate > 0 ? m_dcb.BaudRate : 9600);
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limited ? total : lineMs);
    while (*written < toWrite) {
      // A partial write advances *written and tries again at once, without polling.
      ssize_t n = write(m_fd, data + *written, toWrite - *written);
      if (n > 0) {
        *written += static_cast<DWORD>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) return FailFromErrno(ERROR_WRITE_FAULT);
      pollfd p{m_fd, POLLOUT, 0};
      int ready = poll(&p, 1, RemainingMs(deadline));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return FailFromErrno(ERROR_WRITE_FAULT);
      // Without a time-out a terminal that stops taking data counts as drained: the full count is
      // reported with TRUE.
      if (ready == 0 && !limited) {
        *written = toWrite;
        return TRUE;
      }
      if (ready == 0) {
        SetLastError(ERROR_TIMEOUT);
        return FALSE;
      }
      // A poll woken by hangup or error fails at once instead of retrying the write.
      if (p.revents & (POLLHUP | POLLERR)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
      }
    }
    return TRUE;
  }

 private:
  // Reads errno straight away, so it must come before any call that could change errno.
  BOOL FailFromErrno(DWORD fallback) {
    SetLastError(ErrorFromErrno(errno, fallback));
    return FALSE;
  }

  // One non-blocking pass: whatever the terminal holds, up to toRead bytes.
  BOOL ReadAvailable(BYTE* buffer, DWORD toRead, DWORD* read) {
    *read = 0;
    // Reads until toRead is filled or the terminal has nothing more.
    while (*read < toRead) {
      ssize_t n = ::read(m_fd, buffer + *read, toRead - *read);
      if (n > 0) {
        *read += static_cast<DWORD>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // With VMIN and VTIME 0, an empty terminal gives 0; O_NONBLOCK gives EAGAIN; both end the
      // pass with TRUE.
      if (n == 0 || errno == EAGAIN) return TRUE;
      // The other end has gone (a pseudo-terminal's master closed): report what came.
      if (*read > 0) return TRUE;
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    return TRUE;
  }

  // TIOCMBIS sets and TIOCMBIC clears the bits in `line`.
  bool SetModemLine(int line, bool on) {
    if (ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &line) == 0) return true;
    return m_pty;  // pseudo-terminals have no modem lines
  }

  // Starts from 9600 8N1 with DTR and RTS enabled and overwrites from termios when tcgetattr
  // succeeds; on failure the defaults stand. BaudRate comes from the output speed.
  void ReadStateFromTerminal() {
    m_dcb = DCB{};
    m_dcb.DCBlength = sizeof(DCB);
    m_dcb.fBinary = 1;
    m_dcb.fDtrControl = DTR_CONTROL_ENABLE;
    m_dcb.fRtsControl = RTS_CONTROL_ENABLE;
    m_dcb.ByteSize = 8;
    m_dcb.Parity = NOPARITY;
    m_dcb.StopBits = ONESTOPBIT;
    m_dcb.BaudRate = 9600;
    termios t{};
    if (tcgetattr(m_fd, &t) != 0) return;
    m_dcb.BaudRate = BaudRateOf(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
      case CS5: m_dcb.ByteSize = 5; break;
      case CS6: m_dcb.ByteSize = 6; break;
      case CS7: m_dcb.ByteSize = 7; break;
      // CS8, or any unexpected size, reports 8.
      default: m_dcb.ByteSize = 8; break;
    }
    if (t.c_cflag & PARENB) {
      if (t.c_cflag & CMSPAR) {
        m_dcb.Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
      } else {
        m_dcb.Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
      }
      // fParity is reported only while parity is on, matching SetState, which sets INPCK only
      // then.
      m_dcb.fParity = (t.c_iflag & INPCK) ? 1 : 0;
    }
    m_dcb.StopBits = (t.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    // CRTSCTS reads back as both fields SetState maps onto it.
    if (t.c_cflag & CRTSCTS) {
      m_dcb.fOutxCtsFlow = 1;
      m_dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    }
    m_dcb.fOutX = (t.c_iflag & IXON) ? 1 : 0;
    m_dcb.fInX = (t.c_iflag & IXOFF) ? 1 : 0;
    m_dcb.XonChar = static_cast<char>(t.c_cc[VSTART]);
    m_dcb.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
  }

  // Owned by this object and closed only by the destructor; m_device is the key in g_openDevices,
  // and m_pty lets modem line failures pass.
  const int m_fd;
  const dev_t m_device;
  const bool m_pty;
  std::mutex m_lock;
  DCB m_dcb{};
  COMMTIMEOUTS m_timeouts{};
  // Kept only for Get/SetCommMask; nothing else reads it.
  DWORD m_mask = 0;
};

namespace {

// A handle of another type or an unknown one gives null with ERROR_INVALID_HANDLE. The returned
// shared_ptr keeps the object alive for the caller's call.
std::shared_ptr<SerialPortObject> PortOf(HANDLE h) {
  auto port = LookupHandleAs<SerialPortObject>(h);
  if (!port) SetLastError(ERROR_INVALID_HANDLE);
  return port;
}

// Linux's pseudo-terminal slaves (Unix 98 ptys) have these major numbers.
bool IsPseudoTerminal(dev_t device) {
  unsigned m = major(device);
  return m >= 136 && m <= 143;
}

// Opens the terminal device that the port table gives `portName` (`mode`:
// O_RDONLY, O_WRONLY or O_RDWR), its status in `st`; the error (fd -1) when the
// name is unknown, the device does not open or is no terminal.
DWORD OpenPortDevice(const WCHAR* portName, int mode, int& fd, struct stat& st) {
  // O_NOCTTY keeps the terminal from becoming the process's controlling terminal, O_NONBLOCK keeps
  // open, read and write from blocking, and O_CLOEXEC keeps the fd out of started programs.
  fd = -1;
  std::string device;
  if (!LookupPortDevice(portName, device)) return ERROR_FILE_NOT_FOUND;
  const int opened = open(device.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) return ErrorFromErrno(errno, ERROR_FILE_NOT_FOUND);
  // Only a character device that is a terminal is kept; a regular file at the configured path is
  // closed and reported as not found.
  if (fstat(opened, &st) != 0 || !S_ISCHR(st.st_mode) || !isatty(opened)) {
    close(opened);
    return ERROR_FILE_NOT_FOUND;
  }
  fd = opened;
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace quen::serial

using quen::serial::PortOf;

// Opens read-only and closes without tcsetattr, so line settings stay. The check of g_openDevices
// is a snapshot: the port may be taken before CreateSerialPortW runs.
bool ProbeSerialPort(const WCHAR* portName) {
  using namespace quen::serial;
  int fd = -1;
  struct stat st {};
  if (!portName || OpenPortDevice(portName, O_RDONLY, fd, st) != ERROR_SUCCESS) return false;
  close(fd);
  std::lock_guard<std::mutex> guard(g_openLock);
  return g_openDevices.count(st.st_rdev) == 0;
}

// Validate, open, reserve the device, take TIOCEXCL, build the object, force raw mode. Reserving
// first means two threads opening one port cannot both go on; each failure undoes the steps before
// it.
HANDLE CreateSerialPortW(const WCHAR* portName, DWORD access, DWORD share, DWORD disposition) {
  using namespace quen::serial;
  if (!portName || share != 0 || disposition != OPEN_EXISTING || (access & (GENERIC_READ | GENERIC_WRITE)) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Both bits give O_RDWR, only write gives O_WRONLY, otherwise O_RDONLY; other bits of access are
  // ignored.
  const int mode = (access & GENERIC_READ) && (access & GENERIC_WRITE) ? O_RDWR
                   : (access & GENERIC_WRITE)                          ? O_WRONLY
                                                                       : O_RDONLY;
  int fd = -1;
  struct stat st {};
  if (const DWORD error = OpenPortDevice(portName, mode, fd, st); error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  {
    std::lock_guard<std::mutex> guard(g_openLock);
    // The device is already open in this process.
    if (!g_openDevices.insert(st.st_rdev).second) {
      close(fd);
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
  }
  if (ioctl(fd, TIOCEXCL) != 0) {
    // errno is saved before close and the lock can change it.
    int e = errno;
    close(fd);
    std::lock_guard<std::mutex> guard(g_openLock);
    g_openDevices.erase(st.st_rdev);
    SetLastError(ErrorFromErrno(e, ERROR_ACCESS_DENIED));
    return INVALID_HANDLE_VALUE;
  }
  // From here the object owns the fd and the reservation; its destructor releases both, also when
  // SetState below fails and `port` goes out of scope.
  auto port = std::make_shared<SerialPortObject>(fd, st.st_rdev, IsPseudoTerminal(st.st_rdev));
  // Raw from the first byte: nothing echoed, translated or held back for a line.
  DCB dcb;
  // Keeps the terminal's speed and framing but turns flow control off: a terminal left at 115200
  // 7E1 with XON/XOFF stays 115200 7E1 without XON/XOFF.
  port->GetState(&dcb);
  dcb.fBinary = 1;
  dcb.fOutxCtsFlow = 0;
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fRtsControl = RTS_CONTROL_ENABLE;
  // SetState has set the last error; dropping `port` closes the device.
  if (!port->SetState(dcb)) return INVALID_HANDLE_VALUE;
  return quen::RegisterHandle(std::move(port));
}

// A null `read` is allowed, the count going to a local; the count is zeroed before any check, so
// it is set even for a bad handle. A null buffer is allowed only with toRead 0, which returns TRUE
// at once.
BOOL ReadSerialPort(HANDLE port, void* buffer, DWORD toRead, DWORD* read) {
  DWORD ignored = 0;
  DWORD* count = read ? read : &ignored;
  *count = 0;
  auto p = PortOf(port);
  if (!p) return FALSE;
  if (!buffer && toRead > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return p->Read(static_cast<BYTE*>(buffer), toRead, count);
}

// A null buffer is allowed only with toWrite 0, which writes nothing and returns TRUE.
BOOL WriteSerialPort(HANDLE port, const void* buffer, DWORD toWrite, DWORD* written) {
  DWORD ignored = 0;
  DWORD* count = written ? written : &ignored;
  *count = 0;
  auto p = PortOf(port);
  if (!p) return FALSE;
  if (!buffer && toWrite > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return p->Write(static_cast<const BYTE*>(buffer), toWrite, count);
}

// The handle is checked before the pointer, so a bad handle reports ERROR_INVALID_HANDLE even with
// a null dcb.
BOOL GetCommState(HANDLE port, DCB* dcb) {
  auto p = PortOf(port);
  if (!p) return FALSE;
  if (!dcb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return p->GetState(dcb);
}

BOOL SetCommState(HANDLE port, const DCB* dcb) {
  auto p = PortOf(port);
  if (!p) return FALSE;
  if (!dcb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return p->SetState(*dcb);
}

BOOL GetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts) {
  auto p = PortOf(port);
  if (!p) return FALSE;
  if (!timeouts) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return p->GetTimeouts(timeouts);
}

BOOL SetCommTimeouts(HANDLE port, const COMMTIMEOUTS* timeouts) {
  auto p = PortOf(port);
  if (!p) return FALSE;
  if (!timeouts) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return p->SetTimeouts(*timeouts);
}

BOOL GetCommMask(HANDLE port, DWORD* mask) {
  auto p = PortOf(port);
  if (!p) return FALSE;
  if (!mask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return p->GetMask(mask);
}

// Any mask value is accepted and only stored.
BOOL SetCommMask(HANDLE port, DWORD mask) {
  auto p = PortOf(port);
  if (!p) return FALSE;
  return p->SetMask(mask);
}

BOOL PurgeComm(HANDLE port, DWORD flags) {
  auto p = PortOf(port);
  if (!p) return FALSE;
  return p->Purge(flags);
}
