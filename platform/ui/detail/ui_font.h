// The font of the framework's own drawing (controls without WM_SETFONT, message
// boxes): the handheld's Tahoma at 8 points. Internal.
#pragma once

#include "platform/gdi/gdi.h"

namespace quen::ui::detail {
HFONT DefaultGuiFont();
}
