// The look of a chosen street on the address screens' map: a white outline
// with a coloured line on top, drawn by the map view's marked collections.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

class MarkedCollections;

// The map view's collection of the chosen street (the intersection screen's
// first street; its second is collection 2).
constexpr int kStreetCollection = 1;

// The street's pass-2 colours: the first (or only) street red, a second street blue.
constexpr COLORREF kStreetHighlightRed = 0x0000FF;
constexpr COLORREF kStreetHighlightBlue = 0xFF0000;
constexpr COLORREF kStreetHighlightOutline = 0xFFFFFF;

// The collection's whole style: passes 1 and 2 on, pass 3 off; pass 1 a solid
// white pen `outlineWidth` wide, pass 2 a solid `body` pen `bodyWidth` wide.
void StyleStreetHighlight(MarkedCollections& collection, COLORREF body, int32_t outlineWidth = 3,
                          int32_t bodyWidth = 1);

// After its links were marked: redrawn when it holds any, and shown.
void ShowStreetHighlight(MarkedCollections& collection);
