// The house number the user typed in an address screen.
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"

// Blanks at both ends are ignored, then an optional sign and the leading
// digits are read ("12A" is 12); text without leading digits is 0. The value
// is clamped to the 32-bit range, so that a long number never wraps into a
// small one that could name a real house.
int32_t ParseHouseNumber(const CString& text);
