// Host threads calling through marshalled proxies while a screen runs: the
// calls that wait in the window thread's queue together meet the state each
// would meet alone. A map switch among them destroys the screens on the old
// map, whose loops return before the next call runs, and no screen draws or
// ticks on the map the switch freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/module/module_state.h"
#include "app/module/quen.h"
#include "app/window/command_ids.h"
#include "app/window/navdlg.h"
#include "foundation/ini_settings.h"
#include "platform/com/com.h"
#include "platform/fs/files.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/messagebox.h"
#include "screens/map/map_cursor_dlg.h"
#include "tests/support/device_root_test.h"
#include "tests/support/offscreen_user.h"
#include "tests/support/pseudo_terminal.h"
#include "tools/fixture/window_device.h"

namespace {

// The calls of other threads waiting in this thread's queue.
size_t CallsWaiting() {
  auto queue = quen::ui::CurrentThreadQueue().lock();
  std::lock_guard<std::mutex> guard(queue->lock);
  return queue->sent.size();
}

void AwaitCallsWaiting(size_t count) {
  while (CallsWaiting() < count) std::this_thread::yield();
}

bool ScreenRunning() {
  for (CDialog* dialog : quen::ui::FindWindows<CDialog>())
    if (dialog->m_hWnd && dialog->ContinueModal()) return true;
  return false;
}

size_t MapCursorScreens() {
  size_t open = 0;
  for (MapCursorDlg* screen : quen::ui::FindWindows<MapCursorDlg>())
    if (screen->m_hWnd && screen->ContinueModal()) ++open;
  return open;
}

// A host's worker thread with its own proxy of the object's IQuen2: it makes
// its one call when told to.
class Worker {
 public:
  Worker(IQuen2* quen2, std::function<HRESULT(IQuen2*)> call) {
    IStream* stream = nullptr;
    EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IID_IQuen2, quen2, &stream), S_OK);
    m_thread = std::thread([this, stream, call = std::move(call)] {
      EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
      IQuen2* proxy = nullptr;
      EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_IQuen2, reinterpret_cast<void**>(&proxy)), S_OK);
      m_ready = true;
      m_go.get_future().wait();
      if (proxy) {
        m_answer = call(proxy);
        proxy->Release();
      }
      CoUninitialize();
      m_done = true;
    });
  }
  ~Worker() {
    if (!m_started) m_go.set_value();
    m_thread.join();
  }
  void Go() {
    m_started = true;
    m_go.set_value();
  }
  // The proxy is made by a call to the object's thread: that thread runs its
  // loop meanwhile.
  void AwaitReady() {
    while (!m_ready) {
      quen::ui::PumpMessages();
      std::this_thread::yield();
    }
  }
  bool done() const { return m_done; }
  HRESULT answer() const { return m_answer; }

 private:
  std::promise<void> m_go;
  bool m_started = false;
  std::atomic<bool> m_ready{false}, m_done{false};
  std::atomic<HRESULT> m_answer{E_FAIL};
  std::thread m_thread;
};

// A hidden window whose timer runs `tick` in whichever loop of this thread runs.
class LoopTimer : public CWnd {
 public:
  LoopTimer(UINT period, std::function<void()> tick) : m_tick(std::move(tick)) {
    CreateEx(0, nullptr, u"timer", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0);
    SetTimer(1, period);
  }
  ~LoopTimer() override { DestroyWindow(); }
  void Stop() { KillTimer(1); }

 private:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER) {
      m_tick();
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::function<void()> m_tick;
};

class HostThreadsTest : public DeviceRootTest {
 protected:
  void SetUp() override {
    DeviceRootTest::SetUp();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    quen::ResetSettingsState();
    quen::test::MapPort(u"COM1:", root_.string() + "/no-such-port");
    town_ = quen::fixture::LayOutWindowDevice(quen::fixture::TownWindowDevice(QUEN_SOURCE_DIR));
    quen::fixture::LayOutMapFolder(quen::fixture::VillageWindowDevice(QUEN_SOURCE_DIR), u"Village");
    ASSERT_EQ(CreateQuenObject(nullptr, IID_IQuen2, reinterpret_cast<void**>(&quen2_)), S_OK);
    LONG created = 1;
    ASSERT_EQ(quen2_->CreateQuenloWindow(0, &created), S_OK);
    ASSERT_EQ(created, kQuenDone);
  }
  void TearDown() override {
    if (quen2_) quen2_->Release();
    quen2_ = nullptr;
    quen::ui::PumpMessages();
    EXPECT_EQ(quen::app::Module().Objects(), 0) << "an object outlived the test";
    quen::ResetSettingsState();
    CoUninitialize();
    DeviceRootTest::TearDown();
  }

  NavDlg& MainWindow() {
    IQuen* quen = nullptr;
    EXPECT_EQ(quen2_->QueryInterface(IID_IQuen, reinterpret_cast<void**>(&quen)), S_OK);
    NavDlg& window = *static_cast<CQuen*>(quen)->api().m_pMainWnd;
    quen->Release();
    return window;
  }
  LONG AddressBookCount() {
    QUENAPIADDRESSBOOKDATA book{};
    EXPECT_EQ(quen2_->GetAddressBookList(&book), S_OK);
    for (SAFEARRAY* list : {book.Longitude, book.Latitude, book.ItemName})
      if (list) SafeArrayDestroy(list);
    return book.Count;
  }

  // A place of the town's drawing; 'a' lies within the village's map too.
  QUENAPIPOINT Place(char place) const {
    const DotPoint at = town_.ascii.places.at(place);
    const quen::fixture::GeoPoint p = quen::fixture::DotsToDegrees(town_.ascii.description, at.x, at.y);
    return QUENAPIPOINT{p.longitude, p.latitude};
  }

  IQuen2* quen2_ = nullptr;
  quen::fixture::WindowDevice town_;
};

HRESULT ShowPoint(IQuen2* proxy, QUENAPIPOINT at, LONG& result) {
  BSTR text = SysAllocString(u"Here");
  const HRESULT hr = proxy->ShowDesiredPosition(at.Longitude, at.Latitude, text, &result);
  SysFreeString(text);
  return hr;
}

HRESULT SwapTo(IQuen2* quen2, const char16_t* map, LONG& result) {
  BSTR name = SysAllocString(map);
  const HRESULT hr = quen2->SwapMaps(name, &result);
  SysFreeString(name);
  return hr;
}

// One worker's ShowDesiredPosition opens the map-cursor screen; inside its
// loop the calls of other workers wait together: a second ShowDesiredPosition
// and a SwapMaps, in either order (and once more a third ShowDesiredPosition
// after them). Each call meets what it would meet from the window's own
// thread: the switch destroys every screen still showing the old map, a
// screen it ended is gone (its loop returned) before the next call runs, and
// nothing draws or ticks on the freed map.
TEST_F(HostThreadsTest, CallsQueuedInAScreensLoopMeetTheScreensTheSwitchEnded) {
  struct Case {
    const char* name;
    std::string batch;  // S: ShowDesiredPosition, M: SwapMaps to the other map
  };
  const Case cases[] = {
      {"switch, then show", "MS"},
      {"show, then switch", "SM"},
      {"show, switch, show", "SMS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LONG back = 1;
    ASSERT_EQ(SwapTo(quen2_, u"Town", back), S_OK);
    ASSERT_EQ(back, kQuenDone);

    LONG firstShown = 1;
    Worker first(quen2_, [&](IQuen2* p) { return ShowPoint(p, Place('d'), firstShown); });
    std::vector<LONG> results(c.batch.size(), 1);
    std::vector<std::unique_ptr<Worker>> batch;
    for (size_t i = 0; i < c.batch.size(); ++i) {
      LONG& result = results[i];
      std::function<HRESULT(IQuen2*)> call = [&result](IQuen2* p) { return SwapTo(p, u"Village", result); };
      if (c.batch[i] == 'S') call = [&result, at = Place('a')](IQuen2* p) { return ShowPoint(p, at, result); };
      batch.push_back(std::make_unique<Worker>(quen2_, std::move(call)));
    }
    first.AwaitReady();
    for (auto& w : batch) w->AwaitReady();
    auto allDone = [&] {
      return first.done() && std::all_of(batch.begin(), batch.end(), [](const auto& w) { return w->done(); });
    };

    bool batched = false;
    LoopTimer* starting = nullptr;
    LoopTimer starter(20, [&] {
      if (batched || MapCursorScreens() == 0) return;
      // The first screen runs and has painted: the batch comes at once.
      batched = true;
      starting->Stop();
      for (size_t i = 0; i < batch.size(); ++i) {
        batch[i]->Go();
        AwaitCallsWaiting(i + 1);
      }
    });
    starting = &starter;
    // The host returns to the map from whatever screen is up. Its timer is
    // slower than the screens' own (400 ms), so that it wakes no loop sooner
    // than they would.
    std::vector<bool> firstBackAtLaterScreen;  // one entry for each look at such a screen
    LoopTimer closer(600, [&] {
      if (!batched || MapCursorScreens() == 0) return;
      CString current;
      IniSettings::GetCurrentMapName(current);
      if (current == u"Village") firstBackAtLaterScreen.push_back(first.done());
      LONG returned = 0;
      quen2_->ReturnToMainQuenloWindow(&returned);
    });

    first.Go();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!allDone() && std::chrono::steady_clock::now() < deadline) {
      quen::ui::PumpMessages();
      std::this_thread::yield();
    }
    ASSERT_TRUE(allDone()) << "a call never came back";
    EXPECT_TRUE(batched);
    EXPECT_EQ(first.answer(), S_OK);
    EXPECT_EQ(firstShown, kQuenDone);
    for (size_t i = 0; i < batch.size(); ++i) {
      EXPECT_EQ(batch[i]->answer(), S_OK);
      EXPECT_EQ(results[i], kQuenDone);
    }
    CString current;
    IniSettings::GetCurrentMapName(current);
    EXPECT_EQ(current, u"Village");
    EXPECT_EQ(MapCursorScreens(), 0u);
    // A screen that opened after the switch found the first call back.
    for (const bool back : firstBackAtLaterScreen) EXPECT_TRUE(back);
  }
}

// The host gives DELETE on a screen (the choose-map screen's "delete the
// map?", the address book's "delete the entry?") and then closes the window
// or returns to the map, from its own timer or from a worker through a proxy.
// Where the host said it answers the display, the question waits for it and
// the call ends it as closing it answers (No), its screen with it; where
// nobody answers, the question is answered No at once. Either way the call
// then does what it reports, which holds for the host's next call: nothing is
// deleted.
TEST_F(HostThreadsTest, CloseOrReturnEndsTheOpenQuestionAsNo) {
  QUENAPIPOINT home = Place('a');
  BSTR name = SysAllocString(u"Home");
  ASSERT_EQ(quen2_->AddItemToAddressBook(&home, name), S_OK);
  SysFreeString(name);
  const std::u16string villageMap = (IniSettings::GetMapFolder(u"Village") + u"\\WCE_A.MAP").str();
  ASSERT_TRUE(quen::fs::FileExists(villageMap));
  struct Case {
    const char* name;
    UINT screen;
    bool destroy;
    bool proxy;
    bool user = true;
  };
  const Case cases[] = {
      {"choose map, return", kCmdSwitchMap, false, false},
      {"choose map, return by proxy", kCmdSwitchMap, false, true},
      {"choose map, destroy", kCmdSwitchMap, true, false},
      {"choose map, destroy by proxy", kCmdSwitchMap, true, true},
      {"address book, return", kCmdAddressBook, false, false},
      {"address book, return by proxy", kCmdAddressBook, false, true},
      {"address book, destroy", kCmdAddressBook, true, false},
      {"address book, destroy by proxy", kCmdAddressBook, true, true},
      {"choose map, nobody answers", kCmdSwitchMap, false, false, false},
      {"address book, nobody answers", kCmdAddressBook, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<quen::test::OffscreenUser> user;
    if (c.user) user.emplace();
    quen::ui::ClearRecordedMessageBoxes();
    LONG created = 1;
    ASSERT_EQ(quen2_->CreateQuenloWindow(0, &created), S_OK);
    ASSERT_EQ(created, kQuenDone);
    NavDlg& window = MainWindow();
    // The call, then the host's next one: -7 once the window is destroyed.
    LONG result = 1, next = 1;
    auto call = [&](IQuen2* quen2) {
      const HRESULT hr = c.destroy ? quen2->DestroyQuenloWindow(&result) : quen2->ReturnToMainQuenloWindow(&result);
      quen2->ReturnToMainQuenloWindow(&next);
      return hr;
    };
    std::unique_ptr<Worker> worker;
    if (c.proxy) {
      worker = std::make_unique<Worker>(quen2_, call);
      worker->AwaitReady();
    }
    HRESULT answer = E_FAIL;
    bool asked = false, called = false, questionOutlivedTheCall = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    LoopTimer host(20, [&] {
      const HWND question = quen::ui::ShownMessageBox();
      const bool late = std::chrono::steady_clock::now() > deadline;
      if (called || late) {
        // Still up after the call: the user taps Yes.
        if (question && (late || !worker || worker->done())) {
          questionOutlivedTheCall = true;
          const RECT yes = quen::ui::MessageBoxButtonRect(question, IDYES);
          quen::ui::Tap(POINT{(yes.left + yes.right) / 2, (yes.top + yes.bottom) / 2});
        } else if (late && window.m_pOpenDialog) {
          window.m_pOpenDialog->PostMessage(WM_CLOSE);  // no question came: the test ends
        }
        return;
      }
      if (question || (asked && !c.user)) {
        called = true;
        if (worker) {
          worker->Go();  // its call runs in the question's loop
        } else {
          answer = call(quen2_);
        }
        return;
      }
      CDialog* screen = window.m_pOpenDialog;
      if (asked || !screen || !screen->ContinueModal()) return;
      asked = true;
      screen->SendMessage(WM_COMMAND, kCmdDelete, 0);  // this timer runs on in the question's loop
    });
    window.PostMessage(WM_COMMAND, c.screen, 0);
    while (!(called && (!worker || worker->done())) && std::chrono::steady_clock::now() < deadline) {
      quen::ui::PumpMessages();
      std::this_thread::yield();
    }
    host.Stop();
    const bool questioned = called;
    if (worker && !called) worker->Go();  // so that it ends
    while (worker && !worker->done()) {
      quen::ui::PumpMessages();
      std::this_thread::yield();
    }
    ASSERT_TRUE(questioned) << "the question never came";
    if (worker) answer = worker->answer();
    EXPECT_EQ(answer, S_OK);
    EXPECT_EQ(result, kQuenDone);
    EXPECT_EQ(next, c.destroy ? kQuenNoWindow : kQuenDone);
    EXPECT_FALSE(questionOutlivedTheCall);
    EXPECT_FALSE(ScreenRunning());
    EXPECT_EQ(window.m_pOpenDialog, nullptr);
    EXPECT_EQ(::IsWindow(window.m_hWnd) != FALSE, !c.destroy);
    EXPECT_TRUE(quen::fs::FileExists(villageMap)) << "the map was deleted";
    int questions = 0;
    for (const quen::ui::MessageBoxRecord& box : quen::ui::RecordedMessageBoxes()) {
      if ((box.type & MB_TYPEMASK) != MB_YESNO) continue;
      ++questions;
      EXPECT_EQ(box.answer, IDNO);
    }
    EXPECT_EQ(questions, 1);
    ASSERT_EQ(quen2_->CreateQuenloWindow(0, &created), S_OK);  // the book is read through the window
    EXPECT_EQ(AddressBookCount(), 1) << "the entry was deleted";
    CString current;
    IniSettings::GetCurrentMapName(current);
    EXPECT_EQ(current, u"Town");
  }
}

}  // namespace
