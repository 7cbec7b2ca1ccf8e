// A recorded receiver capture sent again as it was recorded: its bytes
// unchanged, cut into epochs at the times its NMEA sentences (RMC, GGA, GLL,
// ZDA) and SiRF frames (MID 2, MID 41) carry, so that each epoch comes at its
// own pace.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/gpssim/stream.h"

namespace quen::gpssim {

// The capture without its leading block of '#' comment lines (only that block:
// a binary payload further on may hold "\n#").
std::vector<uint8_t> CaptureBytes(const std::vector<uint8_t>& file);

// The epochs of a capture, due at the differences of their times. Where times
// are missing, run backwards or jump by more than a minute, an epoch comes
// 1/rate seconds after the one before; a capture without any time is sent line
// by line (frame by frame) at the rate.
std::vector<Chunk> CaptureChunks(const std::vector<uint8_t>& capture, double rate);

}  // namespace quen::gpssim
