// The GPS port settings screen's search through the window, on a receiver that
// answers nothing, and the host's calls from its timer while the screen is
// open: the search ended by ReturnToMainQuenloWindow or DestroyQuenloWindow,
// after it found nothing or while it runs, leaves the stored setting (and the
// receiver) as it was, and a destroy during the search ends it at its next try.
#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "app/window/command_ids.h"
#include "foundation/ini_settings.h"
#include "navigation/gps_sensor.h"
#include "platform/gdi/text_record.h"
#include "platform/ui/input.h"
#include "screens/gps/gps_status_dlg.h"
#include "screens/gps/set_gps_dlg.h"
#include "tests/app/api_test_support.h"
#include "tests/app/screen_steps.h"

namespace quen::windowtest {
namespace {

class PortSearchTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    ASSERT_TRUE(receiver_.ok());
    // Every candidate leads nowhere but the receiver's port, a terminal that stays silent.
    for (int i = 2; i <= 16; ++i) {
      const std::string name = "COM" + std::to_string(i) + ":";
      quen::test::MapPort(std::u16string(name.begin(), name.end()), root_.string() + "/no-such-port");
    }
    quen::test::MapPort(u"GPS1:", root_.string() + "/no-such-port");
    quen::test::MapPort(u"COM1:", receiver_.slavePath());
    // A receiver switched off takes what it is sent (a setup at each restart)
    // and answers nothing: a terminal nobody reads would hold the writer up.
    drain_ = std::thread([this] {
      while (draining_) receiver_.Read(4096, 20);
    });
  }
  void TearDown() override {
    ApiTest::TearDown();
    draining_ = false;
    if (drain_.joinable()) drain_.join();
  }
  // The object and its window go; the settings are read from the device again.
  void Release() {
    if (quen2_) quen2_->Release();
    quen2_ = nullptr;
    Close();
  }
  // The receiver's port, baud rate and protocol as the next start reads them;
  // the settings are forgotten again, so that the next window reads its device.
  static std::string StoredSetting() {
    CString port;
    IniSettings::GetGPSPortName(port);
    const std::string stored = port.ToUtf8() + " " + std::to_string(IniSettings::GetGPSBaudRate()) + " " +
                               std::to_string(IniSettings::GetGPSProtocol());
    quen::ResetSettingsState();
    return stored;
  }

  quen::test::PseudoTerminal receiver_;
  std::atomic<bool> draining_{true};
  std::thread drain_;
};

TEST_F(PortSearchTest, TheHostLeavingTheSearchKeepsTheReceiversSetting) {
  struct Case {
    const char* name;
    bool destroy;
    bool searching;  // the call comes between two tries, else once the search found nothing
  };
  const Case cases[] = {
      {"return after a failed search", false, false},
      {"destroy after a failed search", true, false},
      {"destroy during the search", true, true},
  };
  fixture::WindowDeviceOptions options = TownDevice();
  options.settings.BaudRate = 4800;
  options.settings.Protocol = 2;  // NMEA
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Start(options), kQuenDone);
    NavDlg& window = Window();
    GPSSensor& receiver = *window.Receiver();
    const HWND main = window.m_hWnd;

    // The rates the search tried, as it says them on the screen.
    std::set<std::u16string> tries;
    size_t triesAtTheCall = 0;
    LONG result = 1;
    bool called = false;
    {
      quen::gdi::SetTextRecorder([&](const quen::gdi::DrawnText& t) {
        if (t.text.rfind(u"COM1: ", 0) == 0) tries.insert(t.text);
      });
      auto settingsScreen = [&]() -> SetGpsDlg* {
        auto* status = dynamic_cast<RyGpsDlg*>(window.m_pOpenDialog);
        return status ? dynamic_cast<SetGpsDlg*>(status->m_pChildScreen) : nullptr;
      };
      WhenReady openSettings(
          [&] { return dynamic_cast<RyGpsDlg*>(window.m_pOpenDialog) != nullptr; },
          [&] { quen::ui::TapWindow(&dynamic_cast<RyGpsDlg*>(window.m_pOpenDialog)->m_btnGpsSettings); });
      WhenReady search([&] { return settingsScreen() != nullptr; },
                       [&] { quen::ui::TapWindow(&settingsScreen()->m_btnAutoSearch); });
      WhenReady host(
          [&] {
            SetGpsDlg* screen = settingsScreen();
            return screen && !tries.empty() && screen->IsSearching() == c.searching;
          },
          [&] {
            called = true;
            triesAtTheCall = tries.size();
            EXPECT_EQ(c.destroy ? Quen2().DestroyQuenloWindow(&result) : Quen2().ReturnToMainQuenloWindow(&result),
                      S_OK);
          });
      // A host whose timer never ran during the search closes the screen once it is over.
      WhenReady late(
          [&] {
            SetGpsDlg* screen = settingsScreen();
            return c.searching && !called && screen && !tries.empty() && !screen->IsSearching();
          },
          [&] { window.m_pOpenDialog->PostMessage(WM_CLOSE); });
      window.SendMessage(WM_COMMAND, kCmdGpsStatus, 0);
      quen::gdi::SetTextRecorder({});
    }
    ASSERT_TRUE(called) << "the host's timer never ran during the search";
    EXPECT_EQ(result, kQuenDone);
    // During the search, no try after the call; else every rate was tried.
    EXPECT_EQ(tries.size(), c.searching ? triesAtTheCall : size_t{kGpsBaudCount});
    EXPECT_EQ(::IsWindow(main), !c.destroy);
    if (!c.destroy) {
      EXPECT_EQ(window.m_pOpenDialog, nullptr);
      EXPECT_EQ(receiver.m_baudRate, 4800) << "the receiver runs on its setting";
      EXPECT_EQ(receiver.m_protocol, GPS_PROTOCOL_NMEA);
      EXPECT_NE(receiver.m_hPort.load(), INVALID_HANDLE_VALUE);
    }
    // What the next start reads.
    Release();
    EXPECT_EQ(StoredSetting(), "COM1: 4800 2");
  }
}

}  // namespace
}  // namespace quen::windowtest
