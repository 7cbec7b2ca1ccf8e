// A screen of 480 x 640: windows, taps, the work area and the input panel in
// logical units of 240 x 320, shown at two device pixels a unit.
#include <cstdlib>
#include <string>

#include "platform/gdi/surface.h"
#include "platform/shell/system_params.h"
#include "platform/ui/display.h"
#include "platform/ui/input_panel.h"
#include "platform/ui/window_dc.h"
#include "tests/platform/ui_test_util.h"

using quen::ui::test::RecordingWindow;
using quen::ui::test::UiTest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
// The colour composed where no window lies.
constexpr COLORREF kDesktop = RGB(0, 0, 0);

// The screen size is set before the base SetUp and restored after its TearDown; the panel is
// hidden first so the next test does not start with it shown.
class UiScaleTest : public UiTest {
 protected:
  void SetUp() override {
    quen::ui::SetScreenSize(480, 640);
    UiTest::SetUp();
  }
  void TearDown() override {
    SetPanel(false);
    UiTest::TearDown();
    quen::ui::SetScreenSize(240, 320);
  }
  // Reads the current SIPINFO and changes only its flags, keeping the other fields as the shell
  // reports them.
  static void SetPanel(bool shown) {
    SIPINFO sip{};
    sip.cbSize = sizeof(SIPINFO);
    SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0);
    sip.fdwFlags = shown ? SIPF_ON : SIPF_OFF;
    SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0);
  }
};

TEST_F(UiScaleTest, WindowsLieInLogicalUnitsAndShowAtTwoPixelsAUnit) {
  // Metrics report logical units, half the 480 x 640 device pixels.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, (RECT{0, 0, 240, 320}));

  RecordingWindow window({WM_LBUTTONDOWN});
  // Logical (10, 20) to (110, 120) covers device pixels 20 to 219 across and 40 to 239 down, which
  // the checks below probe from just inside and just outside.
  ASSERT_TRUE(window.Make(RECT{10, 20, 110, 120}));
  {
    CClientDC dc(&window);
    dc.FillSolidRect(0, 0, 100, 100, kRed);
  }
  quen::ui::ComposeScreen();
  EXPECT_EQ(quen::ui::DisplayPixel(20, 40), kRed);
  EXPECT_EQ(quen::ui::DisplayPixel(219, 239), kRed);
  EXPECT_EQ(quen::ui::DisplayPixel(19, 40), kDesktop);
  EXPECT_EQ(quen::ui::DisplayPixel(220, 239), kDesktop);
  EXPECT_EQ(quen::ui::DisplayPixel(219, 240), kDesktop);
  // Logical (10, 20) reads device pixel (20, 40).
  EXPECT_EQ(quen::ui::ScreenPixel(10, 20), kRed) << "a screen point reads its first device pixel";
  EXPECT_EQ(quen::ui::WindowPixel(&window, 99, 99), kRed);

  // A press on a device pixel is a tap on the screen point that shows it.
  for (const POINT pixel : {POINT{21, 41}, POINT{219, 239}}) {
    // Device pixel (21, 41) maps to logical (10, 20), which is client (0, 0); (219, 239) maps to
    // (109, 119), which is client (99, 99).
    quen::ui::Tap(quen::ui::ScreenPointAtPixel(pixel));
    quen::ui::PumpMessages();
  }
  ASSERT_EQ(window.seen.size(), 2u);
  EXPECT_EQ(window.seen[0].lParam, MAKELPARAM(0, 0));
  EXPECT_EQ(window.seen[1].lParam, MAKELPARAM(99, 99));
}

TEST_F(UiScaleTest, TheInputPanelAndItsKeysAreTwiceAsLargeOnTheScreen) {
  RecordingWindow window({WM_CHAR});
  ASSERT_TRUE(window.Make());
  window.SetFocus();
  SetPanel(true);
  quen::ui::InputPanelWnd* panel = quen::ui::GetInputPanelWindow();
  ASSERT_NE(panel, nullptr);
  RECT rect{};
  panel->GetWindowRect(&rect);
  // The panel spans the full width along the bottom, kInputPanelHeight units tall.
  EXPECT_EQ(rect, (RECT{0, 320 - quen::shell::kInputPanelHeight, 240, 320}));
  quen::ui::PumpMessages();
  quen::ui::ComposeScreen();
  // The space key's face fills both device pixels of each of its units.
  const quen::ui::PanelKey& space = *panel->KeyFor(u' ');
  const POINT middle = panel->ScreenPoint(space);
  // A unit at logical (x, y) covers device pixels 2x to 2x + 1 across and 2y to 2y + 1 down.
  const COLORREF face = quen::ui::DisplayPixel(2 * middle.x, 2 * middle.y);
  EXPECT_EQ(quen::ui::DisplayPixel(2 * middle.x + 1, 2 * middle.y + 1), face);
  EXPECT_NE(quen::ui::DisplayPixel(2 * rect.left, 2 * rect.top), face) << "between the keys";
  // A press on the key's last device pixel types it.
  const quen::ui::PanelKey& q = *panel->KeyFor(u'q');
  // The key's last unit in panel client units, which ClientToScreen turns into screen units; 2 *
  // corner + 1 is that unit's last device pixel.
  POINT corner{q.rect.right - 1, q.rect.bottom - 1};
  ::ClientToScreen(panel->m_hWnd, &corner);
  quen::ui::Tap(quen::ui::ScreenPointAtPixel(POINT{2 * corner.x + 1, 2 * corner.y + 1}));
  quen::ui::PumpMessages();
  ASSERT_EQ(window.seen.size(), 1u);
  EXPECT_EQ(window.seen[0].wParam, static_cast<WPARAM>(u'q'));
}

TEST_F(UiScaleTest, AMessageBoxIsDrawnTwiceAsLarge) {
  constexpr COLORREF kCaptionBar = RGB(0, 0, 128);
  RecordingWindow owner;
  ASSERT_TRUE(owner.Make());
  int units = -1, pixels = -1;
  // The policy runs in place of showing the box, while the box is on screen, and its IDOK answer
  // is what MessageBoxW returns.
  quen::ui::SetMessageBoxPolicy([&](const quen::ui::MessageBoxRecord&) {
    quen::ui::ComposeScreen();
    units = pixels = 0;
    for (int y = 0; y < 640; ++y) {
      for (int x = 0; x < 480; ++x) {
        // Counts every device pixel in the caption colour; units samples one device pixel per
        // logical unit, reading at even coordinates.
        pixels += quen::ui::DisplayPixel(x, y) == kCaptionBar;
        if (x % 2 == 0 && y % 2 == 0) units += quen::ui::ScreenPixel(x / 2, y / 2) == kCaptionBar;
      }
    }
    // Saves a picture only when that variable names a folder.
    if (const char* folder = std::getenv("QUEN_SCREEN_PICTURES")) {
      quen::ui::SaveScreenPng(std::string(folder) + "/480-message-box.png");
    }
    return IDOK;
  });
  EXPECT_EQ(MessageBoxW(owner.m_hWnd, u"Unable to connect to Contacts.", u"Quenlo", MB_OK), IDOK);
  EXPECT_GT(units, 100) << "the box's caption was not on the screen";
  // Two by two device pixels a unit, but for the caption's text, drawn finely.
  EXPECT_NEAR(pixels, 4 * units, units / 20);
}

}  // namespace
