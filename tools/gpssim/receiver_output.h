// A simulated receiver's output for one epoch: NMEA 0183 sentences (talker GP)
// or SiRF binary frames, as a receiver writes them to its serial line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gpssim/epoch.h"

namespace quen::gpssim {

enum class Protocol { kNmea, kSirf };

// "nmea" or "sirf"; false (and `protocol` unchanged) for any other name.
bool ParseProtocol(const std::string& name, Protocol& protocol);

// "$" + body + "*" + checksum (two upper-case hexadecimal digits) + CR LF.
std::string NmeaSentence(const std::string& body);

// GGA, GSA, the GSV group and RMC, each with its checksum.
std::string NmeaSentences(const Epoch& epoch);

// MID 2 (measured navigation data) and MID 4 (measured tracker data), each in
// its frame: start sequence, length, payload, checksum, end sequence. The week
// goes out in 10 bits, as receivers send it.
std::vector<uint8_t> SirfFrames(const Epoch& epoch);

// The epoch in the chosen protocol.
std::vector<uint8_t> EncodeEpoch(const Epoch& epoch, Protocol protocol);

// GPS time of a UTC instant: the full week count since 6 January 1980 and the
// seconds into the week (GPS time runs 18 leap seconds ahead of UTC).
void GpsTimeOf(double utc, int& week, double& secondsOfWeek);
// The UTC instant of a GPS week and seconds into it.
double UtcOfGpsTime(int week, double secondsOfWeek);

}  // namespace quen::gpssim
