// The receiver's bytes: a stream of NMEA sentences or SiRF frames written into a
// pseudo-terminal that the settings' port stands for, read by the window's
// reader thread while the window drives a route on the town or a real map: the
// port data the host hears, the fixes the ticks poll, the tracker, the guidance
// and its prompts. The run's clock paces the reader (it takes what has come
// once a second): time passes in ticks until the host has heard each block.
// Input: one byte (bit 7: SiRF binary, else NMEA; bit 6: a real map, bit 5
// which; the rest the size of the blocks written between ticks), then the
// stream.
#include <cstdlib>

#include "platform/ui/message_loop.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/window_session.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/fixture/installation.h"
#include "tools/gpssim/route_drive.h"

namespace quen::fuzz {
namespace {

constexpr DWORD kTick = 1000;  // the reader's pause: it reads once a tick
constexpr int kTicksPerBlock = 4;

// The map of a run, and the size of its blocks.
struct Head {
  std::u16string map;
  size_t block;
};

Head ReadHead(uint8_t byte) {
  const auto& maps = FuzzDevice::Get().Maps();
  if (!(byte & 0x40)) return {u"Town", 16 + static_cast<size_t>(byte & 0x3F) * 8};
  const size_t real = 2 + ((byte & 0x20) ? 1 : 0);
  return {real < maps.size() ? maps[real] : u"Town", 16 + static_cast<size_t>(byte & 0x1F) * 8};
}

// Where the run's route goes: the town's far corner, or a real map's second place.
fixture::GeoPoint Destination(const std::u16string& map) {
  const FuzzDevice& device = FuzzDevice::Get();
  if (map == u"Town") {
    const DotPoint f = device.town().ascii.places.at('f');
    return fixture::DotsToDegrees(device.town().ascii.description, f.x, f.y);
  }
  return device.Places(map)[1];
}

void RunReceiverStream(const uint8_t* data, size_t size) {
  if (size == 0) return;
  FuzzDevice& device = FuzzDevice::Get();
  const Head head = ReadHead(data[0]);
  device.Enter(head.map);
  {
    quen::test::PseudoTerminal port;
    if (!port.ok()) std::abort();
    quen::test::MapPort(u"COM1:", port.slavePath());
    IniData settings = device.Settings(head.map);
    settings.Protocol = (data[0] & 0x80) ? 1 : 2;  // SiRF binary or NMEA
    settings.BaudRate = 4800;
    fixture::WriteSettingsFile(settings);

    WindowSession session;
    device.clock().AwaitSleeper();  // the reader at its first pause
    const fixture::GeoPoint to = Destination(head.map);
    LONG r = 0;
    session.quen2->CalculateRouteToCoordinates(to.longitude, to.latitude, nullptr, &r);
    size_t written = 0;
    int lost = 0;
    for (size_t at = 1; at < size; at += head.block) {
      const size_t n = std::min(head.block, size - at);
      if (!port.Write(data + at, n)) break;
      written += n;
      for (int ticks = 0; session.PortBytesHeard() < written && ticks < kTicksPerBlock; ++ticks) {
        session.ClosingScreens([&] {
          device.clock().Advance(kTick);
          quen::ui::PumpMessages();
        });
      }
      // The reader may drop bytes on purpose (a purge when it sets the
      // receiver's protocol): the count starts again from what was heard, and
      // a port that keeps losing them (never opened) ends the run.
      if (session.PortBytesHeard() < written) {
        if (++lost > 2) break;
        written = session.PortBytesHeard();
      }
    }
    session.Settle();
  }
  device.Leave();
}

// A drive on the route of the town and of each real map, in both protocols,
// and the starts of real receivers' captures.
std::vector<Input> ReceiverStreamSeeds() {
  std::vector<Input> seeds;
  FuzzDevice& device = FuzzDevice::Get();
  const fixture::WindowDevice& town = device.town();
  const DotPoint a = town.ascii.places.at('a');
  device.Enter();
  for (const uint8_t mapBits : {0x00, 0x40, 0x60}) {
    const std::u16string map = ReadHead(mapBits).map;
    if (mapBits != 0 && map == u"Town") continue;
    const fixture::GeoPoint from =
        map == u"Town" ? fixture::DotsToDegrees(town.ascii.description, a.x, a.y) : device.Places(map)[0];
    const fixture::GeoPoint to = Destination(map);
    for (const auto protocol : {gpssim::Protocol::kNmea, gpssim::Protocol::kSirf}) {
      gpssim::RouteRequest request;
      request.mapFolder = MapFolder(map);
      request.fromLongitude = from.longitude, request.fromLatitude = from.latitude;
      request.toLongitude = to.longitude, request.toLatitude = to.latitude;
      gpssim::DriveOptions drive;
      drive.startUtc = 1.7e9;
      std::string summary, error;
      auto chunks = gpssim::RouteChunks(request, drive, protocol, summary, error);
      const uint8_t sirf = protocol == gpssim::Protocol::kSirf ? 0x80 : 0;
      Input seed = {static_cast<uint8_t>(sirf | mapBits | 0x0C)};
      gpssim::Chunk chunk;
      while (chunks && chunk.at < 60 && chunks->Next(chunk))
        seed.insert(seed.end(), chunk.bytes.begin(), chunk.bytes.end());
      if (seed.size() > 1) seeds.push_back(seed);
    }
  }
  device.Leave();
  for (const char* capture : {"gps/track.nmea", "gps/telit-he910.log"}) {
    Input seed = {0x20};
    const Input bytes = DataFileStart(capture, 6000);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    if (seed.size() > 1) seeds.push_back(seed);
  }
  for (const char* capture : {"gps/sbn-v13.sbn", "gps/bu303-moving.log"}) {
    Input seed = {0xA0};
    const Input bytes = DataFileStart(capture, 6000);
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    if (seed.size() > 1) seeds.push_back(seed);
  }
  return seeds;
}

}  // namespace

QUEN_FUZZ_TARGET(receiver_stream, RunReceiverStream, ReceiverStreamSeeds);

}  // namespace quen::fuzz
