/*
 * Tests the serial layer that maps COM-style names to Linux terminal devices and runs Win32-style
 * port calls on them. The table tests call LookupPortDevice directly. The fixture tests map COM3:
 * to a pseudo-terminal's slave and open it through CreateSerialPortW, while pty's Write, Read and
 * CloseMaster act on the other end. TearDown closes port only while it holds a handle, so a test
 * that closes it itself resets it to INVALID_HANDLE_VALUE.
 */
#include "platform/serial/serial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>
#include <string>

#include "tests/support/pseudo_terminal.h"

namespace {

using quen::test::MapPort;
using quen::test::PseudoTerminal;
using quen::test::TempDeviceRoot;

class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(MapPort(u"COM3:", pty.slavePath()));
  }
  void TearDown() override {
    if (port != INVALID_HANDLE_VALUE) CloseHandle(port);
  }

  // Opens for reading and writing with share mode 0; asking to share is refused further down.
  HANDLE Open(const WCHAR* name = u"COM3:") {
    return CreateSerialPortW(name, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  }
  // Sets the three read time-outs and leaves both write time-outs at zero.
  void SetTimeouts(DWORD interval, DWORD multiplier, DWORD constant) {
    COMMTIMEOUTS t{interval, multiplier, constant, 0, 0};
    ASSERT_TRUE(SetCommTimeouts(port, &t));
  }

  TempDeviceRoot root;
  PseudoTerminal pty;
  HANDLE port = INVALID_HANDLE_VALUE;
};

// COM1: maps to ttyUSB0, com16: to ttyUSB15 and GPS1: to ttyACM0. Names match without regard to
// case but need their colon, while COM17:, paths and other prefixes are not ports.
TEST(SerialPortTableTest, DefaultsCoverTheSystemsPortNamesOnly) {
  TempDeviceRoot root;
  struct Case {
    const char16_t* name;
    const char* device;  // null: not a port
  } cases[] = {
      {u"COM1:", "/dev/ttyUSB0"}, {u"com16:", "/dev/ttyUSB15"}, {u"GPS1:", "/dev/ttyACM0"},
      {u"COM17:", nullptr},       {u"COM1", nullptr},           {u"/dev/ttyS0", nullptr},
      {u"..\\COM1:", nullptr},    {u"", nullptr},               {u"LPT1:", nullptr},
  };
  for (const Case& c : cases) {
    std::string device;
    bool found = quen::serial::LookupPortDevice(c.name, device);
    EXPECT_EQ(found, c.device != nullptr) << quen::Utf16ToUtf8(c.name);
    if (c.device) {
      EXPECT_EQ(device, c.device);
    }
  }
}

TEST(SerialPortTableTest, RegistryEntriesReplaceDefaultsAndMustBeAbsolute) {
  TempDeviceRoot root;
  ASSERT_TRUE(MapPort(u"COM1:", "/dev/ttyS4"));
  ASSERT_TRUE(MapPort(u"COM2:", "relative/tty"));
  std::string device;
  EXPECT_TRUE(quen::serial::LookupPortDevice(u"COM1:", device));
  EXPECT_EQ(device, "/dev/ttyS4");
  // A relative device path makes the lookup fail instead of falling back to a default for COM2:.
  EXPECT_FALSE(quen::serial::LookupPortDevice(u"COM2:", device));
}

TEST_F(SerialPortTest, NamesOutsideTheTableAndNonTerminalsDoNotOpen) {
  std::string plainFile = (root.path() / "not-a-tty").string();
  std::ofstream(plainFile) << "x";
  ASSERT_TRUE(MapPort(u"COM5:", plainFile));
  ASSERT_TRUE(MapPort(u"COM6:", "/nonexistent/tty"));
  for (const char16_t* name : {u"COM17:", u"COM5:", u"COM6:", u"/dev/ptmx"}) {
    // Clearing the error first keeps a code left from an earlier call from passing the check.
    SetLastError(0);
    EXPECT_EQ(Open(name), INVALID_HANDLE_VALUE) << quen::Utf16ToUtf8(name);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << quen::Utf16ToUtf8(name);
  }
  // Asking to share the port is refused as a bad parameter, not as a missing device.
  EXPECT_EQ(CreateSerialPortW(u"COM3:", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(SerialPortTest, PortIsExclusiveUntilClosed) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  // A second open while the first handle is live is denied, and it succeeds only once that handle
  // is closed.
  EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(port);
  port = Open();
  EXPECT_NE(port, INVALID_HANDLE_VALUE);
}

TEST_F(SerialPortTest, RawBytesPassUnchangedBothWays) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  // Each read waits up to 2 seconds for a first byte and then returns what has arrived; bytes may
  // come in pieces, hence the loop.
  SetTimeouts(MAXDWORD, MAXDWORD, 2000);
  // Line endings, a zero, control characters and high bytes must cross both ways without
  // translation and without flow control acting on them.
  std::vector<uint8_t> sent = {'$', 'G', 0x0D, 0x0A, 0x00, 0x03, 0x11, 0x13, 0x7F, 0xA0, 0xA2, 0xFF, 0x0D};
  ASSERT_TRUE(pty.Write(sent));
  std::vector<uint8_t> got;
  while (got.size() < sent.size()) {
    BYTE buffer[64];
    DWORD read = 0;
    ASSERT_TRUE(ReadSerialPort(port, buffer, sizeof buffer, &read));
    ASSERT_GT(read, 0u);
    got.insert(got.end(), buffer, buffer + read);
  }
  EXPECT_EQ(got, sent);

  DWORD written = 0;
  ASSERT_TRUE(WriteSerialPort(port, sent.data(), static_cast<DWORD>(sent.size()), &written));
  EXPECT_EQ(written, sent.size());
  EXPECT_EQ(pty.Read(sent.size()), sent);
}

// A receiver that never reads (or a terminal nobody drains) must not hold a
// write without time-outs for ever: the line sends at its pace and is done.
TEST_F(SerialPortTest, AWriteWithoutTimeoutsEndsWhenNobodyReads) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  DCB dcb{};
  ASSERT_TRUE(GetCommState(port, &dcb));
  dcb.BaudRate = 115200;
  ASSERT_TRUE(SetCommState(port, &dcb));
  // Zero write time-outs mean a write has no time limit of its own.
  COMMTIMEOUTS t{MAXDWORD, 0, 0, 0, 0};
  ASSERT_TRUE(SetCommTimeouts(port, &t));
  const std::vector<BYTE> block(4096, 'x');
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 64; ++i) {  // far more than a terminal's buffer holds
    DWORD written = 0;
    ASSERT_TRUE(WriteSerialPort(port, block.data(), static_cast<DWORD>(block.size()), &written));
    EXPECT_EQ(written, block.size());
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(3)) break;  // the buffer is full by now
  }
  // Up to 64 blocks of 4096 bytes are written, each write reporting its whole block, and the test
  // must end within 10 seconds rather than hang on a full buffer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(SerialPortTest, ImmediateReadReturnsWhatHasArrived) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  // The read returns at once with success and 0 bytes; the 99 set beforehand shows the count was
  // written.
  SetTimeouts(MAXDWORD, 0, 0);
  BYTE buffer[16];
  DWORD read = 99;
  ASSERT_TRUE(ReadSerialPort(port, buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 0u);
}

TEST_F(SerialPortTest, TotalTimeoutEndsAShortRead) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  // With only a 100 ms total time-out, a read asking for 16 bytes ends with the 3 that came.
  SetTimeouts(0, 0, 100);
  ASSERT_TRUE(pty.Write(std::string("abc")));
  BYTE buffer[16];
  DWORD read = 0;
  ASSERT_TRUE(ReadSerialPort(port, buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 3u);
}

TEST_F(SerialPortTest, PurgeDiscardsWaitingInput) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(pty.Write(std::string("stale bytes")));
  // One byte read with a wait shows the block has arrived; the rest waits behind it.
  SetTimeouts(MAXDWORD, MAXDWORD, 2000);
  BYTE first = 0;
  DWORD one = 0;
  ASSERT_TRUE(ReadSerialPort(port, &first, 1, &one));
  ASSERT_EQ(one, 1u);
  // Purging drops the 10 bytes of stale bytes still waiting, so an immediate read then finds none.
  ASSERT_TRUE(PurgeComm(port, PURGE_RXCLEAR | PURGE_TXCLEAR));
  SetTimeouts(MAXDWORD, 0, 0);
  BYTE buffer[32];
  DWORD read = 0;
  ASSERT_TRUE(ReadSerialPort(port, buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 0u);
}

TEST_F(SerialPortTest, BaudRatesWithoutLinuxConstantAreRefused) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  DCB dcb{};
  ASSERT_TRUE(GetCommState(port, &dcb));
  // GetCommState fills in the structure size and 8 data bits.
  EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
  EXPECT_EQ(dcb.ByteSize, 8);
  for (DWORD rate : {2400u, 4800u, 9600u, 19200u, 38400u, 57600u, 115200u}) {
    dcb.BaudRate = rate;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;  // no modem lines on a pseudo-terminal: ignored
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    EXPECT_TRUE(SetCommState(port, &dcb)) << rate;
    DCB back{};
    ASSERT_TRUE(GetCommState(port, &back));
    EXPECT_EQ(back.BaudRate, rate);
  }
  // Rates with no matching Linux speed, and zero, fail with ERROR_INVALID_PARAMETER; a 9-bit byte
  // size fails too.
  for (DWORD rate : {0u, 14400u, 56000u, 12345u}) {
    dcb.BaudRate = rate;
    SetLastError(0);
    EXPECT_FALSE(SetCommState(port, &dcb)) << rate;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  dcb.BaudRate = 4800;
  dcb.ByteSize = 9;
  EXPECT_FALSE(SetCommState(port, &dcb));
}

TEST_F(SerialPortTest, MaskAndTimeoutsReadBackAsSet) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetCommMask(port, 0x1FF));
  DWORD mask = 0;
  ASSERT_TRUE(GetCommMask(port, &mask));
  EXPECT_EQ(mask, 0x1FFu);
  // All five fields are set, and the first and last are checked on the way back.
  COMMTIMEOUTS set{MAXDWORD, 0, 0, 5, 7};
  ASSERT_TRUE(SetCommTimeouts(port, &set));
  COMMTIMEOUTS got{};
  ASSERT_TRUE(GetCommTimeouts(port, &got));
  EXPECT_EQ(got.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(got.WriteTotalTimeoutConstant, 7u);
}

TEST_F(SerialPortTest, ReadFailsInsteadOfWaitingWhenTheOtherEndIsGone) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  SetTimeouts(0, 0, 0);  // wait without limit for the bytes
  // With the master end closed, the unlimited read fails with ERROR_READ_FAULT instead of waiting,
  // and the count is set to 0.
  pty.CloseMaster();
  BYTE buffer[8];
  DWORD read = 7;
  EXPECT_FALSE(ReadSerialPort(port, buffer, sizeof buffer, &read));
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(GetLastError(), ERROR_READ_FAULT);
}

TEST_F(SerialPortTest, ClosedHandleIsRefused) {
  port = Open();
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  HANDLE stale = port;
  CloseHandle(port);
  // Reset so that TearDown does not close the handle a second time.
  port = INVALID_HANDLE_VALUE;
  BYTE b;
  DWORD read = 5;
  // The stale handle is refused with ERROR_INVALID_HANDLE, and the count is still set to 0.
  EXPECT_FALSE(ReadSerialPort(stale, &b, 1, &read));
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DCB dcb{};
  EXPECT_FALSE(GetCommState(stale, &dcb));
}

}  // namespace
