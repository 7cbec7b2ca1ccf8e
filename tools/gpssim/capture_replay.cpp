#include "tools/gpssim/capture_replay.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/gps_time.h"

namespace quen::gpssim {
namespace {

constexpr double kLongestGap = 60.0;
constexpr size_t kLongestLine = 4096;
constexpr size_t kLongestPayload = 2044;

enum class Clock { kNone, kTimeOfDay, kTimeOfWeek };

struct Item {
  size_t begin = 0, end = 0;
  bool raw = false;  // bytes that are neither a sentence nor a frame
  Clock clock = Clock::kNone;
  double time = 0.0;  // seconds of the day (NMEA) or of the GPS week (SiRF)
  int rank = 0;       // of the kinds carrying a time, the more telling first (1)
};

uint32_t Big32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// The time of day of an NMEA sentence that carries one, in seconds, and the
// rank of its kind: the position sentences (RMC, GGA) give the epoch's time;
// GLL and ZDA (often whole seconds only) count only where those are missing.
int SentenceTime(const uint8_t* text, size_t length, double& seconds) {
  const std::string line(reinterpret_cast<const char*>(text), length);
  if (line.size() < 7 || line[5] != ',') return 0;
  const std::string type = line.substr(2, 3);
  const int rank = type == "RMC" || type == "GGA" ? 1 : type == "GLL" ? 2 : type == "ZDA" ? 3 : 0;
  if (rank == 0) return 0;
  size_t at = 5;
  for (int f = 1; f < (type == "GLL" ? 5 : 1); ++f) {
    at = line.find(',', at + 1);
    if (at == std::string::npos) return 0;
  }
  const char* start = line.c_str() + at + 1;
  if (!(start[0] >= '0' && start[0] <= '9')) return 0;
  const double hhmmss = std::strtod(start, nullptr);
  if (!IsReceiverTime(hhmmss * 1000.0, GPS_PROTOCOL_NMEA)) return 0;
  const int whole = static_cast<int>(hhmmss);
  const int hh = whole / 10000, mm = whole / 100 % 100;
  if (hh > 23 || mm > 59) return 0;
  seconds = hh * 3600.0 + mm * 60.0 + (hhmmss - whole / 100 * 100);
  return rank;
}

// The time of week of a SiRF frame's payload that carries one, in seconds, and
// the rank of its kind: MID 2 first, MID 41 where it is missing.
int FrameTime(const uint8_t* payload, size_t length, double& seconds) {
  if (payload[0] == 2 && length >= 28) {
    seconds = Big32(payload + 24) / 100.0;  // hundredths
    return seconds > 0 ? 1 : 0;
  }
  if (payload[0] == 41 && length >= 11) {
    seconds = Big32(payload + 7) / 1000.0;  // milliseconds
    return seconds > 0 ? 2 : 0;
  }
  return 0;
}

// Sentences, frames, and the runs of other bytes between them.
std::vector<Item> Items(const std::vector<uint8_t>& b) {
  std::vector<Item> items;
  size_t i = 0;
  auto otherByte = [&](size_t at) {
    if (!items.empty() && items.back().raw) {
      items.back().end = at + 1;
    } else {
      items.push_back(Item{at, at + 1, true});
    }
  };
  while (i < b.size()) {
    if (b[i] == '$') {
      size_t end = i + 1;
      while (end < b.size() && end - i < kLongestLine && b[end] != '\n' && b[end] != '$') ++end;
      if (end < b.size() && b[end] == '\n') ++end;
      Item item{i, end, false};
      item.rank = SentenceTime(b.data() + i + 1, end - i - 1, item.time);
      if (item.rank) item.clock = Clock::kTimeOfDay;
      items.push_back(item);
      i = end;
      continue;
    }
    if (b[i] == 0xA0 && i + 4 <= b.size() && b[i + 1] == 0xA2) {
      const size_t length = (static_cast<size_t>(b[i + 2]) << 8) | b[i + 3];
      const size_t end = i + 4 + length + 4;
      if (length > 0 && length <= kLongestPayload && end <= b.size() && b[end - 2] == 0xB0 && b[end - 1] == 0xB3) {
        Item item{i, end, false};
        item.rank = FrameTime(b.data() + i + 4, length, item.time);
        if (item.rank) item.clock = Clock::kTimeOfWeek;
        items.push_back(item);
        i = end;
        continue;
      }
    }
    otherByte(i);
    ++i;
  }
  return items;
}

}  // namespace

std::vector<uint8_t> CaptureBytes(const std::vector<uint8_t>& file) {
  size_t start = 0;
  while (start < file.size() && file[start] == '#') {
    while (start < file.size() && file[start] != '\n') ++start;
    if (start < file.size()) ++start;
  }
  return std::vector<uint8_t>(file.begin() + static_cast<long>(start), file.end());
}

std::vector<Chunk> CaptureChunks(const std::vector<uint8_t>& capture, double rate) {
  const double period = rate > 0.0 ? 1.0 / rate : 1.0;
  std::vector<Item> items = Items(capture);
  // Of each clock, only the most telling kind present sets the epochs: receivers
  // stamp their sentences and frames of one epoch with slightly different times.
  int best[3] = {0, 0, 0};
  for (const Item& item : items) {
    int& b = best[static_cast<int>(item.clock)];
    if (item.rank && (b == 0 || item.rank < b)) b = item.rank;
  }
  bool timed = false;
  for (Item& item : items) {
    if (item.rank != best[static_cast<int>(item.clock)]) item.clock = Clock::kNone;
    timed = timed || item.clock != Clock::kNone;
  }

  std::vector<Chunk> chunks;
  Clock clock = Clock::kNone;
  double time = 0.0;
  for (const Item& item : items) {
    bool starts = chunks.empty();
    double at = chunks.empty() ? 0.0 : chunks.back().at;
    if (!timed) {
      starts = true;
      at = chunks.empty() ? 0.0 : at + period;
    } else if (item.clock != Clock::kNone && !(item.clock == clock && item.time == time)) {
      if (!chunks.empty() && clock != Clock::kNone) {
        // Times of day wrap at midnight, times of week at the week's end.
        double step = item.time - time;
        const double wrap = item.clock == Clock::kTimeOfDay ? 86400.0 : 604800.0;
        if (step < -wrap / 2) step += wrap;
        at += item.clock == clock && step > 0 && step <= kLongestGap ? step : period;
        starts = true;
      } else if (!chunks.empty()) {
        // The first time seen: the bytes before it belong to this epoch.
        starts = false;
      }
      clock = item.clock;
      time = item.time;
    }
    if (starts) chunks.push_back(Chunk{at, {}});
    chunks.back().bytes.insert(chunks.back().bytes.end(), capture.begin() + static_cast<long>(item.begin),
                               capture.begin() + static_cast<long>(item.end));
  }
  return chunks;
}

}  // namespace quen::gpssim
