// The GPS simulator: a receiver in a pseudo-terminal. It prints the terminal's
// path and writes NMEA 0183 (RMC, GGA, GSA, GSV) or SiRF binary (MID 2, MID 4)
// into it, from one of three sources: a car driving the route between two
// positions on a map folder's roads (the system's own route search, road speeds
// from the road graph, receiver noise as in real captures), a recorded capture
// sent again at its own pace, or a GPS track file of fix records.
//
//   quengps [OPTIONS] --route MAP_FOLDER FROM TO   (FROM, TO: longitude,latitude)
//   quengps [OPTIONS] --replay CAPTURE
//   quengps [OPTIONS] --track GPSr0001.DAT
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "tools/gpssim/capture_replay.h"
#include "tools/gpssim/pseudo_terminal.h"
#include "tools/gpssim/route_drive.h"
#include "tools/gpssim/stream.h"
#include "tools/gpssim/track_source.h"

namespace {

using namespace quen::gpssim;

// Set only by OnSignal and read by WriteStream and WaitUntilRead through its address, so SIGINT or
// SIGTERM ends the stream and the wait and still lets main print its report; atomic so the
// handler's store is seen by the writing loop.
std::atomic<bool> g_stop{false};

// Only stores the flag, since the handler interrupts arbitrary code; all further work happens in
// main once WriteStream returns.
void OnSignal(int) { g_stop = true; }

// Printed to stdout by --help, and added to the failure message for an unknown argument or a
// missing source.
const char kUsage[] =
    "usage: quengps [OPTIONS] SOURCE\n"
    "Writes a GPS receiver's output into a new pseudo-terminal and prints its path.\n"
    "\n"
    "SOURCE, one of:\n"
    "  --route MAP_FOLDER FROM TO  drive the route between FROM and TO (longitude,latitude)\n"
    "                              on the roads of a map folder (WCE_A.MAP, WCE_A.TAB, WCE_A.DAT)\n"
    "  --replay CAPTURE            send a recorded capture (NMEA or SiRF bytes) at its own pace\n"
    "  --track FILE                send the fixes of a track file (GPSr0001.DAT)\n"
    "\n"
    "OPTIONS:\n"
    "  --rate HZ                   fixes per second of a route or track (default 1)\n"
    "  --speed FACTOR|max          1 (default), 10, ... times real time, or as fast as read\n"
    "  --protocol nmea|sirf        output of a route or track (default nmea)\n"
    "  --seed N                    of the route's receiver noise (default 1)\n"
    "  --detour AFTER[,SECONDS]    route: leave the route once, at the first junction after\n"
    "                              AFTER seconds of driving whose side road leads 50 m or\n"
    "                              more off the route, for SECONDS (default 20)\n"
    "  --shortest                  route: the shortest instead of the quickest route\n"
    "  --start YYYY-MM-DDTHH:MM:SSZ  time of the first fix of a route (default now)\n"
    "  --link PATH                 also make PATH a symbolic link to the pseudo-terminal\n";

// Filled by ParseArguments, then read by MakeSource and main; the defaults hold for any option not
// given.
struct Options {
  enum class Source { kNone, kRoute, kReplay, kTrack } source = Source::kNone;
  std::string path;  // map folder, capture or track
  double from[2] = {0, 0}, to[2] = {0, 0};
  double rate = 1.0;
  double speed = 1.0;
  Protocol protocol = Protocol::kNmea;
  // Records whether --protocol was given at all, so a replay can reject it even when its value
  // equals the default.
  bool protocolGiven = false;
  uint32_t seed = 1;
  // A negative detourAfter means no detour; any parsed value is 0 or more, which is how
  // ParseArguments tells that --detour was given.
  double detourAfter = -1.0, detourSeconds = 20.0;
  bool shortest = false;
  // Negative means "now": MakeSource takes std::time at the moment the source is made.
  double start = -1.0;
  std::string link;
};

// Returns false so that callers can write "return Fail(...)"; functions returning a pointer or an
// int use the comma operator to return nullptr or 1 after it.
bool Fail(const std::string& message) {
  std::fprintf(stderr, "quengps: %s\n", message.c_str());
  return false;
}

// The whole text must be a number: "12x" stops strtod before the end and fails, "1e400" sets
// ERANGE, and "inf" or "nan" parse but are not finite. An empty text fails even though strtod
// leaves end on its terminator.
bool Number(const std::string& text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == 0 && errno == 0 && std::isfinite(value);
}

// Splits at the first comma: "8.5,47.3" gives longitude 8.5 and latitude 47.3, while "8.5,47.3,1"
// fails because Number must consume "47.3,1" entirely.
bool Position(const std::string& text, double (&position)[2]) {
  const size_t comma = text.find(',');
  return comma != std::string::npos && Number(text.substr(0, comma), position[0]) &&
         Number(text.substr(comma + 1), position[1]) && std::fabs(position[0]) <= 180 &&
         std::fabs(position[1]) <= 90;
}

// All seven fields must be read, and the last must be the character 'Z', so a time without a zone
// is refused; the checks keep the fields in calendar ranges from 1980 on.
bool ParseStart(const std::string& text, double& utc) {
  std::tm tm{};
  char zone = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                  &tm.tm_sec, &zone) != 7 ||
      zone != 'Z' || tm.tm_year < 1980 || tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 ||
      tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59) {
    return false;
  }
  // struct tm counts years from 1900 and months from 0: 2024-05 becomes tm_year 124 and tm_mon 4.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm reads the fields as UTC, unlike mktime, which would apply the local zone.
  utc = static_cast<double>(timegm(&tm));
  return true;
}

// Options may come in any order around the one source; each check prints its reason through Fail,
// and main turns false into exit status 2.
bool ParseArguments(int argc, char** argv, Options& o) {
  std::vector<std::string> a(argv + 1, argv + argc);
  // Advances i onto the value, so the loop's own increment moves past it.
  auto value = [&](size_t& i, std::string& out) {
    if (i + 1 >= a.size()) return Fail(a[i] + " needs a value");
    out = a[++i];
    return true;
  };
  for (size_t i = 0; i < a.size(); ++i) {
    std::string v;
    const std::string& arg = a[i];
    if (arg == "--route" || arg == "--replay" || arg == "--track") {
      if (o.source != Options::Source::kNone) return Fail("give one source");
      if (!value(i, o.path)) return false;
      if (arg == "--route") {
        o.source = Options::Source::kRoute;
        // After the folder, FROM and TO are the next two arguments; the bound is checked before
        // either is read.
        if (i + 2 >= a.size() || !Position(a[i + 1], o.from) || !Position(a[i + 2], o.to)) {
          return Fail("--route needs MAP_FOLDER FROM TO, positions as longitude,latitude in degrees");
        }
        i += 2;
      } else {
        o.source = arg == "--replay" ? Options::Source::kReplay : Options::Source::kTrack;
      }
    } else if (arg == "--rate") {
      if (!value(i, v) || !Number(v, o.rate) || !(o.rate > 0 && o.rate <= 50)) return Fail("--rate: 0 to 50 per second");
    } else if (arg == "--speed") {
      if (!value(i, v)) return false;
      if (v == "max") {
        // A sentinel that WriteStream takes as "no pacing".
        o.speed = kAsFastAsRead;
      } else if (!Number(v, o.speed) || !(o.speed > 0 && o.speed <= 10000)) {
        return Fail("--speed: a factor above 0 (1, 10, ...) or max");
      }
    } else if (arg == "--protocol") {
      if (!value(i, v)) return false;
      if (!ParseProtocol(v, o.protocol)) return Fail("--protocol: nmea or sirf");
      o.protocolGiven = true;
    } else if (arg == "--seed") {
      double seed = 0;
      // Parsed as a double so that range and wholeness can be checked: "-1", "1.5" and 4294967296
      // are refused, and 4294967295 still fits uint32_t.
      if (!value(i, v) || !Number(v, seed) || seed < 0 || seed > 4294967295.0 || seed != std::floor(seed)) {
        return Fail("--seed: a whole number from 0 to 4294967295");
      }
      o.seed = static_cast<uint32_t>(seed);
    } else if (arg == "--detour") {
      if (!value(i, v)) return false;
      const size_t comma = v.find(',');
      // "30" sets only AFTER and keeps SECONDS at 20; "30,45" sets both.
      const bool ok = comma == std::string::npos
                          ? Number(v, o.detourAfter)
                          : Number(v.substr(0, comma), o.detourAfter) && Number(v.substr(comma + 1), o.detourSeconds);
      if (!ok || o.detourAfter < 0 || !(o.detourSeconds > 0 && o.detourSeconds <= 600)) {
        return Fail("--detour: AFTER seconds (0 or more) and optionally ,SECONDS (up to 600)");
      }
    } else if (arg == "--shortest") {
      o.shortest = true;
    } else if (arg == "--start") {
      if (!value(i, v) || !ParseStart(v, o.start)) return Fail("--start: a UTC time such as 2024-05-01T08:30:00Z");
    } else if (arg == "--link") {
      if (!value(i, o.link) || o.link.empty()) return Fail("--link needs a path");
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      // Exits at once, whatever arguments follow.
      std::exit(0);
    } else {
      return Fail("unknown argument " + arg + "\n" + kUsage);
    }
  }
  // Checked after the loop because route-only options may precede the source that makes them
  // invalid.
  if (o.source == Options::Source::kNone) return Fail(std::string("no source given\n") + kUsage);
  if (o.source != Options::Source::kRoute && (o.detourAfter >= 0 || o.shortest)) {
    return Fail("--detour and --shortest belong to a route");
  }
  // A capture is sent as the bytes it holds, so an output protocol cannot apply to it.
  if (o.source == Options::Source::kReplay && o.protocolGiven) {
    return Fail("a capture is sent as it was recorded; --protocol belongs to a route or a track");
  }
  return true;
}

// Reads the whole file in binary; an empty file still succeeds with no bytes, and each caller
// decides what empty means.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read " + path);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Builds the chunk source for the chosen kind; every failure is printed here and returns nullptr,
// on which main exits with status 1.
std::unique_ptr<ChunkSource> MakeSource(const Options& o) {
  // Taken once, so a route and a track both start their first fix at the same given or current
  // time.
  const double start = o.start >= 0 ? o.start : static_cast<double>(std::time(nullptr));
  std::vector<uint8_t> bytes;
  std::string error;
  switch (o.source) {
    case Options::Source::kRoute: {
      std::error_code ec;
      // canonical fails with ec set when the path does not exist, which covers a missing folder
      // before the directory check.
      const std::filesystem::path folder = std::filesystem::canonical(o.path, ec);
      if (ec || !std::filesystem::is_directory(folder)) return Fail("no map folder " + o.path), nullptr;
      // The map folder stands for the device root: its files are "\WCE_A.MAP"...
      quen::fs::SetDeviceRoot(folder);
      quen::registry::Reload();
      RouteRequest request;
      request.fromLongitude = o.from[0];
      request.fromLatitude = o.from[1];
      request.toLongitude = o.to[0];
      request.toLatitude = o.to[1];
      // 1 asks for the shortest route, 0 for the quickest.
      request.criterion = o.shortest ? 1 : 0;
      request.detourAfter = o.detourAfter;
      request.detourSeconds = o.detourSeconds;
      DriveOptions drive;
      drive.rate = o.rate;
      drive.startUtc = start;
      drive.seed = o.seed;
      std::string summary;
      std::unique_ptr<ChunkSource> source = RouteChunks(request, drive, o.protocol, summary, error);
      if (!source) return Fail(error), nullptr;
      // Goes to stderr so that stdout carries only the terminal's path.
      std::fprintf(stderr, "quengps: %s\n", summary.c_str());
      return source;
    }
    case Options::Source::kReplay: {
      if (!ReadFile(o.path, bytes)) return nullptr;
      std::vector<Chunk> chunks = CaptureChunks(CaptureBytes(bytes), o.rate);
      // An empty capture would write nothing, so it is refused here rather than opening a terminal
      // that never gets data.
      if (chunks.empty()) return Fail("the capture " + o.path + " is empty"), nullptr;
      return std::make_unique<ListedChunks>(std::move(chunks));
    }
    case Options::Source::kTrack: {
      if (!ReadFile(o.path, bytes)) return nullptr;
      std::vector<Epoch> epochs;
      std::string note;
      if (!TrackEpochs(bytes, o.rate, start, epochs, error, &note)) return Fail(o.path + ": " + error), nullptr;
      // A note is a warning only; the track is still sent.
      if (!note.empty()) std::fprintf(stderr, "quengps: %s: %s\n", o.path.c_str(), note.c_str());
      // Track epochs are encoded into the chosen protocol as they are sent, whereas a capture's
      // bytes pass through unchanged.
      return std::make_unique<EpochChunks>(std::make_unique<ListedEpochs>(std::move(epochs)), o.protocol);
    }
    default:
      return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, options)) return 2;

  // Installed before streaming, so an interrupt sets g_stop and the report below is still printed
  // instead of the process dying.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // With SIGPIPE ignored, writing to a closed reader returns an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  // Message boxes of the engine (a map that does not open) are printed and answered.
  quen::ui::SetMessageBoxPresenter([](const quen::ui::MessageBoxRecord& box) {
    std::fprintf(stderr, "quengps: [%s] %s\n", quen::Utf16ToUtf8(box.caption).c_str(),
                 quen::Utf16ToUtf8(box.text).c_str());
    return quen::ui::AnswerByPolicy(box);
  });

  // Made before the terminal, so a map or file that fails leaves no pseudo-terminal and prints no
  // path.
  std::unique_ptr<ChunkSource> source = MakeSource(options);
  if (!source) return 1;
  PseudoTerminal terminal;
  if (!terminal.ok()) return Fail(terminal.error()), 1;
  std::string error;
  if (!options.link.empty() && !terminal.Link(options.link, error)) return Fail(error), 1;
  std::printf("%s\n", terminal.slavePath().c_str());
  // Flushed because stdout is fully buffered when piped, and a reader waits for this line to open
  // the port.
  std::fflush(stdout);

  // Blocks until every chunk is written at the given speed, a write fails, or g_stop is set.
  const StreamReport report = WriteStream(terminal.master(), *source, options.speed, nullptr, &g_stop);
  // Only after a complete stream: waits until the reader has taken what was written, so closing
  // the terminal does not discard it.
  if (report.ok && !g_stop) terminal.WaitUntilRead(&g_stop);
  std::fprintf(stderr, "quengps: %llu epochs written, %llu lost while the port was closed%s\n",
               static_cast<unsigned long long>(report.chunks), static_cast<unsigned long long>(report.droppedChunks),
               g_stop ? " (stopped)" : "");
  // The counts are printed first, so they are reported even when the stream failed.
  if (!report.ok) return Fail(report.error), 1;
  return 0;
}
