// Data and lookup errors of the map engine: message boxes without owner window,
// captioned with the operation's name followed by "Error:" or "Warning:".
#pragma once

#include "platform/base/types.h"
#include "platform/ui/messagebox.h"

namespace quen {

// Messages shown so far: a map drawing that showed one is not kept for reuse,
// so that drawing it again shows it again.
inline unsigned& MapMessageCount() {
  static unsigned count = 0;
  return count;
}

// Leaves the messages of its scope unshown on this thread: a map that is only
// tried, whose failure the caller tells its own way.
class QuietMapMessages {
 public:
  QuietMapMessages() { ++Depth(); }
  ~QuietMapMessages() { --Depth(); }
  QuietMapMessages(const QuietMapMessages&) = delete;
  QuietMapMessages& operator=(const QuietMapMessages&) = delete;
  static int& Depth() {
    thread_local int depth = 0;
    return depth;
  }
};

inline void MapMessage(const WCHAR* text, const WCHAR* caption, UINT type = MB_OK) {
  ++MapMessageCount();
  if (QuietMapMessages::Depth() == 0) MessageBoxW(nullptr, text, caption, type);
}

}  // namespace quen
