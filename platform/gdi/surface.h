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
// any "WIDTHxHEIGHT"). GetDeviceCaps(HORZRES/VERTRES) of every DC reports it.
SIZE ScreenSize();
// Replaces the screen surface by a new one of this size (cleared to black).
void SetScreenSize(int width, int height);
// The screen's bitmap; owned by the drawing layer, never deleted by callers.
HBITMAP ScreenBitmap();

// A device context that draws onto `surface` (which stays selected for the
// DC's life: SelectObject of a bitmap fails on it) with its logical (0, 0) at
// `origin` and everything outside `visible` (surface coordinates; null: the
// whole surface) left untouched. This is what a window's DC is: the window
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
// 0x00RRGGBB. Valid while the bitmap lives.
struct PixelAccess {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  uint8_t* top = nullptr;
  ptrdiff_t pitch = 0;
};
bool GetPixelAccess(HBITMAP bitmap, PixelAccess* access);

// Number of live objects and DCs (stock objects excluded), for leak checks in tests.
size_t LiveObjectCount();

}  // namespace quen::gdi
