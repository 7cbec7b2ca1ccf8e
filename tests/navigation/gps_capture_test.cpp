// Real receiver captures fed through the sentence and frame assemblers, held
// against reference decodings of the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>

#include "tests/navigation/gps_test_support.h"

namespace {

using namespace gps_test;

// Feeds the capture item by item and makes a fix after every item of `kind`.
std::vector<GPSFixRecord> FixesAfter(GPSSensor& sensor, const std::vector<uint8_t>& bytes,
                                     const std::vector<StreamItem>& items, const std::string& kind) {
  std::vector<GPSFixRecord> fixes;
  size_t fed = 0;
  for (const StreamItem& item : items) {
    sensor.FeedBytes(bytes.data() + fed, static_cast<DWORD>(item.end - fed));
    fed = item.end;
    if (item.kind == kind) fixes.push_back(Fix(sensor));
  }
  return fixes;
}

int64_t DaysOf(const UtcTime& t) { return t.EpochSeconds() / 86400; }

int64_t DaysOfNmeaDate(int ddmmyy) {
  UtcTime t;
  t.day = ddmmyy / 10000;
  t.month = (ddmmyy / 100) % 100;
  t.year = 2000 + ddmmyy % 100;
  return DaysOf(t);
}

struct NmeaCapture {
  const char* capture;
  const char* check;
};

class NmeaCaptureTest : public ::testing::TestWithParam<NmeaCapture> {};

// Every RMC fix with status A matches the reference decoder's fix of the same epoch.
TEST_P(NmeaCaptureTest, RmcFixesMatchTheReferenceDecoding) {
  const NmeaCapture c = GetParam();
  std::vector<uint8_t> bytes = ReadCapture(c.capture);
  ASSERT_FALSE(bytes.empty());
  std::vector<Tpv> references;
  for (const Tpv& t : ReadTpvs(c.check)) {
    if (t.hasTrack) references.push_back(t);  // the objects made from RMC
  }
  ASSERT_FALSE(references.empty());

  auto sensor = ParserSensor(2);
  std::vector<GPSFixRecord> fixes = FixesAfter(*sensor, bytes, NmeaLines(bytes), "GPRMC");
  for (const GPSFixRecord& fix : fixes) EXPECT_EQ(std::memcmp(fix.protocolTag, "TXT", 3), 0);
  // The reference decoder reports from its own start-up on; each of its epochs has our fix.
  for (const Tpv& ref : references) {
    auto fix = std::find_if(fixes.begin(), fixes.end(), [&](const GPSFixRecord& f) {
      return f.quality == 3 && std::fabs(ref.time.NmeaTime() - f.time) <= FloatTolerance(f.time);
    });
    ASSERT_NE(fix, fixes.end()) << "no fix for the reference epoch " << ref.time.NmeaTime();
    EXPECT_NEAR(fix->latitude, ref.lat, 1e-6);
    EXPECT_NEAR(fix->longitude, ref.lon, 1e-6);
    EXPECT_NEAR(fix->speed, ref.speed, 0.0006);
    if (fix->speed > 0) {
      EXPECT_LT(CourseDifference(CourseDegrees(*fix), ref.track), 1e-3);
    }
    if (ref.hasAltMsl) {
      EXPECT_NEAR(fix->altitude, ref.altMsl, 1e-3);
    }
    // The reference decoder moved one capture's dates by a 1024-week rollover.
    const int64_t shift = DaysOf(ref.time) - DaysOfNmeaDate(fix->dateOrWeek);
    EXPECT_TRUE(shift == 0 || shift == 1024 * 7) << fix->dateOrWeek;
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, NmeaCaptureTest,
                         ::testing::Values(NmeaCapture{"telit-he910.log", "telit-he910.log.chk"},
                                           NmeaCapture{"haicom-305N.log", "haicom-305N.log.chk"}),
                         CaptureName());

// Every epoch of the long NMEA track matches its GPX point.
TEST(NmeaTrackTest, EveryEpochMatchesItsTrackPoint) {
  std::vector<uint8_t> bytes = ReadCapture("track.nmea");
  std::vector<GpxPoint> points = ReadGpx("track.nmea.gpx");
  auto sensor = ParserSensor(2);
  std::vector<GPSFixRecord> fixes = FixesAfter(*sensor, bytes, NmeaLines(bytes), "GPRMC");
  ASSERT_EQ(fixes.size(), points.size());
  ASSERT_EQ(points.size(), 154u);
  for (size_t i = 0; i < fixes.size(); ++i) {
    const GPSFixRecord& fix = fixes[i];
    const GpxPoint& p = points[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(fix.quality, 3);
    EXPECT_NEAR(fix.latitude, p.lat, 1e-6);
    EXPECT_NEAR(fix.longitude, p.lon, 1e-6);
    EXPECT_NEAR(fix.altitude, p.ele, 1e-3);
    EXPECT_NEAR(fix.time, p.time.NmeaTime(), FloatTolerance(fix.time));
    EXPECT_EQ(fix.dateOrWeek, p.time.NmeaDate());
    // The reference speed comes from a km/h field with one decimal.
    EXPECT_NEAR(fix.speed, p.speed, 0.02);
    if (fix.speed > 0) {
      EXPECT_LT(CourseDifference(CourseDegrees(fix), p.course), 1e-3);
    }
  }
}

// A receiver in demonstration mode sends status V: positions still come through, with quality 0.
TEST(NmeaTrackTest, StatusVStillUpdatesPositionWithQualityZero) {
  std::vector<uint8_t> bytes = ReadCapture("garmin-geko201.log");
  auto sensor = ParserSensor(2);
  std::vector<GPSFixRecord> fixes = FixesAfter(*sensor, bytes, NmeaLines(bytes), "GPRMC");
  ASSERT_EQ(fixes.size(), 18u);
  std::vector<Tpv> references = ReadTpvs("garmin-geko201.log.chk");
  auto first = std::find_if(references.begin(), references.end(), [](const Tpv& t) { return t.hasPosition; });
  ASSERT_NE(first, references.end());
  EXPECT_NEAR(fixes.front().latitude, first->lat, 1e-6);
  EXPECT_NEAR(fixes.front().longitude, first->lon, 1e-6);
  for (const GPSFixRecord& fix : fixes) EXPECT_EQ(fix.quality, 0);
  EXPECT_NE(fixes.front().latitude, fixes.back().latitude);
}

struct SirfCapture {
  const char* capture;
  const char* check;
};

class SirfCaptureTest : public ::testing::TestWithParam<SirfCapture> {};

// Every MID 2 frame gives the reference decoder's fix of its epoch.
TEST_P(SirfCaptureTest, Mid2FixesMatchTheReferenceDecoding) {
  const SirfCapture c = GetParam();
  std::vector<uint8_t> bytes = ReadCapture(c.capture);
  std::vector<Tpv> references = ReadTpvs(c.check);
  auto sensor = ParserSensor(1);
  std::vector<GPSFixRecord> fixes = FixesAfter(*sensor, bytes, SirfFrames(bytes), "MID2");
  ASSERT_EQ(fixes.size(), references.size());
  for (size_t i = 0; i < fixes.size(); ++i) {
    const GPSFixRecord& fix = fixes[i];
    const Tpv& ref = references[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(std::memcmp(fix.protocolTag, "BNR", 3), 0);
    ASSERT_TRUE(ref.hasPosition);
    EXPECT_EQ(ref.mode, 3);
    EXPECT_GE(fix.quality, 3);
    EXPECT_NEAR(fix.latitude, ref.lat, 1e-6);
    EXPECT_NEAR(fix.longitude, ref.lon, 1e-6);
    EXPECT_NEAR(fix.altitude, ref.altHae, 0.01);
    EXPECT_NEAR(fix.speed, ref.speed, 0.0006);
    if (ref.speed > 0.05) {
      EXPECT_LT(CourseDifference(CourseDegrees(fix), ref.track), 0.01);
    }
    // GPS time of week against the reference's UTC, in its week from 22 August 1999.
    const int64_t weekStart = kWeekEpoch + static_cast<int64_t>(fix.dateOrWeek) * 604800;
    const double expected =
        (ref.time.EpochSeconds() + kReferenceLeapSeconds - weekStart) * 1000.0 + ref.time.millisecond;
    EXPECT_NEAR(fix.time, expected, FloatTolerance(expected));
  }
}

// One "SKY" object of a reference decoding: its time and the satellites with a signal.
struct Sky {
  UtcTime time;
  std::map<int, double> signals;  // PRN -> signal in dB
};

std::vector<Sky> ReadSkies(const std::string& checkName) {
  std::vector<Sky> out;
  std::ifstream in(DataPath(checkName));
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("\"class\":\"SKY\"") == std::string::npos) continue;
    Sky sky;
    std::string time;
    if (JsonString(line, "time", time)) sky.time = ParseIsoTime(time);
    for (size_t at = line.find("{\"PRN\":"); at != std::string::npos; at = line.find("{\"PRN\":", at + 1)) {
      const std::string satellite = line.substr(at, line.find('}', at) - at);
      double prn = 0, ss = 0;
      if (JsonNumber(satellite, "PRN", prn) && JsonNumber(satellite, "ss", ss) && ss > 0)
        sky.signals[static_cast<int>(prn)] = ss;
    }
    out.push_back(sky);
  }
  return out;
}

// Every tracker message gives the reference decoder's satellites, each with
// its own signal: the first of the channel's ten C/N0 values, where the
// reference takes their mean (up to 5 dB apart on a weak satellite while
// moving, far less than the levels of two satellites of one sky).
TEST_P(SirfCaptureTest, Mid4SatellitesKeepTheirOwnSignals) {
  const SirfCapture c = GetParam();
  std::vector<uint8_t> bytes = ReadCapture(c.capture);
  const std::vector<Sky> skies = ReadSkies(c.check);
  auto sensor = ParserSensor(1);
  size_t fed = 0, compared = 0;
  for (const StreamItem& item : SirfFrames(bytes)) {
    sensor->FeedBytes(bytes.data() + fed, static_cast<DWORD>(item.end - fed));
    fed = item.end;
    if (item.kind != "MID4") continue;
    const GPSFixRecord fix = Fix(*sensor);
    const uint8_t* payload = sensor->m_parseCopy[1];
    const int64_t week = (payload[1] << 8) | payload[2];
    const int64_t tow = (int64_t{payload[3]} << 24) | (payload[4] << 16) | (payload[5] << 8) | payload[6];
    auto sky = std::find_if(skies.begin(), skies.end(), [&](const Sky& s) {
      const int64_t weekStart = kWeekEpoch + week * 604800;
      return (s.time.EpochSeconds() + kReferenceLeapSeconds - weekStart) * 100 + s.time.millisecond / 10 == tow;
    });
    if (sky == skies.end()) continue;
    ++compared;
    std::map<int, double> ours;
    for (int i = 0; i < 12; ++i)
      if (fix.prn[i] > 0 && fix.signal[i] > 0) ours[fix.prn[i]] = fix.signal[i];
    ASSERT_EQ(ours.size(), sky->signals.size()) << "time of week " << tow;
    for (const auto& [prn, signal] : sky->signals) {
      ASSERT_EQ(ours.count(prn), 1u) << "PRN " << prn;
      EXPECT_NEAR(ours[prn], signal, 6.0) << "PRN " << prn;
    }
  }
  EXPECT_GE(compared, 9u);
}

INSTANTIATE_TEST_SUITE_P(Captures, SirfCaptureTest,
                         ::testing::Values(SirfCapture{"bu303-moving.log", "bu303-moving.log.chk"},
                                           SirfCapture{"bu303-stillfix.log", "bu303-stillfix.log.chk"}),
                         CaptureName());

// Without a fix the receiver sends MID 2 with a time but no position: no fix, nothing undefined.
TEST(SirfCaptureNoFixTest, NoFixGivesQualityZeroAndFiniteValues) {
  std::vector<uint8_t> bytes = ReadCapture("bu303-nofix.log");
  auto sensor = ParserSensor(1);
  std::vector<GPSFixRecord> fixes = FixesAfter(*sensor, bytes, SirfFrames(bytes), "MID2");
  ASSERT_EQ(fixes.size(), 7u);
  for (const GPSFixRecord& fix : fixes) {
    EXPECT_EQ(fix.quality, 0);
    EXPECT_GT(fix.time, 0.0f);
    EXPECT_EQ(fix.latitude, 0.0);
    EXPECT_EQ(fix.longitude, 0.0);
    EXPECT_TRUE(std::isfinite(fix.altitude) && std::isfinite(fix.speed));
  }
}

// A long drive of frames the receiver does not read passes without a fix, and
// the assembler is still in step with the stream afterwards.
TEST(SirfCaptureNoFixTest, UnreadFramesPassWithoutFixOrStall) {
  std::vector<uint8_t> drive = ReadCapture("sbn-v13.sbn");
  ASSERT_GT(drive.size(), 300000u);
  auto sensor = ParserSensor(1);
  GPSFixRecord before = Fix(*sensor);
  sensor->FeedBytes(drive.data(), static_cast<DWORD>(drive.size()));
  GPSFixRecord after = Fix(*sensor);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(sensor->m_timeValid, 0);

  std::vector<uint8_t> moving = ReadCapture("bu303-moving.log");
  std::vector<StreamItem> frames = SirfFrames(moving);
  auto firstMid2 = std::find_if(frames.begin(), frames.end(), [](const StreamItem& p) { return p.kind == "MID2"; });
  ASSERT_NE(firstMid2, frames.end());
  sensor->FeedBytes(moving.data(), static_cast<DWORD>(firstMid2->end));
  EXPECT_NEAR(Fix(*sensor).latitude, ReadTpvs("bu303-moving.log.chk")[0].lat, 1e-6);
}

// The same bytes in one-byte steps and in chunks of any size give the same fixes.
struct ChunkCase {
  const char* capture;
  uint16_t protocol;
};

class ChunkingTest : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkingTest, OneByteAtATimeAndLargeChunksGiveTheSameFixes) {
  const ChunkCase c = GetParam();
  std::vector<uint8_t> bytes = ReadCapture(c.capture);
  std::mt19937 random(1234);
  std::uniform_int_distribution<size_t> size(1, 4096);
  std::vector<size_t> cuts;
  for (size_t at = 0; at < bytes.size();) {
    at = std::min(bytes.size(), at + size(random));
    cuts.push_back(at);
  }
  auto chunked = ParserSensor(c.protocol);
  auto single = ParserSensor(c.protocol);
  size_t from = 0;
  int fixesWithTime = 0;
  for (size_t cut : cuts) {
    chunked->FeedBytes(bytes.data() + from, static_cast<DWORD>(cut - from));
    for (size_t i = from; i < cut; ++i) single->FeedBytes(&bytes[i], 1);
    from = cut;
    GPSFixRecord a = Fix(*chunked);
    GPSFixRecord b = Fix(*single);
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "after byte " << cut;
    fixesWithTime += a.time != 0;
  }
  EXPECT_GT(fixesWithTime, 0);
}

INSTANTIATE_TEST_SUITE_P(Captures, ChunkingTest,
                         ::testing::Values(ChunkCase{"telit-he910.log", 2}, ChunkCase{"track.nmea", 2},
                                           ChunkCase{"bu303-moving.log", 1}, ChunkCase{"bu303-stillfix.log", 1}),
                         CaptureName());

}  // namespace
