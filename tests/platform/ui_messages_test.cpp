#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/message_loop.h"
#include "tests/platform/ui_test_util.h"

using quen::ui::test::RecordingWindow;
using quen::ui::test::UiTest;

namespace {

constexpr UINT kFirst = WM_APP + 1;
constexpr UINT kSecond = WM_APP + 2;
constexpr UINT kSent = WM_APP + 3;

std::vector<UINT> Messages(const RecordingWindow& w) {
  std::vector<UINT> m;
  for (const auto& s : w.seen) m.push_back(s.message);
  return m;
}

class UiMessagesTest : public UiTest {};

TEST_F(UiMessagesTest, SentMessagesRunAtOncePostedOnesInOrderWhenTheLoopRuns) {
  RecordingWindow w({kFirst, kSecond, kSent});
  ASSERT_TRUE(w.Make());
  PostMessageW(w.m_hWnd, kFirst, 1, 0);
  PostMessageW(w.m_hWnd, kSecond, 2, 0);
  EXPECT_EQ(SendMessageW(w.m_hWnd, kSent, 3, 0), 0);
  EXPECT_EQ(Messages(w), (std::vector<UINT>{kSent}));
  quen::ui::PumpMessages();
  EXPECT_EQ(Messages(w), (std::vector<UINT>{kSent, kFirst, kSecond}));
}

TEST_F(UiMessagesTest, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
  RecordingWindow w({WM_APP, WM_PAINT, WM_TIMER});
  ASSERT_TRUE(w.Make());
  quen::ui::PumpMessages();
  w.seen.clear();
  w.SetTimer(7, 100);
  clock.Advance(100);
  w.Invalidate();
  PostMessageW(w.m_hWnd, WM_APP, 0, 0);
  quen::ui::PumpMessages();
  EXPECT_EQ(Messages(w), (std::vector<UINT>{WM_APP, WM_PAINT, WM_TIMER}));
}

TEST_F(UiMessagesTest, AMessagePostedFromAWorkerWakesTheWaitingLoop) {
  RecordingWindow w({kFirst});
  ASSERT_TRUE(w.Make());
  quen::ui::PumpMessages();
  std::atomic<bool> waiting{false};
  HWND target = w.m_hWnd;
  std::thread worker([&] {
    while (!waiting) std::this_thread::yield();
    EXPECT_TRUE(PostMessageW(target, kFirst, 42, 0));
  });
  waiting = true;
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));  // blocks until the worker posts
  worker.join();
  EXPECT_EQ(msg.hwnd, target);
  EXPECT_EQ(msg.message, kFirst);
  EXPECT_EQ(msg.wParam, 42u);
}

TEST_F(UiMessagesTest, SendMessageFromAWorkerIsHandledOnTheWindowsThread) {
  RecordingWindow w({kSent});
  ASSERT_TRUE(w.Make());
  std::thread::id handledOn;
  w.onMessage = [&](UINT, WPARAM, LPARAM) { handledOn = std::this_thread::get_id(); };
  HWND target = w.m_hWnd;
  quen::ui::test::HandleMessagesWhile([&] { SendMessageW(target, kSent, 0, 0); });
  EXPECT_EQ(handledOn, std::this_thread::get_id());
}

TEST_F(UiMessagesTest, RegisteredMessagesKeepTheirIdForTheSameNameWhateverItsCase) {
  const UINT port = RegisterWindowMessageW(u"Quenlo_OnGetCOMPortDataMessage");
  EXPECT_GE(port, 0xC000u);
  EXPECT_LE(port, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(u"Quenlo_OnGetCOMPortDataMessage"), port);
  EXPECT_EQ(RegisterWindowMessageW(u"QUENLO_ONGETCOMPORTDATAMESSAGE"), port);
  EXPECT_NE(RegisterWindowMessageW(u"Another message"), port);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
}

TEST_F(UiMessagesTest, PeekMessageTakesOnlyItsRangeAndRemovesOnlyWhenAsked) {
  RecordingWindow w;
  ASSERT_TRUE(w.Make());
  quen::ui::PumpMessages();
  PostMessageW(w.m_hWnd, WM_KEYDOWN, VK_LEFT, 1);
  PostMessageW(w.m_hWnd, WM_APP, 0, 0);
  PostMessageW(w.m_hWnd, WM_KEYUP, VK_LEFT, 1);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, w.m_hWnd, WM_KEYDOWN, WM_KEYLAST, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  // Flushing the window's keys leaves the other message queued.
  int flushed = 0;
  while (PeekMessageW(&msg, w.m_hWnd, WM_KEYDOWN, 0x108, PM_REMOVE)) ++flushed;
  EXPECT_EQ(flushed, 2);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(UiMessagesTest, FlushingKeysTakesTheKeysQueuedBehindOtherMessages) {
  RecordingWindow w;
  ASSERT_TRUE(w.Make());
  w.SetFocus();
  quen::ui::PumpMessages();
  PostMessageW(w.m_hWnd, WM_APP, 0, 0);  // a worker's message arrived before the keys
  quen::ui::PressKey(VK_LEFT);
  quen::ui::Tap(POINT{10, 10});
  quen::ui::PressKey(VK_LEFT);
  MSG msg;
  int flushed = 0;
  while (PeekMessageW(&msg, w.m_hWnd, WM_KEYDOWN, 0x108, PM_REMOVE)) {
    EXPECT_EQ(msg.hwnd, w.m_hWnd);
    ++flushed;
  }
  EXPECT_EQ(flushed, 4);
  // What is not a key keeps its place.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_LBUTTONUP);
}

TEST_F(UiMessagesTest, PostQuitEndsTheLoopWithItsCodeAfterWhatWasPosted) {
  RecordingWindow w({kFirst});
  ASSERT_TRUE(w.Make());
  PostMessageW(w.m_hWnd, kFirst, 0, 0);
  PostQuitMessage(5);
  EXPECT_EQ(quen::ui::RunMessageLoop(), 5);
  EXPECT_EQ(w.seen.size(), 1u);
}

TEST_F(UiMessagesTest, MessagesToAWindowThatIsGoneAreRefusedOrDropped) {
  auto* w = new RecordingWindow({kFirst});
  ASSERT_TRUE(w->Make());
  HWND gone = w->m_hWnd;
  PostMessageW(gone, kFirst, 0, 0);
  delete w;  // destroys the window
  EXPECT_FALSE(IsWindow(gone));
  EXPECT_FALSE(PostMessageW(gone, kFirst, 0, 0));
  EXPECT_EQ(SendMessageW(gone, kFirst, 0, 0), 0);
  quen::ui::PumpMessages();
}

TEST_F(UiMessagesTest, WindowHandlesAreSmallIdsThatFindTheirObject) {
  RecordingWindow a, b;
  ASSERT_TRUE(a.Make());
  ASSERT_TRUE(b.Make());
  const auto id = reinterpret_cast<uintptr_t>(a.m_hWnd);
  EXPECT_LE(id, 0xFFFFFFFFu);
  EXPECT_NE(a.m_hWnd, b.m_hWnd);
  EXPECT_EQ(CWnd::FromHandle(a.m_hWnd), &a);
  EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(id)), &a);
  EXPECT_EQ(quen::ui::FindWindows<RecordingWindow>().size(), 2u);
}

TEST_F(UiMessagesTest, AHoldHandlesPostsAndTimersAndLeavesInputQueuedInItsOrder) {
  RecordingWindow w({kFirst, kSecond, WM_TIMER, WM_KEYDOWN, WM_KEYUP});
  ASSERT_TRUE(w.Make());
  w.SetFocus();
  quen::ui::PumpMessages();
  w.seen.clear();
  w.SetTimer(7, 100);
  quen::ui::PressKey(VK_LEFT);
  PostMessageW(w.m_hWnd, kFirst, 0, 0);
  const DWORD start = GetTickCount();
  EXPECT_TRUE(quen::ui::PumpWithoutInput(350));
  EXPECT_GE(GetTickCount() - start, 350u);
  std::vector<UINT> held = Messages(w);
  EXPECT_EQ(held, (std::vector<UINT>{kFirst, WM_TIMER, WM_TIMER, WM_TIMER}));
  w.KillTimer(7);
  PostMessageW(w.m_hWnd, kSecond, 0, 0);
  quen::ui::PumpMessages();
  held.insert(held.end(), {WM_KEYDOWN, WM_KEYUP, kSecond});
  EXPECT_EQ(Messages(w), held) << "the key comes afterwards, where it was queued";

  // The caller may end the hold early; a quit ends it and stays for the outer loop.
  w.seen.clear();
  PostMessageW(w.m_hWnd, kFirst, 0, 0);
  PostMessageW(w.m_hWnd, kSecond, 0, 0);
  EXPECT_TRUE(quen::ui::PumpWithoutInput(10000, [] { return false; }));
  EXPECT_EQ(Messages(w), (std::vector<UINT>{kFirst}));
  PostQuitMessage(3);
  EXPECT_FALSE(quen::ui::PumpWithoutInput(10000));
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

// Two calls from other threads wait while a dialog runs modally, the first
// ending it: the dialog's loop looks at its end between them, so the second
// runs only after DoModal returned, as it would had both been messages of
// this thread. A caller that cannot take WM_NULL (a filtered look) has both
// run at once.
TEST_F(UiMessagesTest, ACallThatEndsAModalLoopIsTheLastThatLoopRuns) {
  const quen::ui::ThreadQueueRef queue = quen::ui::CurrentThreadQueue();
  auto awaitWaiting = [&](size_t count) {
    auto q = queue.lock();
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(q->lock);
        if (q->sent.size() >= count) return;
      }
      std::this_thread::yield();
    }
  };
  CDialog dialog(1, nullptr);
  bool modalReturned = false, secondAfterReturn = false;
  std::thread ending([&] { EXPECT_TRUE(quen::ui::CallOnThread(queue, [&] { dialog.EndDialog(IDOK); })); });
  awaitWaiting(1);
  std::thread second([&] {
    EXPECT_TRUE(quen::ui::CallOnThread(queue, [&] { secondAfterReturn = modalReturned; }));
  });
  awaitWaiting(2);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  modalReturned = true;
  quen::ui::PumpMessages();
  ending.join();
  second.join();
  EXPECT_TRUE(secondAfterReturn);

  int ran = 0;
  std::thread a([&] { quen::ui::CallOnThread(queue, [&] { ++ran; }); });
  std::thread b([&] { quen::ui::CallOnThread(queue, [&] { ++ran; }); });
  awaitWaiting(2);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(ran, 2);
  a.join();
  b.join();
}

// Code that must look at something once before a message from outside reads
// it counts those messages: each one a loop takes from the queue, each one sent
// by code outside every window's, and each call into the module with all it
// sends; a message sent from inside another belongs to that one. Taps, keys
// and commands pass the gate first, which may drop them.
TEST_F(UiMessagesTest, MessagesFromOutsideCountOnceAndInputPassesTheGate) {
  RecordingWindow w({kFirst, kSecond, WM_KEYDOWN, WM_COMMAND});
  ASSERT_TRUE(w.Make());
  w.SetFocus();
  quen::ui::PumpMessages();  // its first paint
  std::vector<uint64_t> counts;
  w.onMessage = [&](UINT message, WPARAM, LPARAM) {
    counts.push_back(quen::ui::OutsideMessageCount());
    if (message == kFirst) SendMessageW(w.m_hWnd, kSecond, 0, 0);
  };
  static std::vector<UINT> gated;
  static bool open = true;
  gated.clear();
  quen::ui::SetInputGate([](HWND, UINT message) {
    gated.push_back(message);
    return open;
  });
  const uint64_t start = quen::ui::OutsideMessageCount();
  SendMessageW(w.m_hWnd, kFirst, 0, 0);  // and kSecond inside it
  PostMessageW(w.m_hWnd, kFirst, 0, 0);
  quen::ui::PumpMessages();
  {
    quen::ui::OutsideCall call;
    SendMessageW(w.m_hWnd, kFirst, 0, 0);
  }
  SendMessageW(w.m_hWnd, WM_COMMAND, 1, 0);
  quen::ui::KeyDown(VK_LEFT);
  quen::ui::PumpMessages();
  open = false;
  quen::ui::KeyDown(VK_LEFT);
  quen::ui::PumpMessages();
  quen::ui::SetInputGate(nullptr);
  open = true;
  const uint64_t s = start;
  EXPECT_EQ(counts, (std::vector<uint64_t>{s + 1, s + 1, s + 2, s + 2, s + 3, s + 3, s + 4, s + 5}));
  EXPECT_EQ(gated, (std::vector<UINT>{WM_COMMAND, WM_KEYDOWN, WM_KEYDOWN}));
  EXPECT_EQ(std::count_if(w.seen.begin(), w.seen.end(), [](const auto& m) { return m.message == WM_KEYDOWN; }), 1)
      << "the second key dropped";
}

}  // namespace
