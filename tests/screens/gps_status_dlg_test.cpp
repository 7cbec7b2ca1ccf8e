// The GPS status screen: its texts in both unit systems, the date row, the sky
// view's channels, and the screen opened on a receiver whose port is closed, on
// a track played back, and without a receiver.
#include "screens/gps/gps_status_dlg.h"

#include <cmath>
#include <cstring>

#include "foundation/gps_time.h"
#include "navigation/gps_sensor.h"
#include "platform/ui/messagebox.h"
#include "tests/screens/screen_test_support.h"
#include "tools/fixture/installation.h"
#include "tools/fixture/track_writer.h"

namespace quen::screens::test {
namespace {

GPSFixRecord Record(bool nmea) {
  GPSFixRecord r{};
  std::memcpy(r.protocolTag, nmea ? "TXT" : "BNR", 3);
  return r;
}

using GpsStatusTextTest = ScreenTest;

TEST_F(GpsStatusTextTest, UnitsAndSatelliteCountsAreFormatted) {
  struct Case {
    double altitude, speed;
    int satellites;
    bool metric;
    const char *sat, *alt, *spd;
  } cases[] = {
      {100.0, 10.0, 9, false, "Satellites: 9 ", "Altitude: 328 f", "Speed: 22 mi/h"},
      {100.0, 10.0, 10, true, "Satellites:10 ", "Altitude: 100 m", "Speed: 36 km/h"},
      {-40000.0, 0.0, 0, true, "Satellites: 0 ", "Altitude: 0 m", "Speed: 0 km/h"},
      {-40000.0, 0.0, 0, false, "Satellites: 0 ", "Altitude: 0 f", "Speed: 0 mi/h"},
      // A track file's altitude that is no number reads 0.
      {std::nan(""), 0.0, 0, true, "Satellites: 0 ", "Altitude: 0 m", "Speed: 0 km/h"},
      {-HUGE_VAL, 0.0, 0, true, "Satellites: 0 ", "Altitude: 0 m", "Speed: 0 km/h"},
      {HUGE_VAL, 0.0, 0, false, "Satellites: 0 ", "Altitude: 0 f", "Speed: 0 mi/h"},
  };
  for (const Case& c : cases) {
    GPSFixRecord r = Record(true);
    r.altitude = c.altitude;
    r.speed = c.speed;
    r.satellites = c.satellites;
    r.latitude = 48.123456;
    r.longitude = -11.5;
    const GpsStatusTexts t = ComposeGpsStatusTexts(r, c.metric, GPS_PROTOCOL_NMEA);
    EXPECT_EQ(Utf8(t.satellites), c.sat);
    EXPECT_EQ(Utf8(t.altitude), c.alt);
    EXPECT_EQ(Utf8(t.speed), c.spd);
    EXPECT_EQ(Utf8(t.latitude), "Latitude: 48.12346");
    EXPECT_EQ(Utf8(t.longitude), "Longitude: -11.50000");
  }
}

// The row shows the second the field stands for: the single-precision field
// often lies a few milliseconds below the second sent, and a later part of a
// second belongs to that second.
TEST_F(GpsStatusTextTest, DateRowShowsWheneverTheStampConverts) {
  struct Case {
    int protocol, date;
    float time;
    bool shown;
    int seconds;  // shown: hhmmss (NMEA) or seconds of the week (SiRF)
  } cases[] = {
      {GPS_PROTOCOL_NMEA, 10103, 123456000.0f, true, 123456},  // 1 January 2003
      {GPS_PROTOCOL_NMEA, 10103, 171928992.0f, true, 171929},  // "171929.00" as the record holds it
      {GPS_PROTOCOL_NMEA, 10103, 134220992.0f, true, 134221},  // "134221.000"
      {GPS_PROTOCOL_NMEA, 10103, 171959504.0f, true, 171959},  // "171959.50"
      {GPS_PROTOCOL_NMEA, 0, 0.0f, false, 0},
      {GPS_PROTOCOL_NMEA, 10160, 0.0f, false, 0},         // year 60: not a receiver's
      {GPS_PROTOCOL_SIRF, 69, 3600000.0f, true, 3600},     // a 10-bit week in the current era
      {GPS_PROTOCOL_SIRF, 1300, 3600000.0f, true, 3600},   // a full week count
      {GPS_PROTOCOL_SIRF, 1300, 398100992.0f, true, 398101},  // time of week 398101.00
      {GPS_PROTOCOL_SIRF, 1300, 604798976.0f, true, 604799},  // 604799.00, 24 ms low
      {GPS_PROTOCOL_SIRF, 0x10000 + 300, 0.0f, true, 0},  // only the low 16 bits are the week
      {GPS_PROTOCOL_SIRF, 0, 0.0f, false, 0},
      // Times no receiver sends (a track file's): no date and time.
      {GPS_PROTOCOL_NMEA, 10103, std::nanf(""), false, 0},
      {GPS_PROTOCOL_NMEA, 10103, 1e33f, false, 0},
      {GPS_PROTOCOL_NMEA, 10103, 4395168567000.0f, false, 0},
      {GPS_PROTOCOL_NMEA, 10103, 240000000.0f, false, 0},
      {GPS_PROTOCOL_NMEA, 10103, -1000.0f, false, 0},
      {GPS_PROTOCOL_SIRF, 1300, 604800000.0f, false, 0},
      {GPS_PROTOCOL_SIRF, 1300, -HUGE_VALF, false, 0},
      {GPS_PROTOCOL_SIRF, 1300, std::nanf(""), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.protocol) + " " + std::to_string(c.date) + " " + std::to_string(c.time));
    GPSFixRecord r = Record(c.protocol == GPS_PROTOCOL_NMEA);
    r.dateOrWeek = c.date;
    r.time = c.time;
    const GpsStatusTexts t = ComposeGpsStatusTexts(r, true, c.protocol);
    EXPECT_EQ(t.dateShown, c.shown);
    if (!c.shown) {
      EXPECT_TRUE(t.date.IsEmpty());
      EXPECT_TRUE(t.time.IsEmpty());
      continue;
    }
    CString date, time;
    FormatGPSDate(date, c.date & 0xFFFF, c.seconds, c.protocol);
    FormatGPSTime(time, c.date & 0xFFFF, c.seconds, c.protocol);
    EXPECT_EQ(Utf8(t.date), Utf8(date));
    EXPECT_EQ(Utf8(t.time), Utf8(time) + " ");
  }
  // During playback the recorded record's tag decides, not the receiver's protocol.
  EXPECT_EQ(StatusDateProtocol(Record(true), true, GPS_PROTOCOL_SIRF), GPS_PROTOCOL_NMEA);
  EXPECT_EQ(StatusDateProtocol(Record(false), true, GPS_PROTOCOL_NMEA), GPS_PROTOCOL_SIRF);
  EXPECT_EQ(StatusDateProtocol(Record(false), false, GPS_PROTOCOL_NMEA), GPS_PROTOCOL_NMEA);
}

TEST_F(GpsStatusTextTest, SkyChannelsClampLevelsAndKeepTheirOwnNumbers) {
  GPSFixRecord r = Record(false);
  const int levels[12] = {0, 10, 60, 40, 27, 1, 50, 28, 0, 0, 0, 33};
  const int prns[12] = {5, 7, 9, 11, 13, 15, 17, 0, 21, 0, 0, 31};
  for (int i = 0; i < 12; ++i) {
    r.signal[i] = static_cast<uint8_t>(levels[i]);
    r.prn[i] = prns[i];
  }
  const std::vector<SkyChannel> sky = SkyChannels(r);
  struct Expected {
    int channel, level, prn;
  } expected[] = {{1, 28, 7}, {2, 50, 9}, {3, 40, 11}, {4, 28, 13}, {5, 28, 15}, {6, 50, 17}, {11, 33, 31}};
  ASSERT_EQ(sky.size(), std::size(expected));
  for (size_t i = 0; i < sky.size(); ++i) {
    EXPECT_EQ(sky[i].channel, expected[i].channel);
    EXPECT_EQ(sky[i].level, expected[i].level);
    EXPECT_EQ(sky[i].prn, expected[i].prn) << "the label belongs to its own channel";
  }
}

class GpsStatusScreenTest : public ScreenTest {
 protected:
  // The receiver is made once the device is laid out (it reads the settings).
  void SetUp() override {
    ScreenTest::SetUp();
    sensor_ = std::make_unique<GPSSensor>();
  }
  void TearDown() override {
    sensor_->CloseTrack();
    sensor_.reset();
    quen::ui::ClearRecordedMessageBoxes();
    ScreenTest::TearDown();
  }
  // A track of one NMEA fix, played back by the receiver.
  void PlayTrack() {
    fixture::TrackFix f;
    f.longitude = 11.5;
    f.latitude = 48.25;
    f.speed = 10.0;
    f.date = 10103;
    f.time = 123456000.0f;
    f.satellites = 10;
    const std::vector<uint8_t> bytes = fixture::BuildTrackFile({f});
    ASSERT_TRUE(fixture::WriteDeviceFile(u"\\GPSr0001.DAT", std::string(bytes.begin(), bytes.end())));
    ASSERT_TRUE(sensor_->OpenTrackForPlayback(CString(u"\\GPSr0001.DAT"), CString(u"GPSr0001.DAT")));
  }
  // Pixels of `colour` in the status line's box.
  int StatusInk(const RyGpsDlg& screen, COLORREF colour) {
    RECT box = screen.m_statusRect;
    box.top += 2;
    box.bottom -= 2;
    box.left += 2;
    box.right -= 2;
    return CountInk(screen, colour, box);
  }

  std::unique_ptr<GPSSensor> sensor_;
};

TEST_F(GpsStatusScreenTest, PlaybackShowsTheTrackInGreenAndLocksThePortSettings) {
  PlayTrack();
  RyGpsDlg screen;
  screen.m_pGps = sensor_.get();
  screen.m_metric = 0;
  bool checked = false;
  ScreenRunner::Run(screen, {[&] {
                      screen.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                      EXPECT_FALSE(screen.m_btnGpsSettings.m_bEnabled) << "greyed";
                      EXPECT_EQ(Utf8(screen.m_statusText), "Playing track GPSr0001.DAT - NMEA");
                      EXPECT_EQ(Utf8(screen.m_texts.satellites), "Satellites:10 ");
                      EXPECT_EQ(Utf8(screen.m_texts.speed), "Speed: 22 mi/h");
                      EXPECT_TRUE(screen.m_texts.dateShown);
                      EXPECT_GT(StatusInk(screen, 0x00FF00), 0) << "green status line";
                      EXPECT_EQ(StatusInk(screen, 0x0000FF), 0);
                      // Ten satellites of level 40: each has its bar and its number.
                      ASSERT_EQ(screen.m_sky.size(), 10u);
                      EXPECT_EQ(screen.m_sky[0].prn, 1);
                      const POINT c = screen.SkyCentre(), ring = screen.RingPoint(screen.m_sky[0].channel);
                      const POINT half{c.x + (ring.x - c.x) * 6 / 22 / 2, c.y + (ring.y - c.y) * 6 / 22 / 2};
                      ASSERT_TRUE(ring.x != c.x || ring.y != c.y);
                      EXPECT_EQ(quen::ui::WindowPixel(&screen, half.x, half.y), 0x0000FFu) << "red bar";
                      checked = true;
                    }});
  EXPECT_TRUE(checked);
}

TEST_F(GpsStatusScreenTest, ClosedPortIsToldInRedAndEnterReleasedCloses) {
  RyGpsDlg screen;
  screen.m_pGps = sensor_.get();  // never opened: port closed
  screen.m_metric = 1;
  bool closed = ScreenRunner::Run(screen, {[&] {
                                    screen.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                                    EXPECT_TRUE(screen.m_btnGpsSettings.m_bEnabled);
                                    EXPECT_EQ(Utf8(screen.m_statusText), "The GPS port is closed");
                                    EXPECT_GT(StatusInk(screen, 0x0000FF), 0) << "red status line";
                                    EXPECT_FALSE(screen.m_texts.dateShown);
                                    EXPECT_TRUE(screen.m_sky.empty());
                                  },
                                  [&] { quen::ui::KeyDown(VK_RETURN); },
                                  [&] { EXPECT_TRUE(screen.ContinueModal()) << "pressing Enter does nothing"; },
                                  [&] { quen::ui::KeyUp(VK_RETURN); }});
  EXPECT_TRUE(closed);
}

TEST_F(GpsStatusScreenTest, HomeCloses) {
  RyGpsDlg screen;
  screen.m_pGps = sensor_.get();
  EXPECT_TRUE(ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnHome); }}));
}

TEST_F(GpsStatusScreenTest, WithoutAReceiverTheScreenSaysSoAndCloses) {
  quen::ui::ClearRecordedMessageBoxes();
  RyGpsDlg screen;
  EXPECT_TRUE(ScreenRunner::Run(screen, {[] {}}));  // the close waits for no step
  const auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text == u"Not all init parameters are defined!");
}

}  // namespace
}  // namespace quen::screens::test
