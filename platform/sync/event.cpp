#include <map>
#include <mutex>
#include <string>

#include "platform/sync/sync.h"
#include "platform/sync/waitable.h"

namespace {

using quen::sync::Waits;

class Event : public quen::sync::Waitable {
 public:
  Event(bool manualReset, bool initialState) : manual(manualReset), signalled(initialState) {}

  bool IsSignalled(uint64_t startPulse) const override {
    if (signalled) return true;
    // A pulse releases the waits that were already waiting when it came.
    return pulseGeneration != startPulse && (manual || pulseToken);
  }

  void Acquire(uint64_t startPulse) override {
    if (manual) return;
    if (signalled)
      signalled = false;
    else if (pulseGeneration != startPulse)
      pulseToken = false;
  }

  const bool manual;
  bool signalled;
  bool pulseToken = false;  // an auto-reset pulse not yet taken by a waiter
};

// Named events, shared within the process. The table does not keep an event
// alive: it lives as long as a handle to it is open.
struct NamedEvents {
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<Event>> byName;
};

NamedEvents& Names() {
  static NamedEvents* names = new NamedEvents;
  return *names;
}

std::shared_ptr<Event> EventOf(HANDLE h) {
  auto event = quen::LookupHandleAs<Event>(h);
  if (!event) SetLastError(ERROR_INVALID_HANDLE);
  return event;
}

}  // namespace

HANDLE CreateEventW(void* security, BOOL manualReset, BOOL initialState, const WCHAR* name) {
  if (name == nullptr || name[0] == 0) {
    SetLastError(ERROR_SUCCESS);
    return quen::RegisterHandle(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
  }
  NamedEvents& names = Names();
  std::lock_guard<std::mutex> guard(names.lock);
  for (auto it = names.byName.begin(); it != names.byName.end();) {
    it = it->second.expired() ? names.byName.erase(it) : std::next(it);
  }
  std::u16string key(name);
  if (auto existing = names.byName[key].lock()) {
    HANDLE h = quen::RegisterHandle(existing);
    SetLastError(ERROR_ALREADY_EXISTS);
    return h;
  }
  auto event = std::make_shared<Event>(manualReset != FALSE, initialState != FALSE);
  names.byName[key] = event;
  SetLastError(ERROR_SUCCESS);
  return quen::RegisterHandle(event);
}

BOOL SetEvent(HANDLE h) {
  auto event = EventOf(h);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(Waits().lock);
  event->signalled = true;
  Waits().changed.notify_all();
  return TRUE;
}

BOOL ResetEvent(HANDLE h) {
  auto event = EventOf(h);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(Waits().lock);
  event->signalled = false;
  return TRUE;
}

BOOL PulseEvent(HANDLE h) {
  auto event = EventOf(h);
  if (!event) return FALSE;
  std::lock_guard<std::mutex> guard(Waits().lock);
  if (event->waiters > 0) {
    ++event->pulseGeneration;
    event->pulseToken = !event->manual;
  }
  event->signalled = false;
  Waits().changed.notify_all();
  return TRUE;
}
