// A small dialog with a button, an edit field and a list, driven as a user
// would: taps, typed text, keys; and its pixels on the offscreen screen.
#include "platform/ui/controls.h"
#include "platform/ui/display.h"
#include "platform/ui/window_dc.h"
#include "tests/platform/ui_test_util.h"

using quen::ui::test::UiTest;

namespace {

// Control ids that OnCmdMsg records and Count filters by.
constexpr UINT kButton = 100;
constexpr UINT kEdit = 101;
constexpr UINT kList = 102;
// The dialog's own paint colour, told apart from the controls' colours on screen.
constexpr COLORREF kBackground = RGB(0, 0, 192);

class SmallDialog : public CDialog {
 public:
  SmallDialog() : CDialog(kEmptyDialogTemplate) {}

  CButton button;
  CEdit edit;
  CComboBox list;
  struct Command {
    UINT id;
    int code;
  };
  std::vector<Command> commands;

  // Counts recorded notifications matching both id and code.
  int Count(UINT id, int code) const {
    int n = 0;
    for (const auto& c : commands) n += c.id == id && c.code == code;
    return n;
  }

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    button.Create(u"Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 36), this, kButton);
    edit.Create(WS_VISIBLE | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL, CRect(10, 50, 200, 70), this, kEdit);
    // A drop-down list with four items, selection starting at index 0, "1.0".
    list.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(10, 90, 120, 190), this, kList);
    for (const char16_t* speed : {u"1.0", u"1.5", u"2.0", u"3.0"}) list.AddString(speed);
    list.SetCurSel(0);
    return TRUE;
  }
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    // Records the notification and still forwards it, so default command handling runs as well.
    if (id == kButton || id == kEdit || id == kList) commands.push_back(Command{id, code});
    return CDialog::OnCmdMsg(id, code, extra, info);
  }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kBackground);
  }
};

class UiSmallDialogTest : public UiTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first so the test clock is installed before the dialog exists; the pump
    // delivers its first paints.
    UiTest::SetUp();
    ASSERT_TRUE(dialog.Create(kEmptyDialogTemplate));
    quen::ui::PumpMessages();
  }
  SmallDialog dialog;
};

TEST_F(UiSmallDialogTest, TypingIntoTheEditFieldReportsEachChange) {
  // A tap on the field gives it the focus.
  quen::ui::TapWindow(&dialog.edit);
  quen::ui::PumpMessages();
  EXPECT_EQ(CWnd::GetFocus(), &dialog.edit);
  quen::ui::TypeText(u"rue 9");
  quen::ui::PumpMessages();
  CString text;
  dialog.edit.GetWindowText(text);
  EXPECT_EQ(text, u"RUE 9");  // the field is upper-case only
  // One EN_CHANGE for each of the five typed characters.
  EXPECT_EQ(dialog.Count(kEdit, EN_CHANGE), 5);
  quen::ui::PressKey(VK_BACK);
  // "RUE 9" loses '9' to the backspace, leaving the caret at 4; Left moves it to 3, so "x" goes in
  // there as 'X', giving "RUEX " with the caret at 4.
  quen::ui::PressKey(VK_LEFT);
  quen::ui::TypeText(u"x");
  quen::ui::PumpMessages();
  dialog.edit.GetWindowText(text);
  EXPECT_EQ(text, u"RUEX ");
  int start = -1, end = -1;
  dialog.edit.GetSel(start, end);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(end, 4);
}

TEST_F(UiSmallDialogTest, ATapOnTheButtonSendsItsCommandOnce) {
  quen::ui::TapWindow(&dialog.button);
  quen::ui::PumpMessages();
  EXPECT_EQ(dialog.Count(kButton, BN_CLICKED), 1);
  // Pressed on the button, lifted beside it: no command.
  CRect r;
  dialog.button.GetWindowRect(&r);
  quen::ui::PressAt(r.CenterPoint());
  // Moving off the button before the release cancels the click.
  quen::ui::MoveTo(CPoint(r.right + 20, r.bottom + 20));
  quen::ui::ReleaseAt(CPoint(r.right + 20, r.bottom + 20));
  quen::ui::PumpMessages();
  EXPECT_EQ(dialog.Count(kButton, BN_CLICKED), 1);
}

TEST_F(UiSmallDialogTest, TheListOpensOnATapAndATapOnAnItemChoosesIt) {
  quen::ui::TapWindow(&dialog.list);
  quen::ui::PumpMessages();
  ASSERT_TRUE(dialog.list.GetDroppedState());
  EXPECT_EQ(dialog.Count(kList, CBN_DROPDOWN), 1);
  CRect box;
  dialog.list.GetWindowRect(&box);
  const int item = dialog.list.GetItemHeight(0);
  // The items open below the box: with an item height of 16, the third item's middle is at
  // box.bottom + 1 + 40.
  quen::ui::Tap(CPoint(box.left + 10, box.bottom + 1 + 2 * item + item / 2));  // the third item
  quen::ui::PumpMessages();
  EXPECT_FALSE(dialog.list.GetDroppedState());
  // Index 2 is "2.0".
  EXPECT_EQ(dialog.list.GetCurSel(), 2);
  CString text;
  dialog.list.GetWindowText(text);
  EXPECT_EQ(text, u"2.0");
  EXPECT_EQ(dialog.Count(kList, CBN_SELCHANGE), 1);
  EXPECT_EQ(dialog.Count(kList, CBN_CLOSEUP), 1);

  // A tap beside the open list closes it and keeps the choice.
  quen::ui::TapWindow(&dialog.list);
  quen::ui::PumpMessages();
  // A point clear of the list's box and its open items.
  quen::ui::Tap(CPoint(220, 300));
  quen::ui::PumpMessages();
  EXPECT_FALSE(dialog.list.GetDroppedState());
  EXPECT_EQ(dialog.list.GetCurSel(), 2);
  // Closing without a choice reports CBN_SELENDCANCEL and keeps selection 2.
  EXPECT_EQ(dialog.Count(kList, CBN_SELENDCANCEL), 1);
}

TEST_F(UiSmallDialogTest, ThePaintedDialogAndItsControlsShowOnTheScreen) {
  quen::ui::ComposeScreen();
  // A point covered by no control, so it shows the dialog's paint.
  EXPECT_EQ(quen::ui::ScreenPixel(200, 250), kBackground);
  CRect r;
  dialog.button.GetWindowRect(&r);
  // The push button's face is drawn in the system button-face colour.
  EXPECT_EQ(quen::ui::ScreenPixel(r.left + 5, r.top + 5), GetSysColor(COLOR_BTNFACE));
  dialog.edit.GetWindowRect(&r);
  EXPECT_EQ(quen::ui::ScreenPixel(r.left, r.top), RGB(0, 0, 0));          // its border
  EXPECT_EQ(quen::ui::ScreenPixel(r.right - 3, r.top + 3), RGB(255, 255, 255));  // its white face
  dialog.button.ShowWindow(SW_HIDE);
  quen::ui::ComposeScreen();
  dialog.button.GetWindowRect(&r);
  // With the button hidden, the dialog's background shows through where the button was.
  EXPECT_EQ(quen::ui::ScreenPixel(r.left + 5, r.top + 5), kBackground);
}

}  // namespace
