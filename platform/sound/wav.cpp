#include "platform/sound/wav.h"

#include <cstring>

namespace quen::sound {
namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 192000;

bool Fail(const char** reason, const char* text) {
  if (reason) *reason = text;
  return false;
}

}  // namespace

DWORD WavFormat::DurationMs() const {
  if (samplesPerSec == 0 || blockAlign == 0) return 0;
  uint64_t frames = dataBytes / blockAlign;
  return static_cast<DWORD>((frames * 1000 + samplesPerSec - 1) / samplesPerSec);
}

bool ParseWav(const uint8_t* data, size_t size, WavFormat& out, const char** reason) {
  if (data == nullptr || size < 12) return Fail(reason, "shorter than a RIFF header");
  if (std::memcmp(data, "RIFF", 4) != 0) return Fail(reason, "no RIFF signature");
  if (std::memcmp(data + 8, "WAVE", 4) != 0) return Fail(reason, "not a WAVE file");
  uint64_t riffEnd = 8 + static_cast<uint64_t>(ReadU32(data + 4));
  if (riffEnd < 12) return Fail(reason, "RIFF size too small");
  // Chunks are read only within both the file and the RIFF size it claims.
  const uint64_t limit = riffEnd < size ? riffEnd : size;

  bool haveFormat = false;
  WavFormat format;
  uint64_t pos = 12;
  while (pos + 8 <= limit) {
    const uint8_t* chunk = data + pos;
    const uint64_t bodySize = ReadU32(chunk + 4);
    const uint64_t body = pos + 8;
    if (body + bodySize > limit) return Fail(reason, "chunk runs past the end of the file");

    if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      if (bodySize < 16) return Fail(reason, "format chunk too short");
      const uint8_t* f = data + body;
      if (ReadU16(f) != kWaveFormatPcm) return Fail(reason, "not PCM");
      format.channels = ReadU16(f + 2);
      format.samplesPerSec = ReadU32(f + 4);
      format.blockAlign = ReadU16(f + 12);
      format.bitsPerSample = ReadU16(f + 14);
      if (format.channels < 1 || format.channels > 2) return Fail(reason, "unsupported channel count");
      if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return Fail(reason, "unsupported sample size");
      if (format.samplesPerSec < kMinRate || format.samplesPerSec > kMaxRate)
        return Fail(reason, "unsupported sample rate");
      if (format.blockAlign != format.channels * format.bitsPerSample / 8)
        return Fail(reason, "block alignment does not match the format");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return Fail(reason, "data chunk before the format chunk");
      format.dataOffset = static_cast<size_t>(body);
      format.dataBytes = static_cast<uint32_t>(bodySize - bodySize % format.blockAlign);
      out = format;
      return true;
    }
    // Chunks are padded to an even length.
    pos = body + bodySize + (bodySize & 1);
  }
  return Fail(reason, haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace quen::sound
