// The GPS port settings screen on pseudo-terminals: a receiver replaying a real
// NMEA capture, a silent terminal and a port that is no terminal. The port
// scan, CHECK with the wrong protocol, CANCEL and SAVE, and the port search
// (found at once; stopped by CANCEL tapped before it, during its opening
// restart or during a try), each read back from the settings; the restart's
// sign and the taps made during it.
#include "screens/gps/set_gps_dlg.h"

#include <termios.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "foundation/gps_time.h"
#include "foundation/ini_settings.h"
#include "foundation/std_messages.h"
#include "navigation/gps_sensor.h"
#include "platform/gdi/text_record.h"
#include "platform/ui/display.h"
#include "screens/gps/gps_status_dlg.h"
#include "tests/screens/screen_test_support.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/data_file.h"

namespace quen::screens::test {
namespace {

class SetGpsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    quen::SetClock(nullptr);  // the receiver's waits are real
    ASSERT_TRUE(receiver_.ok() && silent_.ok());
    // Every candidate is pointed somewhere, so that the machine's own devices stay out.
    for (int i = 1; i <= 16; ++i) {
      std::string name = "COM" + std::to_string(i) + ":";
      ASSERT_TRUE(quen::test::MapPort(std::u16string(name.begin(), name.end()), "/nonexistent/tty" + std::to_string(i)));
    }
    ASSERT_TRUE(quen::test::MapPort(u"GPS1:", "/nonexistent/gps"));
    ASSERT_TRUE(quen::test::MapPort(u"COM2:", receiver_.slavePath()));
    ASSERT_TRUE(quen::test::MapPort(u"COM3:", silent_.slavePath()));
    ASSERT_TRUE(quen::test::MapPort(u"COM5:", "/dev/null"));  // a device, but no terminal
    std::ifstream in(quen::test::DataFile("gps/garmin-geko201.log"), std::ios::binary);
    std::string capture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    capture = capture.substr(capture.find('$'));
    ASSERT_FALSE(capture.empty());
    feeding_ = true;
    feeder_ = std::thread([this, capture] {
      size_t at = 0;
      while (feeding_) {
        const size_t n = std::min<size_t>(64, capture.size() - at);
        (void)::write(receiver_.master(), capture.data() + at, n);
        at = (at + n) % capture.size();
        uint8_t sink[512];
        (void)::read(receiver_.master(), sink, sizeof sink);  // what the receiver is sent
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    sensor_ = std::make_unique<GPSSensor>();
    sensor_->m_portName = u"COM2:";
    sensor_->m_baudRate = 4800;
    sensor_->m_protocol = GPS_PROTOCOL_SIRF;  // wrong: the receiver speaks NMEA
  }
  void TearDown() override {
    sensor_.reset();
    feeding_ = false;
    if (feeder_.joinable()) feeder_.join();
    ScreenTest::TearDown();
  }
  static CString Selected(const CComboBox& combo) {
    CString text;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return text;
  }
  // A button's command, posted: the step returns before the command runs, so
  // the next step comes between the search's tries, as a user's tap does.
  static void PostCommand(CWnd& screen, UINT command) { screen.PostMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0); }
  static std::string StoredPort() {
    CString name;
    IniSettings::GetGPSPortName(name);
    return Utf8(name);
  }

  quen::test::PseudoTerminal receiver_;
  quen::test::PseudoTerminal silent_;
  std::atomic<bool> feeding_{false};
  std::thread feeder_;
  std::unique_ptr<GPSSensor> sensor_;
};

TEST_F(SetGpsTest, ScanListsTerminalsOnlyAndLeavesTheirLineSettings) {
  termios before{}, after{};
  const int fd = ::open(silent_.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(tcgetattr(fd, &before), 0);
  SetGpsDlg screen;
  screen.m_pGps = sensor_.get();
  ScreenRunner::Run(screen, {[&] {
                      ASSERT_EQ(screen.m_portCount, 2);
                      EXPECT_EQ(Utf8(screen.m_portNames[0]), "COM2:");
                      EXPECT_EQ(Utf8(screen.m_portNames[1]), "COM3:");
                      EXPECT_EQ(Utf8(Selected(screen.m_portCombo)), "COM2:");
                      EXPECT_EQ(Utf8(Selected(screen.m_baudCombo)), "4800");
                      EXPECT_EQ(Utf8(Selected(screen.m_protocolCombo)), "SiRF");
                      EXPECT_TRUE(screen.m_btnCheck.m_bEnabled);
                    }});
  ASSERT_EQ(tcgetattr(fd, &after), 0);
  ::close(fd);
  EXPECT_EQ(before.c_lflag, after.c_lflag) << "the probe set nothing up";
  EXPECT_EQ(before.c_iflag, after.c_iflag);
}

TEST_F(SetGpsTest, CheckWithTheWrongProtocolFailsThenCancelPutsTheReceiverBack) {
  SetGpsDlg screen;
  screen.m_pGps = sensor_.get();
  int protocolAfterCheck = 0;
  const bool closed = ScreenRunner::Run(screen, {[&] {
                                                   screen.m_baudCombo.SetCurSel(7);  // 57600
                                                   quen::ui::TapWindow(&screen.m_btnCheck);
                                                 },
                                                 [&] {
                                                   EXPECT_EQ(Utf8(screen.m_resultText),
                                                             "No GPS receiver was found on this port");
                                                   protocolAfterCheck = sensor_->m_protocol;
                                                   quen::ui::TapWindow(&screen.m_btnCancel);
                                                 }});
  EXPECT_TRUE(closed);
  EXPECT_EQ(protocolAfterCheck, GPS_PROTOCOL_NMEA) << "the receiver takes the protocol found";
  EXPECT_EQ(sensor_->m_protocol, GPS_PROTOCOL_SIRF);
  EXPECT_EQ(sensor_->m_baudRate, 4800);
  EXPECT_EQ(StoredPort(), "COM2:");
  EXPECT_EQ(IniSettings::GetGPSBaudRate(), 4800);
  EXPECT_EQ(IniSettings::GetGPSProtocol(), GPS_PROTOCOL_SIRF);
}

TEST_F(SetGpsTest, SaveStoresTheCombosAndEnterActsAsCancel) {
  {
    SetGpsDlg screen;
    screen.m_pGps = sensor_.get();
    EXPECT_TRUE(ScreenRunner::Run(screen, {[&] {
                                    screen.m_portCombo.SetCurSel(1);
                                    screen.m_baudCombo.SetCurSel(2);
                                    screen.m_protocolCombo.SetCurSel(1);
                                    quen::ui::TapWindow(&screen.m_btnSave);
                                  }}));
  }
  EXPECT_EQ(StoredPort(), "COM3:");
  EXPECT_EQ(IniSettings::GetGPSBaudRate(), 9600);
  EXPECT_EQ(IniSettings::GetGPSProtocol(), GPS_PROTOCOL_NMEA);
  SetGpsDlg screen;
  screen.m_pGps = sensor_.get();
  EXPECT_TRUE(ScreenRunner::Run(screen, {[&] {
                                  screen.m_baudCombo.SetCurSel(0);
                                  quen::ui::KeyDown(VK_RETURN);
                                  quen::ui::KeyUp(VK_RETURN);
                                }}));
  EXPECT_EQ(IniSettings::GetGPSBaudRate(), 9600) << "Enter keeps what the screen opened with";
}

TEST_F(SetGpsTest, SearchFindsTheReceiverAndStores) {
  SetGpsDlg screen;
  screen.m_pGps = sensor_.get();
  EXPECT_TRUE(ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnAutoSearch); }}));
  EXPECT_FALSE(screen.IsSearching());
  EXPECT_EQ(Utf8(screen.m_resultText), "GPS receiver found");
  EXPECT_EQ(StoredPort(), "COM2:");
  EXPECT_EQ(IniSettings::GetGPSBaudRate(), 57600) << "the fastest rate is tried first";
  EXPECT_EQ(IniSettings::GetGPSProtocol(), GPS_PROTOCOL_NMEA);
}

TEST_F(SetGpsTest, StatusScreenOpensThePortSettings) {
  RyGpsDlg status;
  status.m_pGps = sensor_.get();
  bool opened = false;
  ScreenRunner::Run(status, {[&] {
                               ScreenRunner::NextStepInside();
                               quen::ui::TapWindow(&status.m_btnGpsSettings);
                             },
                             [&] {
                               auto* settings = dynamic_cast<SetGpsDlg*>(status.m_pChildScreen);
                               ASSERT_NE(settings, nullptr);
                               opened = settings->m_pGps == sensor_.get();
                               quen::ui::TapWindow(&settings->m_btnCancel);
                             }});
  EXPECT_TRUE(opened);
}

// The receiver's long waits on the screen's thread (a restart's seconds; with
// `longFrom`, any of that many ms or more) pass at once, the other threads' and
// the short ones as they come; at each long one `during` runs, as the user
// looks at the screen and taps it. Before each long wait or timed wait of the
// screen's thread (the receiver's waits for its reader too) `look` runs: it
// only looks, since a message loop's wait holds its queue.
class ReceiverWaits : public quen::Clock {
 public:
  explicit ReceiverWaits(std::function<void()> during, DWORD longFrom = 500, std::function<void()> look = {})
      : m_real(quen::CurrentClock()),
        m_thread(std::this_thread::get_id()),
        m_during(std::move(during)),
        m_look(std::move(look)),
        m_longFrom(longFrom) {
    quen::SetClock(this);
  }
  ~ReceiverWaits() override { quen::SetClock(nullptr); }
  DWORD TickCount() override { return m_real.TickCount() + m_passed.load(); }
  void SleepFor(DWORD ms) override {
    if (!Long(ms)) {
      m_real.SleepFor(ms);
      return;
    }
    longWaits.push_back(ms);
    if (m_look) m_look();
    m_during();
    m_passed += ms;
  }
  bool WaitFor(const std::function<bool()>& ready, DWORD ms, const std::function<void(DWORD)>& wait) override {
    if (Long(ms) && ms != INFINITE && m_look) m_look();
    return m_real.WaitFor(ready, ms, wait);
  }
  std::vector<DWORD> longWaits;

 private:
  bool Long(DWORD ms) const { return std::this_thread::get_id() == m_thread && ms >= m_longFrom; }

  quen::Clock& m_real;
  std::thread::id m_thread;
  std::function<void()> m_during;
  std::function<void()> m_look;
  DWORD m_longFrom;
  std::atomic<DWORD> m_passed{0};
};

// Whether the screen as last composed, what the display shows, has the
// window's own pixels over `glyphs` (the device pixels a text's glyphs cover).
bool ShownOnDisplay(const CWnd& window, const RECT& glyphs, int scale) {
  if (IsRectEmpty(&glyphs)) return false;
  POINT origin{0, 0};
  ::ClientToScreen(window.m_hWnd, &origin);
  for (LONG y = glyphs.top / scale; y * scale < glyphs.bottom; ++y)
    for (LONG x = glyphs.left / scale; x * scale < glyphs.right; ++x)
      if (quen::ui::ScreenPixel(origin.x + x, origin.y + y) != quen::ui::WindowPixel(&window, x, y)) return false;
  return true;
}

// A hot restart holds the screen's thread for the receiver's waits (1 and 5 s
// for a SiRF receiver): the screen says that the receiver is restarting before
// they begin, and a tap made meanwhile (CANCEL, which would close the screen)
// is dropped rather than fired once they are over.
TEST_F(SetGpsTest, ARestartSaysSoAndDropsTheTapsMadeDuringIt) {
  sensor_->Restart(false);
  ASSERT_NE(sensor_->m_hPort.load(), INVALID_HANDLE_VALUE);
  sensor_->m_state = 4;  // open, waiting for a fix
  SetGpsDlg screen;
  screen.m_pGps = sensor_.get();
  std::vector<std::u16string> drawn, shownWhileWaiting;
  quen::gdi::SetTextRecorder([&](const quen::gdi::DrawnText& t) { drawn.push_back(t.text); });
  ReceiverWaits waits([&] {
    if (!shownWhileWaiting.empty()) return;
    shownWhileWaiting = drawn;
    quen::ui::TapWindow(&screen.m_btnCancel);
  });
  const bool closed = ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnHotRestart); }});
  quen::gdi::SetTextRecorder({});
  EXPECT_EQ(waits.longWaits, (std::vector<DWORD>{1000, 5000})) << "the restart's waits, once";
  const std::u16string sign = GetStdMsgParms(u"IDS_SETGPS_MSG03");
  EXPECT_NE(std::find(shownWhileWaiting.begin(), shownWhileWaiting.end(), sign), shownWhileWaiting.end())
      << "the screen said nothing while the receiver restarted";
  EXPECT_FALSE(closed) << "the CANCEL tapped during the restart fired afterwards";
}

// CANCEL tapped at any point of the search ends it: queued before the search
// begins, during its opening restart (its sign up) or during a try (on the
// port of the live receiver, chosen in the combo, which the try would find).
// No result is flashed, the receiver is back on what it had when the screen
// opened (the silent port), and a tap made while the receiver holds the
// screen's thread has the restart's sign on the display, the screen as
// composed, before the next of its waits.
TEST_F(SetGpsTest, CancelEndsTheSearchWhenEverItIsTapped) {
  enum class When { BeforeTheSearch, DuringTheOpeningRestart, DuringATry };
  const std::u16string sign = GetStdMsgParms(u"IDS_SETGPS_MSG03");
  for (const auto& [name, when] : {std::pair{"before the search", When::BeforeTheSearch},
                                   std::pair{"during the opening restart", When::DuringTheOpeningRestart},
                                   std::pair{"during a try", When::DuringATry}}) {
    SCOPED_TRACE(name);
    IniSettings::SetGPSPortName(u"COM3:");
    IniSettings::SetGPSBaudRate(4800);
    IniSettings::SetGPSProtocol(GPS_PROTOCOL_SIRF);
    sensor_->m_portName = u"COM3:";
    sensor_->m_baudRate = 4800;
    sensor_->m_protocol = GPS_PROTOCOL_SIRF;
    SetGpsDlg screen;
    screen.m_pGps = sensor_.get();
    bool searching = false, trying = false, tapped = false;
    // Where the sign was drawn last, and whether anything was drawn over it since.
    RECT signGlyphs{};
    int signScale = 1;
    bool signOnTop = false;
    int waitsAfterTap = 0, signedWaits = 0;
    quen::gdi::SetTextRecorder([&](const quen::gdi::DrawnText& t) {
      trying = trying || t.text == u"COM2: 57600";
      RECT over;
      if (t.text == sign) {
        searching = true;
        signGlyphs = t.glyphs;
        signScale = t.scale;
        signOnTop = true;
      } else if (IntersectRect(&over, &t.ink, &signGlyphs)) {
        signOnTop = false;
      }
    });
    ReceiverWaits waits(
        [&] {
          const bool now = when == When::DuringATry ? trying : when == When::DuringTheOpeningRestart && searching;
          if (tapped || !now) return;
          tapped = true;
          quen::ui::TapWindow(&screen.m_btnCancel);
        },
        100,
        [&] {
          if (!tapped || !screen.m_hWnd) return;
          ++waitsAfterTap;
          signedWaits += signOnTop && ShownOnDisplay(screen, signGlyphs, signScale);
        });
    const bool closed = ScreenRunner::Run(screen, {[&] {
      screen.m_portCombo.SetCurSel(0);  // COM2:, the live receiver
      if (when != When::BeforeTheSearch) {
        quen::ui::TapWindow(&screen.m_btnAutoSearch);
        return;
      }
      // The search starts, and the tap waits in the queue for the gap before its first try.
      PostCommand(screen, kCmdAutoSearch);
      quen::ui::TapWindow(&screen.m_btnCancel);
    }});
    quen::gdi::SetTextRecorder({});
    EXPECT_TRUE(closed);
    EXPECT_FALSE(screen.IsSearching());
    EXPECT_TRUE(screen.m_resultText.IsEmpty()) << "the search went on: " << Utf8(screen.m_resultText);
    EXPECT_EQ(StoredPort(), "COM3:");
    EXPECT_EQ(IniSettings::GetGPSBaudRate(), 4800);
    EXPECT_EQ(IniSettings::GetGPSProtocol(), GPS_PROTOCOL_SIRF);
    if (when == When::BeforeTheSearch) continue;
    EXPECT_TRUE(tapped) << "the moment never came";
    EXPECT_GT(waitsAfterTap, 0) << "no wait of the receiver after the tap";
    EXPECT_EQ(signedWaits, waitsAfterTap) << "waits after the tap without the restart's sign on the display";
  }
}

// Without a receiver the buttons that need one show greyed; CANCEL stays.
TEST_F(SetGpsTest, WithoutAReceiverItsButtonsAreGreyed) {
  SetGpsDlg screen;
  ScreenRunner::Run(screen, {[&] {
                      for (const CStdButton* b : {&screen.m_btnHotRestart, &screen.m_btnColdRestart,
                                                  &screen.m_btnAutoSearch, &screen.m_btnCheck, &screen.m_btnSave})
                        EXPECT_FALSE(b->m_bEnabled);
                      EXPECT_TRUE(screen.m_btnCancel.m_bEnabled);
                    }});
}

}  // namespace
}  // namespace quen::screens::test
