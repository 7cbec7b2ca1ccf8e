// The receiver fed a byte stream as its reader thread would, block by block,
// then asked for fixes as the user-interface thread does.
#pragma once

#include <algorithm>

#include "navigation/gps_sensor.h"

namespace quen::fuzz {

// The first byte sets the block size (1..256), so that sentences and frames also
// arrive cut at every place.
inline void FeedReceiver(uint16_t protocol, const uint8_t* data, size_t size) {
  GPSSensor sensor;
  sensor.m_protocol = protocol;
  sensor.m_state = 0;
  const size_t block = size > 0 ? size_t{data[0]} + 1 : 1;
  for (size_t at = size > 0 ? 1 : 0; at < size; at += block) {
    sensor.FeedBytes(data + at, static_cast<DWORD>(std::min(block, size - at)));
    GPSFixRecord record{};
    sensor.GetData(record, (at / block) % 2 == 1);
  }
  GPSFixRecord record{};
  sensor.GetData(record, false);
}

}  // namespace quen::fuzz
