// The common controls as the screens use them: what they answer, what they
// tell their parent, and how they follow taps and keys.
#include "platform/ui/controls.h"
#include "platform/ui/display.h"
#include "tests/platform/ui_test_util.h"

using quen::ui::test::UiTest;

namespace {

// The parent of the controls under test: records what reaches it.
class Host : public CWnd {
 public:
  // One record per message that reaches the host; id and code come from command routing, code and
  // pos from scroll messages.
  struct Heard {
    UINT message;
    UINT id;
    int code;  // notification, scroll request
    int pos;
  };
  std::vector<Heard> heard;

  // A 240 by 320 popup with no parent, used as the parent of each control under test.
  bool Make() {
    return CreateEx(0, nullptr, u"host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 320), nullptr, 0) != FALSE;
  }
  // Counts the records of one message whose code matches, for example WM_COMMAND with EN_CHANGE.
  int Count(UINT message, int code) const {
    int n = 0;
    for (const auto& h : heard) n += h.message == message && h.code == code;
    return n;
  }

 protected:
  // A non-null extra marks a notification that came through WM_NOTIFY, a null one a WM_COMMAND;
  // the base call keeps the normal routing.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
    heard.push_back(Heard{extra ? WM_NOTIFY : WM_COMMAND, id, code, 0});
    return CWnd::OnCmdMsg(id, code, extra, info);
  }
  // Records the scroll code and position without calling the base handler.
  void OnHScroll(UINT code, UINT pos, CScrollBar*) override {
    heard.push_back(Heard{WM_HSCROLL, 0, static_cast<int>(code), static_cast<int>(pos)});
  }
  void OnVScroll(UINT code, UINT pos, CScrollBar*) override {
    heard.push_back(Heard{WM_VSCROLL, 0, static_cast<int>(code), static_cast<int>(pos)});
  }
};

class UiControlsTest : public UiTest {
 protected:
  // The base SetUp runs first to prepare the UI environment the host window needs.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.Make());
  }
  Host host;
};

TEST_F(UiControlsTest, AReadOnlyTextPanelAnswersTheQueriesOfItsScrollBarRule) {
  CEdit panel;
  ASSERT_TRUE(panel.Create(WS_VISIBLE | WS_BORDER | ES_READONLY | ES_MULTILINE, CRect(0, 0, 200, 60), &host, 1227));
  CRect format;
  panel.GetRect(&format);
  EXPECT_EQ(format.Width(), 200 - 2 - 4);  // the border, then the margins
  panel.SetWindowText(u"Short");
  EXPECT_EQ(panel.GetLineCount(), 1);
  CPoint last = panel.PosFromChar(4);
  // With one short line the last character lies inside the format rectangle, so no scroll bar is
  // needed.
  EXPECT_LT(last.y, format.Height());
  // Index 5 is one past the last character of "Short", and EM_POSFROMCHAR answers -1 for it.
  EXPECT_EQ(static_cast<int>(panel.SendMessage(EM_POSFROMCHAR, 5)), -1);  // past the last character

  const std::u16string text =
      u"Caption\r\n\r\nRue de la Gare 12\r\n75001 Paris\r\nA long comment that has to wrap over several lines";
  panel.SetWindowText(text.c_str());
  EXPECT_GT(panel.GetLineCount(), 5);
  last = panel.PosFromChar(static_cast<UINT>(text.size() - 1));
  // The wrapped text puts its last character below the format rectangle; this is the comparison
  // the screen relies on.
  EXPECT_GT(last.y, format.Height());  // the screen adds the scroll bar
  EXPECT_EQ(panel.LineIndex(2), 11);
  EXPECT_EQ(panel.LineFromChar(12), 2);
  EXPECT_EQ(panel.LineLength(12), 17);

  CRect before;
  panel.GetClientRect(&before);
  panel.ModifyStyle(0, WS_VSCROLL);
  CRect after;
  panel.GetClientRect(&after);
  // Adding WS_VSCROLL narrows the client area by exactly the system scroll bar width.
  EXPECT_EQ(after.Width(), before.Width() - GetSystemMetrics(SM_CXVSCROLL));

  panel.SetFocus();
  // Typing into the focused read-only panel leaves its text unchanged.
  quen::ui::TypeText(u"x");
  quen::ui::PumpMessages();
  CString now;
  panel.GetWindowText(now);
  EXPECT_EQ(now, CString(text));  // read-only
}

// An edit field that handles its own change notification and chooses its own
// colours, as the system's notifying field and coloured text panel do.
class OwnEdit : public CEdit {
 public:
  OwnEdit() : m_brush(RGB(0, 0, 128)) {}
  int changes = 0;

 protected:
  // Handles EN_CHANGE that the parent reflects back and returns TRUE so the parent never sees it;
  // other messages take the base path.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
      ++changes;
      return TRUE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
  }
  // The field chooses its own background and text colours and brush, so the parent's colour
  // handling is not asked.
  HBRUSH CtlColor(CDC* dc, UINT) override {
    dc->SetBkColor(RGB(0, 0, 128));
    dc->SetTextColor(RGB(255, 255, 0));
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }

 private:
  CBrush m_brush;
};

TEST_F(UiControlsTest, AControlAnswersItsOwnNotificationsAndColoursBeforeItsParent) {
  OwnEdit field;
  ASSERT_TRUE(field.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 200, 24), &host, 204));
  field.SetFocus();
  quen::ui::TypeText(u"ab");
  quen::ui::PumpMessages();
  // Two typed characters give two changes, both taken by the field and none by the host.
  EXPECT_EQ(field.changes, 2);
  EXPECT_EQ(host.Count(WM_COMMAND, EN_CHANGE), 0);

  OwnEdit panel;
  ASSERT_TRUE(panel.Create(WS_VISIBLE | WS_BORDER | ES_READONLY | ES_MULTILINE, CRect(0, 40, 200, 100), &host, 444));
  quen::ui::PumpMessages();
  // A pixel away from any text inside the panel shows the field's own background colour.
  EXPECT_EQ(quen::ui::WindowPixel(&panel, 190, 50), RGB(0, 0, 128));
}

TEST_F(UiControlsTest, SettingTheTextReportsAChangeOnlyForSingleLineFields) {
  CEdit single, multi;
  ASSERT_TRUE(single.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &host, 204));
  ASSERT_TRUE(multi.Create(WS_VISIBLE | WS_BORDER | ES_MULTILINE, CRect(0, 30, 100, 90), &host, 205));
  // Setting the text of the single-line field reports EN_CHANGE even when it stays empty; the
  // multi-line field reports nothing, so the one record carries id 204.
  single.SetWindowText(u"");
  multi.SetWindowText(u"A");
  EXPECT_EQ(host.Count(WM_COMMAND, EN_CHANGE), 1);
  EXPECT_EQ(host.heard.back().id, 204u);

  single.SetWindowText(u"PARIS");
  // The selection from 1 to 3 covers "AR", so "PARIS" becomes "PeeIS".
  single.SetSel(1, 3);
  single.ReplaceSel(u"ee");
  CString text;
  single.GetWindowText(text);
  EXPECT_EQ(text, u"PeeIS");
  // With a limit of 6 and 5 characters already there, only the X of "XYZ" fits.
  single.LimitText(6);
  single.SetSel(5, 5);
  single.ReplaceSel(u"XYZ");
  single.GetWindowText(text);
  EXPECT_EQ(text, u"PeeISX");
}

TEST_F(UiControlsTest, TheDropDownListKeepsItsItemsAndTellsOnlyTheUsersChanges) {
  CComboBox box;
  // CBS_SORT orders items as text; the 100 pixels of height are for the open list.
  ASSERT_TRUE(box.Create(WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 110, 110), &host, 703));
  CRect closed;
  box.GetWindowRect(&closed);
  EXPECT_LT(closed.Height(), 30);  // one item high; the rest is for the open list
  CRect dropped;
  box.GetDroppedControlRect(&dropped);
  EXPECT_EQ(dropped.Height(), 100);
  for (const char16_t* rate : {u"4800", u"19200", u"2400", u"9600"}) box.AddString(rate);
  EXPECT_EQ(box.GetCount(), 4);
  CString first;
  box.GetLBText(0, first);
  // Sorting as text puts "19200" before "2400", giving 19200, 2400, 4800, 9600.
  EXPECT_EQ(first, u"19200");  // sorted as text
  // A start of -1 searches the whole list from the top.
  EXPECT_EQ(box.FindStringExact(-1, u"9600"), 3);
  EXPECT_EQ(box.FindStringExact(-1, u"57600"), CB_ERR);
  EXPECT_EQ(box.SetCurSel(2), 2);
  // An index past the end fails and leaves no selection, -1.
  EXPECT_EQ(box.SetCurSel(9), CB_ERR);
  EXPECT_EQ(box.GetCurSel(), -1);
  box.SetCurSel(1);
  // Selecting from code does not notify the parent; only the user's changes do.
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_SELCHANGE), 0);

  box.SetFocus();
  // Down on a closed list moves the selection one item, from 1 to 2, and notifies once.
  quen::ui::PressKey(VK_DOWN);
  quen::ui::PumpMessages();
  EXPECT_EQ(box.GetCurSel(), 2);
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_SELCHANGE), 1);
  box.ShowDropDown(TRUE);
  EXPECT_TRUE(box.GetDroppedState());
  quen::ui::PressKey(VK_DOWN);
  // In the open list Down moves the highlight and Return takes it and closes the list, giving
  // index 3.
  quen::ui::PressKey(VK_RETURN);
  quen::ui::PumpMessages();
  EXPECT_FALSE(box.GetDroppedState());
  EXPECT_EQ(box.GetCurSel(), 3);
  box.ResetContent();
  EXPECT_EQ(box.GetCount(), 0);
  EXPECT_EQ(box.GetCurSel(), -1);

  // Empty, a tap opens no list of one empty row; with an item it does.
  quen::ui::TapWindow(&box);
  quen::ui::PumpMessages();
  EXPECT_FALSE(box.GetDroppedState());
  box.AddString(u"COM1:");
  // With one item a tap opens the list.
  quen::ui::TapWindow(&box);
  quen::ui::PumpMessages();
  EXPECT_TRUE(box.GetDroppedState());
  box.ShowDropDown(FALSE);
}

TEST_F(UiControlsTest, TheTrackBarFollowsTheStylusAndTellsItsParent) {
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE | WS_BORDER | TBS_NOTICKS | TBS_TOP, CRect(0, 0, 202, 24), &host, 202));
  // Range 0 to 100 with a page of 10, starting at 0.
  slider.SetRange(0, 100);
  slider.SetPageSize(10);
  slider.SetPos(0);
  CRect thumb, channel;
  slider.GetThumbRect(&thumb);
  slider.GetChannelRect(&channel);
  CPoint origin(0, 0);
  slider.ClientToScreen(&origin);

  // A tap on the channel beside the thumb moves by a page.
  quen::ui::Tap(CPoint(origin.x + channel.right - 5, origin.y + thumb.CenterPoint().y));
  quen::ui::PumpMessages();
  EXPECT_EQ(slider.GetPos(), 10);
  EXPECT_EQ(host.Count(WM_HSCROLL, TB_PAGEDOWN), 1);

  // Dragging the thumb to the middle of the channel.
  slider.GetThumbRect(&thumb);
  quen::ui::PressAt(CPoint(origin.x + thumb.CenterPoint().x, origin.y + thumb.CenterPoint().y));
  // The middle of the channel maps to 50 in 0 to 100; one move sends one TB_THUMBTRACK and the
  // release one TB_THUMBPOSITION.
  quen::ui::MoveTo(CPoint(origin.x + (channel.left + channel.right) / 2, origin.y + thumb.CenterPoint().y));
  quen::ui::ReleaseAt(CPoint(origin.x + (channel.left + channel.right) / 2, origin.y + thumb.CenterPoint().y));
  quen::ui::PumpMessages();
  EXPECT_EQ(slider.GetPos(), 50);
  EXPECT_EQ(host.Count(WM_HSCROLL, TB_THUMBTRACK), 1);
  EXPECT_EQ(host.Count(WM_HSCROLL, TB_THUMBPOSITION), 1);
  // Letting go reaches the parent's command routing with the control's id.
  const int released = static_cast<int>(MAKELONG(LOWORD(NM_RELEASEDCAPTURE), static_cast<WORD>(WM_NOTIFY)));
  EXPECT_EQ(host.Count(WM_NOTIFY, released), 2);
  EXPECT_EQ(host.heard.back().id, 202u);

  slider.SetFocus();
  // Right moves one line and End jumps to 100, each notifying once.
  quen::ui::PressKey(VK_RIGHT);
  quen::ui::PressKey(VK_END);
  quen::ui::PumpMessages();
  EXPECT_EQ(slider.GetPos(), 100);
  EXPECT_EQ(host.Count(WM_HSCROLL, TB_LINEDOWN), 1);
  EXPECT_EQ(host.Count(WM_HSCROLL, TB_BOTTOM), 1);
}

// A 16 x 16 bitmap of one colour with a magenta background corner.
void MakeIcon(CBitmap* bitmap, COLORREF colour) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  bitmap->CreateCompatibleBitmap(&dc, 16, 16);
  // The previous bitmap is kept and selected back so the icon is not left selected in the DC.
  CBitmap* old = dc.SelectObject(bitmap);
  dc.FillSolidRect(0, 0, 16, 16, colour);
  dc.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 255));
  dc.SelectObject(old);
}

TEST_F(UiControlsTest, TheTreeViewOpensCategoriesAndSelectsByTapOrKey) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                              TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS,
                          CRect(0, 0, 200, 200), &host, 208));
  CImageList images;
  // ILC_MASK lets Add take a mask colour; the list starts with room for 2 images and grows by 2.
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR | ILC_MASK, 2, 2));
  CBitmap red, green;
  MakeIcon(&red, RGB(200, 0, 0));
  MakeIcon(&green, RGB(0, 200, 0));
  EXPECT_EQ(images.Add(&red, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.Add(&green, RGB(255, 0, 255)), 1);
  tree.SetImageList(&images, TVSIL_NORMAL);
  // Food and Fuel are roots showing images 0 and 1; Pizza sits under Food.
  HTREEITEM food = tree.InsertItem(u"Food", 0, 0);
  HTREEITEM fuel = tree.InsertItem(u"Fuel", 1, 1);
  HTREEITEM pizza = tree.InsertItem(u"Pizza", 0, 0, food);
  tree.SetItemData(pizza, 7);
  EXPECT_EQ(tree.GetCount(), 3u);
  EXPECT_EQ(tree.GetChildItem(food), pizza);
  EXPECT_EQ(tree.GetNextSiblingItem(food), fuel);
  EXPECT_EQ(tree.GetParentItem(pizza), food);
  EXPECT_EQ(tree.GetItemText(pizza), u"Pizza");
  EXPECT_EQ(tree.GetItemData(pizza), 7u);
  EXPECT_TRUE(tree.ItemHasChildren(food));
  quen::ui::PumpMessages();

  // The icons are drawn with their background left out.
  CRect row;
  ASSERT_TRUE(tree.GetItemRect(fuel, &row, TRUE));
  // Inside the icon the pixel is green, while at its masked corner the tree's white background
  // shows through.
  EXPECT_EQ(quen::ui::WindowPixel(&tree, row.left - 8, row.CenterPoint().y + 4), RGB(0, 200, 0));
  EXPECT_EQ(quen::ui::WindowPixel(&tree, row.left - 19 + 1, row.top + 2), RGB(255, 255, 255));

  // A tap on the button opens the category, a tap on a label selects.
  CRect first;
  tree.GetItemRect(food, &first, FALSE);
  const int indent = static_cast<int>(tree.SendMessage(TVM_GETINDENT));
  // The button is centred in the first indent column, so indent - indent / 2 gives its x; for an
  // indent of 19 that is 19 - 9 = 10.
  CPoint button(indent - indent / 2, first.CenterPoint().y);
  tree.ClientToScreen(&button);
  quen::ui::Tap(button);
  quen::ui::PumpMessages();
  EXPECT_TRUE(tree.GetItemState(food, TVIS_EXPANDED) & TVIS_EXPANDED);
  const int expanded = static_cast<int>(MAKELONG(LOWORD(TVN_ITEMEXPANDEDW), static_cast<WORD>(WM_NOTIFY)));
  // Opening the category by tap reports TVN_ITEMEXPANDEDW once, packed like the other WM_NOTIFY
  // codes.
  EXPECT_EQ(host.Count(WM_NOTIFY, expanded), 1);
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(pizza, &label, TRUE));
  CPoint at = label.CenterPoint();
  tree.ClientToScreen(&at);
  quen::ui::Tap(at);
  quen::ui::PumpMessages();
  EXPECT_EQ(tree.GetSelectedItem(), pizza);
  const int changed = static_cast<int>(MAKELONG(LOWORD(TVN_SELCHANGEDW), static_cast<WORD>(WM_NOTIFY)));
  EXPECT_EQ(host.Count(WM_NOTIFY, changed), 1);

  quen::ui::PressKey(VK_DOWN);
  quen::ui::PumpMessages();
  // Down from Pizza goes to Fuel, the next visible row.
  EXPECT_EQ(tree.GetSelectedItem(), fuel);
  // Up goes back to Pizza before Left moves to its category.
  quen::ui::PressKey(VK_UP);
  quen::ui::PressKey(VK_LEFT);  // from a child to its category
  quen::ui::PumpMessages();
  EXPECT_EQ(tree.GetSelectedItem(), food);
  // Deleting Food removes Pizza with it, leaving only Fuel, and clears the selection.
  EXPECT_TRUE(tree.DeleteItem(food));
  EXPECT_EQ(tree.GetCount(), 1u);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(tree.GetItemText(pizza), u"");  // a deleted item's handle finds nothing
}

TEST_F(UiControlsTest, AWindowScrollBarTellsItsWindowWhatTheStylusDid) {
  host.ShowScrollBar(SB_VERT, TRUE);
  host.SetScrollRange(SB_VERT, 0, 100, FALSE);
  // A page of 20 inside the range 0 to 100.
  SCROLLINFO page{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 20, 0, 0};
  host.SetScrollInfo(SB_VERT, &page);
  CRect client;
  host.GetClientRect(&client);
  // Showing the bar narrows the host's client area by the bar's width.
  EXPECT_EQ(client.Width(), 240 - GetSystemMetrics(SM_CXVSCROLL));
  quen::ui::PumpMessages();

  // The x at the middle of the scroll bar along the host's right edge.
  const int bar = 240 - GetSystemMetrics(SM_CXVSCROLL) / 2;
  quen::ui::Tap(CPoint(bar, 315));  // the bottom arrow
  quen::ui::PumpMessages();
  EXPECT_EQ(host.Count(WM_VSCROLL, SB_LINEDOWN), 1);
  // A tap on the arrow gives one SB_LINEDOWN and then SB_ENDSCROLL.
  EXPECT_EQ(host.Count(WM_VSCROLL, SB_ENDSCROLL), 1);

  // Dragging the thumb from the top to the bottom of the track.
  quen::ui::PressAt(CPoint(bar, 16));
  quen::ui::MoveTo(CPoint(bar, 200));
  quen::ui::MoveTo(CPoint(bar, 319));
  quen::ui::ReleaseAt(CPoint(bar, 319));
  quen::ui::PumpMessages();
  ASSERT_GE(host.Count(WM_VSCROLL, SB_THUMBTRACK), 1);
  // One record follows the thumb position; its value is the largest a page allows, 100 - 20 + 1 =
  // 81.
  EXPECT_EQ(host.heard[host.heard.size() - 2].code, SB_THUMBPOSITION);
  EXPECT_EQ(host.heard[host.heard.size() - 2].pos, 81);  // the last position a page of 20 leaves
}

TEST_F(UiControlsTest, ATapOnADisabledControlGoesToItsParentAndADisabledWindowGetsNothing) {
  class Counting : public CWnd {
   public:
    int downs = 0;

   protected:
    // Counts button-down messages that reach the parent itself.
    void OnLButtonDown(UINT, CPoint) override { ++downs; }
  } parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 320), nullptr, 0));
  CButton button;
  ASSERT_TRUE(button.Create(u"OK", WS_VISIBLE, CRect(10, 10, 60, 40), &parent, 1));
  button.EnableWindow(FALSE);
  // The tap at (20, 20) lands on the disabled button and reaches its parent instead.
  quen::ui::Tap(CPoint(20, 20));
  quen::ui::PumpMessages();
  EXPECT_EQ(parent.downs, 1);
  parent.EnableWindow(FALSE);
  // The disabled parent receives no input, so the count stays at 1.
  quen::ui::Tap(CPoint(100, 100));
  quen::ui::PumpMessages();
  EXPECT_EQ(parent.downs, 1);
}

}  // namespace
