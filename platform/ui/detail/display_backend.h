// Between the display and its backends. Internal.
#pragma once

#include "platform/ui/display.h"

namespace quen::ui::detail {
void SetDisplayKind(quen::ui::DisplayKind kind);
// Opens the SDL display when QUENLO_DISPLAY asks for it (first window).
void SelectDisplayFromEnvironment();
// Presents the SDL window's screen at once from the thread that drives it;
// false where that is not the calling thread or no SDL window is open.
bool PresentSdlNow();
}  // namespace quen::ui::detail
