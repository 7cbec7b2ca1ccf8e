// The message queue, the message loop and timers.
//
// Every user-interface thread has one queue. PostMessage may be called from any
// thread and wakes a loop that waits; SendMessage calls the window procedure
// directly on the window's own thread (from another thread it waits until that
// thread handles it in its loop). GetMessage and PeekMessage hand out, in this
// order: messages sent from other threads (handled inside the call, one at a
// time, each handed out as WM_NULL after it ran, so that a loop looks whether
// it ends before the next one runs; a look filtered by window or by a range
// without WM_NULL handles all of them), posted messages and input, WM_QUIT,
// WM_PAINT for windows with an invalid area, and WM_TIMER for timers that are
// due. A timer produces WM_TIMER only when nothing else is waiting, and at most
// one per expiry however long a handler blocked.
// Time is GetTickCount's clock (platform/sync/sync.h), so a TestClock drives
// timers in tests.
//
// Running the loop. The host's user-interface thread runs the windows: either
//
//   int code = quen::ui::RunMessageLoop();   // until PostQuitMessage
//
// or, between the host's own calls, quen::ui::PumpMessages() to handle
// everything that is waiting without blocking. Both translate and dispatch each
// message and let dialogs turn Enter and Escape into IDOK and IDCANCEL
// (IsDialogMessage). Modal dialogs and message boxes run their own nested loop
// on the same queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/window.h"

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);  // FALSE for WM_QUIT
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);  // WM_CHAR for Enter, Backspace and Escape key-downs
LRESULT DispatchMessageW(const MSG* msg);
BOOL IsDialogMessageW(HWND dialog, MSG* msg);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);  // null window: the thread
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL WaitMessage();
DWORD GetMessageTime();
// The same id for the same name (ignoring case), from 0xC000 up; 0 for an empty name.
UINT RegisterWindowMessageW(LPCWSTR name);

inline BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  return GetMessageW(msg, window, filterMin, filterMax);
}
inline BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  return PeekMessageW(msg, window, filterMin, filterMax, removeFlags);
}
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageW(msg); }
inline BOOL IsDialogMessage(HWND dialog, MSG* msg) { return IsDialogMessageW(dialog, msg); }
inline BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessageW(window, message, wParam, lParam);
}
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageW(window, message, wParam, lParam);
}
inline UINT RegisterWindowMessage(LPCWSTR name) { return RegisterWindowMessageW(name); }

// Timers of a window, by id. SetTimer with an id that runs restarts it with the
// new period and returns the id; with a null window it makes a new id. KillTimer
// answers whether the timer was running.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

namespace quen::ui {

namespace detail {
class ThreadQueue;
}

// The calling thread's message queue, as another thread holds it to hand
// calls to this thread (CallOnThread).
using ThreadQueueRef = std::weak_ptr<detail::ThreadQueue>;
ThreadQueueRef CurrentThreadQueue();
// Runs `call` on the thread of `queue` and waits until it has run. That thread
// runs it in whichever of its loops looks at its queue next: the host's own,
// PumpMessages, a modal dialog's or a message box's. While it waits, a calling
// thread that has a queue of its own runs what is sent to it. False, and
// `call` did not run, when that thread has ended.
bool CallOnThread(const ThreadQueueRef& queue, std::function<void()> call);

// Handles one message the way the loops do: dialog keys, translation, dispatch.
void HandleMessage(MSG* msg);
// Runs the loop of the calling thread until WM_QUIT; returns its exit code.
int RunMessageLoop();
// Handles what is waiting now (posted messages and input, paints, timers that
// are due) without waiting; a timer fires at most once per call. Returns false
// when WM_QUIT came (it is posted again for the outer loop).
bool PumpMessages();
// Handles everything but input for `milliseconds` of the clock: posted and sent
// messages, paints and timers, waiting while nothing comes. Taps, keys and
// characters stay queued, in their order, for the loops that run afterwards, as
// they would while the thread blocked. `afterEach` runs after every message
// handled; when it answers false the wait ends early. Returns false when WM_QUIT
// came (it is posted again for the outer loop).
bool PumpWithoutInput(DWORD milliseconds, const std::function<bool()>& afterEach = {});

// For a stretch that holds the thread without a loop (a device's own waits):
// the taps, keys and characters made meanwhile are dropped at its end rather
// than handled afterwards in a burst; what waited before it stays, in its
// order. A display with events of its own is looked at on both ends, so that
// its input is told apart by when it was made.
class DropInputMeanwhile {
 public:
  DropInputMeanwhile();
  ~DropInputMeanwhile();
  DropInputMeanwhile(const DropInputMeanwhile&) = delete;
  DropInputMeanwhile& operator=(const DropInputMeanwhile&) = delete;
  // Keeps what came meanwhile after all (the stretch's input has a use).
  void Keep() { m_keep = true; }

 private:
  size_t m_before;  // input waiting when the stretch began
  bool m_keep = false;
};

// Whether a press or release of the stylus on `window` waits among the input
// not yet handled (the display looked at first), as its turn would deliver it
// now: a stretch that holds the thread (a device's own waits) can give way to
// a tap on it.
bool StylusWaitingOn(HWND window);

// Messages from outside the windows' code, counted per thread: each message a
// loop takes from the queue or another thread sends, each one sent to a window
// by code that no window's message reached (the host's own), and each
// OutsideCall. What must be looked at once before such a message reads
// something (the files of the open map) is looked at once per count.
uint64_t OutsideMessageCount();
// A call into the module from outside (an operation of its automation object)
// counts as one message for its whole run: what it sends to its windows
// meanwhile belongs to it.
class OutsideCall {
 public:
  OutsideCall();
  ~OutsideCall();
  OutsideCall(const OutsideCall&) = delete;
  OutsideCall& operator=(const OutsideCall&) = delete;
};
// Asked before a tap, a key, a character or a command from outside reaches a
// window; false drops it. The module sets it once (null: none).
using InputGate = bool (*)(HWND window, UINT message);
void SetInputGate(InputGate gate);

}  // namespace quen::ui
