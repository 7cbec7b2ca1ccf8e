// The receiver end to end: a pseudo-terminal stands for the serial port, the
// test writes a receiver's bytes into its master side, the reader thread reads
// the slave side by its port name.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "navigation/port_data_placement.h"
#include "platform/ui/messagebox.h"
#include "tests/navigation/gps_test_support.h"
#include "tests/support/pseudo_terminal.h"

namespace {

using namespace gps_test;
using quen::test::MapPort;
using quen::test::PseudoTerminal;

// Stands for the automation object and its COM-port data buffer.
class TestListener : public quen::AppServices {
 public:
  // Stands in for the host's automation object: the reader hands each block of raw port bytes to
  // AppendComPortData, and the tests then check what was kept, seen and posted.
  explicit TestListener(DWORD capacity) : m_buffer(capacity) {}
  bool HasMainWindow() override { return true; }
  void FireQuenEventsOnQuenloError(LONG) override {}
  void FireQuenEvents2OnQuenloError(LONG) override {}
  void EnterRouteLock() override {}
  void LeaveRouteLock() override {}
  DWORD AppendComPortData(const BYTE* data, DWORD count) override {
    std::lock_guard<std::mutex> guard(m_lock);
    // PlacePortData decides where the block goes in the fixed buffer. The copy writes count - skip
    // bytes at p.start, leaving out the first p.skip bytes of the block.
    quen::PortDataPlacement p = quen::PlacePortData(m_count, static_cast<DWORD>(m_buffer.size()), count);
    std::memcpy(m_buffer.data() + p.start, data + p.skip, count - p.skip);
    m_count = p.newCount;
    m_posts += p.post;
    // Every byte offered is recorded here, whatever was placed or dropped. Tests can compare the
    // whole stream the reader delivered with what the buffer kept.
    m_seen.insert(m_seen.end(), data, data + count);
    // The reader adds this to the sensor's dropped-byte count after the call returns.
    return p.dropped;
  }
  std::vector<uint8_t> Held() {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::vector<uint8_t>(m_buffer.begin(), m_buffer.begin() + m_count);
  }
  std::vector<uint8_t> Seen() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_seen;
  }
  int Posts() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_posts;
  }

 private:
  std::mutex m_lock;
  std::vector<uint8_t> m_buffer;
  DWORD m_count = 0;
  int m_posts = 0;
  std::vector<uint8_t> m_seen;
};

// Polls ready every millisecond of real time until it is true, or until the given number of real
// seconds passes on steady_clock. The test's PacedClock plays no part in this timeout.
template <typename Predicate>
bool WaitUntil(Predicate ready, int seconds = 20) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The seven setup sentences the reader writes when it starts. At 25 bytes each they total 175
// bytes, the count the tests read or wait for.
std::string SetupSentences() {
  return "$PSRF103,01,00,00,01*25\r\n$PSRF103,02,00,00,01*26\r\n$PSRF103,05,00,00,01*21\r\n"
         "$PSRF103,00,00,01,01*25\r\n$PSRF103,03,00,01,01*26\r\n$PSRF103,04,00,01,01*21\r\n"
         "$PSRF103,01,00,00,01*25\r\n";
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class GpsReaderTest : public ::testing::Test {
 protected:
  // Must run after the device member has written the settings file, because GPSSensor reads its
  // port, speed and protocol when it is constructed.
  void SetUp() override {
    ASSERT_TRUE(device.ok());
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(MapPort(u"COM4:", pty.slavePath()));
    quen::ui::ClearRecordedMessageBoxes();
    sensor = std::make_unique<GPSSensor>();
  }
  void TearDown() override { sensor.reset(); }

  // Collects what the receiver writes to its port, on a thread of its own.
  void StartDrain() {
    drainRunning = true;
    // Reading the master side collects whatever the sensor writes to the slave side. A read that
    // returns no bytes sleeps 1 ms instead of spinning.
    drain = std::thread([this] {
      while (drainRunning) {
        uint8_t buffer[512];
        ssize_t n = ::read(pty.master(), buffer, sizeof buffer);
        if (n > 0) {
          std::lock_guard<std::mutex> guard(drainLock);
          drained.insert(drained.end(), buffer, buffer + n);
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
    });
  }
  void StopDrain() {
    drainRunning = false;
    if (drain.joinable()) drain.join();
  }
  std::vector<uint8_t> Drained() {
    std::lock_guard<std::mutex> guard(drainLock);
    return drained;
  }
  void ClearDrained() {
    std::lock_guard<std::mutex> guard(drainLock);
    drained.clear();
  }

  // Writes into the port until stopped, on a thread of its own.
  void StartFeeder(int master, std::vector<uint8_t> bytes) {
    feederRunning = true;
    // The stream is written over and over: at wraps back to 0 through the modulo. For a 1000-byte
    // stream with at = 768, the write is capped at 232 bytes and at becomes 1000 % 1000 = 0. An
    // empty stream writes nothing and the thread ends at once.
    feeder = std::thread([this, master, bytes] {
      size_t at = 0;
      while (feederRunning && !bytes.empty()) {
        // No more than 256 bytes go into each write.
        ssize_t n = ::write(master, bytes.data() + at, std::min<size_t>(256, bytes.size() - at));
        if (n > 0) {
          at = (at + static_cast<size_t>(n)) % bytes.size();
        } else {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      }
    });
  }
  void StopFeeder() {
    feederRunning = false;
    if (feeder.joinable()) feeder.join();
  }

  // Declared before sensor, so the settings exist when SetUp constructs the receiver. The
  // arguments match what the first test expects to read back.
  GpsDevice device{u"COM4:", 4800, 2};
  // Installs a PacedClock for the whole test, so the receiver's sleeps and timeouts run on clock
  // time that the tests can advance.
  ScopedClock<PacedClock> clock;
  PseudoTerminal pty;
  std::unique_ptr<GPSSensor> sensor;
  std::thread drain;
  std::atomic<bool> drainRunning{false};
  std::mutex drainLock;
  std::vector<uint8_t> drained;
  std::thread feeder;
  std::atomic<bool> feederRunning{false};

  // Both threads are joined before the std::thread members are destroyed. A thread that is still
  // joinable would terminate the process when destroyed.
  ~GpsReaderTest() override {
    StopFeeder();
    StopDrain();
  }
};

TEST_F(GpsReaderTest, ReceiverTakesItsPortFromTheSettingsAndStartsClosed) {
  EXPECT_EQ(sensor->m_portName, u"COM4:");
  EXPECT_EQ(sensor->m_baudRate, 4800);
  EXPECT_EQ(sensor->m_protocol, 2);
  // State 1 is also what ClosePort and UpdateStatus leave in later tests.
  EXPECT_EQ(sensor->m_state, 1);
  EXPECT_EQ(sensor->m_hPort, INVALID_HANDLE_VALUE);
  EXPECT_EQ(sensor->m_statusChanged, 1);
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
}

TEST_F(GpsReaderTest, NmeaReceiverThroughThePortGivesEveryEpoch) {
  sensor->m_protocol = 2;
  // 65536 bytes, so nothing in the capture has to be dropped.
  TestListener listener(1 << 16);  // room for the whole capture
  sensor->m_pListener = &listener;
  ASSERT_TRUE(sensor->StartReading());
  EXPECT_EQ(sensor->m_state, 0);
  // The reader sets the receiver up first.
  EXPECT_EQ(pty.Read(175), Bytes(SetupSentences()));

  std::vector<uint8_t> bytes = ReadCapture("track.nmea");
  std::vector<GpxPoint> points = ReadGpx("track.nmea.gpx");
  size_t written = 0;
  size_t epoch = 0;
  // Each line is written up to its own end, so the reader receives the capture in line-sized
  // pieces. After each GPRMC line the test waits for the fix that line produced.
  for (const StreamItem& line : NmeaLines(bytes)) {
    ASSERT_TRUE(pty.Write(bytes.data() + written, line.end - written));
    written = line.end;
    if (line.kind != "GPRMC") continue;
    const GpxPoint& p = points.at(epoch++);
    GPSFixRecord fix;
    ASSERT_TRUE(WaitUntil([&] {
      fix = Fix(*sensor);
      // The tolerance grows with the size of the value. For 03:29:08.379, NmeaTime is 32908379,
      // ilogb(32908380) is 24, and the tolerance is 2^(24-22) = 4 ms.
      return std::fabs(fix.time - p.time.NmeaTime()) <= FloatTolerance(fix.time);
    })) << "epoch " << epoch;
    EXPECT_NEAR(fix.latitude, p.lat, 1e-6);
    EXPECT_NEAR(fix.longitude, p.lon, 1e-6);
  }
  EXPECT_EQ(epoch, points.size());
  // Every raw byte also went to the automation object, in order.
  ASSERT_TRUE(WaitUntil([&] { return listener.Seen().size() >= bytes.size(); }));
  EXPECT_EQ(listener.Seen(), bytes);
  EXPECT_EQ(listener.Held(), bytes);
  // The post flags returned by PlacePortData add up to one over the whole capture.
  EXPECT_EQ(listener.Posts(), 1);
  EXPECT_EQ(sensor->DroppedPortBytes(), 0u);
}

TEST_F(GpsReaderTest, SirfReceiverThroughThePortGivesEveryEpoch) {
  sensor->m_protocol = 1;
  ASSERT_TRUE(sensor->StartReading());
  std::vector<uint8_t> bytes = ReadCapture("bu303-moving.log");
  std::vector<Tpv> references = ReadTpvs("bu303-moving.log.chk");
  size_t written = 0;
  size_t epoch = 0;
  for (const StreamItem& frame : SirfFrames(bytes)) {
    ASSERT_TRUE(pty.Write(bytes.data() + written, frame.end - written));
    written = frame.end;
    if (frame.kind != "MID2") continue;
    const Tpv& ref = references.at(epoch++);
    // The reference UTC time is turned back into milliseconds into GPS week 302. It adds the
    // reference's leap seconds, subtracts the week epoch and 302 weeks of 604800 seconds, then
    // adds the milliseconds.
    const double expected = (ref.time.EpochSeconds() + kReferenceLeapSeconds - kWeekEpoch - 302 * 604800) * 1000.0 +
                            ref.time.millisecond;
    GPSFixRecord fix;
    ASSERT_TRUE(WaitUntil([&] {
      fix = Fix(*sensor);
      return std::fabs(fix.time - expected) <= FloatTolerance(expected);
    })) << "epoch " << epoch;
    EXPECT_NEAR(fix.latitude, ref.lat, 1e-6);
    EXPECT_NEAR(fix.longitude, ref.lon, 1e-6);
    // The fix record carries the GPS week here, and the time checked above is relative to it.
    EXPECT_EQ(fix.dateOrWeek, 302);
  }
  EXPECT_EQ(epoch, references.size());
}

TEST_F(GpsReaderTest, PortDataThatOverflowsTheBufferIsCounted) {
  sensor->m_protocol = 2;
  TestListener listener(100);  // the host never collects: the buffer wraps
  sensor->m_pListener = &listener;
  ASSERT_TRUE(sensor->StartReading());
  std::vector<uint8_t> bytes = ReadCapture("haicom-305N.log");
  ASSERT_TRUE(pty.Write(bytes));
  // The reader adds a block's dropped bytes to its count after the hand-off returns.
  ASSERT_TRUE(WaitUntil([&] {
    return listener.Seen().size() >= bytes.size() &&
           sensor->DroppedPortBytes() + listener.Held().size() == bytes.size();
  }));
  std::vector<uint8_t> held = listener.Held();
  ASSERT_LE(held.size(), 100u);
  // With no collection, the bytes that are held are the last bytes of the capture.
  EXPECT_TRUE(std::equal(held.begin(), held.end(), bytes.end() - static_cast<long>(held.size())));
  EXPECT_EQ(listener.Posts(), 1);  // later blocks found the buffer in use
}

TEST_F(GpsReaderTest, StopReadingEndsTheThreadAndDestructionStopsARunningOne) {
  sensor->m_protocol = 1;
  ASSERT_TRUE(sensor->StartReading());
  HANDLE first = sensor->m_pThread;
  ASSERT_NE(first, nullptr);
  // A second start while the reader is running succeeds and keeps the same thread.
  EXPECT_TRUE(sensor->StartReading());  // already reading
  EXPECT_EQ(sensor->m_pThread, first);
  sensor->StopReading();
  EXPECT_EQ(sensor->m_pThread, nullptr);
  ASSERT_TRUE(sensor->StartReading());
  ASSERT_TRUE(pty.Write(ReadCapture("bu303-moving.log")));
  // The destructor has to stop a running reader and release the port.
  sensor.reset();  // the reader is still running
  // The port was closed with the receiver: it opens again.
  HANDLE port = CreateSerialPortW(u"COM4:", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  EXPECT_NE(port, INVALID_HANDLE_VALUE);
  CloseHandle(port);
}

struct DetectCase {
  const char* name;
  std::vector<uint8_t> stream;
  int expected;
};

TEST_F(GpsReaderTest, ProtocolDetectionByFrameMarks) {
  std::vector<uint8_t> noise;
  // The fixed seed makes the noise the same on every run. Bytes that the capture splitters use as
  // marks are left out: '$' and '\n' for NMEA lines, 0xA2 and 0xB3 for SiRF frames.
  std::mt19937 random(7);
  while (noise.size() < 8192) {
    uint8_t b = static_cast<uint8_t>(random());
    if (b != '$' && b != 0x0A && b != 0xA2 && b != 0xB3) noise.push_back(b);
  }
  DetectCase cases[] = {
      {"NMEA", ReadCapture("track.nmea"), 2},
      {"SiRF binary", ReadCapture("bu303-moving.log"), 1},
      {"silent port", {}, 3},
      {"noise without marks", noise, 3},
  };
  for (const DetectCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new terminal for each case keeps bytes queued by the previous case's feeder from reaching
    // this one. COM4: is mapped to it again before detection opens the port.
    PseudoTerminal port;  // a fresh line for each receiver
    ASSERT_TRUE(port.ok());
    ASSERT_TRUE(MapPort(u"COM4:", port.slavePath()));
    StartFeeder(port.master(), c.stream);
    EXPECT_EQ(sensor->DetectProtocol(false), c.expected);
    EXPECT_EQ(sensor->m_protocol, 3);  // the settings screen sets the protocol afterwards
    EXPECT_EQ(sensor->m_pThread, nullptr);
    StopFeeder();
    // Gives the sensor a known protocol and a closed port before the next case.
    sensor->m_protocol = 2;
    sensor->ClosePort();
  }
}

TEST_F(GpsReaderTest, PortSettingsAreRestoredAndTheApiCanKeepThePortClosed) {
  HANDLE probe = CreateSerialPortW(u"COM4:", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(probe, INVALID_HANDLE_VALUE);
  DCB original{};
  ASSERT_TRUE(GetCommState(probe, &original));
  CloseHandle(probe);
  // The line must start at a different speed, so that the later check shows the original speed was
  // restored rather than merely left unchanged.
  ASSERT_NE(original.BaudRate, 4800u);

  ASSERT_TRUE(sensor->OpenPort(true));
  HANDLE port = sensor->m_hPort;
  DCB dcb{};
  ASSERT_TRUE(GetCommState(port, &dcb));
  EXPECT_EQ(dcb.BaudRate, 4800u);
  EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_DISABLE);
  COMMTIMEOUTS timeouts{};
  ASSERT_TRUE(GetCommTimeouts(port, &timeouts));
  // ReadIntervalTimeout set to MAXDWORD is the Win32 setting under which a read returns at once
  // with whatever bytes are waiting.
  EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
  // Reconfiguring an open port keeps its handle.
  EXPECT_TRUE(sensor->OpenPort(false));
  EXPECT_EQ(sensor->m_hPort, port);
  EXPECT_EQ(sensor->m_state, 0);

  // While this flag is set, neither form of OpenPort nor StartReading may succeed.
  sensor->m_closedByApi = 1;
  EXPECT_FALSE(sensor->OpenPort(true));
  EXPECT_FALSE(sensor->OpenPort(false));
  sensor->StopReading();
  sensor->ClosePort();
  EXPECT_EQ(sensor->m_state, 1);
  EXPECT_EQ(sensor->m_hPort, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(sensor->StartReading());
  sensor->m_closedByApi = 0;

  probe = CreateSerialPortW(u"COM4:", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(probe, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(GetCommState(probe, &dcb));
  // After the sensor closes the port, the line is back at the speed it had before.
  EXPECT_EQ(dcb.BaudRate, original.BaudRate);
  CloseHandle(probe);
}

TEST_F(GpsReaderTest, RestartThatCannotReopenClosesTheRecording) {
  sensor->m_protocol = 2;
  ASSERT_TRUE(sensor->StartReading());
  ASSERT_TRUE(sensor->OpenTrackForRecording(u"\\GPSr0001.DAT", u"GPSr0001.DAT"));
  // Restarting while the port can still be reopened keeps the reader running and the recording
  // open.
  sensor->Restart(true);
  EXPECT_EQ(sensor->m_state, 0);
  EXPECT_EQ(sensor->m_trackMode, 2);
  EXPECT_NE(sensor->m_pThread, nullptr);

  // Points COM4: at a path that does not exist, so the next reopen fails.
  ASSERT_TRUE(MapPort(u"COM4:", "/nonexistent/tty"));
  sensor->Restart(true);
  EXPECT_EQ(sensor->m_state, 1);
  EXPECT_EQ(sensor->m_trackMode, 0);
  EXPECT_EQ(sensor->m_pThread, nullptr);
}

TEST_F(GpsReaderTest, ReceiverStateFollowsTheDataStream) {
  sensor->m_protocol = 2;
  ASSERT_TRUE(sensor->OpenPort(true));
  const std::string epoch =
      "$GPGSV,1,1,02,08,66,189,44,10,51,304,29*7A\r\n"
      "$GPRMC,032908.379,A,4231.8291,N,08807.3033,W,0.17,138.92,070804,,*12\r\n";
  // The bytes go straight to the parser with no reader thread, so GetData sees the epoch at once.
  sensor->FeedBytes(reinterpret_cast<const BYTE*>(epoch.data()), static_cast<DWORD>(epoch.size()));
  GPSFixRecord r;
  sensor->GetData(r, false);
  EXPECT_EQ(sensor->m_state, 0);

  // No data for more than 10 s: seen at the next evaluation, every 10th poll while in state 0.
  clock.clock.Advance(10001);
  int polls = 0;
  while (sensor->m_state == 0 && polls < 20) {
    sensor->GetData(r, false);
    ++polls;
  }
  EXPECT_EQ(sensor->m_state, 3);
  EXPECT_GT(polls, 1);
  EXPECT_LE(polls, 10);

  // Silent for more than 50 s since the last reconnect: the receiver restarts itself.
  clock.clock.Advance(50001);
  sensor->GetData(r, false);
  EXPECT_NE(sensor->m_pThread, nullptr);
  EXPECT_EQ(sensor->m_state, 3);
  sensor->StopReading();
  sensor->ClosePort();
  // After ClosePort the state reads closed only once UpdateStatus has run.
  sensor->UpdateStatus();
  EXPECT_EQ(sensor->m_state, 1);
}

// Builds a 33-byte frame: five leading bytes, 22 zero bytes and six closing bytes.
std::vector<uint8_t> HotRestartFrame() {
  std::vector<uint8_t> f = {0xA0, 0xA2, 0x00, 0x19, 0x80};
  f.resize(f.size() + 22, 0);
  f.insert(f.end(), {0x0C, 0x31, 0x00, 0xBD, 0xB0, 0xB3});
  return f;
}

TEST_F(GpsReaderTest, ResetSwitchesToBinaryRestartsAndReturnsToNmea) {
  sensor->m_protocol = 2;
  StartDrain();
  ASSERT_TRUE(sensor->StartReading());
  // Waits for the 175 setup bytes written at start, then clears them, so only what the reset
  // writes is compared.
  ASSERT_TRUE(WaitUntil([&] { return Drained().size() >= 175; }));
  ClearDrained();

  sensor->ResetReceiver('1');
  std::vector<uint8_t> toNmea = {0xA0, 0xA2, 0x00, 0x18, 0x81, 0x02, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1,
                                 0,    1,    0,    1,    0,    1,    0, 1, 0, 1, 0x12, 0xC0, 0x01, 0x62, 0xB0, 0xB3};
  std::vector<uint8_t> expected = Concat({Bytes("$PSRF100,0,4800,8,1,0*0F\r\n"), HotRestartFrame(), toNmea,
                                          Bytes(SetupSentences()), Bytes(SetupSentences())});
  ASSERT_TRUE(WaitUntil([&] { return Drained().size() >= expected.size(); }));
  EXPECT_EQ(Drained(), expected);
  EXPECT_TRUE(quen::ui::RecordedMessageBoxes().empty());
  EXPECT_NE(sensor->m_pThread, nullptr);
  EXPECT_EQ(sensor->m_state, 0);
}

TEST_F(GpsReaderTest, ResetThatCannotReopenThePortSaysSo) {
  sensor->m_protocol = 1;
  StartDrain();
  ASSERT_TRUE(sensor->StartReading());
  // The port stays open for the reader, but the reopen inside the reset now fails.
  ASSERT_TRUE(MapPort(u"COM4:", "/nonexistent/tty"));
  sensor->ResetReceiver('4');
  std::vector<quen::ui::MessageBoxRecord> boxes = quen::ui::RecordedMessageBoxes();
  // The failed reopen is reported in exactly one message box.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Cannot Restart: 33!=0");
  EXPECT_EQ(sensor->m_state, 1);
  EXPECT_EQ(sensor->m_pThread, nullptr);
  const std::vector<uint8_t> expected = Bytes("$PSRF100,0,4800,8,1,0*0F\r\n");
  ASSERT_TRUE(WaitUntil([&] { return Drained().size() >= expected.size(); }));
  // Only the PSRF100 sentence reached the port before the reopen failed.
  EXPECT_EQ(Drained(), expected);
}

}  // namespace
