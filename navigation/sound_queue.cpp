#include "navigation/sound_queue.h"

#include <cstdio>
#include <mutex>

#include "platform/sound/sound.h"
#include "platform/sync/sync.h"

namespace {

constexpr DWORD kRefusedRetryMs = 100;
// A file still refused after this many retries is given up (about 100 s).
constexpr int kMaxRefusals = 1001;
constexpr UINT kPlayAfterCurrent = SND_ASYNC | SND_NOSTOP;

void StopPlayingSound() { sndPlaySoundW(nullptr, 0); }

struct SkipReporter {
  std::mutex lock;
  std::function<void(const CString&, DWORD)> report;
};

// Never destroyed: the sound thread may report while the module unloads.
SkipReporter& TheSkipReporter() {
  static SkipReporter* reporter = new SkipReporter;
  return *reporter;
}

void ReportSkippedFile(const CString& path, DWORD error) {
  std::function<void(const CString&, DWORD)> reporter;
  {
    SkipReporter& r = TheSkipReporter();
    std::lock_guard<std::mutex> guard(r.lock);
    reporter = r.report;
  }
  if (reporter) {
    reporter(path, error);
  } else {
    std::fprintf(stderr, "Sound: skipped %s (error %u)\n", path.ToUtf8().c_str(), static_cast<unsigned>(error));
  }
}

struct ListObserver {
  std::mutex lock;
  std::function<void(const CString*, int)> observe;
};

// Only the threads that queue lists report them, never the sound thread: the
// observer may go with the module when it unloads (nothing of it is left behind).
ListObserver& TheListObserver() {
  static ListObserver observer;
  return observer;
}

void ReportQueuedList(const CString* names, int count) {
  std::function<void(const CString*, int)> observe;
  {
    ListObserver& o = TheListObserver();
    std::lock_guard<std::mutex> guard(o.lock);
    observe = o.observe;
  }
  if (observe) observe(names, count);
}

// The module's one queue. Every member below the locks is guarded by the queue
// lock; the sound thread holds the thread lock for its whole life.
class SoundQueue {
 public:
  ~SoundQueue() { StopSoundThread(); }  // the thread must not outlive the locks

  bool StartSoundThread();
  void PlaySoundList(const CString* names, int count);
  void StopSoundThread();

 private:
  static DWORD SoundThreadProc(void* queue) { return static_cast<SoundQueue*>(queue)->RunSoundThread(); }
  DWORD RunSoundThread();
  void TakeSoundList(CString* names, int& count, bool& stop);
  bool StartLocked();

  CCriticalSection m_queueLock;
  CCriticalSection m_threadLock;
  CString m_names[kSoundListMax];
  int m_queuedCount = 0;
  BYTE m_stop = 0;
  HANDLE m_thread = nullptr;
  HANDLE m_event = nullptr;
  int m_lastCount = 0;
  DWORD m_lastTick = 0;
};

bool SoundQueue::StartLocked() {
  if (m_thread != nullptr) return true;
  for (CString& name : m_names) name.Empty();
  m_queuedCount = 0;
  m_stop = 0;
  m_event = CreateEventW(nullptr, FALSE, FALSE, u"QuenloSoundEvent");
  if (m_event == nullptr) return false;
  m_thread = CreateThread(nullptr, 0, &SoundQueue::SoundThreadProc, this, 0, nullptr);
  if (m_thread == nullptr) {
    CloseHandle(m_event);
    m_event = nullptr;
    return false;
  }
  SetThreadPriority(m_thread, THREAD_PRIORITY_NORMAL);
  return true;
}

bool SoundQueue::StartSoundThread() {
  m_queueLock.Lock();
  bool running = StartLocked();
  m_queueLock.Unlock();
  return running;
}

void SoundQueue::PlaySoundList(const CString* names, int count) {
  StartSoundThread();
  m_queueLock.Lock();
  const DWORD now = GetTickCount();
  const int kept = names == nullptr ? 0 : count < kSoundListMax ? count : kSoundListMax;
  bool same = count == m_lastCount;
  for (int i = kept - 1; same && i >= 0; --i) same = m_names[i] == names[i];
  if (same && now - m_lastTick < kSoundRepeatIgnoreMs) {
    m_queueLock.Unlock();
    return;
  }
  m_lastCount = count;
  m_lastTick = now;
  // An empty list plays nothing and must not cancel a list still waiting for
  // the thread.
  if (kept > 0) {
    m_queuedCount = kept;
    for (int i = 0; i < kept; ++i) m_names[i] = names[i];
    if (m_event != nullptr) SetEvent(m_event);
  }
  m_queueLock.Unlock();
  if (kept > 0) ReportQueuedList(names, kept);
}

void SoundQueue::TakeSoundList(CString* names, int& count, bool& stop) {
  ResetEvent(m_event);
  stop = m_stop != 0;
  if (stop) return;
  count = m_queuedCount;
  if (count != 0) {
    // The queue keeps its copy: a repeat of this list must still be recognised.
    for (int i = 0; i < count; ++i) names[i] = m_names[i];
    m_queuedCount = 0;
  }
}

DWORD SoundQueue::RunSoundThread() {
  m_threadLock.Lock();
  HANDLE event = m_event;  // fixed for this thread's life
  CString list[kSoundListMax];
  int count = 0;
  bool stop = false;
  while (!stop) {
    WaitForSingleObject(event, INFINITE);
    m_queueLock.Lock();
    count = 0;
    TakeSoundList(list, count, stop);
    if (stop || count > 0) StopPlayingSound();
    m_queueLock.Unlock();

    int i = 0;
    int refusals = 0;
    while (!stop && i < count) {
      if (sndPlaySoundW(list[i], kPlayAfterCurrent)) {
        ++i;
        refusals = 0;
      } else if (GetLastError() != ERROR_BUSY) {
        // Missing, unreadable or not a WAV file: retrying cannot help.
        ReportSkippedFile(list[i], GetLastError());
        ++i;
        refusals = 0;
      } else {
        Sleep(kRefusedRetryMs);
        if (refusals < kMaxRefusals) {
          ++refusals;
        } else {
          ++i;
          refusals = 0;
        }
      }
      m_queueLock.Lock();
      if (m_stop != 0 || m_queuedCount > 0) {
        StopPlayingSound();
        i = 0;
        refusals = 0;
        count = 0;
        TakeSoundList(list, count, stop);
      }
      m_queueLock.Unlock();
    }
  }

  m_queueLock.Lock();
  m_stop = 0;
  m_queuedCount = 0;
  for (CString& name : m_names) name.Empty();
  ResetEvent(m_event);
  CloseHandle(m_event);
  m_event = nullptr;
  m_thread = nullptr;  // StopSoundThread holds the handle and closes it
  m_queueLock.Unlock();
  m_threadLock.Unlock();
  return 0;
}

void SoundQueue::StopSoundThread() {
  m_queueLock.Lock();
  HANDLE thread = m_thread;
  if (thread == nullptr) {
    m_queueLock.Unlock();
    return;
  }
  m_stop = 1;
  SetEvent(m_event);
  m_queueLock.Unlock();
  // The thread lock is free once the thread has finished; the thread handle
  // also covers a thread that has not yet taken its lock.
  m_threadLock.Lock();
  m_threadLock.Unlock();
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}

SoundQueue& TheSoundQueue() {
  static SoundQueue queue;
  return queue;
}

}  // namespace

bool StartSoundThread() { return TheSoundQueue().StartSoundThread(); }

void PlaySoundList(const CString* names, int count) { TheSoundQueue().PlaySoundList(names, count); }

void StopSoundThread() { TheSoundQueue().StopSoundThread(); }

namespace quen {

void SetSoundSkipReporter(std::function<void(const CString& path, DWORD error)> reporter) {
  SkipReporter& r = TheSkipReporter();
  std::lock_guard<std::mutex> guard(r.lock);
  r.report = std::move(reporter);
}

void SetSoundListObserver(std::function<void(const CString* names, int count)> observer) {
  ListObserver& o = TheListObserver();
  std::lock_guard<std::mutex> guard(o.lock);
  o.observe = std::move(observer);
}

}  // namespace quen
