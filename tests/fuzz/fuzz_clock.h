// The clock of the runs over the whole module: time stands still until the run
// moves it, so that an input plays alike on an idle and on a loaded machine and
// nothing waits in real time for time to pass.
//
// The thread that runs the inputs (the owner) moves it: by Advance, and by its
// own sleeps and timed waits, which pass at once. A sleep or timed wait of any
// other thread (the receiver's reader, the sound thread) lasts until the owner
// has moved time past its end. Whenever the owner moves time on, it first lets
// the threads that are awake go on until they sleep or wait again, or end, so
// that each takes its turn at the same time in every run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

#include "platform/sync/sync.h"

namespace quen::fuzz {

class FuzzClock : public quen::Clock {
 public:
  FuzzClock();

  // Time back to its start, and the calling thread the owner: before each run.
  void Restart();
  // Moves time on by `milliseconds` (on the owner thread).
  void Advance(DWORD milliseconds);
  // Waits (in real time, a second at most) until another thread sleeps on the
  // clock: a reader just started has reached its first pause.
  bool AwaitSleeper();

  DWORD TickCount() override;
  void SleepFor(DWORD milliseconds) override;
  bool WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
               const std::function<void(DWORD realMilliseconds)>& wait) override;

  // A thread other than the owner that waits on the clock until `deadline`.
  struct Sleeper {
    uint64_t deadline;
    std::atomic<bool> woken{false};  // by the owner moving time past the deadline
    uint64_t wokenIn = 0;            // the run it was woken in
  };
  // Called by the threads' own bookkeeping (fuzz_clock.cpp).
  void Ended();

 private:
  bool IsOwner() const { return std::this_thread::get_id() == m_owner.load(); }
  void Block(Sleeper& sleeper);
  void Unblock(Sleeper& sleeper);
  // Moves time to `to` (never back) and wakes the sleepers it reaches.
  void MoveTo(uint64_t to);
  // Lets the threads that are awake run on until they block on the clock or
  // end (half a second of real time at most: one may be blocked outside the
  // clock). `wait`, when given, is the caller's own wait, which lets go of its
  // lock meanwhile. False when `ready` became true.
  bool LetOthersRun(const std::function<bool()>& ready, const std::function<void(DWORD)>& wait);
  uint64_t EarliestDeadline();

  std::atomic<std::thread::id> m_owner;
  std::atomic<uint64_t> m_now;
  // Threads other than the owner that were seen awake this run and have not
  // blocked on the clock since (one awake when the run began is seen when it
  // next blocks).
  std::atomic<int> m_awake{0};
  uint64_t m_run = 1;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::list<Sleeper*> m_sleepers;
};

}  // namespace quen::fuzz
