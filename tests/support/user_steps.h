// A user's steps while windows and message boxes come and go: each step runs
// from a message of its own, posted once the step before has run, so that the
// taps and keys a step gives are handled first, by whatever loop runs then (a
// screen's, or a message box's the input opened). Message boxes stay up for
// the steps to answer (the policy leaves them to the user); one still up
// after the last step is closed, so that a failing test ends.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/window.h"

namespace quen::test {

class UserSteps : public CWnd {
 public:
  explicit UserSteps(std::vector<std::function<void()>> steps) : m_steps(std::move(steps)) {
    quen::ui::SetMessageBoxPolicy([](const quen::ui::MessageBoxRecord&) { return 0; });
    CreateEx(0, nullptr, u"user steps", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    PostMessage(kStep);
  }
  ~UserSteps() override {
    quen::ui::SetMessageBoxPolicy({});
    DestroyWindow();
  }
  UserSteps(const UserSteps&) = delete;
  UserSteps& operator=(const UserSteps&) = delete;

  size_t done = 0;
  int boxesLeftUp = 0;  // boxes closed after the last step

 private:
  static constexpr UINT kStep = WM_APP + 61;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kStep) return CWnd::WindowProc(message, wParam, lParam);
    if (done < m_steps.size()) {
      m_steps[done++]();
      PostMessage(kStep);
    } else if (HWND box = quen::ui::ShownMessageBox()) {
      ++boxesLeftUp;
      ::SendMessageW(box, WM_CLOSE, 0, 0);
      PostMessage(kStep);
    }
    return 0;
  }
  std::vector<std::function<void()>> m_steps;
};

// A user who answers every question Yes (and OK to a notice): the policy of
// tests that go through with what a screen asks.
inline int AnswerYes(const quen::ui::MessageBoxRecord& box) {
  return (box.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

// A tap on the button of the box up now that gives `answer`; false when no
// box is up or it has no such button.
inline bool TapMessageBoxButton(int answer) {
  const RECT r = quen::ui::MessageBoxButtonRect(quen::ui::ShownMessageBox(), answer);
  if (r.right <= r.left) return false;
  quen::ui::Tap(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  return true;
}

// A tap on a window beside the box up now (at the first of its corners, or the
// middle of its edges, that the box leaves free); false when the box covers
// all of them.
inline bool TapBesideMessageBox(const CWnd& window) {
  RECT r, box{0, 0, 0, 0};
  window.GetWindowRect(&r);
  if (HWND shown = quen::ui::ShownMessageBox()) ::GetWindowRect(shown, &box);
  const LONG midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
  const POINT points[] = {{r.left + 2, r.top + 2},   {r.right - 3, r.top + 2}, {r.left + 2, r.bottom - 3},
                          {r.right - 3, r.bottom - 3}, {midX, r.top + 2},        {midX, r.bottom - 3},
                          {r.left + 2, midY},         {r.right - 3, midY}};
  for (const POINT& p : points) {
    if (PtInRect(&box, p)) continue;
    quen::ui::Tap(p);
    return true;
  }
  return false;
}

}  // namespace quen::test
