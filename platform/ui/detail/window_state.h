// The framework's record of one window, and the table that maps handles to it.
// Internal to platform/ui.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/window.h"

namespace quen::ui::detail {

class ThreadQueue;

struct ScrollBarState {
  SCROLLINFO info{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
};

struct WindowState {
  HWND hwnd = nullptr;
  CWnd* object = nullptr;  // null once the object has been deleted while its window was going
  std::shared_ptr<ThreadQueue> queue;
  HWND parent = nullptr;        // child windows: the parent
  HWND owner = nullptr;         // top-level windows: the owner (a top-level window)
  std::vector<HWND> children;   // in z-order, the top first
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT id = 0;
  RECT rect{0, 0, 0, 0};  // window rectangle: in the parent's client area, or on the screen
  std::u16string text;
  HFONT font = nullptr;
  HICON icons[2] = {nullptr, nullptr};
  HBRUSH background = nullptr;  // of the window class
  LONG_PTR userData = 0;
  RECT update{0, 0, 0, 0};  // invalid part of the client area
  bool erase = false;
  bool paintBegun = false;      // BeginPaint ran while WM_PAINT was being handled
  bool destroying = false;
  bool created = false;         // WM_CREATE succeeded
  bool fillsDesktop = false;    // full-screen dialog: follows the visible desktop
  bool isDialog = false;
  HWND lastFocus = nullptr;     // dialogs: the control that had the focus last
  ScrollBarState vscroll;
  ScrollBarState hscroll;
  // Drawing (window_paint.cpp): the window's own pixels and its open DCs
  // (true: a DC of the whole window, false: of the client area).
  HBITMAP surface = nullptr;
  SIZE surfaceSize{0, 0};
  std::vector<std::pair<HDC, bool>> dcs;
};

// Registers a new window and gives it its handle.
HWND Register(std::unique_ptr<WindowState> state);
// Removes the window from the table and frees its record.
void Unregister(HWND window);
// The record of a window of the calling thread (null for other threads' windows).
WindowState* Find(HWND window);
// The record of a window of any thread. Only its owner thread may look into
// it; other threads may only test it for null.
WindowState* FindAnyThread(HWND window);
// The queue of the thread that owns the window (any thread may ask).
std::shared_ptr<ThreadQueue> QueueOf(HWND window);
// Every window of the calling thread.
std::vector<HWND> AllWindows();

// Top-level windows in z-order, the top first (all threads).
std::vector<HWND> TopLevelWindows();
void InsertTopLevel(HWND window, HWND insertAfter);  // HWND_TOP, HWND_BOTTOM or a window
void RemoveTopLevel(HWND window);

// The top-level window that holds `window` (itself when it is one).
HWND TopLevelAncestor(HWND window);
// The window to activate when `leaving` goes away or hides.
HWND NextActiveWindow(HWND leaving);
// Moves focus, capture and activation away from a window that hides or goes.
void LeaveHiddenWindow(HWND window);

// Client rectangle in window coordinates (the non-client insets removed).
RECT ClientArea(const WindowState& w);
// Offset of the client area's origin on the screen.
POINT ClientOrigin(const WindowState& w);
// The window's rectangle on the screen.
RECT ScreenRect(const WindowState& w);

// Drawing of windows (window_paint.cpp).
HBITMAP EnsureSurface(WindowState& w);
void WindowGeometryChanged(WindowState& w);  // after a move, resize or frame change
HDC OpenWindowDC(HWND window, bool wholeWindow);
int CloseWindowDC(HWND window, HDC dc);
void ReleaseWindowDrawing(WindowState& w);
void InstallWindowDCs();

}  // namespace quen::ui::detail
