// Offscreen drawing surfaces: a memory device context with a compatible bitmap.
// Windows and the map views draw into a canvas and copy it to the screen in
// their paint handlers, so a picture is never seen half drawn.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gdi/cdc.h"

// Empty while pDC is null. The owner zeroes it before the first use and calls
// ReleaseCanvas before dropping it.
struct Canvas {
  CDC* pDC;             // owned memory device context
  CBitmap* pBitmap;     // owned compatible bitmap
  CBitmap* pOldBitmap;  // the DC's bitmap before pBitmap, put back on release
  int32_t width;
  int32_t height;
};

// Makes the canvas anew, compatible with `reference` (the screen when null), of
// the given size (below 2: the screen's), filled with `fill`. When the bitmap
// cannot be had at that size, the screen size is tried once. On failure reports
// "Compatible canvas can't be created!" and leaves the canvas empty.
bool CreateCanvas(Canvas* canvas, CDC* reference, int width, int height, COLORREF fill);
// A canvas of device pixels, one for each unit its DC draws, whatever the
// screen's scale (quen::gdi::ScreenScale): the map is drawn at full resolution.
// Below 2, a side is the screen's in device pixels.
bool CreatePixelCanvas(Canvas* canvas, int width, int height, COLORREF fill);
// The same as CreateCanvas with the window's device context.
bool CreateWindowCanvas(Canvas* canvas, HWND window, int width, int height, COLORREF fill);
// Runs `use` with the window's device context, taken and released around it.
void WithWindowDC(HWND window, const std::function<void(CDC*)>& use);
// Frees the DC and the bitmap; width, height and pOldBitmap keep their values.
void ReleaseCanvas(Canvas* canvas);
