// Message boxes on the framework's display, the wait cursor and the beep.
#include <thread>
#include <utility>

#include "platform/ui/cursor.h"
#include "platform/ui/display.h"
#include "platform/ui/window_dc.h"
#include "tests/platform/ui_test_util.h"
#include "tests/support/user_steps.h"

using quen::ui::MessageBoxRecord;
using quen::ui::test::RecordingWindow;
using quen::ui::test::UiTest;

namespace {

constexpr COLORREF kCaptionBar = RGB(0, 0, 128);

int CountScreenPixels(COLORREF colour) {
  quen::ui::ComposeScreen();
  int n = 0;
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 240; ++x) n += quen::ui::ScreenPixel(x, y) == colour;
  }
  return n;
}

class UiMessageBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.Make());
    quen::ui::PumpMessages();
  }
  RecordingWindow owner{{WM_APP}};
};

TEST_F(UiMessageBoxTest, TheBoxIsDrawnThenAnsweredByThePolicy) {
  int caption = 0;
  bool ownerEnabled = true;
  quen::ui::SetMessageBoxPolicy([&](const MessageBoxRecord& box) {
    caption = CountScreenPixels(kCaptionBar);
    ownerEnabled = owner.IsWindowEnabled();
    return box.type & MB_YESNO ? IDNO : IDOK;
  });
  EXPECT_EQ(MessageBoxW(owner.m_hWnd, u"Delete the track?", u"Quenlo", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_GT(caption, 100) << "the box was not on the screen when the policy answered";
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(CountScreenPixels(kCaptionBar), 0) << "the box stayed after its answer";
  auto boxes = quen::ui::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Quenlo");
  EXPECT_EQ(boxes[0].answer, IDNO);
}

TEST_F(UiMessageBoxTest, ABoxRaisedWhilePaintingIsAnsweredAtOnceAndShownAfterThePaint) {
  class Painter : public CWnd {
   public:
    std::function<void()> inPaint;

   protected:
    void OnPaint() override {
      CPaintDC dc(this);
      if (inPaint) inPaint();
    }
  } painter;
  ASSERT_TRUE(painter.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 320), nullptr, 0));
  int policyCalls = 0;
  quen::ui::SetMessageBoxPolicy([&](const MessageBoxRecord&) {
    ++policyCalls;
    return IDOK;
  });
  bool markerSeenInsidePaint = false;
  int answer = 0;
  painter.inPaint = [&] {
    answer = MessageBoxW(painter.m_hWnd, u"NOT FOUND!", nullptr, MB_OK);
    markerSeenInsidePaint = !owner.seen.empty();
  };
  owner.PostMessage(WM_APP);  // waiting before the paint: a nested loop would handle it
  painter.UpdateWindow();
  EXPECT_EQ(answer, IDOK);
  EXPECT_FALSE(markerSeenInsidePaint) << "the box ran a loop inside the paint";
  EXPECT_EQ(policyCalls, 1);
  painter.Invalidate();
  painter.UpdateWindow();  // the same box again while the first still waits: shown once
  quen::ui::PumpMessages();
  EXPECT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(quen::ui::RecordedMessageBoxes().size(), 2u);
  EXPECT_EQ(policyCalls, 2);
}

TEST_F(UiMessageBoxTest, ADialogRunFromAPaintShowsItsBoxesAndTakesTheirAnswer) {
  // The main window's failed start-up runs the choose-map screen inside its first paint.
  constexpr UINT kAsk = WM_APP + 5;
  class Question : public CDialog {
   public:
    Question() : CDialog(kEmptyDialogTemplate) {}
    int answer = 0;

   protected:
    BOOL OnInitDialog() override {
      CDialog::OnInitDialog();
      PostMessage(kAsk);
      return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message != kAsk) return CDialog::WindowProc(message, wParam, lParam);
      answer = MessageBox(u"Delete the map?", u"Quenlo", MB_YESNO | MB_ICONQUESTION);
      EndDialog(IDCANCEL);
      return 0;
    }
  } question;
  class Painter : public CWnd {
   public:
    Question* screen = nullptr;

   protected:
    void OnPaint() override {
      CPaintDC dc(this);
      if (Question* q = std::exchange(screen, nullptr)) q->DoModal();
    }
  } painter;
  painter.screen = &question;
  ASSERT_TRUE(painter.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 240, 320), nullptr, 0));
  int caption = 0;
  quen::ui::SetMessageBoxPolicy([&](const MessageBoxRecord&) {
    caption = CountScreenPixels(kCaptionBar);
    return IDNO;
  });
  painter.UpdateWindow();
  EXPECT_EQ(question.answer, IDNO);
  EXPECT_GT(caption, 100) << "the question was answered without being shown";
}

// The boxes up over a window, its own and those of the windows it owns, end
// as closing them answers (Cancel, No for a yes/no question) and leave the
// screen at once; a box over another window (a host's own) stays for its user.
TEST_F(UiMessageBoxTest, BoxesOverAWindowEndAsClosingThemAnswers) {
  constexpr UINT kAsk = WM_APP + 7;
  RecordingWindow host{{kAsk}}, owned{{kAsk}};
  ASSERT_TRUE(host.Make());
  ASSERT_TRUE(owned.CreateEx(0, nullptr, u"owned", WS_POPUP | WS_VISIBLE, RECT{0, 0, 240, 320}, &owner, 0));
  int hostAnswer = 0, ownedAnswer = 0, ownerAnswer = 0, closed = 0;
  HWND ownerBox = nullptr, upAfter = nullptr;
  host.onMessage = [&](UINT, WPARAM, LPARAM) {
    hostAnswer = MessageBoxW(host.m_hWnd, u"Keep the file?", u"Host", MB_OKCANCEL);
  };
  owned.onMessage = [&](UINT, WPARAM, LPARAM) {
    ownedAnswer = MessageBoxW(owned.m_hWnd, u"Delete the map?", u"Quenlo", MB_YESNO | MB_ICONQUESTION);
  };
  owner.onMessage = [&](UINT, WPARAM, LPARAM) {
    ownerAnswer = MessageBoxW(owner.m_hWnd, u"Save the route?", u"Quenlo", MB_YESNOCANCEL);
  };
  // Each box opens inside the loop of the one before.
  quen::test::UserSteps steps({
      [&] { host.PostMessage(kAsk); },
      [&] { owned.PostMessage(kAsk); },
      [&] { owner.PostMessage(WM_APP); },
      [&] {
        ownerBox = quen::ui::ShownMessageBox();
        closed = quen::ui::CloseMessageBoxesOver(owner.m_hWnd);
        upAfter = quen::ui::ShownMessageBox();
        EXPECT_FALSE(::IsWindowVisible(ownerBox)) << "a closed box stayed on the screen";
      },
  });
  quen::ui::PumpMessages();
  EXPECT_EQ(steps.done, 4u);
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(ownedAnswer, IDNO);
  EXPECT_EQ(ownerAnswer, IDCANCEL);
  EXPECT_NE(upAfter, nullptr) << "the host's box is up for its user";
  EXPECT_NE(upAfter, ownerBox);
  EXPECT_EQ(steps.boxesLeftUp, 1) << "the host's box was left up";
  EXPECT_EQ(hostAnswer, IDCANCEL);
  owned.DestroyWindow();
  host.DestroyWindow();
}

// While a box is up no tap or key reaches its owner, the owner's controls or
// any other window, whether the box names its owner or not; the same question
// asked again meanwhile is not stacked.
TEST_F(UiMessageBoxTest, ABoxUpTakesEveryTapAndKeyAndIsNotOpenedTwice) {
  for (bool named : {true, false}) {
    SCOPED_TRACE(named ? "owner named" : "no owner named");
    const std::vector<UINT> input = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_CHAR};
    RecordingWindow control(input), other(input);
    ASSERT_TRUE(control.CreateEx(0, nullptr, u"control", WS_CHILD | WS_VISIBLE, RECT{10, 10, 230, 310}, &owner, 7));
    ASSERT_TRUE(other.Make(RECT{0, 280, 240, 320}));  // over the owner's bottom
    int first = 0, second = 0;
    owner.onMessage = [&](UINT message, WPARAM, LPARAM) {
      if (message != WM_APP) return;
      int& answer = quen::ui::ShownMessageBox() ? second : first;
      answer = MessageBoxW(named ? control.m_hWnd : nullptr, u"Delete the map?", u"Quenlo", MB_YESNO | MB_ICONQUESTION);
    };
    HWND box = nullptr;
    quen::test::UserSteps steps({
        [&] { owner.PostMessage(WM_APP); },
        [&] {
          box = quen::ui::ShownMessageBox();
          quen::ui::Tap(POINT{20, 20});    // the owner's control, beside the box
          quen::ui::Tap(POINT{120, 300});  // another window
          quen::ui::PressKey(VK_DOWN);
          quen::ui::TypeText(u"x");
          owner.PostMessage(WM_APP);  // the same question again, while it is up
        },
        [&] {
          EXPECT_EQ(quen::ui::ShownMessageBox(), box);
          EXPECT_EQ(second, IDNO) << "asked again while up: answered as closing the box answers";
          EXPECT_TRUE(control.seen.empty()) << control.seen.size() << " messages reached the owner's control";
          EXPECT_TRUE(other.seen.empty()) << other.seen.size() << " messages reached another window";
          EXPECT_TRUE(quen::test::TapMessageBoxButton(IDYES));
        },
        [&] { quen::ui::Tap(POINT{20, 20}); },
    });
    for (int i = 0; i < 20 && steps.done < 4; ++i) quen::ui::PumpMessages();
    quen::ui::PumpMessages();
    ASSERT_NE(box, nullptr) << "the box was not left up";
    EXPECT_EQ(steps.boxesLeftUp, 0);
    EXPECT_EQ(first, IDYES);
    EXPECT_EQ(quen::ui::ShownMessageBox(), nullptr);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_TRUE(other.IsWindowEnabled());
    EXPECT_EQ(control.seen.size(), 2u) << "the box gone, taps reach the control again";
    owner.onMessage = nullptr;
    control.DestroyWindow();
    other.DestroyWindow();
  }
}

// A question whose owner goes while it is up (a host closing the screens) is
// answered as closing it answers: no, never the default yes.
TEST_F(UiMessageBoxTest, ABoxGoneWithItsOwnerAnswersNo) {
  RecordingWindow screen;
  ASSERT_TRUE(screen.Make());
  int answer = 0;
  owner.onMessage = [&](UINT message, WPARAM, LPARAM) {
    if (message == WM_APP) answer = MessageBoxW(screen.m_hWnd, u"Delete the map?", u"Quenlo", MB_YESNO);
  };
  quen::test::UserSteps steps({[&] { owner.PostMessage(WM_APP); }, [&] { screen.DestroyWindow(); }});
  for (int i = 0; i < 20 && steps.done < 2; ++i) quen::ui::PumpMessages();
  quen::ui::PumpMessages();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(steps.boxesLeftUp, 0);
  owner.onMessage = nullptr;
}

TEST_F(UiMessageBoxTest, AThreadWithoutWindowsGetsThePolicysAnswer) {
  quen::ui::SetMessageBoxPolicy([](const MessageBoxRecord&) { return IDYES; });
  int answer = 0;
  std::thread worker([&] { answer = MessageBoxW(nullptr, u"GPS", u"Port", MB_YESNO); });
  worker.join();
  EXPECT_EQ(answer, IDYES);
}

TEST_F(UiMessageBoxTest, WaitCursorsNestAndBeepsAreCounted) {
  EXPECT_FALSE(quen::ui::IsWaitCursorShown());
  {
    CWaitCursor outer;
    EXPECT_TRUE(quen::ui::IsWaitCursorShown());
    owner.BeginWaitCursor();
    owner.EndWaitCursor();
    EXPECT_TRUE(quen::ui::IsWaitCursorShown());
  }
  EXPECT_FALSE(quen::ui::IsWaitCursorShown());
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_TRUE(quen::ui::IsWaitCursorShown());
  SetCursor(previous);
  const int beeps = quen::ui::MessageBeepCount();
  MessageBeep(MB_ICONEXCLAMATION);
  EXPECT_EQ(quen::ui::MessageBeepCount(), beeps + 1);
}

}  // namespace
