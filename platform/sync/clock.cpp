#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sync/sync.h"

namespace quen {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Ticks are milliseconds of the monotonic clock; the DWORD wraps every 49.7 days.
class RealClock : public Clock {
 public:
  DWORD TickCount() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch());
    return static_cast<DWORD>(ms.count());
  }

  void SleepFor(DWORD milliseconds) override {
    if (milliseconds == 0) {
      std::this_thread::yield();
      return;
    }
    if (milliseconds == INFINITE) {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }

  bool WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
               const std::function<void(DWORD)>& wait) override {
    if (ready()) return true;
    if (milliseconds == 0) return false;
    if (milliseconds == INFINITE) {
      while (!ready()) wait(INFINITE);
      return true;
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
    while (!ready()) {
      auto left = deadline - SteadyClock::now();
      if (left <= SteadyClock::duration::zero()) return false;
      // Round up so that a wait never ends a fraction of a millisecond early.
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      wait(static_cast<DWORD>(ms));
    }
    return true;
  }
};

RealClock& TheRealClock() {
  static RealClock* clock = new RealClock;  // outlives threads still running at exit
  return *clock;
}

std::atomic<Clock*> g_clock{nullptr};

// How long, in real time, a timed wait on a TestClock gives other threads to
// satisfy it before the clock jumps to the wait's deadline.
constexpr auto kTestClockGrace = std::chrono::milliseconds(5);

struct TestClockState {
  std::atomic<uint64_t> now;
};

TestClockState& StateOf(void* impl) { return *static_cast<TestClockState*>(impl); }

}  // namespace

void SetClock(Clock* clock) { g_clock.store(clock, std::memory_order_release); }

Clock& CurrentClock() {
  Clock* clock = g_clock.load(std::memory_order_acquire);
  return clock ? *clock : TheRealClock();
}

TestClock::TestClock(DWORD start) : m_impl(new TestClockState{}) { StateOf(m_impl).now.store(start); }

TestClock::~TestClock() { delete &StateOf(m_impl); }

DWORD TestClock::TickCount() { return static_cast<DWORD>(StateOf(m_impl).now.load()); }

void TestClock::SleepFor(DWORD milliseconds) {
  if (milliseconds != INFINITE) Advance(milliseconds);
  std::this_thread::yield();  // lets other threads run between the steps of a sleeping loop
}

void TestClock::Advance(DWORD milliseconds) { StateOf(m_impl).now.fetch_add(milliseconds); }

bool TestClock::WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
                        const std::function<void(DWORD)>& wait) {
  if (ready()) return true;
  if (milliseconds == 0) return false;
  if (milliseconds == INFINITE) {
    while (!ready()) wait(INFINITE);
    return true;
  }
  std::atomic<uint64_t>& now = StateOf(m_impl).now;
  const uint64_t deadline = now.load() + milliseconds;
  const auto graceEnd = SteadyClock::now() + kTestClockGrace;
  for (;;) {
    if (ready()) return true;
    if (now.load() >= deadline) return false;  // Advance() or another thread passed it
    if (SteadyClock::now() >= graceEnd) {
      uint64_t seen = now.load();
      while (seen < deadline && !now.compare_exchange_weak(seen, deadline)) {
      }
      return ready();
    }
    wait(1);  // short real waits, so that Advance() is noticed promptly
  }
}

}  // namespace quen


namespace {
std::atomic<quen::SleepHook> g_sleepHook{nullptr};
}  // namespace

void quen::SetSleepHook(SleepHook hook) { g_sleepHook.store(hook); }

void Sleep(DWORD milliseconds) {
  if (milliseconds != 0) {
    if (quen::SleepHook hook = g_sleepHook.load()) hook(milliseconds);
  }
  quen::CurrentClock().SleepFor(milliseconds);
}

DWORD GetTickCount() { return quen::CurrentClock().TickCount(); }
