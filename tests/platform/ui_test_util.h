// Helpers of the window framework's tests: a test clock, and windows and boxes
// cleared after each test.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/sync/sync.h"
#include "platform/ui/dialog.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

namespace quen::ui::test {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quen::SetClock(&clock);
    ClearRecordedMessageBoxes();
  }
  void TearDown() override {
    for (CWnd* w : AllWindows()) {
      if (w->m_hWnd && !(w->GetStyle() & WS_CHILD)) ::DestroyWindow(w->m_hWnd);
    }
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    }
    SetMessageBoxPolicy(nullptr);
    ClearRecordedMessageBoxes();
    quen::SetClock(nullptr);
  }
  quen::TestClock clock;
};

// A plain top-level window that records the messages it is asked to watch.
class RecordingWindow : public CWnd {
 public:
  explicit RecordingWindow(std::vector<UINT> watched = {}) : m_watched(std::move(watched)) {}
  bool Make(RECT rect = RECT{0, 0, 240, 320}, DWORD style = WS_POPUP | WS_VISIBLE) {
    return CreateEx(0, nullptr, u"recording", style, rect, nullptr, 0) != FALSE;
  }
  struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Seen> seen;
  std::function<void(UINT, WPARAM, LPARAM)> onMessage;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (m_watched.empty() || std::find(m_watched.begin(), m_watched.end(), message) != m_watched.end()) {
      seen.push_back(Seen{message, wParam, lParam});
      if (onMessage) onMessage(message, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  std::vector<UINT> m_watched;
};

// Runs `work` on a worker thread while this thread handles its messages, as a
// user-interface thread's loop does, until the worker is done.
inline void HandleMessagesWhile(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  MSG msg;
  while (!done) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) quen::ui::HandleMessage(&msg);
    std::this_thread::yield();
  }
  worker.join();
}

}  // namespace quen::ui::test
