// A real receiver capture recorded through the window: the capture's epochs go
// into a pseudo-terminal that the window's receiver reads, the track screen
// records them into the map folder's first track file, and played back at
// double speed the track gives the navigation the same fixes again, at the
// period that speed asks of the navigation timer.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/window/command_ids.h"
#include "navigation/gps_sensor.h"
#include "navigation/tracking/auto_driver.h"
#include "platform/fs/files.h"
#include "platform/ui/input.h"
#include "screens/gps/track_dlg.h"
#include "tests/app/screen_steps.h"
#include "tests/app/window_test_support.h"
#include "tests/navigation/gps_test_support.h"
#include "tools/arrival/drive_clock.h"

namespace quen::windowtest {
namespace {

constexpr size_t kEpochs = 30;  // of the capture's 154

// The capture's first epochs, each from its "$GPZDA" sentence to the next.
std::vector<std::vector<uint8_t>> Epochs(const std::vector<uint8_t>& bytes, size_t count) {
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::vector<uint8_t>> epochs;
  size_t at = text.find("$GPZDA");
  while (at != std::string::npos && epochs.size() < count) {
    const size_t next = text.find("$GPZDA", at + 1);
    const std::string epoch = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    epochs.emplace_back(epoch.begin(), epoch.end());
    at = next;
  }
  return epochs;
}

class TrackCaptureTest : public WindowTest {
 protected:
  void Command(UINT id) { Window().SendMessage(WM_COMMAND, id, 0); }
  void DriveTick() {
    drive_.Advance(Window().m_timerPeriod);
    quen::ui::PumpMessages();
  }
  // Waits until the receiver has read `written` bytes (the host hears each
  // block it reads) and parsed them (it parses a block under the port lock).
  bool ReadByReceiver(size_t written) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (log_.bytes.size() < written) {
      if (std::chrono::steady_clock::now() > limit) return false;
      quen::ui::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    GPSSensor& receiver = *Window().Receiver();
    receiver.m_portLock.Lock();
    receiver.m_portLock.Unlock();
    return true;
  }
  // The track screen with one step, then HOME unless the step closed it.
  void OnTrackScreen(const std::function<void(KrSimDlg&)>& step, bool home) {
    std::vector<ScreenSteps::Step> steps = {[&](CDialog& s) {
      auto* track = As<KrSimDlg>(s);
      ASSERT_NE(track, nullptr);
      step(*track);
    }};
    if (home) steps.push_back([](CDialog& s) { quen::ui::TapWindow(&As<KrSimDlg>(s)->m_btnHome); });
    ScreenSteps run(Window(), steps);
    Command(kCmdPlayRecord);
    EXPECT_EQ(run.done, steps.size());
    EXPECT_FALSE(run.closedBySteps) << "the screen closed itself";
  }

  DriveClock drive_;
};

TEST_F(TrackCaptureTest, ACaptureRecordedThroughTheReceiverPlaysBackAsTheSameFixes) {
  quen::SetClock(&drive_);
  quen::test::PseudoTerminal port;
  ASSERT_TRUE(port.ok());
  quen::test::MapPort(u"COM1:", port.slavePath());
  fixture::WindowDeviceOptions options = TownDevice();
  options.settings.Protocol = 2;  // NMEA
  options.settings.BaudRate = 4800;
  ASSERT_EQ(Start(options), kQuenDone);
  NavDlg& w = Window();
  GPSSensor& receiver = *w.Receiver();
  ASSERT_NE(receiver.m_state, 1) << "the port is open";

  OnTrackScreen([](KrSimDlg& track) { quen::ui::TapWindow(&track.m_btnRecord); }, false);
  ASSERT_EQ(receiver.m_trackMode, 2) << "recording";
  EXPECT_EQ(receiver.m_trackName.ToUtf8(), "GPSr0001.DAT");

  const std::vector<std::vector<uint8_t>> epochs = Epochs(gps_test::ReadCapture("track.nmea"), kEpochs);
  ASSERT_EQ(epochs.size(), kEpochs);
  size_t written = 0;
  for (const std::vector<uint8_t>& epoch : epochs) {
    ASSERT_TRUE(port.Write(epoch));
    written += epoch.size();
    ASSERT_TRUE(ReadByReceiver(written));
    DriveTick();
  }
  DriveTick();  // a tick without a new epoch records nothing more
  OnTrackScreen([](KrSimDlg& track) { quen::ui::TapWindow(&track.m_btnRecord); }, true);
  EXPECT_EQ(receiver.m_trackMode, 0) << "stopped";
  EXPECT_EQ(w.m_timerPeriod, kNavigationTimerPeriod);

  // Each epoch's fix once, as the reference decoding has it.
  std::vector<uint8_t> file;
  ASSERT_TRUE(quen::fs::ReadWholeFile(device_.mapFolder + u"\\GPSr0001.DAT", file));
  ASSERT_EQ(file.size(), kEpochs * sizeof(GPSFixRecord));
  std::vector<GPSFixRecord> recorded(kEpochs);
  std::memcpy(recorded.data(), file.data(), file.size());
  const std::vector<gps_test::GpxPoint> points = gps_test::ReadGpx("track.nmea.gpx");
  for (size_t i = 0; i < kEpochs; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(recorded[i].latitude, points[i].lat, 1e-6);
    EXPECT_NEAR(recorded[i].longitude, points[i].lon, 1e-6);
    EXPECT_NEAR(recorded[i].time, points[i].time.NmeaTime(), gps_test::FloatTolerance(recorded[i].time));
  }

  // Played at 2.0: the command's closing tick gives the first fix, each tick
  // the next, and after the last the track starts again.
  OnTrackScreen(
      [](KrSimDlg& track) {
        EXPECT_EQ(track.m_statusText.ToUtf8(), "GPSr0001.DAT") << "the new track is chosen";
        track.m_speedBox.SetCurSel(2);
        quen::ui::TapWindow(&track.m_btnPlay);
      },
      false);
  ASSERT_EQ(receiver.m_trackMode, 1) << "playing";
  EXPECT_EQ(w.m_timerPeriod, kTrackSpeedPeriods[2]);
  std::vector<GPSFixRecord> played = {w.m_pAutoDriver->m_fix};
  while (played.size() <= kEpochs) {
    DriveTick();
    played.push_back(w.m_pAutoDriver->m_fix);
  }
  for (size_t i = 0; i < played.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(&played[i], &recorded[i % kEpochs], sizeof(GPSFixRecord)), 0);
  }

  // Stopped, the navigation runs at its own pace again.
  OnTrackScreen([](KrSimDlg& track) { quen::ui::TapWindow(&track.m_btnPlay); }, true);
  EXPECT_EQ(receiver.m_trackMode, 0);
  EXPECT_EQ(w.m_timerPeriod, kNavigationTimerPeriod);
}

}  // namespace
}  // namespace quen::windowtest
