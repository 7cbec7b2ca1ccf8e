// The module's sound queue: lists of up to eight WAV files played one after the
// other by the sound thread, without blocking the caller. A newer list cuts the
// one that plays; the same list again within 2000 ms is ignored.
#pragma once

#include <functional>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

constexpr int kSoundListMax = 8;
constexpr DWORD kSoundRepeatIgnoreMs = 2000;

// Makes sure the sound thread runs; false when its event or thread cannot be made.
bool StartSoundThread();

// Queues `count` full paths (the first eight are kept), starting the sound
// thread when none runs. Called on the user-interface thread.
void PlaySoundList(const CString* names, int count);

// Ends the sound thread, cutting off what plays, and returns once it has ended.
// Returns at once when no thread runs.
void StopSoundThread();

namespace quen {

// Called on the sound thread for a file it skips because the player cannot
// read or play it (`error` is the player's GetLastError()). Such a file is
// skipped at once, never retried. By default one line goes to stderr; an empty
// function restores that.
void SetSoundSkipReporter(std::function<void(const CString& path, DWORD error)> reporter);
// Called on the queuing thread with every list the queue takes (not a list
// ignored as a repeat, nor an empty one), before the sound thread plays it; for
// tests and diagnostics. An empty function removes the observer.
void SetSoundListObserver(std::function<void(const CString* names, int count)> observer);

}  // namespace quen
