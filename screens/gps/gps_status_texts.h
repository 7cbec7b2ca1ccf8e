// What the GPS status screen shows of one fix record: its text lines in the
// chosen units, whether the date row is shown, and the sky view's channels.
// Kept apart from the window so that the texts can be checked on their own.
#pragma once

#include <vector>

#include "navigation/gps_fix_record.h"
#include "platform/base/cstring.h"

struct GpsStatusTexts {
  CString satellites;  // "Satellites: 9 ", "Satellites:10 "
  CString latitude;
  CString longitude;
  CString altitude;  // metres or feet
  CString speed;     // km/h or mi/h
  bool dateShown = false;
  CString date;
  CString time;  // followed by one blank
};

// The protocol the record's date word is read in: during playback the recorded
// record's own (NMEA when tagged "TXT", else SiRF), otherwise the receiver's.
int StatusDateProtocol(const GPSFixRecord& record, bool playback, int sensorProtocol);

// The texts of `record` (an altitude below -30000 m, or none, counts as 0; a
// time no receiver sends shows no date row); `metric`: metres and km/h, else
// feet and mi/h.
GpsStatusTexts ComposeGpsStatusTexts(const GPSFixRecord& record, bool metric, int protocol);

// One bar of the sky view: the receiver channel (its ring point), the signal
// level after clamping (28..50) and the channel's own satellite number.
struct SkyChannel {
  int channel;
  int level;
  int prn;
};

// The channels with a signal and a satellite: levels 1..27 count as 28 and
// levels above 50 as 50; a channel without a signal or without a satellite
// number is left out.
std::vector<SkyChannel> SkyChannels(const GPSFixRecord& record);
