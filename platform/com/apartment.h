// Apartments: an apartment-threaded object belongs to the apartment of the
// thread that made it. Its methods answer RPC_E_WRONG_THREAD to any other
// thread and touch nothing; another thread reaches it through a proxy
// (platform/com/marshal.h), which has the object's own thread run each call.
#pragma once

#include <cstdint>

#include "platform/com/hresult.h"
#include "platform/ui/message_loop.h"

namespace quen::com {

// The calling thread's apartment: a number no thread had before, given at the
// thread's first CoInitializeEx (or when first asked for on a thread without
// it) and dropped at its last CoUninitialize and when the thread ends. Unlike
// a std::thread::id, which the C library hands on to a later thread, it never
// names an ended thread's apartment.
uint64_t CurrentApartmentId();

// The apartment of an object, taken when the object is made.
class ApartmentThread {
 public:
  ApartmentThread() : m_apartment(CurrentApartmentId()) {}
  bool IsCurrent() const { return CurrentApartmentId() == m_apartment; }

 private:
  uint64_t m_apartment;
};

// An apartment as another thread holds it: its number and its thread's queue.
struct Apartment {
  uint64_t id = 0;
  quen::ui::ThreadQueueRef queue;

  static Apartment Current() { return {CurrentApartmentId(), quen::ui::CurrentThreadQueue()}; }
  bool IsCurrent() const { return CurrentApartmentId() == id; }
};

}  // namespace quen::com

// The first statement of a method of an apartment-threaded object.
#define QUEN_APARTMENT_CHECK(thread)                      \
  do {                                                    \
    if (!(thread).IsCurrent()) return RPC_E_WRONG_THREAD; \
  } while (0)
