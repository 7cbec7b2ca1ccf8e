#include "platform/ui/input.h"

#include <algorithm>
#include <set>

#include "platform/sync/sync.h"
#include "platform/ui/detail/scroll_bar_art.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/detail/window_access.h"
#include "platform/ui/detail/window_state.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"

using namespace quen::ui::detail;

namespace {

bool g_stylusDown = false;
std::set<UINT> g_keysDown;

// Whether input may reach a window: it and every parent up to its top-level
// window are enabled (the controls of a disabled owner take nothing), and,
// while a message box is up, it lies in that box.
bool TakesInput(HWND window) {
  for (WindowState* w = Find(window); w; w = (w->style & WS_CHILD) ? Find(w->parent) : nullptr) {
    if (w->style & WS_DISABLED) return false;
    if (!(w->style & WS_CHILD)) break;
  }
  if (!Find(window)) return false;
  HWND box = quen::ui::ShownMessageBox();
  return !box || TopLevelAncestor(window) == box;
}

// The window that a stylus message at `screen` goes to, or null. A capture
// that input may not reach (a press held when a box came up) is passed over.
HWND PointerTarget(POINT screen) {
  if (HWND capture = GetCapture(); capture && TakesInput(capture)) return capture;
  HWND target = WindowFromPoint(screen);
  while (target && !IsWindowEnabled(target)) {
    WindowState* w = Find(target);
    if (!w || !(w->style & WS_CHILD)) return nullptr;
    target = w->parent;
  }
  return target && TakesInput(target) ? target : nullptr;
}

bool ResolvePointer(UINT message, POINT screen, MSG* out) {
  HWND target = PointerTarget(screen);
  WindowState* w = target ? Find(target) : nullptr;
  if (!w) return false;
  POINT client = screen;
  ScreenToClient(target, &client);
  RECT area = ClientArea(*w);
  const bool inClient = client.x >= 0 && client.y >= 0 && client.x < RectWidth(area) && client.y < RectHeight(area);
  if (!inClient && GetCapture() != target) {
    // The frame: a press on a scroll bar starts following the stylus there.
    if (message != WM_LBUTTONDOWN) return false;
    WPARAM hit = HTBORDER;
    for (int bar : {SB_VERT, SB_HORZ}) {
      if (!(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
      RECT r = ScrollBarRect(target, bar);
      if (PtInRect(&r, client)) hit = bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
    *out = MSG{target, WM_NCLBUTTONDOWN, hit, MAKELPARAM(screen.x, screen.y), GetTickCount(), screen};
    return true;
  }
  const WPARAM keys = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
  *out = MSG{target, message, keys, MAKELPARAM(client.x, client.y), GetTickCount(), screen};
  return true;
}

void PostRaw(UINT raw, WPARAM wParam, LPARAM lParam, DWORD what) {
  CurrentQueue()->Post(MSG{nullptr, raw, wParam, lParam, what, {0, 0}});
}

void Pointer(UINT message, POINT screen) {
  PostRaw(kRawPointer, message, MAKELPARAM(screen.x, screen.y), 0);
}

void Key(UINT message, WPARAM wParam, LPARAM lParam) { PostRaw(kRawKey, wParam, lParam, message); }

}  // namespace

namespace quen::ui::detail {

bool ResolveInput(const MSG& raw, MSG* resolved) {
  if (raw.message == kRawPointer) {
    return ResolvePointer(static_cast<UINT>(raw.wParam), POINT{GET_X_LPARAM(raw.lParam), GET_Y_LPARAM(raw.lParam)},
                          resolved);
  }
  // Keys and characters go to the focus, or to the active window; while a
  // message box is up, to the box.
  HWND target = GetFocus();
  if (!target) target = GetActiveWindow();
  if (HWND box = quen::ui::ShownMessageBox(); box && (!target || TopLevelAncestor(target) != box)) target = box;
  if (!target || !TakesInput(target)) return false;
  *resolved = MSG{target, static_cast<UINT>(raw.time), raw.wParam, raw.lParam, GetTickCount(), {0, 0}};
  return true;
}

}  // namespace quen::ui::detail

namespace quen::ui {

bool StylusWaitingOn(HWND window) {
  if (!window) return false;
  PollDisplay();
  std::vector<POINT> points;
  {
    ThreadQueue& q = *CurrentQueue();
    std::lock_guard<std::mutex> guard(q.lock);
    for (const MSG& m : q.posted) {
      const bool pressOrRelease = m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP;
      if (m.hwnd == window && pressOrRelease) return true;
      if (!m.hwnd && m.message == kRawPointer && (m.wParam == WM_LBUTTONDOWN || m.wParam == WM_LBUTTONUP))
        points.push_back(POINT{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)});
    }
  }
  // Found as their turn would find them, outside the queue's lock.
  return std::any_of(points.begin(), points.end(), [&](POINT p) { return PointerTarget(p) == window; });
}

void PressAt(POINT screen) {
  g_stylusDown = true;
  Pointer(WM_LBUTTONDOWN, screen);
}

void MoveTo(POINT screen) {
  if (g_stylusDown) Pointer(WM_MOUSEMOVE, screen);
}

void ReleaseAt(POINT screen) {
  if (!g_stylusDown) return;
  g_stylusDown = false;
  Pointer(WM_LBUTTONUP, screen);
}

void Tap(POINT screen) {
  PressAt(screen);
  ReleaseAt(screen);
}

void TapWindow(const CWnd* window) {
  if (!window || !window->m_hWnd) return;
  RECT client;
  ::GetClientRect(window->m_hWnd, &client);
  POINT middle{client.right / 2, client.bottom / 2};
  ::ClientToScreen(window->m_hWnd, &middle);
  Tap(middle);
}

bool IsStylusDown() { return g_stylusDown; }

void KeyDown(UINT virtualKey) {
  const bool repeat = !g_keysDown.insert(virtualKey).second;
  Key(WM_KEYDOWN, virtualKey, repeat ? 0x40000001 : 1);
}

void KeyUp(UINT virtualKey) {
  g_keysDown.erase(virtualKey);
  Key(WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u));
}

void PressKey(UINT virtualKey) {
  KeyDown(virtualKey);
  KeyUp(virtualKey);
}

void TypeText(const std::u16string& text) {
  for (char16_t c : text) Key(WM_CHAR, c, 1);
}

CWnd* WindowAt(POINT screen) { return CWnd::FromHandle(WindowFromPoint(screen)); }

std::vector<CWnd*> AllWindows(const CWnd* within) {
  std::vector<HWND> handles = quen::ui::detail::AllWindows();
  std::sort(handles.begin(), handles.end(), [](HWND a, HWND b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
  });
  std::vector<CWnd*> found;
  for (HWND h : handles) {
    if (within && !::IsChild(within->m_hWnd, h)) continue;
    if (CWnd* w = CWnd::FromHandle(h)) found.push_back(w);
  }
  return found;
}

}  // namespace quen::ui
