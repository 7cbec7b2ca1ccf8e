// The GPS port settings screen on pseudo-terminals: a receiver replaying a real
// NMEA capture, a silent terminal and a port that is no terminal. The port
// scan, CHECK with the wrong protocol, CANCEL and SAVE, and the port search
// (found at once; stopped by CANCEL), each read back from the settings.
#include "screens/gps/set_gps_dlg.h"

#include <termios.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>

#include "foundation/gps_time.h"
#include "foundation/ini_settings.h"
#include "navigation/gps_sensor.h"
#include "screens/gps/gps_status_dlg.h"
#include "tests/screens/screen_test_support.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/data_file.h"

namespace quen::screens::test {
namespace {

std::string Utf8(const CString& s) { return s.ToUtf8(); }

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

TEST_F(SetGpsTest, CancelTappedDuringTheSearchStopsIt) {
  SetGpsDlg screen;
  screen.m_pGps = sensor_.get();
  EXPECT_TRUE(ScreenRunner::Run(screen, {[&] {
    screen.m_portCombo.SetCurSel(1);  // the silent one first
    // The search starts, and the tap waits in the queue for the gap before its first try.
    PostCommand(screen, kCmdAutoSearch);
    quen::ui::TapWindow(&screen.m_btnCancel);
  }}));
  EXPECT_FALSE(screen.IsSearching());
  EXPECT_TRUE(screen.m_resultText.IsEmpty()) << "no result for a search given up";
  EXPECT_EQ(StoredPort(), "COM2:");
  EXPECT_EQ(IniSettings::GetGPSBaudRate(), 4800);
  EXPECT_EQ(IniSettings::GetGPSProtocol(), GPS_PROTOCOL_SIRF);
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
