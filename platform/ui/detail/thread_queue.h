// The message queue of one user-interface thread, with its timers and the
// thread's focus, capture and active window. Internal to platform/ui.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/window.h"

namespace quen::ui::detail {

// A message sent from another thread, or a call handed to it (CallOnThread),
// handled when the owner thread next looks at its queue. A call answers 1 once
// it ran; whatever the owner thread leaves behind when it ends answers 0.
struct CrossThreadSend {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<void()> call;
  std::promise<LRESULT> result;
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT period;
  DWORD due;
  TIMERPROC proc;
};

class ThreadQueue {
 public:
  // Shared with other threads (under `lock`).
  std::mutex lock;
  std::condition_variable wake;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<CrossThreadSend>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  bool closed = false;  // the owner thread has ended: nothing more is handled

  // Owner thread only.
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  int paintDepth = 0;   // WM_PAINT handlers running
  int modalDepth = 0;   // modal loops running
  bool settingFocus = false;  // SetFocus activates the window's top-level window

  void Post(const MSG& msg);
  // Puts a message first in line (the characters that TranslateMessage makes).
  void PostFirst(const MSG& msg);
  // Drops the posted messages and timers of a window that is going away.
  void Forget(HWND window);
  // Queues a send or a call for the owner thread; false when it has ended.
  bool Send(const std::shared_ptr<CrossThreadSend>& send);
  // The owner thread ends: what other threads wait for is answered with 0.
  void Close();
};

// Handles the first message or call that another thread sent to this one;
// false when none waits.
bool HandleCrossThreadSend(ThreadQueue& q);
// Handles every message and call that other threads sent to this one.
void HandleCrossThreadSends(ThreadQueue& q);
// Waits for the answer of a send to another thread (see SendMessageW).
LRESULT AwaitAnswer(std::future<LRESULT>& answer);

// What PumpMessages allows: timers due at `cutoff`, each timer and each paint once.
struct PumpLimits {
  DWORD cutoff = 0;
  std::vector<std::pair<HWND, UINT_PTR>> timers;
  std::vector<HWND> painted;
};
// Takes the next message in priority order; waits for one when `block` is set.
bool NextMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT flags, bool block, PumpLimits* limits);
// A flag of NextMessage beside PM_REMOVE: input (stylus, keys, characters) is
// left in the queue, in its order, and does not end a wait.
constexpr UINT kLeaveInput = 0x00010000;

// Input waits in the queue as raw events (screen points, keys) and goes to a
// window only when its turn comes: to the capture or the window under the
// point, to the focus. False when nobody takes it.
constexpr UINT kRawPointer = 0xBF01;  // wParam: WM_LBUTTONDOWN, WM_MOUSEMOVE or WM_LBUTTONUP; lParam: screen point
constexpr UINT kRawKey = 0xBF02;      // wParam: the key message's wParam; lParam: its lParam; time: its message
inline bool IsRawInput(UINT message) { return message == kRawPointer || message == kRawKey; }
bool ResolveInput(const MSG& raw, MSG* resolved);

// Messages posted to the thread itself (no window) that the loops handle.
bool HandleThreadMessage(const MSG& msg);

// The queue of the calling thread (made on first use).
std::shared_ptr<ThreadQueue> CurrentQueue();
// The calling thread's queue if it has one. A queue is its thread's own by
// this pointer, never by thread id: a later thread may get an ended one's id.
ThreadQueue* CurrentQueueIfAny();

// Calls the window's procedure on the owner thread, keeping the message as the
// current one for CWnd::Default.
LRESULT CallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same for a message from the queue or from another thread: always one
// from outside (quen::ui::OutsideMessageCount).
LRESULT CallWindowFromOutside(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The message being handled on this thread (for CWnd::Default).
const MSG* CurrentMessage();

// Hooks of the display backend into the loop: `poll` turns the backend's own
// events into messages and presents the screen; it runs while the loop waits,
// at least every `intervalMs` of real time.
struct LoopHooks {
  std::function<void()> poll;
  unsigned intervalMs = 0;
};
void SetLoopHooks(LoopHooks hooks);
void PollDisplay();

}  // namespace quen::ui::detail
