// The receiver fed a byte stream as its reader thread would, block by block,
// then asked for fixes as the user-interface thread does, each fix shown as the
// status screen and the host's GetGPSData show it.
#pragma once

#include <algorithm>

#include "app/api/gps_fix_time.h"
#include "navigation/gps_sensor.h"
#include "screens/gps/gps_status_texts.h"

namespace quen::fuzz {

// The status screen's texts of a fix (`playback`: a track's record) and the
// date and time the host is handed for it.
inline void ShowFix(const GPSFixRecord& record, bool playback, int protocol, bool metric) {
  ComposeGpsStatusTexts(record, metric, StatusDateProtocol(record, playback, protocol));
  app::FixTimeOf(record, protocol);
}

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
    const bool forStatusScreen = (at / block) % 2 == 1;
    sensor.GetData(record, forStatusScreen);
    ShowFix(record, false, protocol, forStatusScreen);
  }
  GPSFixRecord record{};
  sensor.GetData(record, false);
  ShowFix(record, false, protocol, true);
}

}  // namespace quen::fuzz
