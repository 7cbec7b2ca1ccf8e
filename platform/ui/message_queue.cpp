// The message queue of each user-interface thread: posting, sending, retrieval
// with its priorities, dispatch, timers and registered messages.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>

#include "platform/sync/sync.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/message_loop.h"

namespace quen::ui::detail {
namespace {

// The thread's queue; when the thread ends, the threads still waiting on it
// get their answer instead of waiting for ever.
struct ThreadQueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~ThreadQueueHolder() {
    if (queue) queue->Close();
  }
};
thread_local ThreadQueueHolder t_queue;
thread_local std::vector<MSG> t_current;  // messages being handled, innermost last
thread_local uint64_t t_outsideMessages = 1;
thread_local int t_outsideCalls = 0;  // OutsideCalls running
std::atomic<quen::ui::InputGate> g_inputGate{nullptr};

bool IsInputOrCommand(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_COMMAND;
}

// A message from outside begins: counted, and input passes the gate first.
bool BeginOutsideMessage(HWND window, UINT message) {
  ++t_outsideMessages;
  const quen::ui::InputGate gate = g_inputGate.load(std::memory_order_acquire);
  return !gate || !IsInputOrCommand(message) || gate(window, message);
}

std::mutex& HooksLock() {
  static std::mutex m;
  return m;
}
LoopHooks& Hooks() {
  static LoopHooks* hooks = new LoopHooks;
  return *hooks;
}

bool InRange(UINT message, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

bool MatchesWindow(HWND msgWindow, HWND filter) {
  if (filter == nullptr) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return msgWindow == nullptr;
  return msgWindow == filter;
}

bool IsInput(const MSG& m) {
  return IsRawInput(m.message) || (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
         (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST);
}

// Ticks compare by their difference, so that the DWORD may wrap.
bool IsDue(DWORD now, DWORD due) { return static_cast<int32_t>(now - due) >= 0; }

}  // namespace

bool HandleCrossThreadSend(ThreadQueue& q) {
  std::shared_ptr<CrossThreadSend> send;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    if (q.sent.empty()) return false;
    send = q.sent.front();
    q.sent.pop_front();
  }
  if (send->call) {
    ++t_outsideMessages;  // a call from another thread: a message of its own
    send->call();
    send->result.set_value(1);
  } else {
    send->result.set_value(CallWindowFromOutside(send->hwnd, send->message, send->wParam, send->lParam));
  }
  return true;
}

void HandleCrossThreadSends(ThreadQueue& q) {
  while (HandleCrossThreadSend(q)) {
  }
}

namespace {

// The first window of the thread that needs painting: parents before children.
HWND FindInSubtree(HWND window, HWND filter, const PumpLimits* limits) {
  WindowState* w = Find(window);
  if (!w || !(w->style & WS_VISIBLE) || w->destroying) return nullptr;
  if (!IsRectEmpty(&w->update) && (filter == nullptr || filter == window) &&
      !(limits && std::find(limits->painted.begin(), limits->painted.end(), window) != limits->painted.end()))
    return window;
  for (HWND child : std::vector<HWND>(w->children)) {
    if (HWND found = FindInSubtree(child, filter, limits)) return found;
  }
  return nullptr;
}

HWND FindWindowToPaint(HWND filter, const PumpLimits* limits) {
  for (HWND top : TopLevelWindows()) {
    if (!Find(top)) continue;
    if (HWND found = FindInSubtree(top, filter, limits)) return found;
  }
  return nullptr;
}

enum class Fetch { Got, Empty };

// One look at the queue in priority order. With limits (PumpMessages) only
// timers due at the cutoff tick come, and each timer and paint once.
Fetch Look(ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, UINT flags, PumpLimits* limits) {
  // What another thread sent counts as a message of its own: the loop gets
  // WM_NULL after each, and so looks whether it ends (a screen the call
  // closed) before the next one runs, as between two messages of its own
  // thread. A look that cannot take WM_NULL handles all of them at once.
  if (filter == nullptr && InRange(WM_NULL, min, max)) {
    if (HandleCrossThreadSend(q)) {
      *out = MSG{nullptr, WM_NULL, 0, 0, GetTickCount(), {0, 0}};
      return Fetch::Got;
    }
  } else {
    HandleCrossThreadSends(q);
  }
  const bool remove = (flags & PM_REMOVE) != 0;
  const bool leaveInput = (flags & kLeaveInput) != 0;
  {
    std::lock_guard<std::mutex> guard(q.lock);
    for (size_t i = 0; i < q.posted.size();) {
      MSG& m = q.posted[i];
      if (leaveInput && IsInput(m)) {
        ++i;
        continue;
      }
      if (!m.hwnd && IsRawInput(m.message)) {
        // Input finds its window only when its turn comes, so that what was
        // posted before it may still move the focus. A look for a range of
        // input messages (a window dropping its queued keys) takes it out of
        // turn, as input waits in a queue of its own on the handheld.
        const UINT kind = m.message == kRawPointer ? static_cast<UINT>(m.wParam) : static_cast<UINT>(m.time);
        const bool ranged = min != 0 || max != 0;
        if (i != 0 && !(ranged && InRange(kind, min, max))) {
          ++i;
          continue;
        }
        MSG resolved;
        if (!ResolveInput(m, &resolved)) {
          q.posted.erase(q.posted.begin() + static_cast<ptrdiff_t>(i));  // nobody takes it
          continue;
        }
        m = resolved;
      }
      if (MatchesWindow(m.hwnd, filter) && InRange(m.message, min, max)) {
        *out = m;
        if (remove) q.posted.erase(q.posted.begin() + static_cast<ptrdiff_t>(i));
        return Fetch::Got;
      }
      ++i;
    }
    if (q.quit && (filter == nullptr) && InRange(WM_QUIT, min, max)) {
      *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), {0, 0}};
      if (remove) q.quit = false;
      return Fetch::Got;
    }
  }
  if (InRange(WM_PAINT, min, max)) {
    if (HWND paint = FindWindowToPaint(filter, limits)) {
      *out = MSG{paint, WM_PAINT, 0, 0, GetTickCount(), {0, 0}};
      if (limits && remove) limits->painted.push_back(paint);
      return Fetch::Got;
    }
  }
  if (InRange(WM_TIMER, min, max)) {
    const DWORD now = GetTickCount();
    std::lock_guard<std::mutex> guard(q.lock);
    Timer* best = nullptr;
    for (Timer& t : q.timers) {
      if (!MatchesWindow(t.hwnd, filter) || !IsDue(now, t.due)) continue;
      if (limits && !IsDue(limits->cutoff, t.due)) continue;
      if (limits && std::find(limits->timers.begin(), limits->timers.end(), std::make_pair(t.hwnd, t.id)) !=
                        limits->timers.end())
        continue;
      if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
    }
    if (best) {
      *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, {0, 0}};
      if (remove) {
        // The next expiry counts from now: a handler that blocked never leaves a backlog.
        best->due = now + best->period;
        if (limits) limits->timers.emplace_back(best->hwnd, best->id);
      }
      return Fetch::Got;
    }
  }
  return Fetch::Empty;
}

// Milliseconds until the next timer that matches, or INFINITE.
DWORD TimeToNextTimer(ThreadQueue& q, HWND filter, UINT min, UINT max) {
  if (!InRange(WM_TIMER, min, max)) return INFINITE;
  const DWORD now = GetTickCount();
  std::lock_guard<std::mutex> guard(q.lock);
  DWORD best = INFINITE;
  for (const Timer& t : q.timers) {
    if (!MatchesWindow(t.hwnd, filter)) continue;
    int32_t left = static_cast<int32_t>(t.due - now);
    DWORD wait = left <= 0 ? 0 : static_cast<DWORD>(left);
    best = std::min(best, wait);
  }
  return best;
}

// Waits until something is posted or sent, or `milliseconds` of the clock pass;
// with `leaveInput` input that is posted does not end the wait.
void WaitForWork(ThreadQueue& q, DWORD milliseconds, bool leaveInput) {
  unsigned pollMs;
  {
    std::lock_guard<std::mutex> guard(HooksLock());
    pollMs = Hooks().poll ? Hooks().intervalMs : 0;
  }
  std::unique_lock<std::mutex> lock(q.lock);
  auto ready = [&] {
    const bool posted = leaveInput ? std::any_of(q.posted.begin(), q.posted.end(), [](const MSG& m) { return !IsInput(m); })
                                   : !q.posted.empty();
    return posted || !q.sent.empty() || q.quit;
  };
  if (pollMs == 0) {
    CurrentClock().WaitFor(ready, milliseconds, [&](DWORD real) {
      if (real == INFINITE)
        q.wake.wait(lock);
      else
        q.wake.wait_for(lock, std::chrono::milliseconds(real));
    });
    return;
  }
  // A display backend with events of its own: wake up in real time to poll it.
  if (ready()) return;
  DWORD slice = std::min<DWORD>(milliseconds, pollMs);
  q.wake.wait_for(lock, std::chrono::milliseconds(slice));
}

}  // namespace

void ThreadQueue::Post(const MSG& msg) {
  {
    std::lock_guard<std::mutex> guard(lock);
    posted.push_back(msg);
  }
  wake.notify_all();
}

void ThreadQueue::PostFirst(const MSG& msg) {
  {
    std::lock_guard<std::mutex> guard(lock);
    posted.push_front(msg);
  }
  wake.notify_all();
}

void ThreadQueue::Forget(HWND window) {
  std::lock_guard<std::mutex> guard(lock);
  posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == window; }),
               posted.end());
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == window; }),
               timers.end());
  if (focus == window) focus = nullptr;
  if (capture == window) capture = nullptr;
  if (active == window) active = nullptr;
}

bool ThreadQueue::Send(const std::shared_ptr<CrossThreadSend>& send) {
  {
    std::lock_guard<std::mutex> guard(lock);
    if (closed) return false;
    sent.push_back(send);
  }
  wake.notify_all();
  return true;
}

void ThreadQueue::Close() {
  std::deque<std::shared_ptr<CrossThreadSend>> left;
  {
    std::lock_guard<std::mutex> guard(lock);
    closed = true;
    left.swap(sent);
  }
  for (auto& send : left) send->result.set_value(0);
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_queue.queue) t_queue.queue = std::make_shared<ThreadQueue>();
  return t_queue.queue;
}

ThreadQueue* CurrentQueueIfAny() { return t_queue.queue.get(); }

// Waits for the answer of a send; a waiting thread with a queue of its own
// keeps answering what is sent to it, so that two threads sending to each
// other do not wait for ever.
LRESULT AwaitAnswer(std::future<LRESULT>& answer) {
  ThreadQueue* own = CurrentQueueIfAny();
  while (answer.wait_for(std::chrono::milliseconds(own ? 1 : 50)) != std::future_status::ready) {
    if (own) HandleCrossThreadSends(*own);
  }
  return answer.get();
}

namespace {

LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowState* w = Find(window);
  if (!w || !w->object) return 0;
  CWnd* object = w->object;
  ThreadQueue& q = *w->queue;
  const bool paint = message == WM_PAINT;
  t_current.push_back(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
  if (paint) ++q.paintDepth;
  LRESULT result = object->WindowProc(message, wParam, lParam);
  if (paint) --q.paintDepth;
  t_current.pop_back();
  return result;
}

}  // namespace

LRESULT CallWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Sent by code that no window's message reached: a message from outside.
  if (t_current.empty() && t_outsideCalls == 0 && !BeginOutsideMessage(window, message)) return 0;
  return Deliver(window, message, wParam, lParam);
}

LRESULT CallWindowFromOutside(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!BeginOutsideMessage(window, message)) return 0;
  return Deliver(window, message, wParam, lParam);
}

const MSG* CurrentMessage() { return t_current.empty() ? nullptr : &t_current.back(); }

void SetLoopHooks(LoopHooks hooks) {
  std::lock_guard<std::mutex> guard(HooksLock());
  Hooks() = std::move(hooks);
}

void PollDisplay() {
  std::function<void()> poll;
  {
    std::lock_guard<std::mutex> guard(HooksLock());
    poll = Hooks().poll;
  }
  if (poll) poll();
}

// Retrieval shared by GetMessage, PeekMessage and PumpMessages.
bool NextMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT flags, bool block, PumpLimits* limits) {
  ThreadQueue& q = *CurrentQueue();
  PollDisplay();
  for (;;) {
    if (Look(q, msg, filter, min, max, flags, limits) == Fetch::Got) return true;
    if (!block) return false;
    WaitForWork(q, TimeToNextTimer(q, filter, min, max), (flags & kLeaveInput) != 0);
    PollDisplay();
  }
}

}  // namespace quen::ui::detail

using namespace quen::ui::detail;

namespace {

DWORD g_lastMessageTime = 0;

struct RegisteredMessages {
  std::mutex lock;
  std::map<std::u16string, UINT> ids;
  UINT next = kFirstRegisteredMessage;
};

RegisteredMessages& Registered() {
  static RegisteredMessages* r = new RegisteredMessages;
  return *r;
}

std::u16string FoldCase(LPCWSTR name) {
  std::u16string s(name);
  for (auto& c : s) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return s;
}

bool IsThreadMessageTarget(HWND window) { return window == nullptr; }

}  // namespace

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  NextMessage(msg, window, filterMin, filterMax, PM_REMOVE, true, nullptr);
  g_lastMessageTime = msg->time;
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  if (!NextMessage(msg, window, filterMin, filterMax, removeFlags, false, nullptr)) return FALSE;
  g_lastMessageTime = msg->time;
  return TRUE;
}

BOOL WaitMessage() {
  MSG msg;
  NextMessage(&msg, nullptr, 0, 0, PM_NOREMOVE, true, nullptr);
  return TRUE;
}

DWORD GetMessageTime() { return g_lastMessageTime; }

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN) return FALSE;
  // Typed text arrives as WM_CHAR of its own; only the control keys that carry
  // a character are translated here.
  WCHAR ch = 0;
  switch (msg->wParam) {
    case VK_RETURN:
      ch = u'\r';
      break;
    case VK_BACK:
      ch = u'\b';
      break;
    case VK_ESCAPE:
      ch = 0x1B;
      break;
    default:
      return FALSE;
  }
  // The character comes next, before whatever was queued after the key.
  std::shared_ptr<ThreadQueue> q = QueueOf(msg->hwnd);
  if (!q) return FALSE;
  q->PostFirst(MSG{msg->hwnd, WM_CHAR, ch, msg->lParam & 0xFFFF, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a procedure calls it, a thread's timer (no window) too.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  WindowState* w = Find(msg->hwnd);
  if (!w) return 0;
  if (msg->message != WM_PAINT) return CallWindowFromOutside(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  w->paintBegun = false;
  LRESULT result = CallWindowFromOutside(msg->hwnd, WM_PAINT, msg->wParam, msg->lParam);
  // A handler that never called BeginPaint would be asked again and again.
  if (WindowState* still = Find(msg->hwnd); still && !still->paintBegun) ValidateRect(msg->hwnd, nullptr);
  return result;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q;
  if (IsThreadMessageTarget(window)) {
    q = CurrentQueue();
  } else {
    q = QueueOf(window);
    if (!q) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
  }
  q->Post(MSG{window, message, wParam, lParam, GetTickCount(), {0, 0}});
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q = QueueOf(window);
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (q.get() == CurrentQueueIfAny()) return CallWindow(window, message, wParam, lParam);
  auto send = std::make_shared<CrossThreadSend>();
  send->hwnd = window;
  send->message = message;
  send->wParam = wParam;
  send->lParam = lParam;
  std::future<LRESULT> answer = send->result.get_future();
  if (!q->Send(send)) return 0;
  return AwaitAnswer(answer);
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& q = *CurrentQueue();
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.quit = true;
    q.quitCode = exitCode;
  }
  q.wake.notify_all();
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (!name || !name[0]) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  RegisteredMessages& r = Registered();
  std::lock_guard<std::mutex> guard(r.lock);
  auto key = FoldCase(name);
  auto it = r.ids.find(key);
  if (it != r.ids.end()) return it->second;
  if (r.next > 0xFFFF) return 0;
  UINT id = r.next++;
  r.ids.emplace(key, id);
  return id;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> q;
  if (window) {
    q = QueueOf(window);
    if (!q) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  } else {
    q = CurrentQueue();
  }
  const DWORD now = GetTickCount();
  {
    std::lock_guard<std::mutex> guard(q->lock);
    if (!window) {
      // A thread timer gets an id of its own.
      UINT_PTR fresh = 1;
      for (;;) {
        bool used = std::any_of(q->timers.begin(), q->timers.end(),
                                [&](const Timer& t) { return t.hwnd == nullptr && t.id == fresh; });
        if (!used) break;
        ++fresh;
      }
      id = fresh;
    }
    for (Timer& t : q->timers) {
      if (t.hwnd == window && t.id == id) {
        t.period = elapse;
        t.due = now + elapse;
        t.proc = proc;
        q->wake.notify_all();
        return id == 0 && window ? 1 : id;
      }
    }
    q->timers.push_back(Timer{window, id, elapse, now + elapse, proc});
  }
  q->wake.notify_all();
  return id == 0 && window ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> q = window ? QueueOf(window) : CurrentQueue();
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(q->lock);
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == window && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  return TRUE;
}

namespace quen::ui {

ThreadQueueRef CurrentThreadQueue() { return CurrentQueue(); }

uint64_t OutsideMessageCount() { return t_outsideMessages; }

OutsideCall::OutsideCall() {
  if (t_current.empty() && t_outsideCalls == 0) ++t_outsideMessages;
  ++t_outsideCalls;
}

OutsideCall::~OutsideCall() { --t_outsideCalls; }

void SetInputGate(InputGate gate) { g_inputGate.store(gate, std::memory_order_release); }

bool CallOnThread(const ThreadQueueRef& queue, std::function<void()> call) {
  std::shared_ptr<ThreadQueue> q = queue.lock();
  if (!q) return false;
  if (q.get() == CurrentQueueIfAny()) {
    call();
    return true;
  }
  auto send = std::make_shared<CrossThreadSend>();
  send->call = std::move(call);
  std::future<LRESULT> answer = send->result.get_future();
  if (!q->Send(send)) return false;
  q.reset();
  return AwaitAnswer(answer) == 1;
}

// Dialog processing of the loops: the message goes to the dialog that holds its window.
static bool HandledByDialog(MSG* msg) {
  if (!msg->hwnd) return false;
  for (HWND w = msg->hwnd; w; w = ::GetParent(w)) {
    WindowState* s = Find(w);
    if (!s) return false;
    if (s->isDialog) return IsDialogMessageW(w, msg) != FALSE;
    if (!(s->style & WS_CHILD)) return false;
  }
  return false;
}

void HandleMessage(MSG* msg) {
  if (!msg->hwnd) {
    if (!HandleThreadMessage(*msg)) DispatchMessageW(msg);  // a thread timer's procedure
    return;
  }
  if (HandledByDialog(msg)) return;
  TranslateMessage(msg);
  DispatchMessageW(msg);
}

int RunMessageLoop() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) HandleMessage(&msg);
  return static_cast<int>(msg.wParam);
}

bool PumpWithoutInput(DWORD milliseconds, const std::function<bool()>& afterEach) {
  ThreadQueue& q = *CurrentQueue();
  const DWORD end = GetTickCount() + milliseconds;
  for (;;) {
    // Checked before each message, so that a busy queue cannot stretch the time.
    const int32_t left = static_cast<int32_t>(end - GetTickCount());
    if (left <= 0) return true;
    MSG msg;
    if (NextMessage(&msg, nullptr, 0, 0, PM_REMOVE | kLeaveInput, false, nullptr)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
      }
      HandleMessage(&msg);
      if (afterEach && !afterEach()) return true;
      continue;
    }
    WaitForWork(q, std::min<DWORD>(static_cast<DWORD>(left), TimeToNextTimer(q, nullptr, 0, 0)), true);
  }
}

DropInputMeanwhile::DropInputMeanwhile() {
  ThreadQueue& q = *CurrentQueue();
  PollDisplay();
  std::lock_guard<std::mutex> guard(q.lock);
  m_before = static_cast<size_t>(std::count_if(q.posted.begin(), q.posted.end(), IsInput));
}

DropInputMeanwhile::~DropInputMeanwhile() {
  if (m_keep) return;
  ThreadQueue& q = *CurrentQueue();
  PollDisplay();
  std::lock_guard<std::mutex> guard(q.lock);
  // Input only leaves the queue in its order while the thread is held, so the
  // first m_before of what waits now is what waited before.
  size_t seen = 0;
  for (auto it = q.posted.begin(); it != q.posted.end();) {
    if (IsInput(*it) && ++seen > m_before) {
      it = q.posted.erase(it);
    } else {
      ++it;
    }
  }
}

bool PumpMessages() {
  PumpLimits limits;
  limits.cutoff = GetTickCount();
  MSG msg;
  while (NextMessage(&msg, nullptr, 0, 0, PM_REMOVE, false, &limits)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    HandleMessage(&msg);
  }
  return true;
}

}  // namespace quen::ui
