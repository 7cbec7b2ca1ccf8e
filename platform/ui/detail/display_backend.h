// Between the display and its backends. Internal.
#pragma once

#include "platform/ui/display.h"

namespace quen::ui::detail {
void SetDisplayKind(quen::ui::DisplayKind kind);
// Opens the SDL display when QUENLO_DISPLAY asks for it (first window).
void SelectDisplayFromEnvironment();
}  // namespace quen::ui::detail
