// Apartment threading: an object answers RPC_E_WRONG_THREAD to every thread
// but its own (a later thread that the C library gives an ended owner's id
// included); an interface marshalled to another thread is a proxy whose calls
// the object's thread runs in its message loop, the events of its connection
// points included; the owner's last CoUninitialize frees the object that only
// proxies still hold, and the proxies answer RPC_E_DISCONNECTED.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "platform/com/com.h"
#include "platform/com/connection_points.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/com/proxy.h"
#include "platform/ui/message_loop.h"
#include "tests/platform/ui_test_util.h"

namespace {

struct ICounter : IDispatch {
  virtual HRESULT Add(LONG amount, LONG* total) = 0;
};
constexpr IID IID_ICounter = {0x6A1D0C11, 0x3B2E, 0x4F10, {0x9A, 0x51, 0x20, 0x33, 0x44, 0x55, 0x66, 0x77}};
constexpr IID IID_ICounterEvents = {0x6A1D0C12, 0x3B2E, 0x4F10, {0x9A, 0x51, 0x20, 0x33, 0x44, 0x55, 0x66, 0x77}};

const quen::com::DispatchTable& CounterTable() {
  using quen::com::In;
  using quen::com::RetVal;
  static const quen::com::DispatchTable table(
      {quen::com::Method<&ICounter::Add, In<VT_I4>, RetVal<VT_I4>>(u"Add", 1)});
  return table;
}

// What a module would register for its own interface.
class CounterProxy final : public quen::com::DispatchProxyOf<ICounter> {
 public:
  using DispatchProxyOf::DispatchProxyOf;
  HRESULT Add(LONG amount, LONG* total) override {
    return Forward([&](ICounter* t) { return t->Add(amount, total); });
  }
};

// An apartment-threaded object: each Add records the thread it ran on and
// fires the counter's event (dispid 1, the new total) to its sinks.
class Counter : public quen::com::DispatchImpl<ICounter>, public quen::com::ObjectHooks {
 public:
  Counter() : DispatchImpl(CounterTable()) { m_container.Add(&m_point); }
  void FinalRelease() { freedOn = std::this_thread::get_id(); }
  HRESULT FindInterface(REFIID riid, void** object) {
    if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ICounter) *object = static_cast<ICounter*>(this);
    if (riid == IID_IConnectionPointContainer) *object = static_cast<IConnectionPointContainer*>(&m_container);
    return S_OK;
  }
  HRESULT Add(LONG amount, LONG* total) override {
    if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
    m_total += amount;
    *total = m_total;
    ranOn = std::this_thread::get_id();
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = m_total;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    m_point.FireDispatch(1, &params);
    return S_OK;
  }
  std::thread::id ranOn;
  static inline std::thread::id freedOn;

 private:
  LONG m_total = 0;
  quen::com::ConnectionPointContainer m_container{static_cast<ICounter*>(this)};
  quen::com::ConnectionPoint m_point{static_cast<ICounter*>(this), &m_container, IID_ICounterEvents};
};

// A sink of the counter's events, called on the counter's thread.
class TotalSink final : public IDispatch {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ICounterEvents ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    last = params->rgvarg[0].lVal;
    return S_OK;
  }
  std::atomic<LONG> last{0};
};

class ComApartmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    quen::com::RegisterInterfaceProxy(IID_ICounter, &quen::com::MakeProxy<CounterProxy>);
    ASSERT_EQ(quen::com::ComObject<Counter>::Create(module_, nullptr, IID_ICounter, reinterpret_cast<void**>(&counter_)),
              S_OK);
  }
  void TearDown() override {
    if (counter_) counter_->Release();
    EXPECT_EQ(module_.CanUnloadNow(), S_OK) << "a proxy kept the object";
    quen::com::RevokeInterfaceProxy(IID_ICounter);
    CoUninitialize();
  }

  quen::com::ModuleCount module_;
  ICounter* counter_ = nullptr;
};

TEST_F(ComApartmentTest, AnotherThreadIsRefusedAndNothingIsTouched) {
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(counter_->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(IID_ICounterEvents, &point), S_OK);
  std::thread worker([&] {
    LONG total = -1;
    EXPECT_EQ(counter_->Add(5, &total), RPC_E_WRONG_THREAD);
    EXPECT_EQ(total, -1);
    void* other = nullptr;
    EXPECT_EQ(counter_->QueryInterface(IID_IDispatch, &other), RPC_E_WRONG_THREAD);
    EXPECT_EQ(other, nullptr);
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(u"Add");
    EXPECT_EQ(counter_->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), RPC_E_WRONG_THREAD);
    EXPECT_EQ(counter_->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              RPC_E_WRONG_THREAD);
    IConnectionPoint* found = nullptr;
    EXPECT_EQ(container->FindConnectionPoint(IID_ICounterEvents, &found), RPC_E_WRONG_THREAD);
    TotalSink sink;
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(&sink, &cookie), RPC_E_WRONG_THREAD);
    EXPECT_EQ(point->Unadvise(1), RPC_E_WRONG_THREAD);
  });
  worker.join();
  LONG total = 0;
  EXPECT_EQ(counter_->Add(1, &total), S_OK);
  EXPECT_EQ(total, 1) << "the refused call added nothing";
  point->Release();
  container->Release();
}

TEST_F(ComApartmentTest, MarshalledCallsRunOnTheObjectsThread) {
  IStream* stream = nullptr;
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_ICounter, counter_, &stream), S_OK);
  TotalSink sink;
  LONG byVtable = 0, byName = 0;
  quen::ui::test::HandleMessagesWhile([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ICounter* proxy = nullptr;
    ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_ICounter, reinterpret_cast<void**>(&proxy)), S_OK);
    ASSERT_NE(proxy, counter_);
    // Events: the sink is advised through the proxy's connection point.
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(proxy->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(container->FindConnectionPoint(IID_ICounterEvents, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(proxy->Add(2, &byVtable), S_OK);
    // By name through the proxy's IDispatch.
    std::vector<VARIANT> args(1);
    args[0].vt = VT_I4;
    args[0].lVal = 3;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(quen::com::InvokeByName(proxy, u"Add", args, &result), S_OK);
    byName = result.lVal;
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    point->Release();
    container->Release();
    proxy->Release();
    CoUninitialize();
  });
  EXPECT_EQ(byVtable, 2);
  EXPECT_EQ(byName, 5);
  EXPECT_EQ(sink.last, 5) << "the event of the last call";
  EXPECT_EQ(static_cast<Counter*>(counter_)->ranOn, std::this_thread::get_id());
}

TEST_F(ComApartmentTest, OnItsOwnThreadTheStreamGivesTheObjectItself) {
  IStream* stream = nullptr;
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_ICounter, counter_, &stream), S_OK);
  IDispatch* same = nullptr;
  ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_IDispatch, reinterpret_cast<void**>(&same)), S_OK);
  EXPECT_EQ(same, static_cast<IDispatch*>(counter_));
  same->Release();
  // A stream never taken out gives its reference back when released.
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_ICounter, counter_, &stream), S_OK);
  stream->Release();
  // An interface without a registered proxy cannot cross.
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_ICounter, counter_, &stream), S_OK);
  HRESULT crossed = S_OK;
  quen::ui::test::HandleMessagesWhile([&] {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IUnknown* none = nullptr;
    crossed = CoGetInterfaceAndReleaseStream(stream, IID_IStream, reinterpret_cast<void**>(&none));
    CoUninitialize();
  });
  EXPECT_EQ(crossed, E_NOINTERFACE);
}

// The documented end of a host while a worker still holds a proxy: the owner
// releases its reference, leaves its apartment and ends; the worker lets go of
// its proxies afterwards. The object goes at the owner's CoUninitialize, on
// the owner's thread; the proxies answer RPC_E_DISCONNECTED and go without
// leaving anything behind (the leak check of the sanitizer build sees to that).
TEST(ComApartmentEndTest, TheObjectGoesWithItsApartmentWhileAWorkerHoldsProxies) {
  quen::com::ModuleCount module;
  quen::com::RegisterInterfaceProxy(IID_ICounter, &quen::com::MakeProxy<CounterProxy>);
  Counter::freedOn = {};
  std::promise<IStream*> marshalled;
  std::atomic<bool> workerHolds{false}, ownerGone{false};
  std::thread::id ownerId;
  TotalSink sink;
  LONG before = 0;
  HRESULT after = S_OK, pointAfter = S_OK;

  std::thread owner([&] {
    ownerId = std::this_thread::get_id();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ICounter* counter = nullptr;
    ASSERT_EQ(quen::com::ComObject<Counter>::Create(module, nullptr, IID_ICounter, reinterpret_cast<void**>(&counter)),
              S_OK);
    IStream* stream = nullptr;
    EXPECT_EQ(CoMarshalInterThreadInterfaceInStream(IID_ICounter, counter, &stream), S_OK);
    marshalled.set_value(stream);
    while (!workerHolds) {
      quen::ui::PumpMessages();
      std::this_thread::yield();
    }
    counter->Release();
    EXPECT_EQ(module.Objects(), 1) << "the worker's proxy holds it";
    CoUninitialize();
    EXPECT_EQ(module.Objects(), 0) << "gone with the apartment";
  });
  std::thread worker([&] {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    ICounter* proxy = nullptr;
    ASSERT_EQ(CoGetInterfaceAndReleaseStream(marshalled.get_future().get(), IID_ICounter,
                                             reinterpret_cast<void**>(&proxy)),
              S_OK);
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(proxy->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(container->FindConnectionPoint(IID_ICounterEvents, &point), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(&sink, &cookie), S_OK);
    EXPECT_EQ(proxy->Add(4, &before), S_OK);
    workerHolds = true;
    while (!ownerGone) std::this_thread::yield();
    LONG total = -1;
    after = proxy->Add(1, &total);
    pointAfter = point->Unadvise(cookie);
    point->Release();
    container->Release();
    proxy->Release();
    CoUninitialize();
  });
  owner.join();
  ownerGone = true;
  worker.join();
  quen::com::RevokeInterfaceProxy(IID_ICounter);

  EXPECT_EQ(before, 4);
  EXPECT_EQ(sink.last, 4);
  EXPECT_EQ(Counter::freedOn, ownerId) << "freed on its own thread";
  EXPECT_EQ(after, RPC_E_DISCONNECTED);
  EXPECT_EQ(pointAfter, RPC_E_DISCONNECTED);
  EXPECT_EQ(module.CanUnloadNow(), S_OK);
}

// The C library hands an ended thread's id to a later thread: the object of
// an ended owner (with or without its CoUninitialize) still refuses it.
TEST(ComApartmentEndTest, ALaterThreadWithAnEndedOwnersIdIsRefused) {
  for (const bool uninitialized : {true, false}) {
    SCOPED_TRACE(uninitialized ? "after CoUninitialize" : "without CoUninitialize");
    quen::com::ModuleCount module;
    ICounter* counter = nullptr;
    std::thread::id ownerId;
    std::thread owner([&] {
      ownerId = std::this_thread::get_id();
      CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      quen::com::ComObject<Counter>::Create(module, nullptr, IID_ICounter, reinterpret_cast<void**>(&counter));
      if (uninitialized) CoUninitialize();
    });
    owner.join();
    ASSERT_NE(counter, nullptr);
    bool sameId = false;
    for (int attempt = 0; attempt < 16 && !sameId; ++attempt) {
      std::thread later([&] {
        sameId = std::this_thread::get_id() == ownerId;
        LONG total = -1;
        EXPECT_EQ(counter->Add(1, &total), RPC_E_WRONG_THREAD);
        EXPECT_EQ(total, -1);
      });
      later.join();
    }
    counter->Release();
    EXPECT_EQ(module.CanUnloadNow(), S_OK);
    if (!sameId) GTEST_SKIP() << "no later thread got the ended owner's id";
  }
}

}  // namespace
