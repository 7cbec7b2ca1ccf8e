// GPS track files played back: every record, then round again from the start,
// each shown as the status screen and the host show it. Input: the track file.
#include <cstring>

#include "navigation/gps_sensor.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/gps_stream_support.h"

namespace quen::fuzz {
namespace {

void RunTrack(const uint8_t* data, size_t size) {
  PutDeviceFile(u"\\Tracks\\GPSr0001.DAT", data, size);
  GPSSensor sensor;
  if (!sensor.OpenTrackForPlayback(u"\\Tracks\\GPSr0001.DAT", u"GPSr0001.DAT")) return;
  for (size_t i = 0; i < size / sizeof(GPSFixRecord) + 2 && i < 64; ++i) {
    GPSFixRecord record{};
    sensor.GetData(record, i % 2 == 0);
    ShowFix(record, true, sensor.m_protocol.load(), i % 2 == 0);
  }
  sensor.CloseTrack();
}

std::vector<Input> TrackSeeds() {
  std::vector<Input> seeds;
  Input track;
  for (int i = 0; i < 4; ++i) {
    GPSFixRecord r{};
    r.longitude = 7.42 + i * 0.0001;
    r.latitude = 43.73;
    r.speed = 12.5;
    r.quality = 3;
    r.satellites = 6;
    for (int c = 0; c < 6; ++c) r.prn[c] = c + 2, r.used[c] = 1, r.signal[c] = 40;
    r.dateOrWeek = 230394;
    r.time = 123519000.0f + i * 1000;
    std::memcpy(r.protocolTag, i % 2 ? "BNR" : "TXT", 3);
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    track.insert(track.end(), p, p + sizeof r);
  }
  seeds.push_back(track);
  seeds.emplace_back(track.begin(), track.begin() + sizeof(GPSFixRecord) + 40);  // cut inside a record
  return seeds;
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(track, quen::fuzz::RunTrack, quen::fuzz::TrackSeeds);
