// Sound playback of WAV files, as the handheld's sndPlaySoundW offers it: one
// sound at a time, played synchronously or in the background, and a request
// that may be refused while another sound still plays.
//
// Two outputs: SDL2 audio for real sound, and a silent output that keeps each
// file's playing time from its header on the replaceable clock of
// platform/sync/sync.h, so that everything timed by sounds behaves the same
// without a sound card. QUENLO_SOUND = "sdl" or "silent" chooses; without it the
// silent output is used under CI (CI set) and wherever no audio device opens.
#pragma once

#include <functional>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

constexpr UINT SND_SYNC = 0x0000;       // return when the sound has ended
constexpr UINT SND_ASYNC = 0x0001;      // return as soon as the sound has started
constexpr UINT SND_NODEFAULT = 0x0002;  // accepted; there is no default sound to fall back on
constexpr UINT SND_NOSTOP = 0x0010;     // refuse (FALSE, ERROR_BUSY) while another sound plays

// A sound still plays and SND_NOSTOP was asked.
constexpr DWORD ERROR_BUSY = 170;

// Plays the WAV file at the device path `soundName`; a null name stops the
// sound that is playing (and returns TRUE). Without SND_NOSTOP a playing sound
// is cut off first. Fails with FALSE and GetLastError():
//   the file's own error (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
//   ERROR_ACCESS_DENIED, ...) when it is missing or unreadable;
//   ERROR_BAD_FORMAT when it is not a WAV file the player can play;
//   ERROR_BUSY when SND_NOSTOP was given and another sound still plays.
BOOL sndPlaySoundW(const WCHAR* soundName, UINT flags);

namespace quen::sound {

enum class Backend { Silent, Sdl };

// The output in use; the first call chooses it from the environment.
Backend ActiveBackend();
// Switches the output (a playing sound is stopped). Asking for SDL when no
// audio device opens leaves the silent output in place and returns false.
bool SelectBackend(Backend backend);

bool IsPlaying();

// What the player did, for tests and diagnostics: a sound started (with its
// playing time), or a playing sound was cut off before its end.
struct PlaybackEvent {
  enum Kind { Started, Stopped } kind;
  CString path;
  DWORD durationMs;
};
// Called on the playing thread, after the fact and outside the player's lock.
// An empty function removes the observer.
void SetPlaybackObserver(std::function<void(const PlaybackEvent&)> observer);

}  // namespace quen::sound
