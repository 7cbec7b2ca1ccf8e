// A clock that stands still until the test moves it; sleeping and timed waits
// move it on.
#pragma once

#include <functional>

#include "platform/sync/sync.h"

namespace quen::test {

class ManualClock : public Clock {
 public:
  ManualClock() { SetClock(this); }
  ~ManualClock() override { SetClock(nullptr); }
  DWORD TickCount() override { return now; }
  void SleepFor(DWORD ms) override { now += ms; }
  // A timed wait that nothing ends takes its whole time, as a sleep does.
  bool WaitFor(const std::function<bool()>& ready, DWORD ms, const std::function<void(DWORD)>&) override {
    if (ready()) return true;
    if (ms != INFINITE) now += ms;
    return ready();
  }
  DWORD now = 100000;
};

}  // namespace quen::test
