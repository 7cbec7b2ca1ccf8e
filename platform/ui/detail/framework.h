// Installs the window framework's hooks into the layers below it (window DCs,
// the input panel, client rectangles, message boxes) on first use. Internal.
#pragma once

namespace quen::ui::detail {
void EnsureFrameworkInstalled();
}
