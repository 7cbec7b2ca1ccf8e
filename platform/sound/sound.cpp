#include "platform/sound/sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/fs/files.h"
#include "platform/sound/sink.h"
#include "platform/sound/wav.h"
#include "platform/sync/sync.h"

namespace quen::sound {
namespace {

struct Player {
  std::mutex lock;
  std::unique_ptr<Sink> sink;  // chosen on first use
  Backend backend = Backend::Silent;
  CString playingPath;
  std::function<void(const PlaybackEvent&)> observer;
};

// Never destroyed: the sound thread may still play while the process exits.
Player& ThePlayer() {
  static Player* player = new Player;
  return *player;
}

bool EnvIs(const char* name, const char* value) {
  const char* v = std::getenv(name);
  return v != nullptr && std::strcmp(v, value) == 0;
}

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// Under the player's lock.
void UseSilent(Player& p) {
  p.sink = MakeSilentSink();
  p.backend = Backend::Silent;
}

bool UseSdl(Player& p) {
  auto sdl = MakeSdlSink();
  if (!sdl) return false;
  p.sink = std::move(sdl);
  p.backend = Backend::Sdl;
  return true;
}

Sink& ActiveSink(Player& p) {
  if (p.sink) return *p.sink;
  bool wantSdl = EnvIs("QUENLO_SOUND", "sdl");
  bool wantSilent = EnvIs("QUENLO_SOUND", "silent") || (!wantSdl && EnvSet("CI"));
  if (wantSilent || !UseSdl(p)) {
    if (!wantSilent) std::fprintf(stderr, "sound: no audio device opens; the prompts are silent\n");
    UseSilent(p);
  }
  return *p.sink;
}

// Stops a playing sound under the lock; returns the event to report, if any.
bool StopLocked(Player& p, PlaybackEvent& event) {
  Sink& sink = ActiveSink(p);
  bool cut = sink.IsPlaying();
  sink.Stop();
  if (cut) event = PlaybackEvent{PlaybackEvent::Stopped, p.playingPath, 0};
  p.playingPath.Empty();
  return cut;
}

void Notify(Player& p, const PlaybackEvent& event) {
  std::function<void(const PlaybackEvent&)> observer;
  {
    std::lock_guard<std::mutex> guard(p.lock);
    observer = p.observer;
  }
  if (observer) observer(event);
}

}  // namespace

Backend ActiveBackend() {
  Player& p = ThePlayer();
  std::lock_guard<std::mutex> guard(p.lock);
  ActiveSink(p);
  return p.backend;
}

bool SelectBackend(Backend backend) {
  Player& p = ThePlayer();
  std::lock_guard<std::mutex> guard(p.lock);
  if (p.sink && p.backend == backend) return true;
  if (p.sink) p.sink->Stop();
  p.playingPath.Empty();
  if (backend == Backend::Sdl && UseSdl(p)) return true;
  UseSilent(p);
  return backend == Backend::Silent;
}

bool IsPlaying() {
  Player& p = ThePlayer();
  std::lock_guard<std::mutex> guard(p.lock);
  return ActiveSink(p).IsPlaying();
}

void SetPlaybackObserver(std::function<void(const PlaybackEvent&)> observer) {
  Player& p = ThePlayer();
  std::lock_guard<std::mutex> guard(p.lock);
  p.observer = std::move(observer);
}

}  // namespace quen::sound

using quen::sound::PlaybackEvent;

BOOL sndPlaySoundW(const WCHAR* soundName, UINT flags) {
  quen::sound::Player& p = quen::sound::ThePlayer();
  if (soundName == nullptr) {
    PlaybackEvent event{};
    bool cut;
    {
      std::lock_guard<std::mutex> guard(p.lock);
      cut = quen::sound::StopLocked(p, event);
    }
    if (cut) quen::sound::Notify(p, event);
    return TRUE;
  }

  // The file is read and checked before anything else, so that a missing or
  // broken file fails at once, whether or not another sound plays.
  std::vector<uint8_t> bytes;
  DWORD error = ERROR_SUCCESS;
  if (!quen::fs::ReadWholeFile(soundName, bytes, &error)) {
    SetLastError(error != ERROR_SUCCESS ? error : ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  quen::sound::WavFormat format;
  if (!quen::sound::ParseWav(bytes.data(), bytes.size(), format)) {
    SetLastError(ERROR_BAD_FORMAT);
    return FALSE;
  }
  std::vector<uint8_t> samples(bytes.begin() + static_cast<std::ptrdiff_t>(format.dataOffset),
                               bytes.begin() + static_cast<std::ptrdiff_t>(format.dataOffset + format.dataBytes));

  PlaybackEvent stopped{};
  bool cut = false;
  bool started = false;
  {
    std::lock_guard<std::mutex> guard(p.lock);
    quen::sound::Sink& sink = quen::sound::ActiveSink(p);
    if (sink.IsPlaying()) {
      if (flags & SND_NOSTOP) {
        SetLastError(ERROR_BUSY);
        return FALSE;
      }
      cut = quen::sound::StopLocked(p, stopped);
    }
    started = sink.Start(format, std::move(samples));
    if (started) p.playingPath = CString(soundName);
  }
  if (cut) quen::sound::Notify(p, stopped);
  if (!started) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  quen::sound::Notify(p, PlaybackEvent{PlaybackEvent::Started, CString(soundName), format.DurationMs()});

  if (!(flags & SND_ASYNC)) {
    while (quen::sound::IsPlaying()) Sleep(10);
  }
  return TRUE;
}
