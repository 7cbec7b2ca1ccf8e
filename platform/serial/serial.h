// Serial ports by the names the system uses ("COM1:" to "COM16:", "GPS1:"), over
// Linux terminals (termios).
//
// A port name never reaches open() itself: it is looked up in the port table,
// which maps each name to a Linux device. The table is the registry key
// HKEY_LOCAL_MACHINE "Drivers\Quenlo\SerialPorts", one string value per port
// name (case-insensitive) whose data is the absolute path of the device, e.g.
// "COM1:" = "/dev/ttyUSB0". A port without a value there takes its default:
//   "COM1:" .. "COM16:"  ->  "/dev/ttyUSB0" .. "/dev/ttyUSB15"
//   "GPS1:"              ->  "/dev/ttyACM0"
// Any other name does not open (ERROR_FILE_NOT_FOUND). The device must be a
// terminal; anything else is refused.
//
// A port is opened exclusively (TIOCEXCL, and only once at a time within the
// process), in raw mode: 8 data bits, no parity, one stop bit, no flow control,
// nothing translated. Baud rates: 110, 300, 600, 1200, 2400, 4800, 9600, 19200,
// 38400, 57600, 115200, 230400. Rates that Linux has no constant for (14400,
// 28800, 56000, 128000, 256000) are refused by SetCommState with
// ERROR_INVALID_PARAMETER, as is any other value.
//
// Time-outs follow the handheld's COMMTIMEOUTS rules:
//  - ReadIntervalTimeout MAXDWORD with both read totals 0: a read returns at once
//    with whatever has arrived (possibly nothing);
//  - ReadIntervalTimeout and ReadTotalTimeoutMultiplier MAXDWORD with a constant
//    between 0 and MAXDWORD: wait up to the constant for the first byte, then
//    return what has arrived;
//  - otherwise a read waits for all bytes, for at most multiplier x bytes +
//    constant ms in all (no limit when both are 0), and returns early when more
//    than ReadIntervalTimeout ms pass between two bytes (0: no interval limit).
//  - A write waits for at most WriteTotalTimeoutMultiplier x bytes +
//    WriteTotalTimeoutConstant ms. With both 0 it drains as a line does: it
//    waits for the time the bytes take at the baud rate plus a second, then
//    counts what the terminal did not take as sent (a terminal whose other end
//    does not read never holds it for ever).
// A read or write on a port whose other end has gone away fails with
// ERROR_READ_FAULT / ERROR_WRITE_FAULT instead of waiting.
// Setting DTR and RTS is best effort on pseudo-terminals, which have no modem
// lines: failures there are ignored.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/handle.h"
#include "platform/base/types.h"
#include "platform/fs/files.h"  // GENERIC_READ, OPEN_EXISTING

// Device control block: the port's speed, framing, flow control and lines.
struct DCB {
  DWORD DCBlength;
  DWORD BaudRate;
  DWORD fBinary : 1;
  DWORD fParity : 1;
  DWORD fOutxCtsFlow : 1;
  DWORD fOutxDsrFlow : 1;
  DWORD fDtrControl : 2;
  DWORD fDsrSensitivity : 1;
  DWORD fTXContinueOnXoff : 1;
  DWORD fOutX : 1;
  DWORD fInX : 1;
  DWORD fErrorChar : 1;
  DWORD fNull : 1;
  DWORD fRtsControl : 2;
  DWORD fAbortOnError : 1;
  DWORD fDummy2 : 17;
  WORD wReserved;
  WORD XonLim;
  WORD XoffLim;
  BYTE ByteSize;
  BYTE Parity;
  BYTE StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  WORD wReserved1;
};
static_assert(sizeof(DCB) == 28, "DCB is 28 bytes");

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
};

constexpr DWORD DTR_CONTROL_DISABLE = 0;
constexpr DWORD DTR_CONTROL_ENABLE = 1;
constexpr DWORD DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0;
constexpr DWORD RTS_CONTROL_ENABLE = 1;
constexpr DWORD RTS_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_TOGGLE = 3;

constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE MARKPARITY = 3;
constexpr BYTE SPACEPARITY = 4;
constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE ONE5STOPBITS = 1;
constexpr BYTE TWOSTOPBITS = 2;

constexpr DWORD PURGE_TXABORT = 0x1;
constexpr DWORD PURGE_RXABORT = 0x2;
constexpr DWORD PURGE_TXCLEAR = 0x4;
constexpr DWORD PURGE_RXCLEAR = 0x8;

// Opens the port `portName` ("COM1:") through the port table. `access` is
// GENERIC_READ and/or GENERIC_WRITE; ports are never shared, so `share` must be
// 0; `disposition` must be OPEN_EXISTING. Returns INVALID_HANDLE_VALUE with the
// last error set on failure: ERROR_FILE_NOT_FOUND (no such port or device),
// ERROR_ACCESS_DENIED (in use or not permitted), ERROR_INVALID_PARAMETER.
// The handle is closed with CloseHandle.
HANDLE CreateSerialPortW(const WCHAR* portName, DWORD access, DWORD share, DWORD disposition);

// Whether `portName` names a terminal that CreateSerialPortW could open now (not
// held by this process). The device is only looked at, never set up as a port,
// so a probe leaves its line settings as they were.
bool ProbeSerialPort(const WCHAR* portName);

// Read and write by the port's time-outs (above). The counts are always set.
BOOL ReadSerialPort(HANDLE port, void* buffer, DWORD toRead, DWORD* read);
BOOL WriteSerialPort(HANDLE port, const void* buffer, DWORD toWrite, DWORD* written);

BOOL GetCommState(HANDLE port, DCB* dcb);
BOOL SetCommState(HANDLE port, const DCB* dcb);
BOOL GetCommTimeouts(HANDLE port, COMMTIMEOUTS* timeouts);
BOOL SetCommTimeouts(HANDLE port, const COMMTIMEOUTS* timeouts);
// The event mask is kept for the port's users; nothing here waits on it.
BOOL GetCommMask(HANDLE port, DWORD* mask);
BOOL SetCommMask(HANDLE port, DWORD mask);
// Discards what is waiting to be read (PURGE_RXCLEAR) or sent (PURGE_TXCLEAR).
BOOL PurgeComm(HANDLE port, DWORD flags);

namespace quen::serial {

// The registry key of the port table, under HKEY_LOCAL_MACHINE.
inline constexpr const WCHAR* kPortTableKey = u"Drivers\\Quenlo\\SerialPorts";

// The Linux device of a port name by the table, or false when the name is not a port.
bool LookupPortDevice(std::u16string_view portName, std::string& devicePath);

}  // namespace quen::serial
