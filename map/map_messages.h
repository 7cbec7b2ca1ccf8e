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

inline void MapMessage(const WCHAR* text, const WCHAR* caption, UINT type = MB_OK) {
  ++MapMessageCount();
  MessageBoxW(nullptr, text, caption, type);
}

}  // namespace quen
