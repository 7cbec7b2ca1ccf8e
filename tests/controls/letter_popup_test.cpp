// The letter pop-up of a name list: shown by the left and right keys' jumps
// from initial to initial, centred on the list, hidden by its own timer, by
// the key's release or by a settings change.
#include <cstdlib>

#include "controls/name_list_box.h"
#include "tests/controls/controls_fixture.h"

namespace quen::controls::test {
namespace {

class LetterPopupTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(list.Create(&owner, RECT{10, 10, 210, 210}, 300, 1225, kNameListStrings));
    const char16_t* texts[] = {u"ANNA", u"ARNO", u"BEA", u"BEN", u"CARL", u"DORA", u"DORIS"};
    for (int i = 0; i < 7; ++i) list.AddString(i, texts[i], false);
    list.SelectIndex(0);
    list.SetFocus();
    popup = list.m_pLetterPopup.get();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->m_hWnd, nullptr);
    Pump();
  }
  void Jump(UINT key) {
    quen::ui::KeyDown(key);
    Pump();
  }
  // Lets `ms` pass on the timer, a tick at a time.
  void Wait(int ms) {
    for (int t = 0; t < ms; t += 100) {
      clock.Advance(100);
      Pump();
    }
  }
  bool Shown() const { return popup->IsWindowVisible() != FALSE; }
  void ExpectCentredOnList() const {
    RECT l, p;
    list.GetWindowRect(&l);
    popup->GetWindowRect(&p);
    EXPECT_EQ(p.left, (l.left + l.right - kLetterPopupSize) >> 1);
    EXPECT_EQ(p.top, (l.top + l.bottom - kLetterPopupSize) >> 1);
    EXPECT_EQ(p.right - p.left, kLetterPopupSize);
  }

  CNameListBox list;
  CLetterPopupWnd* popup = nullptr;
};

TEST_F(LetterPopupTest, AJumpShowsItsLetterOverTheListUntilTheSixthTick) {
  EXPECT_FALSE(Shown());
  Jump(VK_RIGHT);
  EXPECT_EQ(list.m_nCurrent, 2);
  EXPECT_EQ(owner.Count(1225), 2) << "the fill's selection and the jump";
  ASSERT_TRUE(Shown());
  EXPECT_EQ(popup->m_chLetter, u'B');
  ExpectCentredOnList();
  // A big black letter on white, in front of the list.
  EXPECT_EQ(quen::ui::WindowPixel(popup, 2, 2), 0xFFFFFFu);
  EXPECT_LT(InkBox(*popup, 0x000000).top, 30);
  EXPECT_GT(InkBox(*popup, 0x000000).bottom, 80);
  quen::ui::ComposeScreen();
  RECT p;
  popup->GetWindowRect(&p);
  EXPECT_EQ(quen::ui::ScreenPixel(p.left + 3, p.top + 3), 0xFFFFFFu);
  Wait(500);
  EXPECT_TRUE(Shown());
  Wait(100);
  EXPECT_FALSE(Shown());
}

TEST_F(LetterPopupTest, JumpsInQuickSuccessionKeepItShown) {
  Jump(VK_RIGHT);
  Wait(300);
  Jump(VK_RIGHT);
  EXPECT_EQ(popup->m_chLetter, u'C');
  Wait(500);
  EXPECT_TRUE(Shown());
  Wait(100);
  EXPECT_FALSE(Shown());
}

TEST_F(LetterPopupTest, JumpsWrapAroundTheList) {
  const struct {
    UINT key;
    int32_t from, to;
    WCHAR letter;
  } cases[] = {
      {VK_RIGHT, 5, 0, u'A'},  // from the last run to the first item
      {VK_LEFT, 0, 5, u'D'},   // from the first item to the start of the last run
      {VK_LEFT, 4, 2, u'B'},   // to the start of the previous run
      {VK_LEFT, 3, 2, u'B'},   // within a run: to its start
      {VK_RIGHT, 0, 2, u'B'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    list.SelectIndex(c.from);
    Jump(c.key);
    EXPECT_EQ(list.m_nCurrent, c.to);
    EXPECT_EQ(popup->m_chLetter, c.letter);
  }
}

TEST_F(LetterPopupTest, ReleasingTheKeyOrASettingsChangeHidesIt) {
  Jump(VK_RIGHT);
  const DWORD before = GetTickCount();
  quen::ui::KeyUp(VK_RIGHT);
  Pump();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(GetTickCount() - before, 200u) << "after a short wait";
  Jump(VK_LEFT);
  ASSERT_TRUE(Shown());
  popup->SendMessage(WM_SETTINGCHANGE, 0, 0);
  EXPECT_FALSE(Shown());
  popup->ShowLetter(u' ');
  popup->ShowLetter(0);
  EXPECT_FALSE(Shown());
}

TEST_F(LetterPopupTest, ItFollowsItsList) {
  list.Reposition(RECT{30, 120, 230, 300});
  Jump(VK_RIGHT);
  ExpectCentredOnList();
}

}  // namespace
}  // namespace quen::controls::test
