// Real receiver captures and their reference decodings, and the items the GPS
// tests share.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "navigation/gps_sensor.h"
#include "platform/fs/files.h"
#include "platform/sync/sync.h"
#include "tools/fixture/installation.h"
#include "tests/support/data_file.h"

namespace gps_test {

inline std::string DataPath(const std::string& name) { return quen::test::DataFile("gps/" + name).string(); }

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A capture as the receiver sent it: only the leading block of '#' lines of a
// ".log" is dropped (a binary payload may hold "\n#" further on).
inline std::vector<uint8_t> ReadCapture(const std::string& name) {
  std::vector<uint8_t> bytes = ReadBytes(DataPath(name));
  size_t start = 0;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) {
    while (start < bytes.size() && bytes[start] == '#') {
      while (start < bytes.size() && bytes[start] != '\n') ++start;
      if (start < bytes.size()) ++start;
    }
  }
  return std::vector<uint8_t>(bytes.begin() + static_cast<long>(start), bytes.end());
}

// Seconds since 1970 (UTC) and milliseconds of an ISO time "2005-06-09T14:34:44.280Z".
struct UtcTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  bool valid = false;
  int64_t EpochSeconds() const {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<int64_t>(timegm(&t));
  }
  // hhmmss x 1000 + ms, as NMEA fix records hold the time of day.
  double NmeaTime() const { return (hour * 10000.0 + minute * 100.0 + second) * 1000.0 + millisecond; }
  int NmeaDate() const { return day * 10000 + month * 100 + year % 100; }
};

inline UtcTime ParseIsoTime(const std::string& text) {
  UtcTime t;
  double seconds = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lf", &t.year, &t.month, &t.day, &t.hour, &t.minute, &seconds) ==
      6) {
    t.second = static_cast<int>(seconds);
    t.millisecond = static_cast<int>(std::lround((seconds - t.second) * 1000.0));
    t.valid = true;
  }
  return t;
}

// One "TPV" object of a reference decoding: only the fields the fix record can be held against.
struct Tpv {
  int mode = 0;
  UtcTime time;
  bool hasPosition = false, hasSpeed = false, hasTrack = false, hasAltHae = false, hasAltMsl = false;
  double lat = 0, lon = 0, speed = 0, track = 0, altHae = 0, altMsl = 0;
};

inline bool JsonNumber(const std::string& obj, const char* key, double& value) {
  std::string k = std::string("\"") + key + "\":";
  size_t at = obj.find(k);
  if (at == std::string::npos) return false;
  value = std::strtod(obj.c_str() + at + k.size(), nullptr);
  return true;
}

inline bool JsonString(const std::string& obj, const char* key, std::string& value) {
  std::string k = std::string("\"") + key + "\":\"";
  size_t at = obj.find(k);
  if (at == std::string::npos) return false;
  size_t end = obj.find('"', at + k.size());
  value = obj.substr(at + k.size(), end - at - k.size());
  return true;
}

inline std::vector<Tpv> ReadTpvs(const std::string& checkName) {
  std::vector<Tpv> out;
  std::ifstream in(DataPath(checkName));
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("\"class\":\"TPV\"") == std::string::npos) continue;
    Tpv t;
    double v = 0;
    if (JsonNumber(line, "mode", v)) t.mode = static_cast<int>(v);
    std::string time;
    if (JsonString(line, "time", time)) t.time = ParseIsoTime(time);
    t.hasPosition = JsonNumber(line, "lat", t.lat) && JsonNumber(line, "lon", t.lon);
    t.hasSpeed = JsonNumber(line, "speed", t.speed);
    t.hasTrack = JsonNumber(line, "track", t.track);
    t.hasAltHae = JsonNumber(line, "altHAE", t.altHae);
    t.hasAltMsl = JsonNumber(line, "altMSL", t.altMsl);
    out.push_back(t);
  }
  return out;
}

struct GpxPoint {
  double lat = 0, lon = 0, ele = 0, course = 0, speed = 0;
  UtcTime time;
};

inline std::string XmlText(const std::string& block, const char* tag) {
  std::string open = std::string("<") + tag + ">";
  size_t at = block.find(open);
  if (at == std::string::npos) return {};
  size_t end = block.find("</", at);
  return block.substr(at + open.size(), end - at - open.size());
}

inline std::vector<GpxPoint> ReadGpx(const std::string& name) {
  std::vector<uint8_t> bytes = ReadBytes(DataPath(name));
  std::string text(bytes.begin(), bytes.end());
  std::vector<GpxPoint> out;
  size_t at = 0;
  while ((at = text.find("<trkpt ", at)) != std::string::npos) {
    size_t end = text.find("</trkpt>", at);
    std::string block = text.substr(at, end - at);
    GpxPoint p;
    std::sscanf(block.c_str(), "<trkpt lat=\"%lf\" lon=\"%lf\"", &p.lat, &p.lon);
    p.ele = std::atof(XmlText(block, "ele").c_str());
    p.course = std::atof(XmlText(block, "course").c_str());
    p.speed = std::atof(XmlText(block, "speed").c_str());
    p.time = ParseIsoTime(XmlText(block, "time"));
    out.push_back(p);
    at = end;
  }
  return out;
}

// Where the lines of an NMEA capture end (offset just after each '\n'), with the sentence type.
struct StreamItem {
  size_t end;
  std::string kind;  // "GPRMC", ... for NMEA; "MID2", ... for SiRF frames
};

inline std::vector<StreamItem> NmeaLines(const std::vector<uint8_t>& bytes) {
  std::vector<StreamItem> out;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    std::string kind;
    if (bytes[start] == '$') {
      for (size_t j = start + 1; j < i && bytes[j] != ','; ++j) kind += static_cast<char>(bytes[j]);
    }
    out.push_back({i + 1, kind});
    start = i + 1;
  }
  return out;
}

// Where the well-formed frames of a SiRF capture end, with their MIDs.
inline std::vector<StreamItem> SirfFrames(const std::vector<uint8_t>& bytes) {
  std::vector<StreamItem> out;
  size_t i = 0;
  while (i + 4 <= bytes.size()) {
    if (bytes[i] != 0xA0 || bytes[i + 1] != 0xA2) {
      ++i;
      continue;
    }
    size_t length = (bytes[i + 2] << 8) | bytes[i + 3];
    size_t end = i + 4 + length + 4;
    if (end > bytes.size() || bytes[end - 2] != 0xB0 || bytes[end - 1] != 0xB3) {
      ++i;
      continue;
    }
    out.push_back({end, "MID" + std::to_string(bytes[i + 4])});
    i = end;
  }
  return out;
}

// A test name from a capture's file name ("telit-he910.log" -> "telit_he910_log").
struct CaptureName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param.capture;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
  }
};

// A device with an installation whose settings file names the receiver's port,
// speed and protocol, which the receiver reads when it is made.
class GpsDevice {
 public:
  explicit GpsDevice(const char16_t* port = u"COM4:", int32_t baudRate = 4800, int32_t protocol = 2) {
    quen::fixture::Installation installation;
    installation.maps = {u"Map"};
    IniData settings = quen::fixture::DefaultSettings();
    std::memset(settings.PortName, 0, sizeof settings.PortName);
    for (int i = 0; i < 6 && port[i]; ++i) settings.PortName[i] = port[i];
    settings.BaudRate = baudRate;
    settings.Protocol = protocol;
    m_ok = quen::fixture::LayOutInstallation(installation) && quen::fixture::WriteSettingsFile(settings);
  }
  bool ok() const { return m_ok; }
  const std::filesystem::path& root() const { return m_device.root(); }

 private:
  quen::fixture::TemporaryDevice m_device;
  bool m_ok = false;
};

// A receiver without a port, fed directly. It reads its settings when it is
// made: from the test's device, or from a device of its own for that moment.
inline std::unique_ptr<GPSSensor> ParserSensor(uint16_t protocol) {
  std::unique_ptr<GPSSensor> sensor;
  if (quen::fs::DeviceRoot().empty()) {
    GpsDevice device(u"COM1:", 4800, protocol);
    sensor = std::make_unique<GPSSensor>();
  } else {
    sensor = std::make_unique<GPSSensor>();
  }
  sensor->m_protocol = protocol;
  return sensor;
}

inline GPSFixRecord Fix(GPSSensor& sensor) {
  GPSFixRecord record;
  std::memset(&record, 0, sizeof record);
  sensor.MakeFixRecord(record);
  return record;
}

inline double CourseDegrees(const GPSFixRecord& r) {
  double c = std::atan2(r.velocityEast, r.velocityNorth) * 180.0 / M_PI;
  return c < 0 ? c + 360.0 : c;
}

// Difference of two courses in degrees, across north.
inline double CourseDifference(double a, double b) {
  double d = std::fabs(a - b);
  return d > 180.0 ? 360.0 - d : d;
}

// The rounding a single-precision time field of this size allows (two units in the last place).
inline double FloatTolerance(double value) { return std::ldexp(1.0, std::ilogb(std::fabs(value) + 1.0) - 22); }

// The reference decoder turns SiRF GPS time into UTC with its own count of leap seconds.
constexpr int kReferenceLeapSeconds = 18;
// GPS weeks of SiRF receivers count from 22 August 1999 (seconds since 1970).
constexpr int64_t kWeekEpoch = 935280000;

// A clock for the threaded receiver tests: time moves only when a thread sleeps
// (each Sleep also gives up a millisecond of real time, so a reading loop does
// not spin), and a timed wait ends when its deadline has passed on this clock
// (or after a generous real-time bound, so that nothing hangs).
class PacedClock : public quen::Clock {
 public:
  DWORD TickCount() override { return static_cast<DWORD>(m_now.load()); }
  // A clock second passes in 20 ms of real time, so that threads writing into a
  // port keep pace with a reader that sleeps on this clock, even on a busy machine.
  void SleepFor(DWORD ms) override {
    if (ms != INFINITE) m_now.fetch_add(ms);
    const DWORD real = ms == INFINITE ? 1 : std::max<DWORD>(1, ms / 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(real));
  }
  bool WaitFor(const std::function<bool()>& ready, DWORD ms, const std::function<void(DWORD)>& wait) override {
    if (ready()) return true;
    if (ms == 0) return false;
    const uint64_t deadline = ms == INFINITE ? UINT64_MAX : m_now.load() + ms;
    const auto realEnd = std::chrono::steady_clock::now() + std::chrono::seconds(ms == INFINITE ? 3600 : 20);
    while (!ready()) {
      if (m_now.load() >= deadline || std::chrono::steady_clock::now() >= realEnd) return false;
      wait(1);
    }
    return true;
  }
  void Advance(DWORD ms) { m_now.fetch_add(ms); }

 private:
  std::atomic<uint64_t> m_now{100000};
};

// Installs a clock for one test.
template <typename ClockType>
class ScopedClock {
 public:
  ScopedClock() { quen::SetClock(&clock); }
  ~ScopedClock() { quen::SetClock(nullptr); }
  ClockType clock;
};

}  // namespace gps_test
