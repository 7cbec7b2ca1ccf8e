// The stylus: where presses, moves and releases go, and the capture that keeps
// them with the window the stylus went down on (the skinned buttons rely on it).
#include "tests/platform/ui_test_util.h"

using quen::ui::test::RecordingWindow;
using quen::ui::test::UiTest;

namespace {

// Takes the capture on a press and gives it back on the release, as a button does.
class Grabber : public CWnd {
 public:
  struct Heard {
    UINT message;
    CPoint at;
  };
  std::vector<Heard> heard;
  int captureLost = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_LBUTTONDOWN:
        SetCapture();
        [[fallthrough]];
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP:
        heard.push_back(Heard{message, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))});
        if (message == WM_LBUTTONUP) ::ReleaseCapture();
        return 0;
      case WM_CAPTURECHANGED:
        ++captureLost;
        break;
      default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class UiInputTest : public UiTest {};

TEST_F(UiInputTest, TheWindowHoldingTheCaptureGetsTheStylusWhereverItGoes) {
  RecordingWindow host({WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_TRUE(host.Make());
  Grabber button;
  ASSERT_TRUE(button.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(50, 50, 100, 100), &host, 7));
  quen::ui::PumpMessages();

  quen::ui::PressAt(CPoint(60, 70));
  quen::ui::MoveTo(CPoint(10, 20));  // left of and above the button
  quen::ui::ReleaseAt(CPoint(150, 200));
  quen::ui::PumpMessages();
  ASSERT_EQ(button.heard.size(), 3u);
  EXPECT_EQ(button.heard[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(button.heard[0].at, CPoint(10, 20));
  EXPECT_EQ(button.heard[1].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(button.heard[1].at, CPoint(-40, -30));
  EXPECT_EQ(button.heard[2].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(button.heard[2].at, CPoint(100, 150));
  EXPECT_TRUE(host.seen.empty());
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(button.captureLost, 1);

  // Without the capture a tap goes to the window under it.
  quen::ui::Tap(CPoint(150, 200));
  quen::ui::PumpMessages();
  EXPECT_EQ(button.heard.size(), 3u);
  ASSERT_EQ(host.seen.size(), 2u);
  EXPECT_EQ(host.seen[0].lParam, MAKELPARAM(150, 200));
}

TEST_F(UiInputTest, ADestroyedWindowLeavesNoCaptureBehind) {
  RecordingWindow host({WM_LBUTTONUP});
  ASSERT_TRUE(host.Make());
  auto button = std::make_unique<Grabber>();
  ASSERT_TRUE(button->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(50, 50, 100, 100), &host, 7));
  quen::ui::PressAt(CPoint(60, 60));
  quen::ui::PumpMessages();
  ASSERT_EQ(CWnd::GetCapture(), button.get());
  button.reset();
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  quen::ui::ReleaseAt(CPoint(60, 60));
  quen::ui::PumpMessages();
  EXPECT_EQ(host.seen.size(), 1u);
}

}  // namespace
