// The GPS track screen and its files: the next recording's name, the seek
// offset of a percentage, the listing (damaged tracks kept), and the screen
// recording into an empty folder, playing back at each speed from 50 percent,
// and stopping a playback on a later visit.
#include "screens/gps/track_dlg.h"

#include "navigation/gps_sensor.h"
#include "navigation/tracking/auto_driver.h"
#include "tests/screens/screen_test_support.h"
#include "tools/fixture/installation.h"
#include "tools/fixture/track_writer.h"

namespace quen::screens::test {
namespace {

constexpr char16_t kFolder[] = u"\\Tracks";

// Each test gets a fresh track folder and an auto driver whose GPS sensor the screens reach
// through the context.
class TrackTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(fixture::MakeDeviceFolder(kFolder));
    driver_ = std::make_unique<CEKrAutoDriver>(view_.get(), &map_, &graph_);
    ASSERT_NE(driver_->m_pGPSSensor, nullptr);
    context_.m_pAutoDriver = driver_.get();
  }
  void TearDown() override {
    // Closed while driver_ still exists, since Sensor() dereferences it; the context is cleared
    // before the driver is destroyed, so that it never points at a freed driver.
    Sensor()->CloseTrack();
    context_.m_pAutoDriver = nullptr;
    driver_.reset();
    ScreenTest::TearDown();
  }
  GPSSensor* Sensor() { return driver_->m_pGPSSensor; }
  // A track of `count` fixes whose longitudes count 1, 2, 3 ...
  static void WriteTrack(const std::u16string& name, int count) {
    std::vector<fixture::TrackFix> fixes;
    for (int i = 1; i <= count; ++i) {
      fixture::TrackFix f;
      f.longitude = i;
      f.latitude = 48.0;
      f.date = 10103;
      f.time = 120000000.0f + i * 1000.0f;
      fixes.push_back(f);
    }
    const std::vector<uint8_t> bytes = fixture::BuildTrackFile(fixes);
    ASSERT_TRUE(fixture::WriteDeviceFile(std::u16string(kFolder) + u"\\" + name, std::string(bytes.begin(), bytes.end())));
  }
  static bool Exists(const std::u16string& name) {
    return GetFileAttributesW((std::u16string(kFolder) + u"\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  // 400 is the period each test starts with; later checks compare against it to see whether the
  // screen changed or restored it.
  void Open(KrSimDlg& screen) {
    screen.m_pContext = &context_;
    screen.m_mapFolder = kFolder;
    screen.m_navigationPeriod = 400;
  }

  std::unique_ptr<CEKrAutoDriver> driver_;
};

TEST_F(TrackTest, NextNamesAndSeekOffsets) {
  struct Case {
    const char16_t* last;
    const char* next;
  } names[] = {{u"", "GPSr0001.DAT"},          {u"GPSr0041.DAT", "GPSr0042.DAT"}, {u"GPSr9999.DAT", "GPSr0000.DAT"},
               {u"gpsr0005.dat", "GPSr0001.DAT"}, {u"Gtrack.DAT", "GPSr0001.DAT"},  {u"GPSrab12.DAT", "GPSr0001.DAT"}};
  // The next name follows the last GPSr number when that number is four digits; 9999 wraps to
  // 0000, and a lower-case, non-numeric or other name starts again at 0001.
  for (const Case& c : names) EXPECT_EQ(Utf8(NextTrackName(CString(c.last))), c.next) << Utf8(CString(c.last));
  // A recording never replaces a track: the next free name is taken.
  WriteTrack(u"GPSr0001.DAT", 1);
  WriteTrack(u"GPSr0002.DAT", 1);
  // From Gtrack.DAT the next name would be 0001, but 0001 and 0002 exist on disk, so 0003 is
  // taken.
  EXPECT_EQ(Utf8(FreeTrackName(CString(kFolder), CString(u"Gtrack.DAT"))), "GPSr0003.DAT");

  struct Seek {
    uint64_t size;
    int percent;
    uint64_t offset;
  } seeks[] = {{7 * 152, 50, 456},
               {7 * 152, 100, 7 * 152},
               {0, 50, 0},
               {152ull * 30000000ull, 50, 152ull * 15000000ull},  // beyond 32-bit arithmetic
               {152ull * 30000000ull, 150, 152ull * 30000000ull}};
  // With seven 152-byte records, 50 percent of 1064 is 532, which lies inside the fourth record,
  // so the offset is that record's start at 3 × 152 = 456; 150 percent is held to the whole size.
  for (const Seek& s : seeks) EXPECT_EQ(TrackSeekOffset(s.size, s.percent), s.offset) << s.size << " " << s.percent;
  EXPECT_EQ(TrackPercent(152ull * 15000000ull, 152ull * 30000000ull), 50);
  // An empty track gives 0 percent rather than dividing by zero.
  EXPECT_EQ(TrackPercent(0, 0), 0);
}

TEST_F(TrackTest, DamagedTracksAreListedAndKept) {
  WriteTrack(u"GPSr0001.DAT", 3);
  ASSERT_TRUE(fixture::WriteDeviceFile(std::u16string(kFolder) + u"\\GPSr0002.DAT", std::string(100, 'x')));
  ASSERT_TRUE(fixture::WriteDeviceFile(std::u16string(kFolder) + u"\\GPSr0003.DAT", ""));
  // The checks below expect the listing in name order, with each damaged entry still in the list.
  const std::vector<TrackFile> tracks = ListTrackFiles(CString(kFolder), CString());
  ASSERT_EQ(tracks.size(), 3u);
  EXPECT_FALSE(tracks[0].damaged);
  EXPECT_TRUE(tracks[1].damaged);
  EXPECT_TRUE(tracks[2].damaged);
  EXPECT_TRUE(Exists(u"GPSr0002.DAT") && Exists(u"GPSr0003.DAT"));
}

TEST_F(TrackTest, RecordInAnEmptyFolderStartsTheFirstTrack) {
  Sensor()->m_state = 4;  // a receiver without a fix yet
  KrSimDlg screen;
  Open(screen);
  EXPECT_TRUE(ScreenRunner::Run(screen, {[&] {
                                  EXPECT_EQ(screen.m_list.m_nCount, 0);
                                  quen::ui::TapWindow(&screen.m_btnRecord);
                                }}));
  // Track mode 2 is recording, as opposed to mode 1 for playback and 0 for no track.
  EXPECT_EQ(Sensor()->m_trackMode, 2);
  EXPECT_EQ(Utf8(Sensor()->m_trackName), "GPSr0001.DAT");
  EXPECT_TRUE(Exists(u"GPSr0001.DAT"));
  // Recording leaves the navigation period at its normal value.
  EXPECT_EQ(screen.m_navigationPeriod, 400);
}

TEST_F(TrackTest, RecordWithThePortClosedSaysSo) {
  Sensor()->m_state = 1;
  KrSimDlg screen;
  Open(screen);
  quen::ui::ClearRecordedMessageBoxes();
  ScreenRunner::Run(screen, {[&] { quen::ui::TapWindow(&screen.m_btnRecord); }, [] {}});
  const auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"The GPS port is closed");
  EXPECT_EQ(Sensor()->m_trackMode, 0);
  // A refused recording sets no track mode and creates no file.
  EXPECT_FALSE(Exists(u"GPSr0001.DAT"));
}

TEST_F(TrackTest, PlaybackAtEachSpeedStartsAtTheChosenPercentage) {
  WriteTrack(u"GPSr0001.DAT", 7);
  for (int speed = 0; speed < 4; ++speed) {
    SCOPED_TRACE(speed);
    KrSimDlg screen;
    Open(screen);
    EXPECT_TRUE(ScreenRunner::Run(screen, {[&] {
                                    screen.m_speedBox.SetCurSel(speed);
                                    screen.m_slider.SetPos(50);
                                    quen::ui::TapWindow(&screen.m_btnPlay);
                                  }}));
    // Playback sets the navigation period from the chosen speed's entry in kTrackSpeedPeriods.
    EXPECT_EQ(screen.m_navigationPeriod, kTrackSpeedPeriods[speed]);
    ASSERT_EQ(Sensor()->m_trackMode, 1);
    GPSFixRecord record{};
    // 50 percent of seven fixes lands on the fourth (longitude 4); after the seventh, playback
    // wraps to the first.
    for (double expected : {4.0, 5.0, 6.0, 7.0, 1.0}) {  // the fourth record on, then from the start again
      Sensor()->GetData(record, false);
      EXPECT_DOUBLE_EQ(record.longitude, expected);
    }
    // Closed before the next pass, so the next screen does not find a playback already running and
    // take it over.
    Sensor()->CloseTrack();
  }
}

TEST_F(TrackTest, ALaterVisitTakesThePlaybackOverAndStopsIt) {
  WriteTrack(u"GPSr0001.DAT", 4);
  // The playback is already running before the screen opens, as on a later visit to the screen.
  ASSERT_TRUE(Sensor()->OpenTrackForPlayback(CString(kFolder) + CString(u"\\GPSr0001.DAT"), CString(u"GPSr0001.DAT")));
  KrSimDlg screen;
  Open(screen);
  screen.m_navigationPeriod = 133;
  // RECORD and DELETE are greyed by their own face, not merely deaf.
  auto face = [](const CStdButton& b) { return quen::ui::WindowPixel(&b, 6, b.m_nHeight / 2); };
  COLORREF greyed = 0;
  ScreenRunner::Run(screen, {[&] {
                               EXPECT_EQ(screen.m_mode, 1);
                               EXPECT_EQ(screen.m_speedBox.GetCurSel(), 3);
                               EXPECT_FALSE(screen.m_btnRecord.m_bEnabled);
                               EXPECT_FALSE(screen.m_btnDelete.m_bEnabled);
                               EXPECT_TRUE(screen.m_btnPlay.m_bEnabled);
                               greyed = face(screen.m_btnRecord);
                               EXPECT_EQ(Utf8(screen.m_statusText), "GPSr0001.DAT");
                               // Tapping Play while a playback runs stops it and brings the screen
                               // back to mode 0.
                               quen::ui::TapWindow(&screen.m_btnPlay);
                             },
                             [&] {
                               EXPECT_EQ(screen.m_mode, 0);
                               EXPECT_EQ(Sensor()->m_trackMode, 0);
                               EXPECT_TRUE(screen.m_btnRecord.m_bEnabled);
                               EXPECT_TRUE(screen.m_btnDelete.m_bEnabled);
                               EXPECT_NE(face(screen.m_btnRecord), greyed) << "the enabled face again";
                               quen::ui::TapWindow(&screen.m_btnHome);
                             }});
  // Once the playback has stopped, the screen puts back the normal period in place of the 133 set
  // above.
  EXPECT_EQ(screen.m_navigationPeriod, 400) << "no playback: the normal period";
}

// While a track runs its picture flashes: transparent after the odd ticks,
// copied whole after the even ones.
TEST_F(TrackTest, TheRunningTracksPictureFlashes) {
  WriteTrack(u"GPSr0001.DAT", 4);
  ASSERT_TRUE(Sensor()->OpenTrackForPlayback(CString(kFolder) + CString(u"\\GPSr0001.DAT"), CString(u"GPSr0001.DAT")));
  KrSimDlg screen;
  Open(screen);
  std::vector<COLORREF> corner;
  ScreenRunner::Run(screen, {[&] {
    ASSERT_EQ(screen.m_mode, 1);
    const RECT place = screen.PictureRect(1);
    ASSERT_GT(place.right, place.left) << "the skin has a PLAY picture";
    for (int tick = 0; tick < 4; ++tick) {
      // Timer ticks are sent directly, so that the four frames follow one another without real
      // waiting.
      screen.SendMessage(WM_TIMER, kTrackTimer, 0);
      screen.UpdateWindow();
      corner.push_back(quen::ui::WindowPixel(&screen, place.left, place.top));
    }
  }});
  ASSERT_EQ(corner.size(), 4u);
  // Period two: ticks 0 and 2 match, 1 and 3 match, and the two kinds differ.
  EXPECT_NE(corner[0], corner[1]) << "the picture's corner shows only when copied whole";
  EXPECT_EQ(corner[0], corner[2]);
  EXPECT_EQ(corner[1], corner[3]);
}

}  // namespace
}  // namespace quen::screens::test
