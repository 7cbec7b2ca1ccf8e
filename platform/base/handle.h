// Kernel-object handles: files, file mappings, events, threads and serial ports
// are objects of the platform layer, reached through an opaque HANDLE.
#pragma once

#include <memory>

#include "platform/base/types.h"

namespace quen {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Registers `object` and returns a new handle to it (never null or INVALID_HANDLE_VALUE).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object behind `h`, or null when `h` is not an open handle.
std::shared_ptr<KernelObject> LookupHandle(HANDLE h);

template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE h) {
  return std::dynamic_pointer_cast<T>(LookupHandle(h));
}

// Number of open handles (for leak checks in tests).
size_t OpenHandleCount();

}  // namespace quen

// Releases the handle; the object lives on while another handle or owner holds it.
BOOL CloseHandle(HANDLE h);
