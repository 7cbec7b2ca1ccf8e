// Steps of the window's tests that run while the window has a screen open:
// from the message loop, later (inside the modal loop of the screen that the
// next command opens), once the window has a screen open, or as a list of
// steps each run from its own posted message (ScreenSteps).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "app/window/navdlg.h"
#include "platform/ui/message_loop.h"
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

// Runs a function from the message loop once `ready` holds, looking on a timer
// every `period` ms (the test clock moves while a modal loop waits): inside the
// modal loop of a screen that a command or a tap opens.
class WhenReady : public CWnd {
 public:
  WhenReady(std::function<bool()> ready, std::function<void()> step, UINT period = 20)
      : m_ready(std::move(ready)), m_step(std::move(step)) {
    CreateEx(0, nullptr, u"when ready", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    SetTimer(1, period);
  }
  ~WhenReady() override { DestroyWindow(); }
  bool ran = false;

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_TIMER || ran || !m_ready()) return CWnd::WindowProc(message, wParam, lParam);
    ran = true;
    KillTimer(1);
    m_step();
    return 0;
  }
  std::function<bool()> m_ready;
  std::function<void()> m_step;
};

// Runs a function once the window has a screen open.
class WhenScreenOpen : public WhenReady {
 public:
  WhenScreenOpen(NavDlg& window, std::function<void()> step)
      : WhenReady([&window] { return window.m_pOpenDialog != nullptr; }, std::move(step), 100) {}
};

class ScreenSteps : public CWnd {
 public:
  using Step = std::function<void(CDialog& screen)>;

  ScreenSteps(NavDlg& window, std::vector<Step> steps)
      : m_window(window), m_steps(std::move(steps)), m_already(window.m_pOpenDialog) {
    CreateEx(0, nullptr, u"screen steps", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    PostMessage(kStep);
  }
  ~ScreenSteps() override { DestroyWindow(); }
  ScreenSteps(const ScreenSteps&) = delete;
  ScreenSteps& operator=(const ScreenSteps&) = delete;

  size_t done = 0;             // steps run
  bool closedBySteps = false;  // the screen outlived the steps and was closed here

 private:
  static constexpr UINT kStep = WM_APP + 43;
  static constexpr UINT_PTR kLookAgain = 1;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == kLookAgain) message = kStep;
    if (message != kStep) return CWnd::WindowProc(message, wParam, lParam);
    quen::ui::PumpMessages();
    CDialog* screen = m_window.m_pOpenDialog;
    if (screen == m_already) screen = nullptr;  // the one under it
    // Not open yet (the command is still on its way): look again once the
    // screen's loop waits, which moves the test's clock.
    if (!screen && done == 0 && !m_looking) m_looking = SetTimer(kLookAgain, 50) != 0;
    if (screen && m_looking) m_looking = !KillTimer(kLookAgain);
    // No screen, or one already on its way out: nothing more to do.
    if (!screen || !screen->m_hWnd || !screen->ContinueModal()) return 0;
    if (done < m_steps.size()) {
      m_steps[done++](*screen);
      PostMessage(kStep);
    } else {
      closedBySteps = true;
      screen->SendMessage(WM_CLOSE);
    }
    return 0;
  }

  NavDlg& m_window;
  std::vector<Step> m_steps;
  CDialog* m_already;  // the screen open when the steps were made
  bool m_looking = false;
};

// The screen of a step as its own class (null when it is another).
template <class Screen>
Screen* As(CDialog& screen) {
  return dynamic_cast<Screen*>(&screen);
}

}  // namespace quen::windowtest
