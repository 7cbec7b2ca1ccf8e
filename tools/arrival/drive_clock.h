// A clock for drives through the window with a live GPS receiver. Time moves
// only when the drive moves it (Advance, or a sleep on the drive's own
// thread), so timer 670 ticks when the drive says. The other threads (the
// receiver's reader, the simulated receiver, the sound thread) never move it:
// their sleeps end when the drive's time has passed their end, or after a
// moment of real time (they poll), and their timed waits end at the deadline
// on this clock. A timed wait of the drive's thread gives the others a moment,
// then moves time to its deadline and gives them another moment to act at it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/sync/sync.h"

namespace quen::windowtest {

class DriveClock : public quen::Clock {
 public:
  DriveClock() : owner_(std::this_thread::get_id()) {}

  DWORD TickCount() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<DWORD>(now_);
  }

  void SleepFor(DWORD ms) override {
    if (std::this_thread::get_id() == owner_) {
      if (ms != INFINITE) Advance(ms);
      return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t end = ms == INFINITE ? UINT64_MAX : now_ + ms;
    changed_.wait_for(lock, kPoll, [&] { return now_ >= end; });
  }

  bool WaitFor(const std::function<bool()>& ready, DWORD ms,
               const std::function<void(DWORD)>& wait) override {
    if (ready()) return true;
    if (ms == 0) return false;
    if (ms == INFINITE) {
      while (!ready()) wait(INFINITE);
      return true;
    }
    const uint64_t deadline = Now() + ms;
    if (std::this_thread::get_id() == owner_) {
      if (WaitReal(ready, wait, kGrace)) return true;
      const uint64_t now = Now();
      if (now < deadline) Advance(static_cast<DWORD>(deadline - now));
      return WaitReal(ready, wait, kActAtDeadline);
    }
    const auto limit = std::chrono::steady_clock::now() + kSafety;
    while (!ready()) {
      if (Now() >= deadline || std::chrono::steady_clock::now() >= limit) return ready();
      wait(1);
    }
    return true;
  }

  void Advance(DWORD ms) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      now_ += ms;
    }
    changed_.notify_all();
  }

 private:
  static constexpr auto kPoll = std::chrono::milliseconds(2);
  static constexpr auto kGrace = std::chrono::milliseconds(5);
  static constexpr auto kActAtDeadline = std::chrono::milliseconds(500);
  static constexpr auto kSafety = std::chrono::seconds(20);

  uint64_t Now() {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
  }
  static bool WaitReal(const std::function<bool()>& ready, const std::function<void(DWORD)>& wait,
                       std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (!ready()) {
      if (std::chrono::steady_clock::now() >= end) return false;
      wait(1);
    }
    return true;
  }

  const std::thread::id owner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t now_ = 1000;
};

}  // namespace quen::windowtest
