// The start-up progress window stepped by its owner's WM_COMMAND.
#include "controls/startup_progress_wnd.h"

#include "platform/ui/window_dc.h"
#include "tests/controls/controls_fixture.h"

namespace quen::controls::test {
namespace {

constexpr COLORREF kBar = 0x800000;
constexpr COLORREF kWhite = 0xFFFFFF;
// A pixel of the red ring of the sample's "About.Bmp".
constexpr POINT kAboutRing{109, 118};
constexpr COLORREF kAboutRed = RGB(0xC0, 0x20, 0x20);

class StartupProgressTest : public ControlsTest {
 protected:
  void Step(int percent) {
    progress.m_nPercent = percent;
    progress.SendMessage(WM_COMMAND, 0, 0);
  }
  COLORREF At(int x, int y) const { return quen::ui::WindowPixel(&progress, x, y); }
  CStartupProgressWnd progress;
};

// Each step is clamped into 0 to 100 before it is stored, so -5 stores 0 and 150 stores 100.
TEST_F(StartupProgressTest, TheBarGrowsAlongTheBottomStrip) {
  ASSERT_TRUE(progress.Create(&owner));
  RECT client;
  progress.GetClientRect(&client);
  const int strip = client.bottom - GetSizeUnit();  // the line above the bar
  const int inBar = client.bottom - 5;
  const struct {
    int percent, stored;
  } steps[] = {{-5, 0}, {50, 50}, {150, 100}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.percent);
    Step(s.percent);
    EXPECT_EQ(progress.m_nPercent, s.stored);
    // The bar's right end is the stored percent of the client width: at 50 of a client 240 wide it
    // is 120, so pixel 119 is bar-coloured and pixel 120 is white.
    const int barEnd = s.stored * client.right / 100;
    if (barEnd > 0) {
      EXPECT_EQ(At(barEnd - 1, inBar), kBar);
    }
    if (barEnd < client.right) {
      EXPECT_EQ(At(barEnd, inBar), kWhite);
    }
    // Only an empty bar leaves the strip's top line uncovered at x = 5, so the line is checked
    // just then.
    if (barEnd == 0) {
      EXPECT_EQ(At(5, strip), 0x000000u) << "the line above the strip";
    }
  }
  // The picture drawn by the first, zero step survives the later steps, which repaint only the
  // bar.
  EXPECT_EQ(At(kAboutRing.x, kAboutRing.y), kAboutRed) << "the picture at 0 percent";
  EXPECT_EQ(At(20, strip - 1), kWhite);
}

TEST_F(StartupProgressTest, OnlyZeroPercentDrawsTheBackground) {
  ASSERT_TRUE(progress.Create(&owner));
  Step(0);
  {
    // A green patch over the ring shows whether a later step repaints the background.
    CClientDC dc(&progress);
    dc.FillSolidRect(kAboutRing.x - 2, kAboutRing.y - 2, 5, 5, RGB(0, 0xFF, 0));
  }
  Step(50);
  EXPECT_EQ(At(kAboutRing.x, kAboutRing.y), RGB(0, 0xFF, 0)) << "50 draws only the bar";
  Step(0);
  EXPECT_EQ(At(kAboutRing.x, kAboutRing.y), kAboutRed);
}

TEST_F(StartupProgressTest, WithoutTheInterfaceTheBarStillDraws) {
  // With the interface data freed before creation, the ring pixel stays white, yet the bar still
  // fills.
  FreeInterfaceData();
  ASSERT_TRUE(progress.Create(&owner));
  Step(0);
  Step(100);
  RECT client;
  progress.GetClientRect(&client);
  EXPECT_EQ(At(client.right - 1, client.bottom - 1), kBar);
  EXPECT_EQ(At(kAboutRing.x, kAboutRing.y), kWhite);
}

}  // namespace
}  // namespace quen::controls::test
