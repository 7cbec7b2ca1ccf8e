/*
 * Keeps a test clock in milliseconds that only the owner thread moves, and keeps other threads in
 * step with it. Other threads that sleep or wait register a Sleeper under m_lock. MoveTo marks
 * each sleeper whose deadline it reaches as woken and counts it in m_awake, and Block takes a
 * thread out of that count again. Advance and the owner's timed waits call LetOthersRun around
 * each move, so threads woken by one step block again before the next. Restart starts a new run by
 * bumping m_run, which voids per-thread counts from earlier runs.
 */
#include "tests/fuzz/fuzz_clock.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace quen::fuzz {

namespace {

using Steady = std::chrono::steady_clock;

constexpr uint64_t kStart = 1000;
// Deadline of an INFINITE sleep or wait; EarliestDeadline returns it when no unwoken sleeper is
// left.
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
// The longest real time the owner lets awake threads run before it goes on.
constexpr auto kTurn = std::chrono::milliseconds(500);
// The longest real time another thread sleeps while the owner moves no time.
constexpr auto kLongestSleep = std::chrono::seconds(2);

// A thread other than the owner: the run of the clock it was last counted
// awake in (0: not counted), and whether it is blocked on the clock.
struct ThreadMark {
  FuzzClock* clock = nullptr;
  // Compared with m_run, so a count made before the last Restart is never taken back from the new
  // run's m_awake.
  uint64_t countedIn = 0;
  bool blocked = false;
  ~ThreadMark() {
    if (clock && !blocked) clock->Ended();
  }
};
thread_local ThreadMark t_mark;

}  // namespace

FuzzClock::FuzzClock() : m_owner(std::this_thread::get_id()), m_now(kStart) {}

void FuzzClock::Restart() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_owner = std::this_thread::get_id();
  m_now = kStart;
  // Threads still running from the last run no longer match m_run; they are counted again only
  // after they next block and wake.
  ++m_run;
  m_awake = 0;
}

DWORD FuzzClock::TickCount() { return static_cast<DWORD>(m_now.load()); }

void FuzzClock::Advance(DWORD milliseconds) {
  LetOthersRun(nullptr, nullptr);
  MoveTo(m_now.load() + milliseconds);
  LetOthersRun(nullptr, nullptr);
}

bool FuzzClock::AwaitSleeper() {
  std::unique_lock<std::mutex> guard(m_lock);
  return m_changed.wait_for(guard, std::chrono::seconds(1), [this] {
    return std::any_of(m_sleepers.begin(), m_sleepers.end(), [](const Sleeper* s) { return s->deadline != kNever; });
  });
}

void FuzzClock::Block(Sleeper& sleeper) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Only a thread counted in this run gives its count back, so leftovers from an earlier run
  // cannot push m_awake below its true value.
  if (t_mark.clock == this && t_mark.countedIn == m_run) --m_awake;
  t_mark.clock = this;
  t_mark.countedIn = 0;
  t_mark.blocked = true;
  m_sleepers.push_back(&sleeper);
  m_changed.notify_all();
}

void FuzzClock::Unblock(Sleeper& sleeper) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_sleepers.remove(&sleeper);
  // A sleeper the owner woke was counted awake then, if in this run.
  if (!sleeper.woken) {
    // Woke on its own, by the real-time limit or its condition, so it is counted here.
    ++m_awake;
    t_mark.countedIn = m_run;
  } else {
    // MoveTo already counted it; the run it did so in decides whether Block or Ended later takes
    // that count back.
    t_mark.countedIn = sleeper.wokenIn;
  }
  t_mark.blocked = false;
}

void FuzzClock::Ended() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (t_mark.countedIn == m_run) --m_awake;
  m_changed.notify_all();
}

void FuzzClock::MoveTo(uint64_t to) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (to > m_now.load()) m_now = to;
  for (Sleeper* s : m_sleepers) {
    if (!s->woken && s->deadline <= m_now.load()) {
      s->woken = true;
      s->wokenIn = m_run;
      // Counted now, so the owner's next LetOthersRun waits until this thread blocks again or
      // ends.
      ++m_awake;
    }
  }
  m_changed.notify_all();
}

uint64_t FuzzClock::EarliestDeadline() {
  std::lock_guard<std::mutex> guard(m_lock);
  uint64_t earliest = kNever;
  for (const Sleeper* s : m_sleepers)
    if (!s->woken) earliest = std::min(earliest, s->deadline);
  return earliest;
}

bool FuzzClock::LetOthersRun(const std::function<bool()>& ready, const std::function<void(DWORD)>& wait) {
  // Capped in real time: a thread blocked outside the clock would otherwise stall the owner.
  const auto end = Steady::now() + kTurn;
  while (m_awake.load() > 0 && Steady::now() < end) {
    if (ready && ready()) return false;
    if (wait) {
      wait(1);
    } else {
      std::unique_lock<std::mutex> guard(m_lock);
      m_changed.wait_for(guard, std::chrono::milliseconds(1), [this] { return m_awake.load() <= 0; });
    }
  }
  return true;
}

void FuzzClock::SleepFor(DWORD milliseconds) {
  if (IsOwner()) {
    // The owner's sleep passes at once: at 1000, SleepFor(250) moves time to 1250 and wakes each
    // sleeper due by then. INFINITE moves no time.
    if (milliseconds != INFINITE) Advance(milliseconds);
    std::this_thread::yield();
    return;
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  Sleeper sleeper{milliseconds == INFINITE ? kNever : m_now.load() + milliseconds};
  Block(sleeper);
  {
    std::unique_lock<std::mutex> guard(m_lock);
    // Woken by clock time, or after kLongestSleep of real time, when Unblock counts the thread
    // awake anyway.
    m_changed.wait_for(guard, kLongestSleep, [&] { return sleeper.woken.load(); });
  }
  Unblock(sleeper);
}

bool FuzzClock::WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
                        const std::function<void(DWORD)>& wait) {
  if (ready()) return true;
  if (milliseconds == 0) return false;
  const uint64_t deadline = milliseconds == INFINITE ? kNever : m_now.load() + milliseconds;
  if (IsOwner()) {
    for (;;) {
      // False from LetOthersRun means ready turned true while the others ran.
      if (!LetOthersRun(ready, wait) || ready()) return true;
      if (m_now.load() >= deadline) return false;
      // Jumps to the next event: at 1000 with deadline 3000 and a sleeper due at 1400, time moves
      // to 1400 and that sleeper runs before ready is checked again.
      const uint64_t next = std::min(deadline, EarliestDeadline());
      if (next == kNever) {
        wait(1);  // only a thread the clock does not know can end this wait
        continue;
      }
      MoveTo(next);
    }
  }
  Sleeper sleeper{deadline};
  Block(sleeper);
  bool satisfied = false;
  for (;;) {
    if ((satisfied = ready())) break;
    if (sleeper.woken || m_now.load() >= deadline) break;
    // Without a deadline the caller's own wait decides how long; otherwise it polls every real
    // millisecond.
    wait(deadline == kNever ? INFINITE : 1);
  }
  Unblock(sleeper);
  return satisfied;
}

}  // namespace quen::fuzz
