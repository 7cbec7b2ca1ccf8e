// Polling the receiver for fix records, and GPS track recording and playback.
#include <gtest/gtest.h>

#include "foundation/gps_time.h"
#include "platform/fs/files.h"
#include "tests/navigation/gps_test_support.h"

namespace {

using namespace gps_test;

class GpsFixTest : public ::testing::Test {
 protected:
  GpsDevice device;
  ScopedClock<quen::TestClock> clock;  // time stands still: no reconnects in the middle
};

GPSFixRecord Filled() {
  GPSFixRecord r;
  std::memset(&r, 0xEE, sizeof r);
  return r;
}

bool AllZero(const GPSFixRecord& r) {
  const auto* p = reinterpret_cast<const uint8_t*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) {
    if (p[i] != 0) return false;
  }
  return true;
}

void FeedText(GPSSensor& sensor, const std::string& text) {
  sensor.FeedBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
}

const char kRmc[] = "$GPRMC,032908.379,A,4231.8291,N,08807.3033,W,0.17,138.92,070804,,*12\r\n";
const char kGsv[] = "$GPGSV,1,1,02,08,66,189,44,10,51,304,29*7A\r\n";

TEST_F(GpsFixTest, PortClosedGivesAnAllZeroRecord) {
  auto sensor = ParserSensor(2);
  FeedText(*sensor, kRmc);
  ASSERT_EQ(sensor->m_state, 1);
  GPSFixRecord r = Filled();
  EXPECT_EQ(sensor->GetData(r, false), 0);
  EXPECT_TRUE(AllZero(r));
}

TEST_F(GpsFixTest, StatusScreenSeesOnlyWhatArrivedSinceItsLastRead) {
  auto sensor = ParserSensor(2);
  sensor->m_state = 0;
  FeedText(*sensor, std::string(kGsv) + kRmc);
  GPSFixRecord r = Filled();
  EXPECT_EQ(sensor->GetData(r, true), 2);
  EXPECT_NEAR(r.latitude, 42.530485, 1e-6);
  r = Filled();
  EXPECT_EQ(sensor->GetData(r, true), 0);
  EXPECT_TRUE(AllZero(r));
  // The tracker's polls keep the last fix.
  FeedText(*sensor, kRmc);
  r = Filled();
  sensor->GetData(r, false);
  GPSFixRecord again = Filled();
  sensor->GetData(again, false);
  EXPECT_EQ(std::memcmp(&r, &again, sizeof r), 0);
}

TEST_F(GpsFixTest, SatelliteCountChangesMarkTheStatus) {
  auto sensor = ParserSensor(2);
  sensor->m_state = 0;
  GPSFixRecord r = Filled();
  sensor->GetData(r, false);
  sensor->m_statusChanged = 0;
  FeedText(*sensor, std::string(kGsv) + kRmc);
  EXPECT_EQ(sensor->GetData(r, false), 2);
  EXPECT_EQ(sensor->m_satellitesUsed, 2);
  EXPECT_EQ(sensor->m_statusChanged, 1);
  sensor->m_statusChanged = 0;
  sensor->GetData(r, false);
  EXPECT_EQ(sensor->m_statusChanged, 0);
}

// A fix with satellites in use keeps the receiver in state 0 however long it is polled.
TEST_F(GpsFixTest, ReceiverWithSatellitesStaysInFixState) {
  auto sensor = ParserSensor(2);
  sensor->m_state = 0;
  GPSFixRecord r = Filled();
  for (int poll = 0; poll < 40; ++poll) {
    FeedText(*sensor, std::string(kGsv) + kRmc);
    sensor->GetData(r, false);
    ASSERT_EQ(sensor->m_state, 0) << "poll " << poll;
  }
  // Status V: no usable fix, seen at the next evaluation (every 10th poll while in state 0).
  for (int poll = 0; poll < 10; ++poll) {
    FeedText(*sensor, "$GPRMC,032909.379,V,4231.8291,N,08807.3033,W,0.17,138.92,070804,,*04\r\n");
    sensor->GetData(r, false);
  }
  EXPECT_EQ(sensor->m_state, 4);
}

struct TrackCase {
  const char* capture;
  uint16_t protocol;
  const char* epochEnd;  // the item after which the receiver has a new fix
  size_t epochs;
};

class TrackFileTest : public GpsFixTest, public ::testing::WithParamInterface<TrackCase> {};

// Recording writes each fix once however often it is polled; playing the track
// back gives the same records, over and over.
TEST_P(TrackFileTest, RecordedTrackPlaysBackTheSameRecords) {
  const TrackCase c = GetParam();
  std::vector<uint8_t> bytes = ReadCapture(c.capture);
  std::vector<StreamItem> items = c.protocol == 2 ? NmeaLines(bytes) : SirfFrames(bytes);
  auto sensor = ParserSensor(c.protocol);
  sensor->m_state = 0;
  ASSERT_TRUE(sensor->OpenTrackForRecording(u"\\GPSr0001.DAT", u"GPSr0001.DAT"));
  EXPECT_EQ(sensor->m_trackMode, 2);
  EXPECT_EQ(sensor->m_trackName, u"GPSr0001.DAT");

  std::vector<GPSFixRecord> recorded;
  size_t fed = 0;
  for (const StreamItem& item : items) {
    sensor->FeedBytes(bytes.data() + fed, static_cast<DWORD>(item.end - fed));
    fed = item.end;
    if (item.kind != c.epochEnd) continue;
    GPSFixRecord r;
    std::memset(&r, 0, sizeof r);
    sensor->GetData(r, false);
    recorded.push_back(r);
    GPSFixRecord again;
    std::memset(&again, 0, sizeof again);
    sensor->GetData(again, false);  // polled faster than the receiver sends: not written twice
  }
  sensor->CloseTrack();
  EXPECT_EQ(sensor->m_trackMode, 0);
  EXPECT_TRUE(sensor->m_trackName.IsEmpty());
  ASSERT_EQ(recorded.size(), c.epochs);

  std::vector<uint8_t> file;
  ASSERT_TRUE(quen::fs::ReadWholeFile(u"\\GPSr0001.DAT", file));
  ASSERT_EQ(file.size(), recorded.size() * sizeof(GPSFixRecord));

  auto player = ParserSensor(c.protocol);  // port closed: playback does not need it
  ASSERT_TRUE(player->OpenTrackForPlayback(u"\\GPSr0001.DAT", u"GPSr0001.DAT"));
  EXPECT_EQ(player->m_trackMode, 1);
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < recorded.size(); ++i) {
      GPSFixRecord r;
      std::memset(&r, 0, sizeof r);
      int used = player->GetData(r, false);
      ASSERT_EQ(std::memcmp(&r, &recorded[i], sizeof r), 0) << "round " << round << " record " << i;
      EXPECT_EQ(used, r.satellites) << "the satellites of the recorded fix";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, TrackFileTest,
                         ::testing::Values(TrackCase{"track.nmea", 2, "GPRMC", 154},
                                           TrackCase{"bu303-moving.log", 1, "MID2", 12}),
                         CaptureName());

// The first fix of a recording is written whatever its time: also one at a whole
// second, whose converted time is 0 when it is the first NMEA time seen.
TEST_F(GpsFixTest, FirstFixAtAWholeSecondIsRecorded) {
  quen::ResetGpsTimeOrigin();
  auto sensor = ParserSensor(2);
  sensor->m_state = 0;
  GPSFixRecord r = Filled();
  sensor->GetData(r, false);  // no fix yet: nothing to record
  ASSERT_TRUE(sensor->OpenTrackForRecording(u"\\GPSr0001.DAT", u"GPSr0001.DAT"));
  sensor->GetData(r, false);
  FeedText(*sensor, "$GPRMC,120000.000,A,4231.8291,N,08807.3033,W,0.17,138.92,070804,,*1C\r\n");
  sensor->GetData(r, false);
  sensor->GetData(r, false);
  FeedText(*sensor, "$GPRMC,120001.000,A,4231.8292,N,08807.3033,W,0.17,138.92,070804,,*1E\r\n");
  sensor->GetData(r, false);
  sensor->CloseTrack();
  std::vector<uint8_t> file;
  ASSERT_TRUE(quen::fs::ReadWholeFile(u"\\GPSr0001.DAT", file));
  ASSERT_EQ(file.size(), 2 * sizeof(GPSFixRecord));
  GPSFixRecord first;
  std::memcpy(&first, file.data(), sizeof first);
  EXPECT_EQ(first.time, 120000000.0f);
}

TEST_F(GpsFixTest, TrackFilesOpenOneAtATimeAndOnlyWhenUsable) {
  auto sensor = ParserSensor(2);
  // Recording needs the port.
  EXPECT_FALSE(sensor->OpenTrackForRecording(u"\\GPSr0001.DAT", u"GPSr0001.DAT"));
  EXPECT_FALSE(sensor->OpenTrackForPlayback(u"\\missing.DAT", u"missing.DAT"));

  GPSFixRecord one;
  std::memset(&one, 0, sizeof one);
  one.latitude = 1.5;
  ASSERT_TRUE(quen::fs::WriteFileAtomic(u"\\GPSr0002.DAT", &one, sizeof one));
  ASSERT_TRUE(quen::fs::WriteFileAtomic(u"\\GPSr0003.DAT", &one, sizeof one - 1));
  // A file shorter than one record holds no fix.
  EXPECT_FALSE(sensor->OpenTrackForPlayback(u"\\GPSr0003.DAT", u"GPSr0003.DAT"));
  EXPECT_EQ(sensor->m_trackMode, 0);

  ASSERT_TRUE(sensor->OpenTrackForPlayback(u"\\GPSr0002.DAT", u"GPSr0002.DAT"));
  EXPECT_FALSE(sensor->OpenTrackForPlayback(u"\\GPSr0002.DAT", u"GPSr0002.DAT"));
  sensor->m_state = 0;
  EXPECT_FALSE(sensor->OpenTrackForRecording(u"\\GPSr0004.DAT", u"GPSr0004.DAT"));
  GPSFixRecord r = Filled();
  sensor->GetData(r, false);
  EXPECT_EQ(r.latitude, 1.5);
  sensor->GetData(r, false);
  EXPECT_EQ(r.latitude, 1.5);
  sensor->CloseTrack();
  sensor->CloseTrack();
  EXPECT_EQ(sensor->m_trackMode, 0);
}

}  // namespace
