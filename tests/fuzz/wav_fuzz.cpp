// WAV files of the voice prompts: the header, then every sample byte it admits.
// Input: the file.
#include "platform/sound/wav.h"
#include "tests/fuzz/fuzz_support.h"
#include "tools/fixture/wav_file.h"

namespace quen::fuzz {
namespace {

void RunWav(const uint8_t* data, size_t size) {
  sound::WavFormat format;
  const char* reason = nullptr;
  if (!sound::ParseWav(data, size, format, &reason)) return;
  volatile uint32_t sum = 0;
  for (uint32_t i = 0; i < format.dataBytes; ++i) sum = sum + data[format.dataOffset + i];
  format.DurationMs();
}

std::vector<Input> WavSeeds() {
  return {fixture::MakeWav({40, 8000, 8, 1}), fixture::MakeWav({30, 22050, 16, 2}),
          fixture::MakeWav({10, 11025, 16, 1})};
}

}  // namespace
}  // namespace quen::fuzz

QUEN_FUZZ_TARGET(wav, quen::fuzz::RunWav, quen::fuzz::WavSeeds);
