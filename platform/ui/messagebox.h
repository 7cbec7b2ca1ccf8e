// Message boxes. The presenter is replaceable: by default a box is recorded,
// printed to standard error and answered by a policy that tests set; the window
// framework installs a presenter that draws the box.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A null caption reads "Error", a null text is empty.
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

namespace quen::ui {

struct MessageBoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
};

// Decides the answer of a box (tests set one). A policy that answers 0 leaves
// a drawn box up until the user answers it (a tap on one of its buttons,
// Enter, Escape), as on a real display; a box that cannot wait for the user
// (no window to draw it) then gets the answer closing it gives. Without a
// policy a box waits where the display has a user (quen::ui::DisplayHasUser)
// and is answered as closing it answers where it has none: never a yes that
// nobody gave.
using MessageBoxPolicy = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxPolicy(MessageBoxPolicy policy);  // empty restores the default

// What closing a box of `type` answers: Cancel where it has one, No for a
// yes/no question, OK for a lone OK, else its default button.
int CloseAnswerOf(UINT type);

// Shows a box and returns its answer. An empty presenter restores the default:
// the window framework's display presenter when there is one, else record,
// print and answer by the policy.
using MessageBoxPresenter = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The window framework's presenter, used whenever no other presenter is set
// (empty: record, print and answer by the policy).
void SetDisplayMessageBoxPresenter(MessageBoxPresenter presenter);

// Boxes held back on the calling thread (a close that waits for nobody): while
// a sink is set, a box is neither shown nor recorded but handed to the sink,
// and answers as closing it answers. Empty lets boxes show again.
using HeldMessageBoxSink = std::function<void(const MessageBoxRecord&)>;
void SetHeldMessageBoxSink(HeldMessageBoxSink sink);

// The answer the current policy gives (presenters call this under test); 0
// when the policy leaves the box to the user.
int AnswerByPolicy(const MessageBoxRecord& box);
// The policy's answer for a box that cannot wait for the user: the answer
// closing it gives where the policy would leave it up.
int AnswerWithoutUser(const MessageBoxRecord& box);

// The box up on the calling thread that takes the input now (the last one
// opened and not yet answered), or null when none is up.
HWND ShownMessageBox();
// Ends every box up on the calling thread over `window`: owned by it, or by a
// window it owns (a dialog over it, and so on). Each answers as closing it
// answers (Cancel where it has one, No for a yes/no question) and leaves the
// display at once; its caller gets that answer as soon as the box's loop has
// control again. A box raised during a paint and not yet shown over it (its
// caller has its answer) is not shown. Returns how many boxes were ended.
int CloseMessageBoxesOver(HWND window);
// The screen rectangle of a box's button for `answer` (IDYES, IDNO, ...);
// empty when the box has no such button.
RECT MessageBoxButtonRect(HWND box, int answer);

// Every box shown since the last clear, with its answer, whichever presenter showed it.
std::vector<MessageBoxRecord> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();

}  // namespace quen::ui
