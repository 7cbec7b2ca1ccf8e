// Keyboard focus, mouse capture and the active window of each user-interface thread.
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/message_loop.h"

using namespace quen::ui::detail;

HWND GetFocus() {
  ThreadQueue* q = CurrentQueueIfAny();
  return q ? q->focus : nullptr;
}

// Returns the previous focus. A non-null handle that Find does not know fails with
// ERROR_INVALID_WINDOW_HANDLE and returns null, while null clears the focus. When the new window
// lies under another top-level window, that window becomes active first, and only then do
// WM_KILLFOCUS and WM_SETFOCUS go out.
HWND SetFocus(HWND window) {
  ThreadQueue& q = *CurrentQueue();
  if (window && !Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old = q.focus;
  // Asking for the window that already has the focus sends no messages.
  if (old == window) return old;
  if (window) {
    HWND top = TopLevelAncestor(window);
    if (top != q.active) {
      HWND previous = q.active;
      q.active = top;
      // Each handle is checked with Find before a send, because an earlier handler may have
      // destroyed it. WM_ACTIVATE's lParam names the other window of the pair.
      if (previous && Find(previous)) SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
      // The default activation does not move the focus here: it is about to be set.
      q.settingFocus = true;
      if (Find(top)) SendMessageW(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
      q.settingFocus = false;
    }
  }
  // The focus is stored before WM_KILLFOCUS, so the old window's handler already sees the new
  // focus and may move it again; the check after the send notices that.
  q.focus = window;
  if (old && Find(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (q.focus != window) return old;  // a handler moved it elsewhere
  if (window) {
    SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    // Dialogs remember which of their controls had the focus.
    for (WindowState* w = Find(window); w && (w->style & WS_CHILD); w = Find(w->parent)) {
      // The loop climbs only while the window is WS_CHILD. Every dialog among its ancestors, not
      // just the nearest one, records the window as lastFocus.
      if (WindowState* p = Find(w->parent); p && p->isDialog) p->lastFocus = window;
    }
  }
  return old;
}

HWND GetCapture() {
  ThreadQueue* q = CurrentQueueIfAny();
  return q ? q->capture : nullptr;
}

// An unknown handle leaves the capture as it was and sets no error. WM_CAPTURECHANGED goes to the
// old holder only when the capture really moves, with the new holder in lParam.
HWND SetCapture(HWND window) {
  ThreadQueue& q = *CurrentQueue();
  HWND old = q.capture;
  if (window && !Find(window)) return old;
  q.capture = window;
  if (old && old != window && Find(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

BOOL ReleaseCapture() {
  ThreadQueue* q = CurrentQueueIfAny();
  // Returns TRUE even when there is no queue or nothing to release.
  if (!q || !q->capture) return TRUE;
  HWND old = q->capture;
  q->capture = nullptr;
  if (Find(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetActiveWindow() {
  ThreadQueue* q = CurrentQueueIfAny();
  return q ? q->active : nullptr;
}

HWND SetActiveWindow(HWND window) {
  ThreadQueue& q = *CurrentQueue();
  if (window) {
    // Any window stands for its top-level ancestor; if there is none, nothing changes and null is
    // returned.
    window = TopLevelAncestor(window);
    if (!window) return nullptr;
  }
  HWND old = q.active;
  if (old == window) return old;
  q.active = window;
  if (old && Find(old)) SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
  if (window && Find(window)) {
    InsertTopLevel(window, HWND_TOP);
    SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  } else if (!window && q.focus) {
    // With no active window left the focus is cleared too, which sends WM_KILLFOCUS to its holder.
    // Passing null to SetFocus leaves q.active untouched.
    SetFocus(nullptr);
  }
  return old;
}

// The foreground window is simply the calling thread's active window.
HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND window) {
  // Fails only for a handle Find does not know, null included; otherwise it returns TRUE even if
  // the window was already active.
  if (!Find(window)) return FALSE;
  SetActiveWindow(window);
  return TRUE;
}
