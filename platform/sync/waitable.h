// Internal to the sync layer: what events and threads share so that one wait can
// watch several of them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/base/handle.h"

namespace quen::sync {

// One lock and one condition for every waitable object of the process: a change
// of any object wakes all waiters, which recheck their own objects. Simple and
// race-free; the system has a handful of threads and events.
struct WaitState {
  std::mutex lock;
  std::condition_variable changed;
};
WaitState& Waits();  // lives until exit, past static destructors

// Every member is guarded by Waits().lock.
class Waitable : public KernelObject {
 public:
  // Whether a wait that began at pulse generation `startPulse` is satisfied.
  virtual bool IsSignalled(uint64_t startPulse) const = 0;
  // Takes the signal for a satisfied wait (auto-reset events reset here).
  virtual void Acquire(uint64_t startPulse) {}

  uint64_t pulseGeneration = 0;
  int waiters = 0;
};

}  // namespace quen::sync
