// The outputs behind sndPlaySoundW. Each is used under the player's lock.
#pragma once

#include <memory>
#include <vector>

#include "platform/sound/wav.h"

namespace quen::sound {

class Sink {
 public:
  virtual ~Sink() = default;
  // Starts `samples` (the data chunk of a file of `format`); false when the
  // output cannot play it.
  virtual bool Start(const WavFormat& format, std::vector<uint8_t> samples) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
};

// Plays nothing, but is busy for the sound's playing time on the current clock.
std::unique_ptr<Sink> MakeSilentSink();
// Null when the audio system or its default device cannot be opened.
std::unique_ptr<Sink> MakeSdlSink();

}  // namespace quen::sound
