// The receiver's bytes: a stream of NMEA sentences or SiRF frames written into a
// pseudo-terminal that the settings' port stands for, read by the window's
// reader thread while the window drives a route: the port data the host hears,
// the fixes the ticks poll, the tracker, the guidance and its prompts. Input:
// the protocol and the size of the blocks written between ticks (one byte),
// then the stream.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/ui/message_loop.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/window_session.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/fixture/installation.h"
#include "tools/gpssim/route_drive.h"

namespace quen::fuzz {
namespace {

// Waits (in real time: the reader is a thread of its own) until the host has
// heard of `bytes` port bytes, running the window's loop meanwhile; false when
// it did not within `seconds`.
bool WaitHeard(WindowSession& session, size_t bytes, int seconds) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (session.PortBytesHeard() < bytes) {
    if (std::chrono::steady_clock::now() > limit) return false;
    quen::ui::PumpMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void RunReceiverStream(const uint8_t* data, size_t size) {
  if (size == 0) return;
  FuzzDevice& device = FuzzDevice::Get();
  device.Enter();
  {
    quen::test::PseudoTerminal port;
    if (!port.ok()) std::abort();
    quen::test::MapPort(u"COM1:", port.slavePath());
    IniData settings = device.town().settings;
    settings.Protocol = (data[0] & 0x80) ? 1 : 2;  // SiRF binary or NMEA
    settings.BaudRate = 4800;
    fixture::WriteSettingsFile(settings);
    const size_t block = 16 + static_cast<size_t>(data[0] & 0x7F) * 8;

    WindowSession session;
    const fixture::WindowDevice& town = device.town();
    const DotPoint f = town.ascii.places.at('f');
    const fixture::GeoPoint to = fixture::DotsToDegrees(town.ascii.description, f.x, f.y);
    LONG r = 0;
    session.quen2->CalculateRouteToCoordinates(to.longitude, to.latitude, nullptr, &r);
    size_t written = 0;
    int lost = 0;
    for (size_t at = 1; at < size; at += block) {
      const size_t n = std::min(block, size - at);
      if (!port.Write(data + at, n)) break;
      // The reader may drop bytes on purpose (a purge when it sets the
      // receiver's protocol): the count starts again from what was heard, and
      // a port that keeps losing them (never opened) ends the run.
      written += n;
      if (!WaitHeard(session, written, 1)) {
        if (++lost > 2) break;
        written = session.PortBytesHeard();
      }
      session.ClosingScreens([&] {
        device.clock().Advance(400);
        quen::ui::PumpMessages();
      });
    }
    session.Settle();
  }
  device.Leave();
}

// A drive on the town's route in both protocols, and the starts of real
// receivers' captures.
std::vector<Input> ReceiverStreamSeeds() {
  std::vector<Input> seeds;
  FuzzDevice& device = FuzzDevice::Get();
  const fixture::WindowDevice& town = device.town();
  auto at = [&town](char place) {
    const DotPoint p = town.ascii.places.at(place);
    return fixture::DotsToDegrees(town.ascii.description, p.x, p.y);
  };
  device.Enter();
  for (const auto protocol : {gpssim::Protocol::kNmea, gpssim::Protocol::kSirf}) {
    gpssim::RouteRequest request;
    request.mapFolder = MapFolder(u"Town");
    request.fromLongitude = at('a').longitude, request.fromLatitude = at('a').latitude;
    request.toLongitude = at('f').longitude, request.toLatitude = at('f').latitude;
    gpssim::DriveOptions drive;
    drive.startUtc = 1.7e9;
    std::string summary, error;
    auto chunks = gpssim::RouteChunks(request, drive, protocol, summary, error);
    Input seed = {static_cast<uint8_t>(protocol == gpssim::Protocol::kSirf ? 0x8C : 0x0C)};
    gpssim::Chunk chunk;
    while (chunks && chunk.at < 60 && chunks->Next(chunk)) seed.insert(seed.end(), chunk.bytes.begin(), chunk.bytes.end());
    seeds.push_back(seed);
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
