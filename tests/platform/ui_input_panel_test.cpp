// The input panel's keyboard: it comes and goes with the panel's flag before
// the windows hear of it, types into the focus window exactly as the keys do,
// never takes the focus, and shows the colours it is given.
#include "platform/gdi/surface.h"
#include "platform/shell/system_params.h"
#include "platform/ui/display.h"
#include "platform/ui/input_panel.h"
#include "tests/platform/ui_test_util.h"

using quen::ui::GetInputPanelWindow;
using quen::ui::InputPanelWnd;
using quen::ui::PanelKeyKind;
using quen::ui::test::RecordingWindow;
using quen::ui::test::UiTest;

namespace {

void SetPanel(bool shown) {
  SIPINFO sip{};
  sip.cbSize = sizeof(SIPINFO);
  ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
  sip.fdwFlags = shown ? SIPF_ON : SIPF_OFF;
  ASSERT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0));
}

void TapKey(InputPanelWnd& panel, const quen::ui::PanelKey* key) {
  ASSERT_NE(key, nullptr);
  quen::ui::Tap(panel.ScreenPoint(*key));
  quen::ui::PumpMessages();
}

class InputPanelTest : public UiTest {
 protected:
  void TearDown() override {
    SetPanel(false);
    quen::ui::SetInputPanelColours(saved_);
    UiTest::TearDown();
  }
  quen::ui::InputPanelColours saved_ = quen::ui::GetInputPanelColours();
};

TEST_F(InputPanelTest, ComesUpBeforeTheWindowsHearOfItAndGoesAgain) {
  RecordingWindow window({WM_SETTINGCHANGE});
  ASSERT_TRUE(window.Make());
  bool panelThere = false;
  window.onMessage = [&](UINT, WPARAM, LPARAM) { panelThere = GetInputPanelWindow() != nullptr; };
  SetPanel(true);
  ASSERT_EQ(window.seen.size(), 1u);
  EXPECT_TRUE(panelThere);
  InputPanelWnd* panel = GetInputPanelWindow();
  ASSERT_NE(panel, nullptr);
  RECT rect;
  panel->GetWindowRect(&rect);
  const SIZE screen = quen::gdi::ScreenSize();
  EXPECT_EQ(rect.bottom, screen.cy);
  EXPECT_EQ(rect.top, screen.cy - quen::shell::kInputPanelHeight);
  EXPECT_EQ(rect.right - rect.left, screen.cx);
  EXPECT_EQ(CWnd::GetActiveWindow(), &window) << "the panel is never the active window";

  SetPanel(false);
  EXPECT_EQ(window.seen.size(), 2u);
  EXPECT_EQ(GetInputPanelWindow(), nullptr);
}

// Taps on the keys give the focus window the messages the keys give it.
TEST_F(InputPanelTest, TapsTypeAsTheKeysDo) {
  RecordingWindow window({WM_KEYDOWN, WM_KEYUP, WM_CHAR});
  ASSERT_TRUE(window.Make());
  window.SetFocus();
  quen::ui::TypeText(u"mZ\u00E91 ");
  quen::ui::PressKey(VK_BACK);
  quen::ui::PressKey(VK_RETURN);
  quen::ui::PumpMessages();
  const auto typed = window.seen;
  window.seen.clear();

  SetPanel(true);
  InputPanelWnd& panel = *GetInputPanelWindow();
  TapKey(panel, panel.KeyFor(u'm'));
  TapKey(panel, panel.KeyOf(PanelKeyKind::Shift));
  EXPECT_TRUE(panel.Shifted());
  TapKey(panel, panel.KeyFor(u'z'));
  EXPECT_FALSE(panel.Shifted()) << "Shift holds for one letter";
  EXPECT_EQ(panel.KeyFor(u'\u00E9'), nullptr) << "the accents are on the second page";
  TapKey(panel, panel.KeyOf(PanelKeyKind::Page));
  EXPECT_EQ(panel.Page(), 1);
  TapKey(panel, panel.KeyFor(u'\u00E9'));
  TapKey(panel, panel.KeyOf(PanelKeyKind::Page));
  TapKey(panel, panel.KeyFor(u'1'));
  TapKey(panel, panel.KeyFor(u' '));
  TapKey(panel, panel.KeyOf(PanelKeyKind::Backspace));
  TapKey(panel, panel.KeyOf(PanelKeyKind::Enter));

  ASSERT_EQ(window.seen.size(), typed.size());
  for (size_t i = 0; i < typed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(window.seen[i].message, typed[i].message);
    EXPECT_EQ(window.seen[i].wParam, typed[i].wParam);
  }
  EXPECT_EQ(CWnd::GetFocus(), &window) << "the taps left the focus where it was";
}

TEST_F(InputPanelTest, DrawnInTheColoursItIsGiven) {
  const quen::ui::InputPanelColours colours{RGB(10, 20, 30), RGB(40, 80, 160), RGB(255, 255, 255),
                                            RGB(20, 40, 80), RGB(255, 255, 0)};
  quen::ui::SetInputPanelColours(colours);
  RecordingWindow window({WM_SETTINGCHANGE});  // the window framework comes with the first window
  ASSERT_TRUE(window.Make());
  SetPanel(true);
  ASSERT_NE(GetInputPanelWindow(), nullptr);
  InputPanelWnd& panel = *GetInputPanelWindow();
  quen::ui::PumpMessages();
  quen::ui::ComposeScreen();
  const POINT space = panel.ScreenPoint(*panel.KeyFor(u' '));  // a key without a letter
  EXPECT_EQ(quen::ui::ScreenPixel(space.x, space.y), colours.key);
  RECT rect;
  panel.GetWindowRect(&rect);
  EXPECT_EQ(quen::ui::ScreenPixel(rect.left, rect.top), colours.panel) << "between the keys";

  quen::ui::PressAt(space);
  quen::ui::PumpMessages();
  quen::ui::ComposeScreen();
  EXPECT_EQ(quen::ui::ScreenPixel(space.x, space.y), colours.pressedKey);
  quen::ui::ReleaseAt(space);
  quen::ui::PumpMessages();
}

}  // namespace
