#include "platform/ui/messagebox.h"

#include <cstdio>
#include <mutex>

#include "platform/base/textconv.h"
#include "platform/ui/display.h"

namespace quen::ui {
namespace {

struct MessageBoxState {
  std::mutex lock;
  MessageBoxPolicy policy;
  MessageBoxPresenter presenter;
  MessageBoxPresenter display;
  std::vector<MessageBoxRecord> recorded;
};

thread_local HeldMessageBoxSink t_held;

MessageBoxState& State() {
  static MessageBoxState* state = new MessageBoxState;  // boxes may come from threads still running at exit
  return *state;
}

int PresentByDefault(const MessageBoxRecord& box) {
  std::string line = Utf16ToUtf8(box.caption) + ": " + Utf16ToUtf8(box.text) + "\n";
  std::fputs(line.c_str(), stderr);
  return AnswerWithoutUser(box);
}

}  // namespace

int CloseAnswerOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    case MB_ABORTRETRYIGNORE:
      return (type & MB_DEFBUTTON2) ? IDRETRY : IDABORT;
    default:
      return IDOK;
  }
}

void SetMessageBoxPolicy(MessageBoxPolicy policy) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().policy = std::move(policy);
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().presenter = std::move(presenter);
}

void SetDisplayMessageBoxPresenter(MessageBoxPresenter presenter) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().display = std::move(presenter);
}

void SetHeldMessageBoxSink(HeldMessageBoxSink sink) { t_held = std::move(sink); }

int AnswerByPolicy(const MessageBoxRecord& box) {
  MessageBoxPolicy policy;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    policy = State().policy;
  }
  // Called outside the lock: a policy may look at the recorded boxes.
  if (policy) return policy(box);
  // Nobody set one: a person who can answer does; where nobody can, the box
  // answers as closing it does.
  return DisplayHasUser() ? 0 : CloseAnswerOf(box.type);
}

int AnswerWithoutUser(const MessageBoxRecord& box) {
  const int answer = AnswerByPolicy(box);
  return answer ? answer : CloseAnswerOf(box.type);
}

std::vector<MessageBoxRecord> RecordedMessageBoxes() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().recorded;
}

void ClearRecordedMessageBoxes() {
  std::lock_guard<std::mutex> guard(State().lock);
  State().recorded.clear();
}

}  // namespace quen::ui

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  using namespace quen::ui;
  MessageBoxRecord box{owner, text ? text : u"", caption ? caption : u"Error", type, 0};
  if (t_held) {
    box.answer = CloseAnswerOf(type);
    t_held(box);
    return box.answer;
  }
  MessageBoxPresenter presenter;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    presenter = State().presenter ? State().presenter : State().display;
  }
  // The presenter runs outside the lock: a drawn box runs a message loop that may
  // raise further boxes.
  box.answer = presenter ? presenter(box) : PresentByDefault(box);
  std::lock_guard<std::mutex> guard(State().lock);
  State().recorded.push_back(box);
  return box.answer;
}
