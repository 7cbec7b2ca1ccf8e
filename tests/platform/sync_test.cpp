/*
 * Tests the Win32-style synchronisation layer: auto-reset, manual-reset, named and pulsed events,
 * waits on one or many handles, threads made by CreateThread, critical sections and the tick
 * clock. Tests that hold a TestClockScope run on quen::TestClock, where a timed wait moves the
 * clock to its deadline instead of sleeping, so elapsed ticks can be compared exactly; the others
 * use the real clock and check only lower bounds. Workers run lambdas through StartThread, and the
 * tests close each handle they open. One test compares quen::OpenHandleCount before and after to
 * show a thread whose handle was closed early leaves nothing open.
 */
#include "platform/sync/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Runs a callable on a worker made by CreateThread; the callable must outlive it.
template <typename F>
HANDLE StartThread(F* body, DWORD flags = 0, DWORD* id = nullptr) {
  // The captureless lambda converts to the plain function pointer CreateThread takes; it casts the
  // context back to F and returns the callable's DWORD as the thread's exit code.
  return CreateThread(
      nullptr, 0, [](void* p) -> DWORD { return (*static_cast<F*>(p))(); }, body, flags, id);
}

class TestClockScope {
 public:
  // Installs the test clock for the scope's lifetime and removes it in the destructor, so an
  // ASSERT that leaves the test early still restores the real clock.
  explicit TestClockScope(DWORD start = 1000) : clock(start) { quen::SetClock(&clock); }
  ~TestClockScope() { quen::SetClock(nullptr); }
  quen::TestClock clock;
};

TEST(EventTest, AutoResetReleasesOneWaitAndTimesOutOnTestClock) {
  TestClockScope scope;
  // Auto-reset, created already signalled.
  HANDLE ev = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);  // the first wait reset it
  DWORD before = GetTickCount();
  // On the test clock the 250 ms timeout passes at once, moving time to exactly before + 250.
  EXPECT_EQ(WaitForSingleObject(ev, 250), WAIT_TIMEOUT);
  EXPECT_EQ(GetTickCount() - before, 250u);  // time moved to the deadline, no further
  SetEvent(ev);
  // The event is signalled, so the wait returns without moving the clock, which stays at before +
  // 250.
  EXPECT_EQ(WaitForSingleObject(ev, 250), WAIT_OBJECT_0);
  EXPECT_EQ(GetTickCount() - before, 250u);
  CloseHandle(ev);
}

TEST(EventTest, ManualResetStaysSignalledUntilResetOnRealClock) {
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto start = std::chrono::steady_clock::now();
  // A real-clock timeout lasts at least its length; only the lower bound is checked because
  // scheduling can add delay.
  EXPECT_EQ(WaitForSingleObject(ev, 30), WAIT_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
  SetEvent(ev);
  // A manual-reset event stays signalled through successful waits, so the next zero-timeout wait
  // succeeds as well.
  EXPECT_EQ(WaitForSingleObject(ev, 30), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_OBJECT_0);
  ResetEvent(ev);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  CloseHandle(ev);
}

TEST(EventTest, SetFromAnotherThreadWakesWait) {
  HANDLE ev = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The worker's SetEvent may come before or after the main wait begins; an auto-reset event keeps
  // the signal until a wait takes it, so either order works.
  auto body = [&]() -> DWORD { return SetEvent(ev) ? 0 : 1; };
  HANDLE worker = StartThread(&body);
  EXPECT_EQ(WaitForSingleObject(ev, INFINITE), WAIT_OBJECT_0);
  // Waiting for the worker before closing ev makes sure the lambda no longer uses it.
  EXPECT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
  CloseHandle(worker);
  CloseHandle(ev);
}

TEST(EventTest, NamedEventsAreSharedByName) {
  // The first create of a name reports ERROR_SUCCESS; the second returns another handle to the
  // same object and reports ERROR_ALREADY_EXISTS.
  HANDLE a = CreateEventW(nullptr, TRUE, FALSE, u"QuenloGpsStop");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE b = CreateEventW(nullptr, FALSE, TRUE, u"QuenloGpsStop");  // flags of a second create are ignored
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE other = CreateEventW(nullptr, TRUE, FALSE, u"quenlogpsstop");  // names are case-sensitive
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_NE(a, b);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
  SetEvent(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // still the manual-reset event
  EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_TIMEOUT);
  CloseHandle(a);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // alive while a handle is open
  CloseHandle(b);
  // Once the last handle to the name is closed the object is gone, so this create makes a new
  // unsignalled event.
  HANDLE fresh = CreateEventW(nullptr, FALSE, FALSE, u"QuenloGpsStop");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);
  CloseHandle(fresh);
  CloseHandle(other);
}

TEST(EventTest, PulseReleasesAWaiterAndLeavesTheEventReset) {
  HANDLE ev = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_TRUE(PulseEvent(ev));  // nobody waits: nothing to release
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);

  auto body = [&]() -> DWORD { return WaitForSingleObject(ev, INFINITE); };
  HANDLE worker = StartThread(&body);
  // Pulse until the worker has been waiting for one of the pulses.
  while (WaitForSingleObject(worker, 0) == WAIT_TIMEOUT) {
    PulseEvent(ev);
    std::this_thread::yield();
  }
  DWORD code = 99;
  EXPECT_TRUE(GetExitCodeThread(worker, &code));
  EXPECT_EQ(code, WAIT_OBJECT_0);
  // After releasing the waiter the manual-reset event is left reset.
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT);
  CloseHandle(worker);
  CloseHandle(ev);
}

TEST(WaitTest, MultipleObjectsAnyAndAll) {
  TestClockScope scope;
  HANDLE ev[2] = {CreateEventW(nullptr, FALSE, FALSE, nullptr), CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  // Each 100 ms timeout here moves the test clock forward rather than sleeping.
  EXPECT_EQ(WaitForMultipleObjects(2, ev, FALSE, 100), WAIT_TIMEOUT);
  SetEvent(ev[1]);
  // Wait-any returns WAIT_OBJECT_0 plus the index of the signalled handle, here 1.
  EXPECT_EQ(WaitForMultipleObjects(2, ev, FALSE, 100), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, ev, FALSE, 0), WAIT_TIMEOUT);  // that wait took the signal

  SetEvent(ev[0]);
  // Wait-all needs every handle at once; ev[1] is reset, so it times out.
  EXPECT_EQ(WaitForMultipleObjects(2, ev, TRUE, 100), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(ev[0], 0), WAIT_OBJECT_0);  // a failed wait-all takes nothing
  SetEvent(ev[0]);
  SetEvent(ev[1]);
  // With both set, wait-all returns WAIT_OBJECT_0 and takes the signal from both auto-reset
  // events.
  EXPECT_EQ(WaitForMultipleObjects(2, ev, TRUE, 100), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, ev, FALSE, 0), WAIT_TIMEOUT);  // both were taken

  // 0x7777 was never issued as a handle; one invalid entry fails the whole wait with
  // ERROR_INVALID_HANDLE.
  HANDLE bad[2] = {ev[0], reinterpret_cast<HANDLE>(0x7777)};
  EXPECT_EQ(WaitForMultipleObjects(2, bad, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A handle count of zero is a parameter error.
  EXPECT_EQ(WaitForMultipleObjects(0, ev, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  CloseHandle(ev[0]);
  CloseHandle(ev[1]);
  // After CloseHandle the values are invalid: waits fail and SetEvent returns FALSE with
  // ERROR_INVALID_HANDLE.
  EXPECT_EQ(WaitForSingleObject(ev[0], 0), WAIT_FAILED);
  EXPECT_EQ(SetEvent(ev[0]), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(ThreadTest, SuspendedThreadRunsOnResumeAndReportsItsExitCode) {
  DWORD seenId = 0;
  auto body = [&]() -> DWORD {
    seenId = GetCurrentThreadId();
    return 42;
  };
  DWORD id = 0;
  // Created suspended, so the body does not run until ResumeThread; id receives the new thread's
  // id.
  HANDLE worker = StartThread(&body, CREATE_SUSPENDED, &id);
  ASSERT_NE(worker, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(worker, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(worker, 20), WAIT_TIMEOUT);
  EXPECT_TRUE(SetThreadPriority(worker, THREAD_PRIORITY_ABOVE_NORMAL));
  EXPECT_EQ(GetThreadPriority(worker), THREAD_PRIORITY_ABOVE_NORMAL);
  // ResumeThread returns the suspend count before the call, 1 for a thread created suspended, and
  // dropping it to 0 lets the thread run.
  EXPECT_EQ(ResumeThread(worker), 1u);
  EXPECT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(worker, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(GetExitCodeThread(worker, &code));
  EXPECT_EQ(code, 42u);
  // The id seen inside the worker matches the one CreateThread gave back and differs from the test
  // thread's id.
  EXPECT_EQ(seenId, id);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_TRUE(CloseHandle(worker));
}

TEST(ThreadTest, ExitThreadUnwindsTheWorkersStack) {
  struct Guard {
    std::atomic<bool>* done;
    // Sets the flag when the worker's stack unwinds, which shows destructors ran.
    ~Guard() { *done = true; }
  };
  std::atomic<bool> unwound{false};
  auto body = [&]() -> DWORD {
    Guard guard{&unwound};
    // ExitThread is called two frames down, so the return of 1 is never reached; the exit code is
    // 7 and the Guard above must still be destroyed.
    auto deeper = [] { ExitThread(7); };
    deeper();
    return 1;
  };
  HANDLE worker = StartThread(&body);
  ASSERT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(worker, &code);
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(unwound);
  CloseHandle(worker);
}

TEST(ThreadTest, ClosingTheHandleOfARunningThreadLetsItFinish) {
  // Snapshot of open handles, compared at the end once both events are closed.
  size_t openBefore = quen::OpenHandleCount();
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto body = [&]() -> DWORD {
    WaitForSingleObject(go, INFINITE);
    SetEvent(finished);
    return 0;
  };
  HANDLE worker = StartThread(&body);
  // Closing the only handle of a running thread succeeds and the thread goes on; the value is then
  // invalid for a second close and for GetExitCodeThread.
  EXPECT_TRUE(CloseHandle(worker));
  EXPECT_FALSE(CloseHandle(worker));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeThread(worker, &code));
  // Only now may the worker finish; the wait on finished shows it ran to the end without a handle.
  SetEvent(go);
  EXPECT_EQ(WaitForSingleObject(finished, INFINITE), WAIT_OBJECT_0);
  CloseHandle(go);
  CloseHandle(finished);
  EXPECT_EQ(quen::OpenHandleCount(), openBefore);
}

TEST(CriticalSectionTest, IsReentrantAndExcludesOtherThreads) {
  CCriticalSection cs;
  // Locked twice by the same thread, so it stays held until two Unlocks.
  cs.Lock();
  cs.Lock();
  // Exit code 1 means another thread could enter, 0 that it was kept out; TryEnter never blocks,
  // so the worker always finishes.
  auto tryFromOther = [&]() -> DWORD {
    if (!TryEnterCriticalSection(cs)) return 0;
    LeaveCriticalSection(cs);
    return 1;
  };
  auto runOther = [&] {
    HANDLE worker = StartThread(&tryFromOther);
    WaitForSingleObject(worker, INFINITE);
    DWORD code = 99;
    GetExitCodeThread(worker, &code);
    CloseHandle(worker);
    return code;
  };
  EXPECT_EQ(runOther(), 0u);
  cs.Unlock();
  EXPECT_EQ(runOther(), 0u);  // still held once
  cs.Unlock();
  // After the second Unlock the count is zero and another thread gets in.
  EXPECT_EQ(runOther(), 1u);
}

TEST(ClockTest, TestClockMovesOnlyWhenTold) {
  // Starts 0x100 ticks before the 32-bit counter wraps.
  TestClockScope scope(0xFFFFFF00u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
  // On the test clock Sleep moves time by its argument: 0xFFFFFF00 + 0x80 = 0xFFFFFF80.
  Sleep(0x80);
  EXPECT_EQ(GetTickCount(), 0xFFFFFF80u);
  scope.clock.Advance(0x100);
  EXPECT_EQ(GetTickCount(), 0x80u);  // wraps as a DWORD
  // Unsigned subtraction still gives the elapsed 0x180 across the wrap.
  EXPECT_EQ(GetTickCount() - 0xFFFFFF00u, 0x180u);
}

TEST(ClockTest, TimedWaitOnAnotherThreadEndsAtItsDeadlineOnTestClock) {
  TestClockScope scope;
  HANDLE never = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD woke = 0;
  // On a worker thread the 60000 ms wait also ends at its deadline, so the worker sees tick 1000 +
  // 60000 with no real delay.
  auto body = [&]() -> DWORD {
    DWORD result = WaitForSingleObject(never, 60000);
    woke = GetTickCount();
    return result;
  };
  HANDLE worker = StartThread(&body);
  ASSERT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(worker, &code);
  EXPECT_EQ(code, WAIT_TIMEOUT);
  EXPECT_EQ(woke, 1000u + 60000u);
  CloseHandle(worker);
  CloseHandle(never);
}

TEST(ClockTest, AdvanceWakesATimedWait) {
  TestClockScope scope;
  HANDLE never = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  auto body = [&]() -> DWORD { return WaitForSingleObject(never, 500); };
  HANDLE worker = StartThread(&body);
  // Moving the clock to 11000, past the worker's deadline of 1500, ends its wait with
  // WAIT_TIMEOUT.
  scope.clock.Advance(10000);
  ASSERT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(worker, &code);
  EXPECT_EQ(code, WAIT_TIMEOUT);
  EXPECT_GE(GetTickCount(), 1000u + 10000u);
  CloseHandle(worker);
  CloseHandle(never);
}

}  // namespace

namespace {
// Kept in globals because the hook is a plain function pointer and cannot capture state.
std::atomic<int> g_hookCalls{0};
std::atomic<DWORD> g_hookSleep{0};
void CountHookCall(DWORD milliseconds) {
  ++g_hookCalls;
  g_hookSleep = milliseconds;
}
}  // namespace

TEST(ClockTest, SleepRunsTheSleepHookBeforeItBlocks) {
  TestClockScope scope(1000);
  // Reset because the globals keep their values across tests in the process.
  g_hookCalls = 0;
  g_hookSleep = 0;
  quen::SetSleepHook(CountHookCall);
  Sleep(0);  // a yield does not block
  EXPECT_EQ(g_hookCalls.load(), 0);
  // A blocking Sleep calls the hook once with its duration.
  Sleep(10);
  EXPECT_EQ(g_hookCalls.load(), 1);
  EXPECT_EQ(g_hookSleep.load(), 10u);
  // With the hook cleared, a later Sleep leaves the count at 1.
  quen::SetSleepHook(nullptr);
  Sleep(10);
  EXPECT_EQ(g_hookCalls.load(), 1);
}
