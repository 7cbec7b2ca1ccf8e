// The GPS simulator as the receiver sees it: its NMEA and SiRF output read by
// the system's own receiver, a route driven on a fixture map and read through a
// pseudo-terminal, captures and track files sent again, and the pace of a stream.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <thread>

#include "foundation/gps_time.h"
#include "navigation/gps_sensor.h"
#include "tests/navigation/gps_test_support.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/fixture/ascii_map.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/map_writer.h"
#include "tools/fixture/track_writer.h"
#include "tools/gpssim/capture_replay.h"
#include "tools/gpssim/pseudo_terminal.h"
#include "tools/gpssim/route_drive.h"
#include "tools/gpssim/stream.h"
#include "tools/gpssim/track_source.h"

namespace quen::gpssim {
namespace {

using gps_test::GpsDevice;
using gps_test::ParserSensor;

constexpr double kStart = 1714552200.0;  // 2024-05-01 08:30:00 UTC

uint16_t SensorProtocol(Protocol p) { return p == Protocol::kSirf ? 1 : 2; }

void Feed(GPSSensor& sensor, const std::vector<uint8_t>& bytes) {
  sensor.FeedBytes(bytes.data(), static_cast<DWORD>(bytes.size()));
}

GPSFixRecord Fix(GPSSensor& sensor) { return gps_test::Fix(sensor); }

// The time a fix record carries for an epoch: hhmmss x 1000 (NMEA) or the
// milliseconds of the GPS week (SiRF), whole seconds.
int64_t RecordSecond(double utc, Protocol p) {
  if (p == Protocol::kSirf) {
    int week = 0;
    double seconds = 0;
    GpsTimeOf(utc, week, seconds);
    return std::llround(seconds);
  }
  const int64_t s = std::llround(utc) % 86400;
  return s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60;
}

double MetresBetween(double lon1, double lat1, double lon2, double lat2) {
  const LocalFrame frame(lon1, lat1);
  double x, y;
  frame.ToMetres(lon2, lat2, x, y);
  return std::hypot(x, y);
}

Epoch SampleEpoch(bool fix) {
  Epoch e;
  e.utc = kStart + 0.25;
  e.fix = fix;
  e.longitude = 7.4212345;
  e.latitude = -43.7323456;
  e.altitude = 55.0;
  e.speed = 12.5;
  e.course = 75.0;
  e.satellites = Sky(3).Next();
  return e;
}

// What the receiver makes of one epoch in each protocol.
TEST(GpsSimulatorTest, OutputIsReadByTheReceiver) {
  struct Case {
    Protocol protocol;
    double metres, speed, course;  // tolerances of the protocol's resolution
  } cases[] = {{Protocol::kNmea, 0.05, 0.01, 0.1}, {Protocol::kSirf, 1.5, 0.15, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol == Protocol::kSirf ? "SiRF" : "NMEA");
    const Epoch e = SampleEpoch(true);
    auto sensor = ParserSensor(SensorProtocol(c.protocol));
    Feed(*sensor, EncodeEpoch(e, c.protocol));
    GPSFixRecord fix = Fix(*sensor);
    EXPECT_LT(MetresBetween(e.longitude, e.latitude, fix.longitude, fix.latitude), c.metres);
    EXPECT_NEAR(fix.speed, e.speed, c.speed);
    EXPECT_NEAR(gps_test::CourseDegrees(fix), e.course, c.course);
    EXPECT_GE(fix.quality, 3);
    EXPECT_EQ(std::llround(fix.time / 1000.0f - 0.25), RecordSecond(e.utc, c.protocol));
    SYSTEMTIME t;
    GPSTimeToSystemTime(&t, fix.dateOrWeek, static_cast<int>(fix.time / 1000.0f),
                        c.protocol == Protocol::kSirf ? GPS_PROTOCOL_SIRF : GPS_PROTOCOL_NMEA, nullptr);
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wMonth, 5);
    // Eight satellites with signal, and their levels.
    EXPECT_EQ(fix.satellites, 8);
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_EQ(fix.prn[i], e.satellites[i].prn);
      EXPECT_EQ(fix.signal[i], e.satellites[i].snr);
      EXPECT_EQ(fix.used[i], 1);
    }
    if (c.protocol == Protocol::kNmea) {
      EXPECT_NEAR(fix.altitude, e.altitude, 0.01);
    }

    // Without a fix the receiver says so.
    Feed(*sensor, EncodeEpoch(SampleEpoch(false), c.protocol));
    EXPECT_LT(Fix(*sensor).quality, 3);
  }
}

// A fixture map with a side road at the junction b:
//
//   a-----------b-----------c      one character is 40 m
//               |
//               |
//               d
class DriveMapTest : public ::testing::Test {
 protected:
  virtual Protocol StreamProtocol() const { return Protocol::kNmea; }
  void SetUp() override {
    device_.emplace(u"COM4:", 4800, SensorProtocol(StreamProtocol()));
    ASSERT_TRUE(device_->ok());
    const fixture::AsciiMap ascii = fixture::MapFromAscii(
        "a-----------b-----------c\n"
        "            |\n"
        "            |\n"
        "            d",
        {{"ab"}, {"bc"}, {"bd"}}, 40);
    const fixture::WrittenMap written = fixture::WriteMapFiles(ascii.description, u"\\Maps\\Sim");
    fixture::WriteGraphFile(fixture::GraphFromMap(ascii.description, written.files), {}, u"\\Maps\\Sim");
    auto degrees = [&](char place, double dx, double dy) {
      const DotPoint p = ascii.places.at(place);
      return fixture::DotsToDegrees(ascii.description, p.x + dx, p.y + dy);
    };
    request_.mapFolder = u"\\Maps\\Sim";
    const fixture::GeoPoint from = degrees('a', 20, 8), to = degrees('c', -30, -5);
    request_.fromLongitude = from.longitude;
    request_.fromLatitude = from.latitude;
    request_.toLongitude = to.longitude;
    request_.toLatitude = to.latitude;
  }

  std::optional<GpsDevice> device_;
  RouteRequest request_;
};

class SimulatedDriveTest : public DriveMapTest, public ::testing::WithParamInterface<Protocol> {
 protected:
  Protocol StreamProtocol() const override { return GetParam(); }
};

// Driven through a pseudo-terminal into the receiver on its port: each fix read
// is the epoch the simulator sent, within the noise of the way driven, and the
// detour leaves the route by the length of the side road.
TEST_P(SimulatedDriveTest, ReceiverOnThePortReadsTheDrive) {
  const Protocol protocol = GetParam();
  request_.detourAfter = 5.0;
  request_.detourSeconds = 20.0;
  RoutePath path;
  std::string error;
  ASSERT_TRUE(PlanRoute(request_, path, error)) << error;
  EXPECT_NEAR(PathLength(path.route), 24 * 40 - 20 - 30, 2.0);
  ASSERT_GT(path.detourStart, 0.0);
  EXPECT_NEAR(path.detourEnd - path.detourStart, 2 * 3 * 40, 1.0);  // to d and back

  DriveOptions drive;
  drive.startUtc = kStart;
  drive.seed = 7;
  RouteDrive driver(path, drive);
  std::vector<Epoch> epochs;
  for (Epoch e; driver.Next(e);) epochs.push_back(e);
  ASSERT_GT(epochs.size(), 40u);
  std::map<int64_t, Epoch> bySecond;
  double farthest = 0.0;
  for (const Epoch& e : epochs) {
    bySecond[RecordSecond(e.utc, protocol)] = e;
    farthest = std::max(farthest, DistanceToPath(path.route, e.longitude, e.latitude));
  }
  EXPECT_GT(farthest, 100.0);  // the detour really leaves the route
  EXPECT_LT(MetresBetween(epochs.back().longitude, epochs.back().latitude, request_.toLongitude,
                          request_.toLatitude),
            15.0);

  gps_test::ScopedClock<gps_test::PacedClock> clock;
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok()) << terminal.error();
  ASSERT_TRUE(test::MapPort(u"COM4:", terminal.slavePath()));
  GPSSensor sensor;
  ASSERT_TRUE(sensor.StartReading());
  StreamThread stream(terminal.master(),
                      std::make_unique<EpochChunks>(std::make_unique<ListedEpochs>(epochs), protocol), kAsFastAsRead);

  const int64_t last = RecordSecond(epochs.back().utc, protocol);
  std::vector<GPSFixRecord> fixes;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    GPSFixRecord r;
    std::memset(&r, 0, sizeof r);
    sensor.GetData(r, false);
    const int64_t second = std::llround(r.time / 1000.0f);
    if (r.quality >= 3 && (fixes.empty() || std::llround(fixes.back().time / 1000.0f) != second)) fixes.push_back(r);
    if (second == last) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sensor.StopReading();
  stream.Stop();
  ASSERT_FALSE(fixes.empty());
  EXPECT_EQ(std::llround(fixes.back().time / 1000.0f), last);
  const double tolerance = protocol == Protocol::kSirf ? 1.5 : 0.05;
  for (const GPSFixRecord& fix : fixes) {
    const auto sent = bySecond.find(std::llround(fix.time / 1000.0f));
    ASSERT_NE(sent, bySecond.end()) << fix.time;
    EXPECT_LT(MetresBetween(sent->second.longitude, sent->second.latitude, fix.longitude, fix.latitude), tolerance);
    EXPECT_LT(DistanceToPath(path.points, fix.longitude, fix.latitude), 15.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Protocols, SimulatedDriveTest, ::testing::Values(Protocol::kNmea, Protocol::kSirf),
                         [](const auto& info) { return info.param == Protocol::kSirf ? "Sirf" : "Nmea"; });

// The car brakes for its destination: its speed falls fix by fix, the last
// moving fix is a few metres short of the end, and then it stands there.
// Every epoch of a drive along `points` without the receiver's noise.
std::vector<Epoch> NoiselessDrive(const std::vector<PathPoint>& points, const DriveOptions& options) {
  RoutePath path;
  path.points = path.route = points;
  DriveOptions noiseless = options;
  noiseless.noise = ReceiverNoise{0.0, 0.0, 0.0, 0.0, 0.0};
  RouteDrive driver(path, noiseless);
  std::vector<Epoch> epochs;
  for (Epoch e; driver.Next(e);) epochs.push_back(e);
  return epochs;
}

TEST(SimulatedBraking, TheCarSlowsDownToItsDestination) {
  const DriveOptions options;
  // 300 m north at 15 m/s.
  const std::vector<Epoch> epochs = NoiselessDrive({{7.0, 45.0, 15.0}, {7.0, 45.0 + 300.0 / 111195.0, 15.0}}, options);
  ASSERT_GT(epochs.size(), 10u);
  const size_t standing = epochs.size() - static_cast<size_t>(options.standingEpochs);
  EXPECT_DOUBLE_EQ(epochs[1].speed, 15.0) << "at road speed far from the end";
  for (size_t i = standing - 4; i < standing; ++i) EXPECT_LT(epochs[i].speed, epochs[i - 1].speed) << i;
  const double lastGap = MetresBetween(epochs[standing - 1].longitude, epochs[standing - 1].latitude,
                                       epochs.back().longitude, epochs.back().latitude);
  EXPECT_LT(lastGap, 5.0) << "the last moving fix is metres, not a fix's drive, short of the end";
  EXPECT_EQ(epochs.back().speed, 0.0);
}

// A point to stand at on the way (a light): the car brakes for it, stands
// there for its seconds and drives on at its road speed.
TEST(SimulatedBraking, TheCarStandsAtAStopOnItsWayAndDrivesOn) {
  const double north = 300.0 / 111195.0;
  const PathPoint stop{7.0, 45.0 + north / 2, 15.0, 6.0};
  const std::vector<Epoch> epochs = NoiselessDrive({{7.0, 45.0, 15.0}, stop, {7.0, 45.0 + north, 15.0}}, {});
  auto atStop = [&](const Epoch& e) {
    return MetresBetween(e.longitude, e.latitude, stop.longitude, stop.latitude) < 0.01;
  };
  const auto first = std::find_if(epochs.begin(), epochs.end(), atStop);
  ASSERT_NE(first, epochs.end()) << "a fix at the stop itself";
  const auto moving = std::find_if(first, epochs.end(), [](const Epoch& e) { return e.speed > 0.0; });
  ASSERT_NE(moving, epochs.end());
  EXPECT_EQ(moving - first, 6) << "six seconds standing";
  EXPECT_TRUE(std::all_of(first, moving + 1, atStop)) << "there, and off from there";
  EXPECT_LT((first - 1)->speed, 5.0) << "braked for the stop";
  EXPECT_DOUBLE_EQ(moving->speed, 15.0) << "on at road speed";
  EXPECT_GT((moving + 1)->latitude, stop.latitude);
}

// A fixture map in a map folder of its own device, and requests on it from a
// point beside one place to a point beside another, leaving the route at the
// first junction.
class DetourMap {
 public:
  DetourMap(const char* drawing, const std::vector<fixture::AsciiRoad>& roads, int scale)
      : ascii_(fixture::MapFromAscii(drawing, roads, scale)) {
    const fixture::WrittenMap written = fixture::WriteMapFiles(ascii_.description, kFolder);
    fixture::WriteGraphFile(fixture::GraphFromMap(ascii_.description, written.files), {}, kFolder);
  }
  bool ok() const { return device_.ok(); }
  RouteRequest Request(char from, double fromDx, char to, double toDx) const {
    RouteRequest r;
    r.mapFolder = kFolder;
    const fixture::GeoPoint a = At(from, fromDx), b = At(to, toDx);
    r.fromLongitude = a.longitude;
    r.fromLatitude = a.latitude;
    r.toLongitude = b.longitude;
    r.toLatitude = b.latitude;
    r.detourAfter = 0.0;
    return r;
  }

 private:
  static constexpr char16_t kFolder[] = u"\\Maps\\Side";
  fixture::GeoPoint At(char place, double dx) const {
    const DotPoint p = ascii_.places.at(place);
    return fixture::DotsToDegrees(ascii_.description, p.x + dx, p.y);
  }
  GpsDevice device_{u"COM4:", 4800, 2};
  fixture::AsciiMap ascii_;
};

// A side road of several links is followed past its first junction for the
// time asked, away and back, up to its dead end at the most.
TEST(SimulatedDetour, FollowsTheSideRoadForTheTimeAsked) {
  const DetourMap map(
      "a-----------b-----------c\n"
      "            |\n"
      "            d\n"
      "            |\n"
      "            e-----f",
      {{"ab"}, {"bc"}, {"bd"}, {"de"}, {"ef"}}, 40);
  ASSERT_TRUE(map.ok());
  RouteRequest request = map.Request('a', 20, 'c', -20);
  request.detourSeconds = 30.0;
  RoutePath path;
  std::string error;
  ASSERT_TRUE(PlanRoute(request, path, error)) << error;
  const double there = (path.detourEnd - path.detourStart) / 2;
  EXPECT_GT(there, 2 * 40 + 1.0) << "the detour ended at the side road's first junction";
  EXPECT_LE(there, 10 * 40 + 1.0) << "the detour went past the side road's end";
}

// A side road too short to take the car off the route is passed by: the detour
// leaves at the next junction whose side road leads 50 m or more away, and
// without one the plan says that none was found.
TEST(SimulatedDetour, TakesTheCarOffTheRoute) {
  const DetourMap map(
      "a-----b-----e-----c\n"
      "      |     |\n"
      "      d     |\n"
      "            |\n"
      "            f",
      {{"ab"}, {"be"}, {"ec"}, {"bd"}, {"ef"}}, 20);  // b-d is 40 m, e-f 80 m
  ASSERT_TRUE(map.ok());
  struct Case {
    char before;  // the destination lies just before this place
    bool found;
  } cases[] = {{'c', true}, {'e', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const RouteRequest request = map.Request('a', 10, c.before, -10);
    RoutePath path;
    std::string error;
    ASSERT_EQ(PlanRoute(request, path, error), c.found) << error;
    if (!c.found) {
      EXPECT_NE(error.find("no junction with a side road that leads 50 m off the route"), std::string::npos) << error;
      continue;
    }
    double farthest = 0.0;
    for (const PathPoint& p : path.points)
      farthest = std::max(farthest, DistanceToPath(path.route, p.longitude, p.latitude));
    EXPECT_GE(farthest, 50.0);
    EXPECT_NEAR(path.detourStart, 12 * 20 - 10, 1.0) << "the detour leaves at e";
  }
}

TEST_F(DriveMapTest, RequestsThatCannotBeDrivenSayWhy) {
  struct Case {
    const char* name;
    std::function<void(RouteRequest&)> change;
    const char* says;
  } cases[] = {
      {"no map there", [](RouteRequest& r) { r.mapFolder = u"\\Maps\\None"; }, "cannot be opened"},
      {"detour after the last junction", [](RouteRequest& r) { r.detourAfter = 1000.0; }, "no junction"},
  };
  for (const Case& c : cases) {
    RouteRequest request = request_;
    c.change(request);
    RoutePath path;
    std::string error;
    EXPECT_FALSE(PlanRoute(request, path, error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
}

std::vector<uint8_t> Joined(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> out;
  for (const Chunk& c : chunks) out.insert(out.end(), c.bytes.begin(), c.bytes.end());
  return out;
}

struct CaptureCase {
  const char* capture;
  uint16_t protocol;
  const char* epochEnd;  // the item after which the receiver has a new fix
  size_t epochs;
};

class CaptureReplayTest : public ::testing::TestWithParam<CaptureCase> {};

// A capture goes out byte for byte, one epoch a second as recorded; the receiver
// on the port reads the fixes that the capture itself gives.
TEST_P(CaptureReplayTest, ReplayGivesTheCapturesFixes) {
  const CaptureCase c = GetParam();
  const std::vector<uint8_t> file = gps_test::ReadBytes(gps_test::DataPath(c.capture));
  const std::vector<uint8_t> capture = CaptureBytes(file);
  EXPECT_EQ(capture, gps_test::ReadCapture(c.capture));
  const std::vector<Chunk> chunks = CaptureChunks(capture, 1.0);
  EXPECT_EQ(Joined(chunks), capture);
  ASSERT_EQ(chunks.size(), c.epochs);
  EXPECT_NEAR(chunks.back().at, static_cast<double>(c.epochs - 1), 1.0);

  // The fixes of the capture fed straight to a receiver, by their time.
  std::map<float, GPSFixRecord> expected;
  {
    auto direct = ParserSensor(c.protocol);
    const auto items =
        c.protocol == 2 ? gps_test::NmeaLines(capture) : gps_test::SirfFrames(capture);
    size_t fed = 0;
    for (const auto& item : items) {
      direct->FeedBytes(capture.data() + fed, static_cast<DWORD>(item.end - fed));
      fed = item.end;
      if (item.kind == c.epochEnd) {
        const GPSFixRecord r = Fix(*direct);
        expected[r.time] = r;
      }
    }
  }

  GpsDevice device(u"COM4:", 4800, c.protocol);
  gps_test::ScopedClock<gps_test::PacedClock> clock;
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  ASSERT_TRUE(test::MapPort(u"COM4:", terminal.slavePath()));
  GPSSensor sensor;
  ASSERT_TRUE(sensor.StartReading());
  StreamThread stream(terminal.master(), std::make_unique<ListedChunks>(chunks), kAsFastAsRead);
  const float last = expected.rbegin()->first;
  int seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (float previous = 0; std::chrono::steady_clock::now() < deadline;) {
    GPSFixRecord r;
    std::memset(&r, 0, sizeof r);
    sensor.GetData(r, false);
    if (r.time != 0 && r.time != previous) {
      previous = r.time;
      ++seen;
      const auto want = expected.find(r.time);
      ASSERT_NE(want, expected.end()) << r.time;
      // Packed records: their fields are compared as copies.
      const double got[3] = {r.latitude, r.longitude, r.speed};
      const double sent[3] = {want->second.latitude, want->second.longitude, want->second.speed};
      for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], sent[k]) << r.time;
    }
    if (r.time == last) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sensor.StopReading();
  EXPECT_GT(seen, 0);
  GPSFixRecord r;
  sensor.GetData(r, false);
  EXPECT_EQ(r.time, last);
}

INSTANTIATE_TEST_SUITE_P(Captures, CaptureReplayTest,
                         ::testing::Values(CaptureCase{"track.nmea", 2, "GPRMC", 154},
                                           CaptureCase{"bu303-moving.log", 1, "MID2", 12}),
                         gps_test::CaptureName());

// The speed factor scales the pace on the stream's clock; at the fastest nothing waits.
TEST(GpsSimulatorTest, SpeedFactorScalesThePace) {
  const std::vector<Chunk> chunks =
      CaptureChunks(CaptureBytes(gps_test::ReadBytes(gps_test::DataPath("track.nmea"))), 1.0);
  const double seconds = chunks.back().at;
  ASSERT_NEAR(seconds, 153.0, 1.0);
  for (double factor : {1.0, 10.0, kAsFastAsRead}) {
    quen::TestClock clock;
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(sink, 0);
    ListedChunks source(chunks);
    const DWORD before = clock.TickCount();
    const StreamReport report = WriteStream(sink, source, factor, &clock);
    ::close(sink);
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.chunks, chunks.size());
    const double expected = factor > 0 ? seconds * 1000.0 / factor : 0.0;
    EXPECT_NEAR(clock.TickCount() - before, expected, 100.0) << factor;
  }
}

// While no one has the terminal open, a paced stream loses its epochs (as a
// receiver's output is lost while its port is closed), and a reader that opens
// it later gets the epochs from then on, nothing stale.
TEST(GpsSimulatorTest, EpochsWithoutReaderAreLost) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  quen::TestClock clock;
  ListedChunks early({{0.0, {'a'}}, {1.0, {'b'}}, {2.0, {'c'}}});
  StreamReport report = WriteStream(terminal.master(), early, 1.0, &clock);
  EXPECT_EQ(report.chunks, 0u);
  EXPECT_EQ(report.droppedChunks, 3u);

  const int reader = ::open(terminal.slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ListedChunks later({{0.0, {'d'}}, {1.0, {'e'}}});
  report = WriteStream(terminal.master(), later, 1.0, &clock);
  EXPECT_EQ(report.chunks, 2u);
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (got.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    char buffer[8];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<size_t>(n));
    pollfd p{reader, POLLIN, 0};
    if (n <= 0) ::poll(&p, 1, 20);
  }
  EXPECT_EQ(got, "de");
  ::close(reader);
}

// A reader held up for seconds while a paced stream runs on, with far more than
// the terminal holds: no epoch is dropped nor cut, and the end of the stream is
// not lost when the simulator closes the terminal as it finishes.
TEST(GpsSimulatorTest, AHeldUpReaderGetsEveryEpoch) {
  std::vector<Chunk> chunks;
  std::string sent;
  for (int i = 0; i < 400; ++i) {
    const std::string line = "$EPOCH," + std::to_string(i) + "," + std::string(500, 'x') + "\r\n";
    chunks.push_back({i * 1.0, std::vector<uint8_t>(line.begin(), line.end())});
    sent += line;
  }
  auto terminal = std::make_unique<PseudoTerminal>();
  ASSERT_TRUE(terminal->ok());
  const int reader = ::open(terminal->slavePath().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  StreamReport report;
  std::thread simulator([&] {
    ListedChunks source(chunks);
    report = WriteStream(terminal->master(), source, 200.0);  // an epoch every 5 ms
    terminal->WaitUntilRead();
    terminal.reset();  // as quengps ends
  });
  std::this_thread::sleep_for(std::chrono::seconds(2));  // the reader gets no time
  std::string got;
  for (int idle = 0; idle < 600;) {  // to the hang-up; the bound only keeps a broken stream from hanging the test
    char buffer[4096];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n > 0) {
      got.append(buffer, static_cast<size_t>(n));
      idle = 0;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{reader, POLLIN, 0};
      ::poll(&p, 1, 100);
      ++idle;
    } else {
      break;  // end of file or EIO: the simulator closed the terminal
    }
  }
  simulator.join();
  ::close(reader);
  EXPECT_TRUE(report.ok) << report.error;
  EXPECT_EQ(report.droppedChunks, 0u);
  EXPECT_EQ(report.chunks, chunks.size());
  EXPECT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent) << "the epochs arrived damaged or out of order";
}

// Track files: the records' fixes at their own times, in either protocol; a
// file without a whole record is an error.
TEST(GpsSimulatorTest, TrackFileGivesItsFixes) {
  using fixture::TrackFix;
  // 2024-05-01 08:30:00 UTC; GPS week 2312 (264 in 10 bits), 18 leap seconds ahead.
  const double sow = (3 * 86400 + 8 * 3600 + 30 * 60 + 18) * 1000.0;
  const std::vector<TrackFix> fixes = {
      {7.42, 43.73, 10.0, 90.0, true, 10524, 83000000.0f},
      {7.4201, 43.73, 10.0, 90.0, true, 10524, 83001000.0f},
      {7.4202, 43.7301, 11.0, 45.0, false, 264, static_cast<float>(sow + 2000.0)},
      {7.4203, 43.7302, 0.0, 0.0, true, 0, 0.0f, 0, 0},  // no fix, no time
  };
  const std::vector<uint8_t> bytes = fixture::BuildTrackFile(fixes);
  std::vector<Epoch> epochs;
  std::string error, note;
  ASSERT_TRUE(TrackEpochs(bytes, 1.0, 0.0, epochs, error, &note)) << error;
  EXPECT_TRUE(note.empty());
  ASSERT_EQ(epochs.size(), 4u);
  const double times[] = {kStart, kStart + 1, kStart + 2, kStart + 3};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(epochs[i].utc, times[i], 0.01) << i;
  EXPECT_FALSE(epochs[3].fix);

  for (Protocol protocol : {Protocol::kNmea, Protocol::kSirf}) {
    auto sensor = ParserSensor(SensorProtocol(protocol));
    for (size_t i = 0; i < 3; ++i) {
      Feed(*sensor, EncodeEpoch(epochs[i], protocol));
      const GPSFixRecord fix = Fix(*sensor);
      EXPECT_LT(MetresBetween(fixes[i].longitude, fixes[i].latitude, fix.longitude, fix.latitude), 1.5) << i;
      EXPECT_NEAR(fix.speed, fixes[i].speed, 0.15) << i;
      EXPECT_EQ(fix.satellites, 6) << i;
    }
  }

  for (size_t size : {size_t{0}, sizeof(GPSFixRecord) - 1}) {
    EXPECT_FALSE(TrackEpochs(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(size)), 1.0, 0.0,
                             epochs, error))
        << size;
    EXPECT_NE(error.find("no whole fix record"), std::string::npos);
  }
  ASSERT_TRUE(TrackEpochs(std::vector<uint8_t>(bytes.begin(), bytes.begin() + sizeof(GPSFixRecord) + 10), 1.0, 0.0,
                          epochs, error, &note));
  EXPECT_EQ(epochs.size(), 1u);
  EXPECT_NE(note.find("10 bytes"), std::string::npos);
}

// Times no receiver sends, in a capture's sentences or a track's records, are
// no times: such a sentence goes out with the epoch before it, such a record
// at the pace asked.
TEST(GpsSimulatorTest, TimesNoReceiverSendsAreNoTimes) {
  const char* const times[] = {"1e30", "4395168567", "240000", "-1"};
  std::string text = NmeaSentence("GPRMC,083000.00,A,4807.038,N,01131.000,E,022.4,084.4,010524,,");
  for (const char* time : times)
    text += NmeaSentence(std::string("GPRMC,") + time + ",A,4807.038,N,01131.000,E,022.4,084.4,010524,,");
  text += NmeaSentence("GPRMC,083001.00,A,4807.038,N,01131.000,E,022.4,084.4,010524,,");
  const std::vector<Chunk> chunks = CaptureChunks(std::vector<uint8_t>(text.begin(), text.end()), 1.0);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[1].at, 1.0);

  using fixture::TrackFix;
  std::vector<TrackFix> fixes = {{7.42, 43.73, 10.0, 90.0, true, 10524, 83000000.0f}};
  for (float time : {std::numeric_limits<float>::quiet_NaN(), 1e33f, 4395168567000.0f, -1000.0f, 240000000.0f})
    fixes.push_back({7.42, 43.73, 10.0, 90.0, true, 10524, time});
  fixes.push_back({7.42, 43.73, 10.0, 90.0, false, 264, 604800000.0f});
  std::vector<Epoch> epochs;
  std::string error;
  ASSERT_TRUE(TrackEpochs(fixture::BuildTrackFile(fixes), 2.0, 0.0, epochs, error)) << error;
  ASSERT_EQ(epochs.size(), fixes.size());
  for (size_t i = 0; i < epochs.size(); ++i) EXPECT_NEAR(epochs[i].utc, kStart + 0.5 * static_cast<double>(i), 1e-6) << i;
}

// The command: the path it prints (and its link) is a terminal that carries the capture.
TEST(GpsSimulatorTest, CommandWritesIntoThePseudoTerminalItPrints) {
  const std::string capture = gps_test::DataPath("track.nmea");
  char folder[] = "/tmp/quengps-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string link = std::string(folder) + "/gps";
  const std::string command =
      std::string(QUEN_GPS_SIMULATOR) + " --replay " + capture + " --speed max --link " + link;
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256] = {};
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  const std::string printed = std::string(line).substr(0, std::strlen(line) - 1);
  EXPECT_EQ(printed.rfind("/dev/pts/", 0), 0u) << printed;
  EXPECT_EQ(std::filesystem::read_symlink(link).string(), printed);

  const int reader = ::open(link.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::vector<uint8_t> expected = gps_test::ReadCapture("track.nmea");
  std::vector<uint8_t> got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (got.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
    uint8_t buffer[4096];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n > 0) {
      got.insert(got.end(), buffer, buffer + n);
    } else {
      pollfd p{reader, POLLIN, 0};
      ::poll(&p, 1, 50);
    }
  }
  ::close(reader);
  EXPECT_EQ(got, expected);
  const int status = ::pclose(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));  // removed at the end
  std::filesystem::remove_all(folder);

  // A bad argument is an error with a clear message, no terminal.
  const std::string bad = std::string(QUEN_GPS_SIMULATOR) + " --replay " + capture + " --speed fast 2>&1";
  out = ::popen(bad.c_str(), "r");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(std::fgets(line, sizeof line, out), nullptr);
  EXPECT_NE(std::string(line).find("--speed"), std::string::npos) << line;
  EXPECT_EQ(WEXITSTATUS(::pclose(out)), 2);
}

}  // namespace
}  // namespace quen::gpssim
