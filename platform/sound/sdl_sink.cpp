
#include <dlfcn.h>

#include <chrono>

#include "platform/sdl/sdl_library.h"
#include "platform/sound/sink.h"

namespace quen::sound {
namespace {

// Loaded by MakeSdlSink before a sink exists.
using quen::sdl::Sdl;

using SteadyClock = std::chrono::steady_clock;

// One SDL audio device, reopened when a file needs another sample format (SDL
// converts from the format the device is opened with to what the card takes).
class SdlSink : public Sink {
 public:
  ~SdlSink() override {
    Close();
    Sdl().QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open(int rate, SDL_AudioFormat sampleFormat, int channels) {
    if (m_device != 0 && rate == m_rate && sampleFormat == m_format && channels == m_channels) return true;
    Close();
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = sampleFormat;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    SDL_AudioSpec have{};
    m_device = Sdl().OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) return false;
    m_rate = rate;
    m_format = sampleFormat;
    m_channels = channels;
    return true;
  }

  bool Start(const WavFormat& format, std::vector<uint8_t> samples) override {
    Stop();
    SDL_AudioFormat sampleFormat = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    if (!Open(static_cast<int>(format.samplesPerSec), sampleFormat, format.channels)) return false;
    if (!samples.empty() && Sdl().QueueAudio(m_device, samples.data(), static_cast<Uint32>(samples.size())) != 0)
      return false;
    Sdl().PauseAudioDevice(m_device, 0);
    m_end = SteadyClock::now() + std::chrono::milliseconds(format.DurationMs());
    m_playing = true;
    return true;
  }

  void Stop() override {
    if (m_device != 0) {
      Sdl().PauseAudioDevice(m_device, 1);
      Sdl().ClearQueuedAudio(m_device);
    }
    m_playing = false;
  }

  bool IsPlaying() override {
    // The queue empties a little before the card has played its last buffer.
    if (m_playing && Sdl().GetQueuedAudioSize(m_device) == 0 && SteadyClock::now() >= m_end) m_playing = false;
    return m_playing;
  }

 private:
  void Close() {
    if (m_device != 0) Sdl().CloseAudioDevice(m_device);
    m_device = 0;
    m_playing = false;
  }

  SDL_AudioDeviceID m_device = 0;
  int m_rate = 0;
  SDL_AudioFormat m_format = 0;
  int m_channels = 0;
  bool m_playing = false;
  SteadyClock::time_point m_end{};
};

// ALSA prints every failed attempt to open a card on stderr (eight lines on a
// machine without one). Its error handler is made silent before SDL loads it:
// a machine without sound gets one line from the player, not ALSA's trail.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (alsa == nullptr) return;  // kept loaded: SDL opens the same library
  auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(IgnoreAlsaError);
}

}  // namespace

std::unique_ptr<Sink> MakeSdlSink() {
  if (!quen::sdl::Load()) return nullptr;
  SilenceAlsaErrors();
  if (Sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto sink = std::make_unique<SdlSink>();
  // A device must really open, else the silent output stands in.
  if (!sink->Open(22050, AUDIO_S16LSB, 1)) return nullptr;
  return sink;
}

}  // namespace quen::sound
