// The automation object inside the process, as the main window and the GPS
// reader use it: the six events to sinks of both kinds, the port data from the
// reader thread to OnGetDataFromCOMPort, the error report's OnQuenloError, and
// releases and window destructions asked for while the window's code runs.
// A test window stands in for the main window where one must receive the
// registered message.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/module/module_state.h"
#include "app/module/quen.h"
#include "app/window/navdlg.h"
#include "foundation/app_services.h"
#include "foundation/error_report.h"
#include "platform/base/textconv.h"
#include "platform/sync/sync.h"
#include "platform/ui/message_loop.h"
#include "tests/support/device_root_test.h"

namespace {

using quen::app::ModuleStateScope;

// Logs the dispatch events it receives: "A:3 -11", "A:1 6144 UI1[16384]".
class DispatchSink final : public IDispatch {
 public:
  DispatchSink(std::vector<std::string>& log, std::string name, HRESULT answer = S_OK)
      : m_log(log), m_name(std::move(name)), m_answer(answer) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID__IQuenEvents) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    std::string entry = m_name + ":" + std::to_string(id);
    for (UINT i = params->cArgs; i > 0; --i) {
      const VARIANT& a = params->rgvarg[i - 1];
      if (a.vt == VT_I4) entry += " " + std::to_string(a.lVal);
      if (a.vt == VT_BSTR) entry += " " + quen::Utf16ToUtf8(quen::com::BstrView(a.bstrVal));
      if (a.vt & VT_ARRAY) {
        entry += std::string(" ") + ((a.vt & VT_TYPEMASK) == VT_UI1 ? "UI1" : "VARIANT") + "[" +
                 std::to_string(a.parray->rgsabound[0].cElements) + "]";
        lastArray.assign(
            static_cast<BYTE*>(a.parray->pvData),
            static_cast<BYTE*>(a.parray->pvData) + a.parray->cbElements * a.parray->rgsabound[0].cElements);
      }
    }
    m_log.push_back(entry);
    if (onEvent) onEvent(params);
    return m_answer;
  }
  ULONG refs = 0;
  std::vector<BYTE> lastArray;  // the raw elements of the last array argument
  std::function<void(DISPPARAMS*)> onEvent;

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
  HRESULT m_answer;
};

class CustomSink final : public _IQuenEvents2 {
 public:
  CustomSink(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID__IQuenEvents2) {
      *object = static_cast<_IQuenEvents2*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  void OnGetDataFromCOMPort(LONG count, BYTE* bytes) override {
    lastBytes.assign(bytes, bytes + count);
    Log("1 " + std::to_string(count));
  }
  void OnCloseMainQuenloWindow() override { Log("2"); }
  void OnQuenloError(LONG value) override { Log("3 " + std::to_string(value)); }
  void OnYouHaveArrived() override { Log("4"); }
  void OnCreateQuenloWindow(HWND window) override {
    lastWindow = window;
    Log("5");
  }
  void OnSwapMap(BSTR name) override { Log("6 " + quen::Utf16ToUtf8(quen::com::BstrView(name))); }
  ULONG refs = 0;
  std::vector<BYTE> lastBytes;
  HWND lastWindow = nullptr;

 private:
  void Log(const std::string& what) { m_log.push_back(m_name + ":" + what); }
  std::vector<std::string>& m_log;
  std::string m_name;
};

// Stands in for the main window on the registered message; it may leave the
// first messages unhandled, as a lost message would be.
class PortDataWindow final : public CWnd {
 public:
  PortDataWindow(CQuen* quen, int ignore = 0) : m_quen(quen), m_ignore(ignore) {
    CreateEx(0, nullptr, u"port data", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0);
    quen->AttachPortDataWindow(m_hWnd);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != m_quen->PortDataMessage()) return CWnd::WindowProc(message, wParam, lParam);
    ++messages;
    if (m_ignore > 0) {
      --m_ignore;
      return 0;
    }
    ModuleStateScope state(m_quen);
    m_quen->DeliverComPortData();
    return 0;
  }
  int messages = 0;

 private:
  CQuen* m_quen;
  int m_ignore;
};

class QuenObjectTest : public DeviceRootTest {
 protected:
  void TearDown() override {
    for (IQuen* q : objects_) {
      if (q) q->Release();
    }
    EXPECT_EQ(quen::app::Module().Objects(), 0) << "an object outlived the test";
    DeviceRootTest::TearDown();
  }

  // A new object, released at the end of the test unless the test lets it go.
  CQuen* Make(IQuen** handle = nullptr) {
    IQuen* q = nullptr;
    EXPECT_EQ(CreateQuenObject(nullptr, IID_IQuen, reinterpret_cast<void**>(&q)), S_OK);
    objects_.push_back(q);
    if (handle) *handle = q;
    return static_cast<CQuen*>(q);
  }
  void Forget(IQuen* q) { std::replace(objects_.begin(), objects_.end(), q, static_cast<IQuen*>(nullptr)); }

  static IConnectionPoint* Point(CQuen* quen, REFIID events) {
    IConnectionPointContainer* container = nullptr;
    quen->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    IConnectionPoint* point = nullptr;
    container->FindConnectionPoint(events, &point);
    container->Release();
    point->Release();  // the object holds it
    return point;
  }
  static DWORD Advise(CQuen* quen, IUnknown* sink, REFIID events) {
    DWORD cookie = 0;
    EXPECT_EQ(Point(quen, events)->Advise(sink, &cookie), S_OK);
    return cookie;
  }
  // The port-data array, as CreateQuenloWindow makes it before the window.
  static void MakePortDataArray(CQuen* quen, LONG flag) {
    quen->portData()->CreateArray(ComPortDataBuffer::kCapacity, flag);
  }
  // The main window's window, as its creation would make it (without the
  // start-up, which its first paint would run).
  static HWND CreateMainWindow(CQuen* quen) {
    quen->api().m_pMainWnd->Create(kEmptyDialogTemplate, nullptr);
    return quen->api().m_pMainWnd->GetSafeHwnd();
  }
  static void ReadBlocks(CQuen* quen, int blocks, std::vector<BYTE>* all = nullptr) {
    std::thread reader([&] {
      for (int b = 0; b < blocks; ++b) {
        std::vector<BYTE> block(2048);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(b * 7 + i);
        quen->AppendComPortData(block.data(), static_cast<DWORD>(block.size()));
        if (all) all->insert(all->end(), block.begin(), block.end());
      }
    });
    reader.join();
  }

  // Sinks outlive the objects they are advised to (members go after TearDown).
  DispatchSink& NewDispatchSink(std::string name, HRESULT answer = S_OK) {
    return dispatchSinks_.emplace_back(log_, std::move(name), answer);
  }
  CustomSink& NewCustomSink(std::string name) { return customSinks_.emplace_back(log_, std::move(name)); }

  std::vector<std::string> log_;
  std::deque<DispatchSink> dispatchSinks_;
  std::deque<CustomSink> customSinks_;
  std::vector<IQuen*> objects_;
};

TEST_F(QuenObjectTest, SixEventsToEverySinkInOrder) {
  CQuen* quen = Make();
  MakePortDataArray(quen, 0);

  DispatchSink& a = NewDispatchSink("A");
  DispatchSink& failing = NewDispatchSink("B", E_FAIL);
  DispatchSink& gone = NewDispatchSink("G");
  CustomSink& x = NewCustomSink("X");
  CustomSink& y = NewCustomSink("Y");
  Advise(quen, &y, IID__IQuenEvents2);
  Advise(quen, &a, DIID__IQuenEvents);
  DWORD goneCookie = Advise(quen, &gone, DIID__IQuenEvents);
  Advise(quen, &failing, DIID__IQuenEvents);
  Advise(quen, &x, IID__IQuenEvents2);
  ASSERT_EQ(Point(quen, DIID__IQuenEvents)->Unadvise(goneCookie), S_OK);

  const HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(0x1234));
  BSTR map = SysAllocString(u"Alps");
  const BYTE bytes[3] = {1, 2, 3};
  quen->FireOnCreateQuenloWindow(window);
  quen->FireOnCloseMainQuenloWindow();
  quen->FireOnQuenloError(kQuenOtherMapChosen);
  quen->FireOnYouHaveArrived();
  quen->FireOnSwapMap(map);
  quen->AppendComPortData(bytes, 3);
  quen->DeliverComPortData();
  SysFreeString(map);

  const std::vector<std::string> expected = {"A:5 4660",
                                             "B:5 4660",
                                             "Y:5",
                                             "X:5",  //
                                             "A:2",
                                             "B:2",
                                             "Y:2",
                                             "X:2",  //
                                             "A:3 -10",
                                             "B:3 -10",
                                             "Y:3 -10",
                                             "X:3 -10",  //
                                             "A:4",
                                             "B:4",
                                             "Y:4",
                                             "X:4",  //
                                             "A:6 Alps",
                                             "B:6 Alps",
                                             "Y:6 Alps",
                                             "X:6 Alps",  //
                                             "A:1 3 UI1[16384]",
                                             "B:1 3 UI1[16384]",
                                             "Y:1 3",
                                             "X:1 3"};
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(x.lastWindow, window) << "the custom event hands the handle whole";
  EXPECT_EQ(x.lastBytes, std::vector<BYTE>({1, 2, 3}));
  EXPECT_EQ(gone.refs, 0u);
  EXPECT_EQ(a.refs + failing.refs + x.refs + y.refs, 4u) << "one reference per advise, none kept by firing";
}

// Three blocks read before the window handles the message make one event of
// 6144 bytes; with Flag 4 the dispatch array holds VT_UI1 VARIANTs, the custom
// event the bytes themselves.
TEST_F(QuenObjectTest, ThreeBlocksBeforeTheHandlerMakeOneEvent) {
  for (LONG flag : {0, 4}) {
    log_.clear();
    CQuen* quen = Make();
    MakePortDataArray(quen, flag);
    PortDataWindow window(quen);
    DispatchSink& a = NewDispatchSink("A");
    CustomSink& x = NewCustomSink("X");
    Advise(quen, &a, DIID__IQuenEvents);
    Advise(quen, &x, IID__IQuenEvents2);

    std::vector<BYTE> sent;
    ReadBlocks(quen, 3, &sent);
    quen::ui::PumpMessages();
    EXPECT_EQ(window.messages, 1) << "one message while bytes wait";
    const std::vector<std::string> expected = {flag ? "A:1 6144 VARIANT[16384]" : "A:1 6144 UI1[16384]", "X:1 6144"};
    EXPECT_EQ(log_, expected);
    EXPECT_EQ(x.lastBytes, sent);
    std::vector<BYTE> dispatched;
    for (size_t i = 0; i < sent.size(); ++i) {
      if (!flag) {
        dispatched.push_back(a.lastArray[i]);
        continue;
      }
      const VARIANT* element = reinterpret_cast<const VARIANT*>(a.lastArray.data()) + i;
      EXPECT_EQ(element->vt, VT_UI1);
      dispatched.push_back(element->bVal);
    }
    EXPECT_EQ(dispatched, sent);
  }
}

// Nine blocks without an event: eight fill the buffer, the ninth starts it
// again; the bytes given up are counted and reported to the reader.
TEST_F(QuenObjectTest, OverflowStartsAgainAndCounts) {
  CQuen* quen = Make();
  MakePortDataArray(quen, 0);
  PortDataWindow window(quen);
  CustomSink& x = NewCustomSink("X");
  Advise(quen, &x, IID__IQuenEvents2);
  std::vector<BYTE> block(2048, 9);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(quen->AppendComPortData(block.data(), 2048), 0u);
  EXPECT_EQ(quen->AppendComPortData(block.data(), 2048), 16384u);
  EXPECT_EQ(quen->portData()->DroppedBytes(), 16384u);
  quen::ui::PumpMessages();
  EXPECT_EQ(window.messages, 1);
  EXPECT_EQ(log_, std::vector<std::string>({"X:1 2048"}));
}

// A sink that clears or frees its argument, or changes it, harms neither the
// buffer nor the next sink.
TEST_F(QuenObjectTest, SinksCannotHarmTheArrayOrEachOther) {
  CQuen* quen = Make();
  MakePortDataArray(quen, 0);
  DispatchSink& rude = NewDispatchSink("R");
  DispatchSink& next = NewDispatchSink("N");
  rude.onEvent = [](DISPPARAMS* params) {
    VARIANT& bytes = params->rgvarg[0];
    EXPECT_EQ(SafeArrayDestroy(bytes.parray), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(VariantClear(&bytes), DISP_E_ARRAYISLOCKED);
    static_cast<BYTE*>(bytes.parray->pvData)[0] = 99;
    params->rgvarg[1].lVal = 1;
    bytes.vt = VT_EMPTY;
  };
  Advise(quen, &rude, DIID__IQuenEvents);
  Advise(quen, &next, DIID__IQuenEvents);
  const BYTE bytes[2] = {5, 6};
  for (int round = 0; round < 2; ++round) {
    quen->AppendComPortData(bytes, 2);
    quen->DeliverComPortData();
  }
  const std::vector<std::string> expected = {"R:1 2 UI1[16384]", "N:1 2 UI1[16384]", "R:1 2 UI1[16384]",
                                             "N:1 2 UI1[16384]"};
  EXPECT_EQ(log_, expected);
  EXPECT_EQ(next.lastArray[0], 5);
}

// The buffer's lock is free while the sinks run: the reader goes on appending.
TEST_F(QuenObjectTest, ReaderNeverWaitsForAHandler) {
  CQuen* quen = Make();
  MakePortDataArray(quen, 0);
  CustomSink& x = NewCustomSink("X");
  DispatchSink& a = NewDispatchSink("A");
  a.onEvent = [&](DISPPARAMS*) {
    if (log_.size() > 1) return;
    const BYTE more[4] = {1, 2, 3, 4};
    auto reader = std::async(std::launch::async, [&] { return quen->AppendComPortData(more, 4); });
    EXPECT_EQ(reader.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  };
  Advise(quen, &a, DIID__IQuenEvents);
  Advise(quen, &x, IID__IQuenEvents2);
  const BYTE first[1] = {7};
  quen->AppendComPortData(first, 1);
  quen->DeliverComPortData();
  quen->DeliverComPortData();
  const std::vector<std::string> expected = {"A:1 1 UI1[16384]", "X:1 1", "A:1 4 UI1[16384]", "X:1 4"};
  EXPECT_EQ(log_, expected);
}

// A message that never arrives does not keep the bytes waiting for good: the
// reader posts again a second after the lost one.
TEST_F(QuenObjectTest, LostMessageIsPostedAgain) {
  quen::TestClock clock;
  quen::SetClock(&clock);
  {
    CQuen* quen = Make();
    MakePortDataArray(quen, 0);
    PortDataWindow window(quen, 1);
    CustomSink& x = NewCustomSink("X");
    Advise(quen, &x, IID__IQuenEvents2);
    const BYTE bytes[10] = {};
    quen->AppendComPortData(bytes, 10);
    quen::ui::PumpMessages();  // the message is lost
    quen->AppendComPortData(bytes, 10);
    quen::ui::PumpMessages();
    EXPECT_TRUE(log_.empty());
    clock.Advance(ComPortDataBuffer::kRepostAfterMs);
    quen->AppendComPortData(bytes, 10);
    quen::ui::PumpMessages();
    EXPECT_EQ(window.messages, 2);
    EXPECT_EQ(log_, std::vector<std::string>({"X:1 30"}));
  }
  quen::SetClock(nullptr);
}

// The error report fires OnQuenloError to the object whose code runs, only
// while its main window exists, and never to another object.
TEST_F(QuenObjectTest, ErrorReportReachesOnlyItsOwnObject) {
  IQuen* handleB = nullptr;
  CQuen* a = Make();
  CQuen* b = Make(&handleB);
  DispatchSink& sinkA = NewDispatchSink("A");
  DispatchSink& sinkB = NewDispatchSink("B");
  CustomSink& customA = NewCustomSink("X");
  Advise(a, &sinkA, DIID__IQuenEvents);
  Advise(a, &customA, IID__IQuenEvents2);
  Advise(b, &sinkB, DIID__IQuenEvents);

  {
    ModuleStateScope state(a);
    ReportApplicationError(kErrorStartupFailed, u"", u"", false);
  }
  EXPECT_TRUE(log_.empty()) << "no main window yet";
  CreateMainWindow(a);
  CreateMainWindow(b);
  log_.clear();  // their OnCreateQuenloWindow
  {
    ModuleStateScope state(a);
    ReportApplicationError(kErrorStartupFailed, u"", u"", false);
    ReportApplicationError(39, u"", u"", false);
    // The route lock the lower layers take is this object's window's.
    quen::RouteLockGuard guard;
    auto other =
        std::async(std::launch::async, [&] { return TryEnterCriticalSection(a->api().m_pMainWnd->m_routeLock); });
    EXPECT_FALSE(other.get());
  }
  ReportApplicationError(kErrorSwitchMap, u"", u"", false);  // two objects, none running: nobody to tell
  const std::vector<std::string> expected = {"A:3 -11", "X:3 -11"};
  EXPECT_EQ(log_, expected);

  handleB->Release();  // FinalRelease destroys B's window
  Forget(handleB);
  log_.clear();
  ReportApplicationError(kErrorSwitchMap, u"", u"", false);
  EXPECT_EQ(log_, std::vector<std::string>({"A:3 -10", "X:3 -10"})) << "the one object left";
}

// The host releases its last reference from a handler that the window's code
// reached: the object and its window live until that code has returned.
TEST_F(QuenObjectTest, ReleaseFromAHandlerWaitsForTheWindowsCode) {
  IQuen* handle = nullptr;
  CQuen* quen = Make(&handle);
  const HWND window = CreateMainWindow(quen);
  DispatchSink& sink = NewDispatchSink("S");
  Advise(quen, &sink, DIID__IQuenEvents);
  bool aliveInHandler = false;
  sink.onEvent = [&](DISPPARAMS*) {
    handle->Release();
    aliveInHandler = ::IsWindow(window) && quen->api().m_pMainWnd;
  };
  Forget(handle);
  {
    ModuleStateScope windowCode(quen);  // as the main window's WindowProc opens it
    quen->FireOnCloseMainQuenloWindow();
    EXPECT_TRUE(aliveInHandler);
    EXPECT_TRUE(::IsWindow(window)) << "still running the window's code";
  }
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(sink.refs, 0u) << "the object is gone and has let its sinks go";
}

// DestroyQuenloWindow from a handler waits until the window's code has
// returned; called by the host directly it acts at once.
TEST_F(QuenObjectTest, WindowDestructionWaitsForTheWindowsCode) {
  IQuen* handle = nullptr;
  CQuen* quen = Make(&handle);
  HWND window = CreateMainWindow(quen);
  DispatchSink& sink = NewDispatchSink("S");
  Advise(quen, &sink, DIID__IQuenEvents);
  sink.onEvent = [&](DISPPARAMS*) { handle->DestroyQuenloWindow(); };
  {
    ModuleStateScope windowCode(quen);
    quen->FireOnYouHaveArrived();
    EXPECT_TRUE(::IsWindow(window));
  }
  EXPECT_FALSE(::IsWindow(window));

  sink.onEvent = nullptr;
  window = CreateMainWindow(quen);
  IQuen2* quen2 = nullptr;
  ASSERT_EQ(handle->QueryInterface(IID_IQuen2, reinterpret_cast<void**>(&quen2)), S_OK);
  LONG result = 1;
  EXPECT_EQ(quen2->DestroyQuenloWindow(&result), S_OK);
  EXPECT_EQ(result, kQuenDone);
  EXPECT_FALSE(::IsWindow(window));
  quen2->Release();
}

TEST_F(QuenObjectTest, CreateQuenloWindowMakesThePortDataArrayAnew) {
  CQuen* quen = Make();
  EXPECT_EQ(quen->PortDataMessage(), RegisterWindowMessageW(u"Quenlo_OnGetCOMPortDataMessage"));
  EXPECT_FALSE(quen->portData()->m_present) << "no array before CreateQuenloWindow";
  const BYTE bytes[5] = {};
  EXPECT_EQ(quen->AppendComPortData(bytes, 5), 5u) << "nowhere to keep them";

  LONG result = 0;
  quen->CreateQuenloWindow(6, &result);
  EXPECT_EQ(quen->flag(), 6);
  EXPECT_EQ(quen->api().m_pMainWnd->m_createFlags, 6);
  EXPECT_EQ(quen->portData()->m_data.vt, VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(quen->portData()->m_capacity, 16384);
  quen->AppendComPortData(bytes, 5);
  EXPECT_EQ(quen->portData()->m_count, 5);
  quen->CreateQuenloWindow(0, &result);
  EXPECT_EQ(quen->portData()->m_data.vt, VT_ARRAY | VT_UI1);
  EXPECT_EQ(quen->portData()->m_count, 0) << "what was held is dropped";
}

}  // namespace
