// Threads and synchronisation: critical sections (re-entrant, as on the handheld),
// events (auto- and manual-reset; named events are shared by name within the
// process), worker threads with exit codes, waits with time-outs, Sleep and
// GetTickCount.
//
// Time comes from a replaceable clock: tests install a TestClock so that code
// which sleeps or counts ticks runs fast and deterministically.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/handle.h"
#include "platform/base/types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 259;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;
constexpr DWORD CREATE_SUSPENDED = 0x4;

// A re-entrant lock. Initialise before use, delete after.
struct CRITICAL_SECTION {
  void* impl = nullptr;
};
void InitializeCriticalSection(CRITICAL_SECTION* cs);
void DeleteCriticalSection(CRITICAL_SECTION* cs);
void EnterCriticalSection(CRITICAL_SECTION* cs);
void LeaveCriticalSection(CRITICAL_SECTION* cs);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* cs);

// The framework's lock object over a critical section.
class CCriticalSection {
 public:
  CCriticalSection() { InitializeCriticalSection(&m_cs); }
  ~CCriticalSection() { DeleteCriticalSection(&m_cs); }
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;
  BOOL Lock() {
    EnterCriticalSection(&m_cs);
    return TRUE;
  }
  BOOL Unlock() {
    LeaveCriticalSection(&m_cs);
    return TRUE;
  }
  operator CRITICAL_SECTION*() { return &m_cs; }  // NOLINT

 private:
  CRITICAL_SECTION m_cs;
};

// Events. A name makes the event process-wide: a second CreateEventW with the same
// name returns a new handle to the same event and sets ERROR_ALREADY_EXISTS.
HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, const WCHAR* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);

// Waits for an event (auto-reset events are reset by a successful wait) or for a
// thread to end. Returns WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// Returns WAIT_OBJECT_0 + index of the first signalled object (waitAll false), or
// WAIT_OBJECT_0 when all are (waitAll true), WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds);

// Worker threads. The thread handle is signalled when the thread ends; its exit
// code is STILL_ACTIVE until then.
typedef DWORD (*LPTHREAD_START_ROUTINE)(void* parameter);
HANDLE CreateThread(void* security, size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                    DWORD* threadId);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
BOOL SetThreadPriority(HANDLE thread, int priority);  // accepted, has no effect on Linux
int GetThreadPriority(HANDLE thread);
DWORD GetCurrentThreadId();
// Ends the calling worker thread with `exitCode` (only from a thread made by CreateThread).
// It unwinds the worker's stack like an exception, so a catch (...) that does not
// rethrow would stop it.
[[noreturn]] void ExitThread(DWORD exitCode);

void Sleep(DWORD milliseconds);
DWORD GetTickCount();

namespace quen {

// The source of ticks and the sleeper.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DWORD TickCount() = 0;
  virtual void SleepFor(DWORD milliseconds) = 0;
  // Waits until `ready()` is true or `milliseconds` of this clock have passed;
  // returns ready(). `ready` is checked under the caller's own lock, which
  // `wait` releases while it blocks (as a condition variable does).
  virtual bool WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
                       const std::function<void(DWORD realMilliseconds)>& wait) = 0;
};

// Installs `clock` (null restores the real clock). Not owned: restore the real
// clock before destroying it, once no thread can still be waiting on it.
void SetClock(Clock* clock);
Clock& CurrentClock();

// Called by Sleep on the sleeping thread, with the time it is about to sleep,
// before it blocks (null: nothing). A display whose screen is shown from its
// thread's message loop shows there what was drawn just before the wait.
using SleepHook = void (*)(DWORD milliseconds);
void SetSleepHook(SleepHook hook);

// A clock for tests: time stands still until Advance() moves it or a thread
// sleeps, and Sleep(ms) moves it by ms at once. A wait with a time-out that is
// not satisfied within a short real grace period also moves time to its deadline,
// so that nothing waits forever on a clock that nobody advances.
class TestClock : public Clock {
 public:
  explicit TestClock(DWORD start = 1000);
  ~TestClock() override;
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;
  DWORD TickCount() override;
  void SleepFor(DWORD milliseconds) override;
  bool WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
               const std::function<void(DWORD realMilliseconds)>& wait) override;
  void Advance(DWORD milliseconds);

 private:
  void* m_impl;
};

}  // namespace quen
