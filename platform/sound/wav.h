// The header of a WAV file: RIFF/WAVE with a PCM "fmt " chunk and a "data" chunk.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

namespace quen::sound {

struct WavFormat {
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint16_t bitsPerSample = 0;
  uint16_t blockAlign = 0;
  size_t dataOffset = 0;  // of the first sample byte in the file
  uint32_t dataBytes = 0;  // whole sample frames only

  // Playing time, rounded up to the next millisecond.
  DWORD DurationMs() const;
};

// Reads the header of a WAV file held in memory. Only what the player can play
// is accepted: uncompressed PCM, 8 or 16 bits, mono or stereo, with every chunk
// inside the file. On failure returns false and, when `reason` is set, a short
// description of what is wrong.
bool ParseWav(const uint8_t* data, size_t size, WavFormat& out, const char** reason = nullptr);

}  // namespace quen::sound
