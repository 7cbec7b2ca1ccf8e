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
#include <string>
#include <thread>
#include <vector>

#include "app/module/module_state.h"
#include "app/module/quen.h"
#include "foundation/ini_settings.h"
#include "platform/com/com.h"
#include "platform/ui/detail/thread_queue.h"
#include "platform/ui/input.h"
#include "platform/ui/message_loop.h"
#include "screens/map/map_cursor_dlg.h"
#include "tests/support/device_root_test.h"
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

}  // namespace
