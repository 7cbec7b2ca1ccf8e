// Data and lookup errors of the map engine: message boxes without owner window,
// captioned with the operation's name followed by "Error:" or "Warning:".
#pragma once

#include "platform/base/types.h"
#include "platform/ui/messagebox.h"

namespace quen {

inline void MapMessage(const WCHAR* text, const WCHAR* caption, UINT type = MB_OK) {
  MessageBoxW(nullptr, text, caption, type);
}

}  // namespace quen
