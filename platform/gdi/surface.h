// What the window framework and the hosts need of the drawing layer beyond the
// handheld's own functions: the screen surface, window device contexts, and
// direct access to a bitmap's pixels (for composing, screenshots and encoders).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/gdi/gdi.h"

namespace quen::gdi {

// The screen: a 32-bit surface of QUENLO_SCREEN size ("240x320" by default, or
// any "WIDTHxHEIGHT"), in device pixels.
SIZE ScreenSize();
// Replaces the screen surface by a new one of this size (cleared to black).
void SetScreenSize(int width, int height);
// Device pixels per logical unit: 2 on a screen of at least 480 x 640 (3 from
// 720 x 960...), else 1. Programs are laid out for 240 x 320 and shown that
// many times larger, as the handheld showed them on its VGA screens: windows,
// taps, system metrics and the drawing calls of window DCs are in logical
// units; fonts are drawn at full resolution, bitmaps (skins) stretched.
int ScreenScale();
// The screen in logical units (what GetDeviceCaps(HORZRES/VERTRES), the system
// metrics and the work area report).
SIZE LogicalScreenSize();
// A compatible bitmap of width x height logical units at `scale` device pixels
// per unit: window surfaces take the screen's scale, and a picture drawn at
// full device resolution (the map's canvas) takes 1. Null when too large.
HBITMAP CreateScaledBitmap(int width, int height, int scale);
// Device pixels per logical unit of what the DC draws on (1 for DIB sections).
int DCScale(HDC dc);
// The screen's bitmap; owned by the drawing layer, never deleted by callers.
HBITMAP ScreenBitmap();

// A device context that draws onto `surface` (which stays selected for the
// DC's life: SelectObject of a bitmap fails on it) with its logical (0, 0) at
// `origin` and everything outside `visible` (null: the whole surface) left
// untouched; both in the surface's logical units. This is what a window's DC is: the window
// framework makes one per window on the window's surface and moves it with
// SetSurfaceDCPlacement. Deleted with DeleteDC.
HDC CreateSurfaceDC(HBITMAP surface, POINT origin, const RECT* visible);
BOOL SetSurfaceDCPlacement(HDC dc, POINT origin, const RECT* visible);

// GetDC/ReleaseDC of a non-null window ask the provider that the window
// framework installs. Without one (and always for a null window) GetDC makes a
// new DC on the screen surface and ReleaseDC deletes it.
struct WindowDCProvider {
  std::function<HDC(HWND)> getDC;
  std::function<int(HWND, HDC)> releaseDC;
};
// Empty members restore the default; returns the provider it replaces.
WindowDCProvider SetWindowDCProvider(WindowDCProvider provider);

// Direct pixel access. Row y starts at top + y * pitch (pitch is negative for
// bottom-up DIB sections). Compatible bitmaps and the screen hold 32-bit pixels
// 0x00RRGGBB. Width and height are device pixels, `scale` per logical unit.
// Valid while the bitmap lives.
struct PixelAccess {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  uint8_t* top = nullptr;
  ptrdiff_t pitch = 0;
  int scale = 1;
};
bool GetPixelAccess(HBITMAP bitmap, PixelAccess* access);

// Number of live objects and DCs (stock objects excluded), for leak checks in tests.
size_t LiveObjectCount();

}  // namespace quen::gdi
