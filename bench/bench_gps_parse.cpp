// Throughput of the GPS receiver on real captures, repeated to about 20 MB: the
// bytes of each epoch (NMEA: through its RMC sentence; SiRF: through its MID 2
// frame) go through the receiver's assemblers and a fix record is made, so that
// every epoch is decoded. Rates are of the wall-clock time.
//
// NMEA is also held against a minimal parser of the same sentences written
// here (checksum, fields split at commas, numbers by std::from_chars, one fix
// per epoch), timed in the same run, pass for pass: "ratio" is the median
// of receiver time / minimal parser time. Goal: at most 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "navigation/gps_sensor.h"

namespace {

constexpr size_t kTargetBytes = 20u * 1000 * 1000;

std::vector<uint8_t> Capture(const std::string& name) {
  std::ifstream in(std::string(QUEN_DATA_DIR) + "/gps/" + name, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only the leading comment block of a ".log" is not the receiver's.
  size_t start = 0;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".log") == 0) {
    while (start < bytes.size() && bytes[start] == '#') {
      while (start < bytes.size() && bytes[start] != '\n') ++start;
      if (start < bytes.size()) ++start;
    }
  }
  return std::vector<uint8_t>(bytes.begin() + static_cast<long>(start), bytes.end());
}

// The captures one after the other, repeated to about kTargetBytes.
std::vector<uint8_t> Repeated(const std::vector<std::string>& names) {
  std::vector<uint8_t> one;
  for (const std::string& name : names) {
    std::vector<uint8_t> c = Capture(name);
    one.insert(one.end(), c.begin(), c.end());
  }
  std::vector<uint8_t> all;
  if (one.empty()) return all;
  all.reserve(kTargetBytes + one.size());
  while (all.size() < kTargetBytes) all.insert(all.end(), one.begin(), one.end());
  return all;
}

// Where each NMEA epoch ends: just after the line of an RMC sentence.
std::vector<size_t> NmeaEpochEnds(const std::vector<uint8_t>& s) {
  std::vector<size_t> ends;
  size_t lineStart = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\n') continue;
    const bool rmc = i - lineStart > 6 && s[lineStart] == '$' && std::memcmp(&s[lineStart + 3], "RMC", 3) == 0;
    if (rmc) ends.push_back(i + 1);
    lineStart = i + 1;
  }
  return ends;
}

// Where each SiRF epoch ends: just after a well-formed MID 2 frame.
std::vector<size_t> SirfEpochEnds(const std::vector<uint8_t>& s) {
  std::vector<size_t> ends;
  size_t i = 0;
  while (i + 4 <= s.size()) {
    if (s[i] != 0xA0 || s[i + 1] != 0xA2) {
      ++i;
      continue;
    }
    const size_t end = i + 8 + ((s[i + 2] << 8) | s[i + 3]);
    if (end > s.size() || s[end - 2] != 0xB0 || s[end - 1] != 0xB3) {
      ++i;
      continue;
    }
    if (s[i + 4] == 2) ends.push_back(end);
    i = end;
  }
  return ends;
}

// Feeds the stream epoch by epoch and makes a fix after each; the checksum keeps the work.
double ReceiverPass(GPSSensor& sensor, const std::vector<uint8_t>& stream, const std::vector<size_t>& ends) {
  GPSFixRecord fix;
  std::memset(&fix, 0, sizeof fix);
  double checksum = 0;
  size_t fed = 0;
  for (size_t end : ends) {
    sensor.FeedBytes(stream.data() + fed, static_cast<DWORD>(end - fed));
    fed = end;
    sensor.MakeFixRecord(fix);
    checksum += fix.latitude + fix.time + fix.satellites;
  }
  return checksum;
}

// A minimal NMEA parser of the sentences the receiver reads (RMC, GGA, GSA and
// GSV of any talker): checksum, fields split at commas, numbers by std::from_chars.
struct MinimalFix {
  double time = 0, latitude = 0, longitude = 0, speed = 0, course = 0, altitude = 0;
  int date = 0, status = 0, used = 0, inView = 0;
  int prn[12] = {}, snr[12] = {};
};

class MinimalNmea {
 public:
  void Feed(const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const char c = static_cast<char>(data[i]);
      if (c == '$') {
        m_length = 0;
        m_in = true;
      } else if (m_in && (c == '\r' || c == '\n')) {
        Sentence();
        m_in = false;
      } else if (m_in && m_length < static_cast<int>(sizeof m_line)) {
        m_line[m_length++] = c;
      }
    }
  }
  const MinimalFix& fix() const { return m_fix; }

 private:
  struct Field {
    const char* begin;
    const char* end;
    double Number() const {
      double v = 0;
      std::from_chars(begin, end, v);
      return v;
    }
    int Integer() const {
      int v = 0;
      std::from_chars(begin, end, v);
      return v;
    }
    char First() const { return begin < end ? *begin : 0; }
  };

  void Sentence() {
    const char* line = m_line;
    const char* star = static_cast<const char*>(std::memchr(line, '*', static_cast<size_t>(m_length)));
    if (!star || star - line < 6 || line + m_length - star < 3) return;
    unsigned sum = 0;
    for (const char* p = line; p < star; ++p) sum ^= static_cast<unsigned char>(*p);
    unsigned sent = 0;
    std::from_chars(star + 1, star + 3, sent, 16);
    if (sent != sum) return;
    Field f[64];
    int n = 0;
    for (const char* p = line; n < 64;) {
      const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(star - p)));
      f[n++] = Field{p, comma ? comma : star};
      if (!comma) break;
      p = comma + 1;
    }
    const char* type = line + 2;
    if (std::memcmp(type, "RMC,", 4) == 0 && n >= 10) {
      m_fix.time = f[1].Number();
      m_fix.status = f[2].First() == 'A';
      m_fix.latitude = Degrees(f[3].Number()) * (f[4].First() == 'S' ? -1 : 1);
      m_fix.longitude = Degrees(f[5].Number()) * (f[6].First() == 'W' ? -1 : 1);
      m_fix.speed = f[7].Number() * 0.514444;
      m_fix.course = f[8].Number();
      m_fix.date = f[9].Integer();
    } else if (std::memcmp(type, "GGA,", 4) == 0 && n >= 10) {
      m_fix.used = f[7].Integer();
      m_fix.altitude = f[9].Number();
    } else if (std::memcmp(type, "GSA,", 4) == 0 && n >= 15) {
      int listed = 0;
      for (int i = 3; i < 15; ++i) listed += f[i].Integer() > 0;
      m_fix.used = std::max(m_fix.used, listed);
    } else if (std::memcmp(type, "GSV,", 4) == 0 && n >= 4) {
      const int number = f[2].Integer();
      if (number == 1) m_fix.inView = f[3].Integer();
      for (int i = 4, k = (number - 1) * 4; i + 3 < n && k >= 0 && k < 12; i += 4, ++k) {
        m_fix.prn[k] = f[i].Integer();
        m_fix.snr[k] = f[i + 3].Integer();
      }
    }
  }
  static double Degrees(double v) {
    const double d = static_cast<int>(v / 100);
    return d + (v - 100 * d) / 60;
  }

  char m_line[2048];
  int m_length = 0;
  bool m_in = false;
  MinimalFix m_fix;
};

double MinimalPass(const std::vector<uint8_t>& stream, const std::vector<size_t>& ends) {
  MinimalNmea parser;
  double checksum = 0;
  size_t fed = 0;
  for (size_t end : ends) {
    parser.Feed(stream.data() + fed, end - fed);
    fed = end;
    const MinimalFix fix = parser.fix();
    checksum += fix.latitude + fix.time + fix.used;
  }
  return checksum;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void Report(benchmark::State& state, size_t bytes, size_t epochs) {
  const double total = static_cast<double>(bytes) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.counters["MB/s"] = benchmark::Counter(total / 1e6, benchmark::Counter::kIsRate);
  state.counters["epochs/s"] =
      benchmark::Counter(static_cast<double>(epochs) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_NmeaParse(benchmark::State& state) {
  static const std::vector<uint8_t> stream =
      Repeated({"track.nmea", "telit-he910.log", "haicom-305N.log", "garmin-geko201.log"});
  static const std::vector<size_t> ends = NmeaEpochEnds(stream);
  if (ends.empty()) {
    state.SkipWithError("captures not found");
    return;
  }
  auto sensor = std::make_unique<GPSSensor>();
  sensor->m_protocol = 2;
  std::vector<double> ratios;
  double checksum = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    checksum += ReceiverPass(*sensor, stream, ends);
    const double receiver = Seconds(start);
    state.SetIterationTime(receiver);
    start = std::chrono::steady_clock::now();
    checksum += MinimalPass(stream, ends);
    ratios.push_back(receiver / Seconds(start));
  }
  benchmark::DoNotOptimize(checksum);
  Report(state, ends.back(), ends.size());
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
  state.counters["ratio"] = ratios[ratios.size() / 2];
}

void BM_SirfParse(benchmark::State& state) {
  static const std::vector<uint8_t> stream =
      Repeated({"sbn-v13.sbn", "bu303-moving.log", "bu303-stillfix.log", "bu303-nofix.log"});
  static const std::vector<size_t> ends = SirfEpochEnds(stream);
  if (ends.empty()) {
    state.SkipWithError("captures not found");
    return;
  }
  auto sensor = std::make_unique<GPSSensor>();
  sensor->m_protocol = 1;
  double checksum = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    checksum += ReceiverPass(*sensor, stream, ends);
    state.SetIterationTime(Seconds(start));
  }
  benchmark::DoNotOptimize(checksum);
  Report(state, ends.back(), ends.size());
}

}  // namespace

BENCHMARK(BM_NmeaParse)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_SirfParse)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);
