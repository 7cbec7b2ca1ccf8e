// The drive's clock: at its factor of real time, and, paced by the window,
// standing still while the window's thread works, without ever making another
// thread wait for the window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "host/demo/speed_clock.h"

namespace quen::demo {
namespace {

void BusyFor(std::chrono::milliseconds real) {
  const auto end = std::chrono::steady_clock::now() + real;
  while (std::chrono::steady_clock::now() < end) {
  }
}

TEST(SpeedClock, RealTimePaceRunsAtItsFactor) {
  SpeedClock clock(50, SpeedClock::Pace::kRealTime);
  const DWORD before = clock.TickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(clock.TickCount() - before, 1000u);
  const auto start = std::chrono::steady_clock::now();
  clock.SleepFor(5000);  // 100 ms of real time
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(SpeedClock, WindowPaceStandsStillWhileTheWindowWorks) {
  SpeedClock clock(10, SpeedClock::Pace::kWindow);  // made on this thread: the window's
  const DWORD start = clock.TickCount();
  BusyFor(std::chrono::milliseconds(30));
  EXPECT_EQ(clock.TickCount(), start) << "the window's work took no simulated time";
  clock.SleepFor(400);  // the window waits for its next tick
  const DWORD waited = clock.TickCount() - start;
  EXPECT_GE(waited, 400u);
  EXPECT_LT(waited, 4000u);
  // Another thread's sleep ends in real time, even while the window's thread
  // waits for that thread without the clock (a join).
  std::thread other([&] { clock.SleepFor(1000); });
  other.join();
  EXPECT_EQ(clock.TickCount(), start + waited);
}

// Another thread (the simulator's) reads the clock while the window begins
// and ends its waits: the ticks it sees never go back, or its elapsed count
// would take the step for a wrap of the ticks and jump by weeks.
TEST(SpeedClock, WindowPaceNeverGoesBackForAnotherThread) {
  SpeedClock clock(1000, SpeedClock::Pace::kWindow);
  std::atomic<bool> done{false};
  std::atomic<long> backwards{0};
  std::thread reader([&] {
    DWORD last = clock.TickCount();
    while (!done) {
      const DWORD now = clock.TickCount();
      if (static_cast<int32_t>(now - last) < 0) ++backwards;
      last = now;
    }
  });
  for (int i = 0; i < 2000; ++i) clock.SleepFor(1);  // 1 microsecond of real time each
  done = true;
  reader.join();
  EXPECT_EQ(backwards, 0);
}

}  // namespace
}  // namespace quen::demo
