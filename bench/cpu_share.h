// The share of the wall time that the benchmark's thread ran: 1 on a core of
// its own, about 0.5 when another runnable process shares its core (a pinned
// benchmark cannot move away from it), less beside processes that start one
// after another. Printed beside the wall-time figures, which such a neighbour
// inflates two to five times while the processor time stays the same.
#pragma once

#include <time.h>

#include <chrono>

namespace quen::bench {

class CpuShare {
 public:
  CpuShare() : m_wall(std::chrono::steady_clock::now()), m_cpu(ThreadCpuSeconds()) {}
  double Share() const {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
    return wall > 0 ? (ThreadCpuSeconds() - m_cpu) / wall : 1.0;
  }

 private:
  static double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  }
  std::chrono::steady_clock::time_point m_wall;
  double m_cpu;
};

}  // namespace quen::bench
