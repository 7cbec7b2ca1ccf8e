// A clock that runs a chosen number of times faster than real time, for a
// drive that the GPS simulator plays at that speed: the window's timers, the
// receiver's pauses, the prompts' playing times and every wait of the module
// keep their proportions to the simulated drive.
//
// Paced by the window, it runs only while the thread that made it (the host's
// user-interface thread) waits for its next message or timer, and stands still
// while that thread works: a busy or slow machine then takes longer in real
// time but drives the same, as the module never falls behind the simulated
// car. A simulator inside the process must go by this clock too. Waits of the
// other threads take their time at the factor in real time.
#pragma once

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/sync/sync.h"

namespace quen::demo {

class SpeedClock : public quen::Clock {
 public:
  enum class Pace { kRealTime, kWindow };
  // Ticks go on from the clock in use when it is made; `factor` above 0.
  SpeedClock(double factor, Pace pace);
  DWORD TickCount() override;
  void SleepFor(DWORD milliseconds) override;
  bool WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
               const std::function<void(DWORD realMilliseconds)>& wait) override;
  double factor() const { return m_factor; }

 private:
  using Steady = std::chrono::steady_clock;
  // Real time that counts for the clock, up to now.
  Steady::duration Counted();
  Steady::duration Real(DWORD milliseconds) const;
  // While it lives on the window's thread, the clock runs (paced by the window).
  class Idle {
   public:
    explicit Idle(SpeedClock& clock);
    ~Idle();

   private:
    SpeedClock& m_clock;
    bool m_marked;
  };

  double m_factor;
  Pace m_pace;
  DWORD m_startTick;
  Steady::time_point m_start;
  std::thread::id m_window;
  std::mutex m_mutex;
  Steady::duration m_idle{};    // counted before the current wait
  int m_idleDepth = 0;               // waits of the window's thread under way
  Steady::time_point m_idleSince{};  // when the outermost of them began
};

// Installs a clock for the life of the object and puts the former one back.
class ScopedClock {
 public:
  explicit ScopedClock(quen::Clock* clock) : m_former(&quen::CurrentClock()) { quen::SetClock(clock); }
  ~ScopedClock() { quen::SetClock(m_former); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  quen::Clock* m_former;
};

}  // namespace quen::demo
