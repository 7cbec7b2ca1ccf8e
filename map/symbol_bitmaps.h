// The bitmaps of the map displays that stand for the module's bitmap resources:
// the position symbols of the 2-D view (231 pedestrian, 232 and 233 car) and the
// 3-D view's symbols (229 and 230 car, 236 manual mode, 234 destination flag),
// drawn on a key colour that the displays leave transparent.
#pragma once

#include "platform/gdi/cdc.h"

namespace quen {

// Makes the bitmap of a resource number anew; an unknown number leaves it empty.
void MakeSymbolBitmap(int resource, CBitmap& bitmap);

// The colour of the bitmap's top-left pixel: its transparent colour.
COLORREF SymbolKeyColour(const CBitmap& bitmap);

// A bitmap with its size and integer halves, as the displays keep their symbols.
struct SymbolBitmap {
  CBitmap bitmap;
  int32_t width = 0;
  int32_t height = 0;
  int32_t halfWidth = 0;
  int32_t halfHeight = 0;
  void Load(int resource);
  // Draws it at full size with its top-left corner at (x, y), leaving out its key colour.
  void DrawTransparent(CDC* dc, int x, int y) const;
};

}  // namespace quen
