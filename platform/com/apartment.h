// Apartments: an apartment-threaded object belongs to the thread that made it.
// Its methods answer RPC_E_WRONG_THREAD to any other thread and touch nothing;
// another thread reaches it through a proxy (platform/com/marshal.h), which
// has the object's own thread run each call.
#pragma once

#include <thread>

#include "platform/com/hresult.h"
#include "platform/ui/message_loop.h"

namespace quen::com {

// The thread of an object, taken when the object is made.
class ApartmentThread {
 public:
  ApartmentThread() : m_thread(std::this_thread::get_id()) {}
  bool IsCurrent() const { return std::this_thread::get_id() == m_thread; }

 private:
  std::thread::id m_thread;
};

// An apartment as another thread holds it: its thread and that thread's queue.
struct Apartment {
  std::thread::id thread;
  quen::ui::ThreadQueueRef queue;

  static Apartment Current() { return {std::this_thread::get_id(), quen::ui::CurrentThreadQueue()}; }
  bool IsCurrent() const { return std::this_thread::get_id() == thread; }
};

}  // namespace quen::com

// The first statement of a method of an apartment-threaded object.
#define QUEN_APARTMENT_CHECK(thread)                      \
  do {                                                    \
    if (!(thread).IsCurrent()) return RPC_E_WRONG_THREAD; \
  } while (0)
