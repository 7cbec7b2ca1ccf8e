// The settings screen: each page changed by taps and stored by HOME, the voice
// prompts' rows, closing without HOME applying as well, the list's scrolling
// clamped, an entry naming no page told once, and the list ending above HOME's row.
#include "screens/settings/settings_dlg.h"

#include "foundation/ini_settings.h"
#include "tests/screens/screen_test_support.h"

namespace quen::screens::test {
namespace {

// Integer midpoint of a rectangle, rounded down: {10, 20, 31, 41} gives (20, 30).
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Shared by every test below: the skin gets extra list rows, and all the values the settings
// screen edits start from zero or false. The expectations of 1 or true after a tap on the right
// choice rely on this.
class SettingsTest : public ScreenTest {
 protected:
  // The entries are appended after the skin's own ones. The one with 9 as its last field is the
  // one OpenPage(screen, 9) reaches in the scrolling test, where it brings up the NOT FOUND box.
  void AdjustSkin(skin::SkinDescription& skin) override {
    // Enough rows to scroll, and one naming a page that does not exist.
    skin.settings.push_back({"HEAD_MORE", "H", "-", "More", 0});
    skin.settings.push_back({"BROKEN", "L", "KM", "Broken entry", 9});
    skin.settings.push_back({"AGAIN", "R", "CAR", "Car again", 7});
  }
  // The base setup runs first. After it, the view, the route context and each stored setting are
  // reset, so a value left by an earlier test cannot pass as a change made by taps.
  void SetUp() override {
    ScreenTest::SetUp();
    // Every value starts on its left choice.
    view_->m_miles = 0;
    view_->m_dayColours = 0;
    view_->m_carMode = 0;
    context_.m_routeType = 0;
    IniSettings::SetQuickestShortest(0);
    IniSettings::SetKilometersMiles(0);
    IniSettings::SetDayNight(false);
    IniSettings::SetCarManual(0);
    IniSettings::SetAutoZoom(false);
    IniSettings::SetHeadingUpNorth(false);
    IniSettings::SetOverSpeedLimitPrompt(0);
    IniSettings::SetRecalculationPrompt(0);
  }
  // A tap at a point of the screen's client area.
  static void TapAt(const CWnd& screen, POINT p) {
    // quen::ui::Tap takes a screen point. A client point (10, 5) on a window whose client origin
    // is at screen (100, 50) is tapped at (110, 55).
    POINT s = p;
    ::ClientToScreen(screen.m_hWnd, &s);
    quen::ui::Tap(s);
  }
  // The list scrolled to the entry of `page`, and the entry tapped.
  static void OpenPage(SettingsDlg& screen, int page) {
    // ListEntryRect is taken relative to the current scroll, so the thumb goes to entry.top plus
    // m_scrollPos. With top 300 and scroll 40, the thumb goes to 340.
    const RECT entry = screen.ListEntryRect(page);
    screen.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, entry.top + screen.m_scrollPos), 0);
    // The rectangle is asked for again because the scroll has moved the entry. Tapping its old
    // centre could hit a different entry.
    TapAt(screen, Centre(screen.ListEntryRect(page)));
  }
  // The list entry of `page` tapped, then the right choice, then BACK.
  static std::vector<std::function<void()>> ChooseRight(SettingsDlg& screen, int page) {
    // These are three separate runner steps, so the page the first tap opens is up before the
    // right half is tapped. The lambdas hold the screen by reference, so it must outlive the run.
    return {[&screen, page] { OpenPage(screen, page); },
            [&screen, page] {
              EXPECT_EQ(screen.m_page, page);
              const RECT& r = screen.m_clientRect;
              // Three quarters of the width at half height lies in the right half. On a 480 by 272
              // client area that point is (360, 136).
              TapAt(screen, POINT{r.right * 3 / 4, r.bottom / 2});
            },
            [&screen] { quen::ui::TapWindow(&screen.m_btnBack); }};
  }
};

// Pages 2 to 7 each add three steps, 18 in all, before the HOME step. Each value of the page is
// expected to move from its left choice to its right one.
TEST_F(SettingsTest, EachPageChangedByTapsIsStoredByHome) {
  SettingsDlg screen;
  screen.m_pContext = &context_;
  std::vector<std::function<void()>> steps;
  for (int page = 2; page <= 7; ++page) {
    auto more = ChooseRight(screen, page);
    steps.insert(steps.end(), more.begin(), more.end());
  }
  steps.push_back([&] {
    EXPECT_EQ(screen.m_page, kListPage);
    // BACK from each page has happened by now. A stored value of 0 shows that choosing a side only
    // changes the screen until HOME.
    EXPECT_EQ(IniSettings::GetQuickestShortest(), 0) << "nothing stored before HOME";
    quen::ui::TapWindow(&screen.m_btnHome);
  });
  EXPECT_TRUE(ScreenRunner::Run(screen, steps));
  EXPECT_EQ(IniSettings::GetQuickestShortest(), 1);
  EXPECT_EQ(IniSettings::GetKilometersMiles(), 1);
  EXPECT_TRUE(IniSettings::GetHeadingUpNorth());
  EXPECT_TRUE(IniSettings::GetDayNight());
  EXPECT_TRUE(IniSettings::GetAutoZoom());
  EXPECT_EQ(IniSettings::GetCarManual(), 1);
  EXPECT_EQ(context_.m_routeType, 1);
  EXPECT_EQ(view_->m_miles, 1);
  EXPECT_EQ(view_->m_dayColours, 1);
  EXPECT_EQ(view_->m_carMode, 1);
}

TEST_F(SettingsTest, TwoChoiceTapsAndVoicePromptRows) {
  SettingsDlg screen;
  screen.m_pContext = &context_;
  // The voice prompt rows begin one size unit below the top, so row n is tapped at u + n·h + h/2.
  const int u = GetSizeUnit();
  auto h = [&] { return screen.VoicePromptRowHeight(); };
  ScreenRunner::Run(screen, {[&] { OpenPage(screen, 3); },
                             [&] {
                               const RECT& r = screen.m_clientRect;
                               struct Tap {
                                 POINT at;
                                 int value;
                               } taps[] = {
                                   {{r.right * 3 / 4, r.bottom / 2}, 1},
                                   {{r.right / 4, r.bottom / 2}, 0},        // left half
                                   {{r.right * 3 / 4, r.bottom / 2}, 1},
                                   {{r.right * 3 / 4, 0}, 0},  // the top edge
                               };
                               // Each tap is checked against the value it should leave. The
                               // failure message names the point that was tapped.
                               for (const Tap& t : taps) {
                                 TapAt(screen, t.at);
                                 // Several rounds of pumping let the tap's messages be handled
                                 // before m_units is read.
                                 for (int i = 0; i < 5; ++i) quen::ui::PumpMessages();
                                 EXPECT_EQ(screen.m_units, t.value) << t.at.x << "," << t.at.y;
                               }
                               // The chosen side is framed.
                               screen.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                               // The last tap left m_units at 0. The frame colour is therefore
                               // expected in the left half and nowhere in the right half.
                               const RECT left{0, 0, r.right / 2, r.bottom}, right{r.right / 2, 0, r.right, r.bottom};
                               EXPECT_GT(CountInk(screen, 0x008080, left), 0);
                               EXPECT_EQ(CountInk(screen, 0x008080, right), 0);
                               quen::ui::TapWindow(&screen.m_btnBack);
                             },
                             [&] { OpenPage(screen, 1); },
                             [&] {
                               EXPECT_EQ(screen.m_page, 1);
                               // Without the list's scroll bar the picture is as wide as the screen.
                               ASSERT_NE(screen.m_pCanvas, nullptr);
                               // A picture narrower than the client area would mean room is still
                               // kept for the list's scroll bar.
                               EXPECT_EQ(screen.m_pCanvas->width, screen.m_clientRect.right - screen.m_clientRect.left);
                               // The rows answer where they are drawn, as high as their marks.
                               TapAt(screen, POINT{screen.m_clientRect.right / 2, u + h() / 2});
                             },
                             [&] { TapAt(screen, POINT{screen.m_clientRect.right / 2, u + h() + h() / 2}); },
                             [&] {
                               // The first row was tapped, then the second, so both prompts are
                               // on. The next tap on the first row turns the over-speed prompt
                               // back off.
                               EXPECT_EQ(screen.m_overSpeedPrompt, 1);
                               EXPECT_EQ(screen.m_recalcPrompt, 1);
                               TapAt(screen, POINT{screen.m_clientRect.right / 2, u + h() / 2});
                             },
                             [&] {
                               EXPECT_EQ(screen.m_overSpeedPrompt, 0);
                               quen::ui::TapWindow(&screen.m_btnBack);
                             },
                             [&] { quen::ui::TapWindow(&screen.m_btnHome); }});
  // The stored values are the states the rows were left in when HOME was tapped: over-speed off,
  // recalculation on.
  EXPECT_EQ(IniSettings::GetOverSpeedLimitPrompt(), 0);
  EXPECT_EQ(IniSettings::GetRecalculationPrompt(), 1);
}

// There is no cancel: closed by its opener, the screen applies and stores too.
TEST_F(SettingsTest, ClosingWithoutHomeAppliesAndStoresToo) {
  SettingsDlg screen;
  screen.m_pContext = &context_;
  // The steps end with BACK and never tap HOME. Run returning false means the steps did not close
  // the screen; the runner did.
  auto steps = ChooseRight(screen, 3);
  EXPECT_FALSE(ScreenRunner::Run(screen, steps)) << "closed by its opener";
  // Page 3 is the units page, so its right choice sets both the stored unit and the view's m_miles
  // to 1.
  EXPECT_EQ(IniSettings::GetKilometersMiles(), 1);
  EXPECT_EQ(view_->m_miles, 1);
}

// Left untouched, a car mode or route type other than 0 and 1 comes back as it was.
TEST_F(SettingsTest, UntouchedValuesComeBackAsTheyWere) {
  // The values are out of range for a two-way choice and are set before the screen opens. Only
  // HOME is tapped, so nothing should change them, and the car mode of 2 is stored as it stands.
  view_->m_carMode = 2;
  view_->m_miles = -1;
  context_.m_routeType = 3;
  SettingsDlg screen;
  screen.m_pContext = &context_;
  std::vector<std::function<void()>> steps = {[&] { quen::ui::TapWindow(&screen.m_btnHome); }};
  ScreenRunner::Run(screen, steps);
  EXPECT_EQ(view_->m_carMode, 2);
  EXPECT_EQ(view_->m_miles, -1);
  EXPECT_EQ(context_.m_routeType, 3);
  EXPECT_EQ(IniSettings::GetCarManual(), 2);
}

TEST_F(SettingsTest, ScrollingIsClampedAndTheBadPageToldOnce) {
  SettingsDlg screen;
  screen.m_pContext = &context_;
  ScreenRunner::Run(screen, {[&] {
                               // Each expected position is traced from the one before. With max
                               // 100 the positions are 0, 1, 41, 40, 100, 100, 60, 0. With max 30,
                               // LINEDOWN stops at 30 and PAGEUP gives 29.
                               ASSERT_GT(screen.m_maxScroll, 0);
                               const int max = screen.m_maxScroll;
                               struct Step {
                                 UINT message;
                                 WPARAM wParam;
                                 int expected;
                               } steps[] = {
                                   {WM_VSCROLL, SB_LINEUP, 0},
                                   {WM_VSCROLL, SB_PAGEDOWN, 1},
                                   {WM_VSCROLL, SB_LINEDOWN, std::min(41, max)},
                                   {WM_VSCROLL, SB_PAGEUP, std::min(40, max - 1)},
                                   {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30000), max},
                                   {WM_KEYDOWN, VK_DOWN, max},
                                   {WM_KEYDOWN, VK_UP, std::max(0, max - 40)},
                                   {WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0},
                               };
                               for (const Step& s : steps) {
                                 screen.SendMessage(s.message, s.wParam, 0);
                                 EXPECT_EQ(screen.m_scrollPos, s.expected) << s.message << " " << s.wParam;
                               }
                               // Boxes recorded before this point are cleared. The count checked
                               // later then holds only what opening the entry for page 9 brings
                               // up.
                               screen.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30000), 0);
                               quen::ui::ClearRecordedMessageBoxes();
                             },
                             [&] { OpenPage(screen, 9); },
                             [] {},  // the box's own loop runs a step
                             [&] {
                               EXPECT_EQ(screen.m_page, 9);
                               // Two forced repaints give the page more than one paint. The box
                               // must still have been shown once.
                               screen.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                               screen.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                               const auto boxes = quen::ui::RecordedMessageBoxes();
                               ASSERT_EQ(boxes.size(), 1u) << "told once, not at every paint";
                               EXPECT_TRUE(boxes[0].text == u"NOT FOUND!");
                               // BACK stays visible on the bad page, so there is a way back to the
                               // list.
                               EXPECT_TRUE(screen.m_btnBack.IsWindowVisible());
                             }});
}

// The list shows whole entries above the bottom row, where HOME stands: an
// entry that the bottom row would cut through its captions waits for the
// scroll, a tap where it would stand does nothing, and the list's fill shows
// there.
TEST_F(SettingsTest, TheListEndsOnAWholeEntryAboveTheBottomRow) {
  SettingsDlg screen;
  screen.m_pContext = &context_;
  constexpr COLORREF kListFill = 0xE3D3C9;
  ScreenRunner::Run(screen, {[&] {
                               const RECT& r = screen.m_clientRect;
                               // row is the top of the bottom row, one size unit above the client
                               // area's bottom. end is where the list stops drawing.
                               const LONG end = screen.ListBottom(), row = r.bottom - GetSizeUnit();
                               ASSERT_LE(end, row);
                               bool under = false;
                               for (int page = 1; page <= 9; ++page) {
                                 const RECT entry = screen.ListEntryRect(page);
                                 // An entry may end above end or start at or below it, never cross
                                 // it.
                                 EXPECT_FALSE(entry.top < end && entry.bottom > end) << "page " << page << " cut";
                                 under = under || (entry.top < row && entry.bottom > row);
                               }
                               // Without an entry crossing the bottom row, the test below would
                               // not show that such an entry is held back.
                               ASSERT_TRUE(under) << "an entry runs on under the bottom row";
                               screen.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                               const RECT below{0, end, r.right / 2, r.bottom};
                               // Every pixel of the left half below the list's end must be list
                               // fill. A strip 240 wide and 40 high needs 9600 such pixels.
                               EXPECT_EQ(CountInk(screen, kListFill, below),
                                         (below.right - below.left) * (below.bottom - below.top));
                               // The tap lands halfway between the list's end and HOME's row. In
                               // the next step the list page is expected to be showing still.
                               TapAt(screen, POINT{r.right / 4, (end + row) / 2});
                             },
                             [&] {
                               EXPECT_EQ(screen.m_page, kListPage);
                               quen::ui::TapWindow(&screen.m_btnHome);
                             }});
}

}  // namespace
}  // namespace quen::screens::test
