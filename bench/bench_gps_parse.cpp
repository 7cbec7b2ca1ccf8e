// Throughput of the GPS receiver's sentence and frame assembly on real captures,
// repeated to about 50 MB: the bytes go through the receiver in blocks of 2048
// as the reader thread hands them over, and a fix is made after every block.
// Goal: at least 50 MB/s for NMEA.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "navigation/gps_sensor.h"

namespace {

constexpr size_t kTargetBytes = 50u * 1000 * 1000;

std::vector<uint8_t> Capture(const std::string& name) {
  std::ifstream in(std::string(QUEN_SHARED_DATA_DIR) + "/gps/" + name, std::ios::binary);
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

void Parse(benchmark::State& state, const std::vector<uint8_t>& stream, uint16_t protocol) {
  if (stream.empty()) {
    state.SkipWithError("captures not found");
    return;
  }
  auto sensor = std::make_unique<GPSSensor>();
  sensor->m_protocol = protocol;
  GPSFixRecord fix;
  std::memset(&fix, 0, sizeof fix);
  double checksum = 0;
  for (auto _ : state) {
    for (size_t at = 0; at < stream.size(); at += GPSSensor::kReadBlock) {
      const size_t n = std::min<size_t>(GPSSensor::kReadBlock, stream.size() - at);
      sensor->FeedBytes(stream.data() + at, static_cast<DWORD>(n));
      sensor->MakeFixRecord(fix);
      checksum += fix.latitude;
    }
  }
  benchmark::DoNotOptimize(checksum);
  const double bytes = static_cast<double>(stream.size()) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsRate);
}

void BM_NmeaParse(benchmark::State& state) {
  static const std::vector<uint8_t> stream =
      Repeated({"track.nmea", "telit-he910.log", "haicom-305N.log", "garmin-geko201.log"});
  Parse(state, stream, 2);
}

void BM_SirfParse(benchmark::State& state) {
  static const std::vector<uint8_t> stream =
      Repeated({"sbn-v13.sbn", "bu303-moving.log", "bu303-stillfix.log", "bu303-nofix.log"});
  Parse(state, stream, 1);
}

}  // namespace

BENCHMARK(BM_NmeaParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SirfParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
