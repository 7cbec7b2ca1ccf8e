// The notifying edit field and the coloured text panel, driven by typed text
// and window operations.
#include "controls/color_edit.h"
#include "controls/notify_edit.h"
#include "platform/ui/window_dc.h"
#include "tests/controls/controls_fixture.h"

namespace quen::controls::test {
namespace {

constexpr UINT kSearchMessage = 1228;

class EditControlsTest : public ControlsTest {
 protected:
  int Reports(UINT message) const { return owner.Count(message); }
  int ChangeCommands() const {
    int n = 0;
    for (const auto& h : owner.heard) n += h.message == WM_COMMAND && HIWORD(h.wParam) == EN_CHANGE;
    return n;
  }
};

TEST_F(EditControlsTest, EachTypedCharacterIsReportedOnceInCapitals) {
  CNotifyEdit edit;
  edit.m_nWidth = 200;
  ASSERT_TRUE(edit.Create(&owner, kSearchMessage, 204, true));
  Pump();
  EXPECT_EQ(Reports(kSearchMessage), 0) << "creation clears the text silently";
  edit.SetFocus();
  quen::ui::TypeText(u"ab");
  Pump();
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, u"AB");
  EXPECT_EQ(Reports(kSearchMessage), 2) << "one message per character";
  EXPECT_EQ(ChangeCommands(), 0) << "the field answers its own EN_CHANGE";
  for (const auto& h : owner.heard) {
    if (h.message != kSearchMessage) continue;
    EXPECT_EQ(h.wParam, 0u);
    EXPECT_EQ(h.lParam, 0);
  }
  // The owner's own change, with the notification off, is not reported.
  edit.m_bNotify = false;
  edit.SetWindowText(u"");
  edit.m_bNotify = true;
  Pump();
  EXPECT_EQ(Reports(kSearchMessage), 2);
}

TEST_F(EditControlsTest, ASingleLineFieldReportsASetTextToo) {
  CNotifyEdit edit;
  ASSERT_TRUE(edit.Create(&owner, 1229, 205, false));
  edit.SetWindowText(u"MAIN");
  Pump();
  EXPECT_EQ(Reports(1229), 1);
}

// A text panel of the owner with its colours and font.
class ColorEditTest : public ControlsTest {
 protected:
  void Make(DWORD style, int width, int height) {
    ASSERT_TRUE(panel.Create(style, RECT{10, 10, 10 + width, 10 + height}, &owner, 1227));
    panel.SetBkColor(RGB(0, 0, 0x80));
    panel.SetTextColor(RGB(0xFF, 0xFF, 0));
    Pump();
  }
  bool HasScrollBar() const { return (panel.GetStyle() & WS_VSCROLL) != 0; }
  CColorEdit panel;
};

TEST_F(ColorEditTest, TheScrollBarShowsOnlyWhileTheTextDoesNotFit) {
  Make(kColorEditStyle, 200, 60);
  panel.SetWindowText(u"Short");
  Pump();
  EXPECT_FALSE(HasScrollBar());
  EXPECT_EQ(quen::ui::WindowPixel(&panel, 150, 30), RGB(0, 0, 0x80)) << "the chosen background";
  EXPECT_NE(InkBox(panel, RGB(0xFF, 0xFF, 0)).right, -1) << "the chosen text colour";
  panel.SetWindowText(u"One\r\nTwo\r\nThree\r\nFour\r\nFive\r\nSix");
  Pump();
  EXPECT_TRUE(HasScrollBar());
  panel.SetWindowText(u"Short");
  Pump();
  EXPECT_FALSE(HasScrollBar());
}

TEST_F(ColorEditTest, ANarrowerPanelIsMeasuredAgainAndAMovedOneIsNot) {
  Make(kColorEditStyleFixed, 200, 40);
  panel.SetWindowText(u"Route from here to the far end of the valley and back");
  Pump();
  const bool wide = HasScrollBar();
  const RECT measured = panel.m_rcLastFormat;
  panel.MoveWindow(30, 30, 200, 40);
  Pump();
  EXPECT_EQ(HasScrollBar(), wide);
  EXPECT_TRUE(::EqualRect(&panel.m_rcLastFormat, &measured));
  panel.MoveWindow(30, 30, 60, 40);
  Pump();
  EXPECT_TRUE(HasScrollBar()) << "the words wrap into more lines than fit";
  EXPECT_LT(panel.m_rcLastFormat.right, measured.right);
}

}  // namespace
}  // namespace quen::controls::test
