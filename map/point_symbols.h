// The vector symbols of point objects whose style names a shape (1..9): drawn
// with the device context's current pen (and brush for the filled shapes) at a
// point's canvas position, from the style's three sizes a, b and c.
#pragma once

#include <cstdint>

#include "platform/gdi/cdc.h"

using PointSymbolDrawer = void (*)(int32_t a, int32_t b, int32_t c, int32_t x, int32_t y, CDC* dc);

// The routine of a shape; any value outside 1..9 gives one that draws nothing.
PointSymbolDrawer GetPointSymbolDrawer(int32_t shape);
