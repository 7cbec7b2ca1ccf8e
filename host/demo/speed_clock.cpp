#include "host/demo/speed_clock.h"

#include <cmath>
#include <thread>

namespace quen::demo {

SpeedClock::SpeedClock(double factor)
    : m_factor(factor), m_startTick(quen::CurrentClock().TickCount()), m_start(Steady::now()) {}

DWORD SpeedClock::TickCount() {
  const double real = std::chrono::duration<double, std::milli>(Steady::now() - m_start).count();
  return m_startTick + static_cast<DWORD>(static_cast<uint64_t>(real * m_factor));
}

SpeedClock::Steady::duration SpeedClock::Real(DWORD milliseconds) const {
  return std::chrono::duration_cast<Steady::duration>(
      std::chrono::duration<double, std::milli>(milliseconds / m_factor));
}

void SpeedClock::SleepFor(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(Real(milliseconds));
}

bool SpeedClock::WaitFor(const std::function<bool()>& ready, DWORD milliseconds,
                         const std::function<void(DWORD)>& wait) {
  if (ready()) return true;
  if (milliseconds == 0) return false;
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
