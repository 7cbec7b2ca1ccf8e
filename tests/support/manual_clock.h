// A clock that stands still until the test moves it; sleeping moves it on.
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
  bool WaitFor(const std::function<bool()>& ready, DWORD, const std::function<void(DWORD)>&) override {
    return ready();
  }
  DWORD now = 100000;
};

}  // namespace quen::test
