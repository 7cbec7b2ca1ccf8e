/*
 * Checks window and thread timers against a test clock that moves only when a test advances it.
 * Each test sets timers on a RecordingWindow that logs the messages it receives, advances the
 * clock, pumps the queue, and counts each timer id's WM_TIMER entries with Ticks. The fixture
 * makes the window and drains its first paint before every test, so the log holds only what the
 * test itself causes.
 */
#include "tests/platform/ui_test_util.h"

using quen::ui::test::RecordingWindow;
using quen::ui::test::UiTest;

namespace {

class UiTimerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // A fatal failure here skips the test body, so no test runs against a window that was never
    // made.
    ASSERT_TRUE(window.Make());
    quen::ui::PumpMessages();  // the first paint
    // Clearing after the pump keeps messages from creation and the first paint out of every count.
    window.seen.clear();
  }
  int Ticks(UINT_PTR id) const {
    int n = 0;
    // Each bool adds 1 only for a WM_TIMER that carries this id, so other timers and other logged
    // messages are not counted.
    for (const auto& s : window.seen) n += (s.message == WM_TIMER && s.wParam == id);
    return n;
  }
  RecordingWindow window{{WM_TIMER}};
};

TEST_F(UiTimerTest, FiresWhenItsPeriodHasPassed) {
  // A window timer returns the id it was given, here 670 with a 400 ms period.
  EXPECT_EQ(window.SetTimer(670, 400), 670u);
  // At 399 ms the period is one short, so pumping must deliver nothing yet.
  clock.Advance(399);
  quen::ui::PumpMessages();
  EXPECT_EQ(Ticks(670), 0);
  clock.Advance(1);
  quen::ui::PumpMessages();
  EXPECT_EQ(Ticks(670), 1);
  quen::ui::PumpMessages();
  EXPECT_EQ(Ticks(670), 1);  // the next one is 400 ms away
}

TEST_F(UiTimerTest, AHandlerThatBlocksLeavesOneTickNotABacklog) {
  window.SetTimer(670, 400);
  window.onMessage = [&](UINT, WPARAM, LPARAM) {
    if (window.seen.size() == 1) Sleep(2000);  // five periods pass inside the handler
  };
  clock.Advance(400);
  MSG msg;
  // Peek and dispatch by hand, one message at a time, so the queue can be checked after each tick.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageW(&msg);
  ASSERT_EQ(Ticks(670), 1);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  DispatchMessageW(&msg);
  // A third message would mean the missed periods were queued as separate ticks.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "ticks piled up while the handler blocked";
  EXPECT_EQ(Ticks(670), 2);
}

TEST_F(UiTimerTest, KillTimerAnswersWhetherTheTimerRan) {
  window.SetTimer(670, 400);
  window.SetTimer(671, 400);
  // KillTimer is true only for a timer still set on this window; the second call on 670 and the
  // never-set 999 both fail.
  EXPECT_TRUE(window.KillTimer(670));
  EXPECT_FALSE(window.KillTimer(670));
  EXPECT_FALSE(window.KillTimer(999));
  clock.Advance(400);
  quen::ui::PumpMessages();
  EXPECT_EQ(Ticks(670), 0);
  EXPECT_EQ(Ticks(671), 1);
}

TEST_F(UiTimerTest, SettingARunningTimerAgainRestartsItWithTheNewPeriod) {
  window.SetTimer(670, 400);
  clock.Advance(300);
  // Setting 670 again at 300 ms restarts it: the old deadline at 400 ms passes with no tick, and
  // the new one falls 133 ms after the reset, at 433 ms.
  window.SetTimer(670, 133);
  clock.Advance(100);
  quen::ui::PumpMessages();
  EXPECT_EQ(Ticks(670), 0);
  clock.Advance(33);
  quen::ui::PumpMessages();
  EXPECT_EQ(Ticks(670), 1);
}

TEST_F(UiTimerTest, AWaitingLoopWakesForTheNextTimer) {
  window.SetTimer(682, 1000);
  const DWORD before = GetTickCount();
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));  // the test clock moves to the timer
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 682u);
  // The difference is unsigned, so it stays correct across a tick-count wrap, and shows the clock
  // reached the 1000 ms period.
  EXPECT_GE(GetTickCount() - before, 1000u);
}

// A thread's timer has no window: the loop calls its procedure.
TEST_F(UiTimerTest, AThreadTimerCallsItsProcedure) {
  // The counter is static because a lambda without captures is needed to convert to the timer
  // procedure pointer; it is reset on each run.
  static int calls;
  calls = 0;
  // With no window, the id passed (0) is ignored and a new nonzero id is returned.
  const UINT_PTR id = SetTimer(nullptr, 0, 100, [](HWND window, UINT message, UINT_PTR, DWORD) {
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    ++calls;
  });
  ASSERT_NE(id, 0u);
  clock.Advance(100);
  quen::ui::PumpMessages();
  EXPECT_EQ(calls, 1);
  // Killed by the returned id, the timer must not call the procedure again after the next period.
  EXPECT_TRUE(KillTimer(nullptr, id));
  clock.Advance(100);
  quen::ui::PumpMessages();
  EXPECT_EQ(calls, 1);
}

TEST_F(UiTimerTest, TimersOfADestroyedWindowStop) {
  window.SetTimer(674, 400);
  // The handle is saved first, because the test still needs it after the window is destroyed.
  HWND gone = window.m_hWnd;
  window.DestroyWindow();
  // Destroying the window removed its timers, so killing one through the old handle fails.
  EXPECT_FALSE(KillTimer(gone, 674));
  clock.Advance(400);
  quen::ui::PumpMessages();
  EXPECT_EQ(Ticks(674), 0);
}

}  // namespace
