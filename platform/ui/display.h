// The display: the screen onto which the visible windows are composed, and the
// backend that shows it. Windows lie in logical units; the screen has
// quen::gdi::ScreenScale() device pixels per unit.
//
// QUENLO_DISPLAY chooses the backend when the first window is made:
// "offscreen" (the default) keeps the screen in memory, where tests read its
// pixels and hosts save it as PNG; "sdl" shows it in a real window of
// QUENLO_SCREEN size (240x320 by default), turns mouse presses into taps, keys
// into the hardware keys and typed text into characters. The SDL window is
// driven from the message loop of the thread that made the first window.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/ui/window.h"

namespace quen::imaging {
class Image;
}

namespace quen::ui {

enum class DisplayKind { Offscreen, Sdl };

DisplayKind CurrentDisplayKind();
// Whether a person can answer what the display shows (a screen that waits for
// a tap): the SDL display's user can; nobody taps the offscreen display unless
// the process says it drives it itself (a test's taps and keys, a host that
// feeds it through platform/ui/input.h). A message box waits for that user's
// tap, key or close; where there is none it answers as closing it does (No to
// a yes/no question, Cancel where it has one).
bool DisplayHasUser();
void SetOffscreenUser(bool present);
// Opens the SDL window on the calling thread (its user-interface thread).
// False, with the reason, when SDL's video cannot start; the offscreen display stays.
bool UseSdlDisplay(std::string* error = nullptr);
// Closes the SDL window, if one is open, and keeps the screen in memory.
void UseOffscreenDisplay();

// Composes the visible windows in z-order onto the screen and returns the
// screen's bitmap (see quen::gdi::ScreenBitmap); the input panel, when up,
// covers the bottom of the screen. Windows draw into surfaces of their own, so
// what is drawn on the screen DC itself (GetDC(NULL)) lasts until the next
// composition.
HBITMAP ComposeScreen();
// Shows what the windows have drawn now, not when the loop next waits: for a
// thread about to block in work that its last drawing announces. The SDL
// display presents the screen; the offscreen one composes it (what
// ScreenPixel and DisplayPixel read from then on).
void ShowScreenNow();
// A pixel of the screen as last composed, as a COLORREF; CLR_INVALID outside
// it. ScreenPixel takes a screen point (logical units: the first of its device
// pixels is read), DisplayPixel a device pixel.
COLORREF ScreenPixel(int x, int y);
COLORREF DisplayPixel(int x, int y);
// The screen point that a device pixel shows (what a press there is).
POINT ScreenPointAtPixel(POINT pixel);
// Composes the screen and copies it into `image`.
bool CaptureScreen(quen::imaging::Image* image);
// Composes the screen and writes it as a PNG file (a path of the host's file system).
bool SaveScreenPng(const std::string& path);
// A pixel of a window's own surface (client coordinates, logical units: the
// first of its device pixels), whatever covers it.
COLORREF WindowPixel(const CWnd* window, int x, int y);
// Changes the screen size in device pixels (before any window is made; tests).
// From 480 x 640 on, programs see a screen of logical units that many times
// smaller (quen::gdi::ScreenScale).
void SetScreenSize(int width, int height);

}  // namespace quen::ui
