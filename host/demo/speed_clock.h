// A clock that runs a chosen number of times faster than real time, for a
// drive that the GPS simulator plays at that speed: the window's timers, the
// receiver's pauses, the prompts' playing times and every wait of the module
// keep their proportions to the simulated drive.
#pragma once

#include <chrono>

#include "platform/sync/sync.h"

namespace quen::demo {

class SpeedClock : public quen::Clock {
 public:
  // Ticks go on from the clock in use when it is made; `factor` above 0.
  explicit SpeedClock(double factor);
  DWORD TickCount() override;
  void SleepFor(DWORD milliseconds) override;
  bool WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
               const std::function<void(DWORD realMilliseconds)>& wait) override;
  double factor() const { return m_factor; }

 private:
  using Steady = std::chrono::steady_clock;
  Steady::duration Real(DWORD milliseconds) const;

  double m_factor;
  DWORD m_startTick;
  Steady::time_point m_start;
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
