#include "host/demo/speed_clock.h"

#include <cmath>

namespace quen::demo {

SpeedClock::SpeedClock(double factor, Pace pace)
    : m_factor(factor),
      m_pace(pace),
      m_startTick(quen::CurrentClock().TickCount()),
      m_start(Steady::now()),
      m_window(std::this_thread::get_id()) {}

SpeedClock::Idle::Idle(SpeedClock& clock)
    : m_clock(clock), m_marked(clock.m_pace == Pace::kWindow && std::this_thread::get_id() == clock.m_window) {
  if (!m_marked) return;
  std::lock_guard<std::mutex> lock(m_clock.m_mutex);
  if (m_clock.m_idleDepth++ == 0) m_clock.m_idleSince = Steady::now();
}

SpeedClock::Idle::~Idle() {
  if (!m_marked) return;
  std::lock_guard<std::mutex> lock(m_clock.m_mutex);
  if (--m_clock.m_idleDepth > 0) return;
  m_clock.m_idle += Steady::now() - m_clock.m_idleSince;
  m_clock.m_idleSince = Steady::time_point{};
}

SpeedClock::Steady::duration SpeedClock::Counted() {
  if (m_pace == Pace::kRealTime) return Steady::now() - m_start;
  // The time is read under the lock: read before it, a wait that the window
  // began meanwhile would count from after it, and the clock would step back.
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_idle + (m_idleDepth > 0 ? Steady::now() - m_idleSince : Steady::duration{});
}

DWORD SpeedClock::TickCount() {
  const double real = std::chrono::duration<double, std::milli>(Counted()).count();
  return m_startTick + static_cast<DWORD>(static_cast<uint64_t>(real * m_factor));
}

SpeedClock::Steady::duration SpeedClock::Real(DWORD milliseconds) const {
  return std::chrono::duration_cast<Steady::duration>(
      std::chrono::duration<double, std::milli>(milliseconds / m_factor));
}

// Every wait takes its time divided by the factor in real time. The window's
// thread runs the clock while it waits; another thread's wait never depends on
// the window (a window's thread that joins it would wait for ever).
void SpeedClock::SleepFor(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  const Idle idle(*this);
  std::this_thread::sleep_for(Real(milliseconds));
}

bool SpeedClock::WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
                         const std::function<void(DWORD)>& wait) {
  if (ready()) return true;
  if (milliseconds == 0) return false;
  const Idle idle(*this);
  if (milliseconds == INFINITE) {
    while (!ready()) wait(INFINITE);
    return true;
  }
  const auto deadline = Steady::now() + Real(milliseconds);
  while (!ready()) {
    const auto left = deadline - Steady::now();
    if (left <= Steady::duration::zero()) return false;
    // Rounded up, so that a wait never ends early and spins.
    wait(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  return true;
}

}  // namespace quen::demo
