// The GPS fix as the rest of the system sees it, and the record of GPS track
// files ("GPSr0001.DAT" onwards: nothing but a sequence of these records).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct GPSFixRecord {
  double longitude;      // degrees, east positive
  double latitude;       // degrees, north positive
  double altitude;       // metres (NMEA: latest GGA; SiRF: above the WGS-84 ellipsoid)
  double velocityEast;   // metres per second
  double velocityNorth;  // metres per second
  double speed;          // metres per second over ground
  int32_t quality;       // NMEA: 3 when the RMC status is 'A', else 0; SiRF: fix mode of MID 2
  int32_t satellites;    // satellites in the fix (NMEA: from GGA and GSA, without them channels with a signal)
  int32_t prn[12];       // satellite number per channel, 0 = none
  int32_t dateOrWeek;    // NMEA: date as the number ddmmyy; SiRF: GPS week
  float time;            // NMEA: UTC hhmmss x 1000 + ms; SiRF: GPS time of week in ms
  uint8_t used[12];      // 1 when the channel's satellite counts as used
  uint8_t signal[12];    // NMEA: SNR in dB; SiRF: first C/N0 value
  char protocolTag[3];   // "TXT" (from NMEA) or "BNR" (from SiRF binary), not terminated
  uint8_t reserved[13];  // never set by the receiver
};
#pragma pack(pop)

// Whether the fix came from NMEA sentences (tagged "TXT").
inline bool IsNmeaFix(const GPSFixRecord& fix) { return std::memcmp(fix.protocolTag, "TXT", 3) == 0; }

static_assert(sizeof(GPSFixRecord) == 152, "GPSFixRecord is 152 bytes");
static_assert(offsetof(GPSFixRecord, quality) == 48);
static_assert(offsetof(GPSFixRecord, prn) == 56);
static_assert(offsetof(GPSFixRecord, dateOrWeek) == 104);
static_assert(offsetof(GPSFixRecord, time) == 108);
static_assert(offsetof(GPSFixRecord, used) == 112);
static_assert(offsetof(GPSFixRecord, signal) == 124);
static_assert(offsetof(GPSFixRecord, protocolTag) == 136);
// Track files are little-endian; the record is written as it lies in memory.
static_assert(std::endian::native == std::endian::little, "track files are little-endian");
