#include "platform/ui/cursor.h"

#include <atomic>
#include <mutex>

namespace {

HCURSOR CursorOf(LPCWSTR name) { return reinterpret_cast<HCURSOR>(reinterpret_cast<uintptr_t>(name)); }

struct CursorState {
  std::mutex lock;
  HCURSOR current = CursorOf(IDC_ARROW);
  int waitDepth = 0;
  HCURSOR beforeWait = nullptr;
  std::function<void(UINT)> beep;
  std::function<void(HCURSOR)> changed;
};

CursorState& S() {
  static CursorState* s = new CursorState;
  return *s;
}

std::atomic<int> g_beeps{0};

}  // namespace

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
  if (name != IDC_ARROW && name != IDC_WAIT) return nullptr;
  return CursorOf(name);
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::function<void(HCURSOR)> changed;
  HCURSOR old;
  {
    std::lock_guard<std::mutex> guard(S().lock);
    old = S().current;
    S().current = cursor;
    if (old != cursor) changed = S().changed;
  }
  if (changed) changed(cursor);
  return old;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> guard(S().lock);
  return S().current;
}

BOOL MessageBeep(UINT type) {
  ++g_beeps;
  std::function<void(UINT)> beep;
  {
    std::lock_guard<std::mutex> guard(S().lock);
    beep = S().beep;
  }
  if (beep) beep(type);
  return TRUE;
}

CWaitCursor::CWaitCursor() { quen::ui::BeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { quen::ui::EndWaitCursor(); }
void CWaitCursor::Restore() { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }

namespace quen::ui {

void BeginWaitCursor() {
  HCURSOR before;
  {
    std::lock_guard<std::mutex> guard(S().lock);
    if (S().waitDepth++ > 0) return;
    before = S().current;
    S().beforeWait = before;
  }
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void EndWaitCursor() {
  HCURSOR back;
  {
    std::lock_guard<std::mutex> guard(S().lock);
    if (S().waitDepth == 0 || --S().waitDepth > 0) return;
    back = S().beforeWait ? S().beforeWait : CursorOf(IDC_ARROW);
  }
  SetCursor(back);
}

bool IsWaitCursorShown() { return GetCursor() == CursorOf(IDC_WAIT); }

int MessageBeepCount() { return g_beeps.load(); }

void SetMessageBeepHandler(std::function<void(UINT)> handler) {
  std::lock_guard<std::mutex> guard(S().lock);
  S().beep = std::move(handler);
}

void SetCursorChangedHandler(std::function<void(HCURSOR)> handler) {
  std::lock_guard<std::mutex> guard(S().lock);
  S().changed = std::move(handler);
}

}  // namespace quen::ui
