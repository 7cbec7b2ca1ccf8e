// Input: the stylus as taps, presses, moves and releases at screen points, the
// hardware keys, and typed text. The display backends feed real input through
// these functions; tests call them to drive windows. Call them on the
// user-interface thread: each one routes its input at once (to the window under
// the point or holding the capture, or to the focus) and posts the message,
// which the loop then delivers (quen::ui::PumpMessages in tests).
//
// A press on a disabled child goes to its first enabled parent; a window with
// a disabled parent or top-level window gets nothing (the owner of a modal
// dialog, and its controls). While a message box is up, it alone takes taps
// and keys. Keys go to the focus window, or to the active window when nothing
// has the focus. Typed text
// arrives as WM_CHAR, one per UTF-16 unit; TranslateMessage adds WM_CHAR only
// for Enter, Backspace and Escape.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace quen::ui {

void PressAt(POINT screen);
void MoveTo(POINT screen);  // the stylus moves while it is down
void ReleaseAt(POINT screen);
void Tap(POINT screen);
// A tap on the middle of a window's client area.
void TapWindow(const CWnd* window);
bool IsStylusDown();

void KeyDown(UINT virtualKey);
void KeyUp(UINT virtualKey);
void PressKey(UINT virtualKey);  // down, then up
void TypeText(const std::u16string& text);

// The window under a screen point (as a tap would find it).
CWnd* WindowAt(POINT screen);
// Every window of this thread, in the order they were created, optionally only
// those inside `within`. Windows are found by their object (control ids repeat).
std::vector<CWnd*> AllWindows(const CWnd* within = nullptr);
template <typename T>
std::vector<T*> FindWindows(const CWnd* within = nullptr) {
  std::vector<T*> found;
  for (CWnd* w : AllWindows(within)) {
    if (T* t = dynamic_cast<T*>(w)) found.push_back(t);
  }
  return found;
}

}  // namespace quen::ui
