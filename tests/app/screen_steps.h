// Steps of the window's tests that run while the window has a screen open:
// from the message loop, later (inside the modal loop of the screen that the
// next command opens), or once the window has a screen open.
#pragma once

#include <functional>
#include <utility>

#include "app/window/navdlg.h"
#include "platform/ui/window.h"

namespace quen::windowtest {

constexpr UINT kStepMessage = WM_APP + 41;

// Runs a function from the message loop, later: inside the modal loop of the
// screen that the next command opens.
class Later : public CWnd {
 public:
  explicit Later(std::function<void()> step) : m_step(std::move(step)) {
    CreateEx(0, nullptr, u"later", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    PostMessage(kStepMessage);
  }
  ~Later() override { DestroyWindow(); }
  bool ran = false;

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kStepMessage) return CWnd::WindowProc(message, wParam, lParam);
    ran = true;
    m_step();
    return 0;
  }
  std::function<void()> m_step;
};

// Runs a function once the window has a screen open, looking on a timer (the
// test clock moves while a modal loop waits).
class WhenScreenOpen : public CWnd {
 public:
  WhenScreenOpen(NavDlg& window, std::function<void()> step) : m_window(window), m_step(std::move(step)) {
    CreateEx(0, nullptr, u"when open", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    SetTimer(1, 100);
  }
  ~WhenScreenOpen() override { DestroyWindow(); }
  bool ran = false;

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_TIMER || ran || !m_window.m_pOpenDialog) return CWnd::WindowProc(message, wParam, lParam);
    ran = true;
    KillTimer(1);
    m_step();
    return 0;
  }
  NavDlg& m_window;
  std::function<void()> m_step;
};

}  // namespace quen::windowtest
