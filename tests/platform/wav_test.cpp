/*
 * Checks ParseWav on WAV images that MakeWav builds from a WavSpec. Well-formed headers must yield
 * the format, the data position and size, and the playing time. A spliced file must have its extra
 * chunk skipped and its partial frame dropped. Every damaged copy must be refused with a reason.
 * SetU16 and SetU32 patch little-endian fields in place at the fixture's field offsets, and most
 * of the damage is made that way.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/sound/wav.h"
#include "tools/fixture/wav_file.h"

namespace {

using quen::fixture::MakeWav;
using quen::fixture::WavSpec;
using quen::sound::ParseWav;
using quen::sound::WavFormat;
using Bytes = std::vector<uint8_t>;

// The low byte is written first, the RIFF byte order; at + 1 must lie inside b.
void SetU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void SetU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(WavHeader, ReadsFormatAndPlayingTime) {
  struct Case {
    WavSpec spec;
    uint32_t dataBytes;
  };
  // Specs are duration ms, rate, bits, channels. The data size is duration × rate × bytes per
  // sample × channels / 1000; for example, 500 ms at 44100 Hz, 16-bit stereo gives 22050 frames ×
  // 4 bytes = 88200.
  const Case cases[] = {
      {{250, 8000, 8, 1}, 2000},
      {{1000, 22050, 16, 1}, 44100},
      {{500, 44100, 16, 2}, 88200},
  };
  for (const Case& c : cases) {
    Bytes wav = MakeWav(c.spec);
    WavFormat f;
    ASSERT_TRUE(ParseWav(wav.data(), wav.size(), f)) << c.spec.rate;
    EXPECT_EQ(f.channels, c.spec.channels);
    EXPECT_EQ(f.samplesPerSec, c.spec.rate);
    EXPECT_EQ(f.bitsPerSample, c.spec.bits);
    EXPECT_EQ(f.dataOffset, quen::fixture::kWavHeaderBytes);
    EXPECT_EQ(f.dataBytes, c.dataBytes);
    EXPECT_EQ(f.DurationMs(), c.spec.durationMs);
  }
}

TEST(WavHeader, SkipsOtherChunksAndRoundsTimeUp) {
  // A "LIST" chunk of odd length (padded) before "fmt ", and a data chunk
  // whose last frame is incomplete.
  Bytes canonical = MakeWav({100, 8000, 16, 1});
  // Only the 12-byte RIFF/WAVE header is kept, so the LIST chunk can be spliced in before the
  // rest.
  Bytes wav(canonical.begin(), canonical.begin() + 12);
  // The size is 3 and one pad byte follows, so the parser must round odd sizes up and skip 12
  // bytes to land on the format chunk.
  const char list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  wav.insert(wav.end(), list, list + sizeof(list));
  // Bytes 12..44 are the format chunk and the data chunk header without samples, so the data size
  // field is the last 4 bytes.
  wav.insert(wav.end(), canonical.begin() + 12, canonical.begin() + 44);
  SetU32(wav, wav.size() - 4, 3);  // data: one frame and a half
  wav.insert(wav.end(), {1, 2, 3});
  // The RIFF size counts everything after its own 8-byte header, so it is recomputed after the
  // splice.
  SetU32(wav, 4, static_cast<uint32_t>(wav.size() - 8));
  WavFormat f;
  ASSERT_TRUE(ParseWav(wav.data(), wav.size(), f));
  // A 16-bit mono frame is 2 bytes, so of the 3 data bytes only one full frame counts.
  EXPECT_EQ(f.dataBytes, 2u);
  EXPECT_EQ(f.DurationMs(), 1u);  // 1/8000 s rounds up
}

TEST(WavHeader, RefusesMalformedHeaders) {
  using quen::fixture::kWavBits;
  using quen::fixture::kWavBlockAlign;
  using quen::fixture::kWavChannels;
  using quen::fixture::kWavDataSize;
  using quen::fixture::kWavDataTag;
  using quen::fixture::kWavFormatSize;
  using quen::fixture::kWavFormatTag;
  using quen::fixture::kWavRate;
  using quen::fixture::kWavRiffSize;
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  };
  const Case cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }},
      {"cut inside the RIFF header", [](Bytes& b) { b.resize(10); }},
      {"not RIFF", [](Bytes& b) { std::memcpy(b.data(), "RIFX", 4); }},
      {"not WAVE", [](Bytes& b) { std::memcpy(b.data() + 8, "AVI ", 4); }},
      {"RIFF size below the form type", [](Bytes& b) { SetU32(b, kWavRiffSize, 2); }},
      {"cut before the format chunk ends", [](Bytes& b) { b.resize(30); }},
      {"format chunk too short", [](Bytes& b) { SetU32(b, kWavFormatSize, 14); }},
      {"format chunk larger than the file", [](Bytes& b) { SetU32(b, kWavFormatSize, 0xFFFFFFF0u); }},
      {"not PCM", [](Bytes& b) { SetU16(b, kWavFormatTag, 3); }},
      {"no channels", [](Bytes& b) { SetU16(b, kWavChannels, 0); }},
      {"six channels", [](Bytes& b) { SetU16(b, kWavChannels, 6); }},
      {"rate zero", [](Bytes& b) { SetU32(b, kWavRate, 0); }},
      {"12-bit samples", [](Bytes& b) { SetU16(b, kWavBits, 12); }},
      {"block alignment zero", [](Bytes& b) { SetU16(b, kWavBlockAlign, 0); }},
      {"block alignment wrong", [](Bytes& b) { SetU16(b, kWavBlockAlign, 4); }},
      {"data chunk runs past the end", [](Bytes& b) { SetU32(b, kWavDataSize, 0xFFFFFFFFu); }},
      {"data truncated", [](Bytes& b) { b.pop_back(); }},
      {"no data chunk", [](Bytes& b) { std::memcpy(b.data() + kWavDataTag, "junk", 4); }},
      {"no format chunk", [](Bytes& b) { std::memcpy(b.data() + 12, "junk", 4); }},
      {"data before format", [](Bytes& b) {
         // The file is rebuilt as header, data chunk, then format chunk, so both chunks are
         // present but in the wrong order.
         Bytes moved(b.begin(), b.begin() + 12);
         moved.insert(moved.end(), b.begin() + kWavDataTag, b.end());
         moved.insert(moved.end(), b.begin() + 12, b.begin() + kWavDataTag);
         b = moved;
       }},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh 8-bit mono file, so its damage is the only fault.
    Bytes wav = MakeWav({100, 8000, 8, 1});
    c.damage(wav);
    WavFormat f;
    // The reason starts null, so the second check proves the parser set one on every refusal.
    const char* reason = nullptr;
    EXPECT_FALSE(ParseWav(wav.data(), wav.size(), f, &reason)) << c.name;
    EXPECT_NE(reason, nullptr) << c.name;
  }
}

}  // namespace
