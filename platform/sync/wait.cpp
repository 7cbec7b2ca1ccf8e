#include <chrono>
#include <memory>
#include <vector>

#include "platform/sync/sync.h"
#include "platform/sync/waitable.h"

namespace quen::sync {

WaitState& Waits() {
  static WaitState* state = new WaitState;
  return *state;
}

}  // namespace quen::sync

namespace {

constexpr DWORD kMaximumWaitObjects = 64;

}  // namespace

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
  using quen::sync::Waitable;
  if (count == 0 || count > kMaximumWaitObjects || objects == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<Waitable>> items(count);
  for (DWORD i = 0; i < count; ++i) {
    items[i] = quen::LookupHandleAs<Waitable>(objects[i]);
    if (!items[i]) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
  }

  quen::sync::WaitState& state = quen::sync::Waits();
  std::unique_lock<std::mutex> guard(state.lock);
  std::vector<uint64_t> start(count);
  for (DWORD i = 0; i < count; ++i) {
    start[i] = items[i]->pulseGeneration;
    ++items[i]->waiters;
  }

  DWORD chosen = 0;
  auto ready = [&] {
    for (DWORD i = 0; i < count; ++i) {
      bool signalled = items[i]->IsSignalled(start[i]);
      if (waitAll && !signalled) return false;
      if (!waitAll && signalled) {
        chosen = i;
        return true;
      }
    }
    return static_cast<bool>(waitAll);
  };
  auto block = [&](DWORD realMilliseconds) {
    if (realMilliseconds == INFINITE)
      state.changed.wait(guard);
    else
      state.changed.wait_for(guard, std::chrono::milliseconds(realMilliseconds));
  };
  bool satisfied = quen::CurrentClock().WaitFor(ready, milliseconds, block) && ready();

  if (satisfied) {
    if (waitAll) {
      for (DWORD i = 0; i < count; ++i) items[i]->Acquire(start[i]);
    } else {
      items[chosen]->Acquire(start[chosen]);
    }
  }
  for (DWORD i = 0; i < count; ++i) --items[i]->waiters;
  // Another waiter may have been held back by what this one took or left.
  state.changed.notify_all();
  if (!satisfied) return WAIT_TIMEOUT;
  return WAIT_OBJECT_0 + (waitAll ? 0 : chosen);
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}
