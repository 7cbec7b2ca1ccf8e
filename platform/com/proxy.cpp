/*
 * Keeps the table of proxy makers by interface id and implements ProxyManager, the identity that
 * stands for one object on other threads. QueryInterface answers IUnknown with the manager itself,
 * or reuses an interface proxy it already made. Otherwise it asks the object for the interface on
 * its own thread through Call, has the stub hold that pointer and runs the registered maker.
 * Release deletes the proxies and has the stub let go on the object's thread. Interface proxies
 * reach the object only through Call, which runs nothing once the stub is disconnected.
 */
#include "platform/com/proxy.h"

#include <new>
#include <type_traits>

namespace quen::com {

namespace {

struct MakerEntry {
  IID iid;
  ProxyMaker maker;
  ModuleCount* module;
};

// Allocated once and never deleted, so the lock and the table exist whenever first used, including
// from the static StandardProxies constructor below, and stay valid through exit.
std::mutex& MakersLock() {
  static std::mutex* m = new std::mutex;
  return *m;
}
std::vector<MakerEntry>& Makers() {
  static auto* makers = new std::vector<MakerEntry>;
  return *makers;
}

// Copies the entry out under the lock, so the caller's copy is unaffected by a later Register or
// Revoke once the lock is released.
bool FindMaker(REFIID iid, MakerEntry& found) {
  std::lock_guard<std::mutex> guard(MakersLock());
  for (const MakerEntry& e : Makers()) {
    if (e.iid == iid) {
      found = e;
      return true;
    }
  }
  return false;
}

// The stub lets go of the object on its thread (nothing when the thread has
// ended: its CoUninitialize let go already).
void DisconnectOnThread(const Apartment& apartment, const std::shared_ptr<Stub>& stub) {
  quen::ui::CallOnThread(apartment.queue, [&] { stub->Disconnect(); });
}

}  // namespace

// One entry per iid: registering an iid again replaces its maker and module in place rather than
// adding a second entry.
void RegisterInterfaceProxy(REFIID iid, ProxyMaker maker, ModuleCount* module) {
  std::lock_guard<std::mutex> guard(MakersLock());
  for (MakerEntry& e : Makers()) {
    if (e.iid == iid) {
      e.maker = maker;
      e.module = module;
      return;
    }
  }
  Makers().push_back({iid, maker, module});
}

// Since registration keeps one entry per iid, erasing the first match removes it; an unknown iid
// is ignored.
void RevokeInterfaceProxy(REFIID iid) {
  std::lock_guard<std::mutex> guard(MakersLock());
  auto& makers = Makers();
  for (auto it = makers.begin(); it != makers.end(); ++it) {
    if (it->iid == iid) {
      makers.erase(it);
      return;
    }
  }
}

HRESULT ProxyManager::Create(const Apartment& apartment, std::shared_ptr<Stub> stub, REFIID riid, void** proxy) {
  *proxy = nullptr;
  auto* manager = new (std::nothrow) ProxyManager(apartment, stub);
  if (!manager) {
    // Without a manager nothing will ever release the stub, so it is disconnected here on the
    // object's thread.
    DisconnectOnThread(apartment, stub);
    return E_OUTOFMEMORY;
  }
  // QueryInterface adds the caller's reference and Release drops the creating one. On success the
  // count goes 1 → 2 → 1, so the caller holds the only reference. On failure it goes 1 → 0 and the
  // manager deletes itself, disconnecting the stub.
  HRESULT hr = manager->QueryInterface(riid, proxy);
  manager->Release();
  return hr;
}

HRESULT ProxyManager::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // IUnknown is answered by the manager itself, so every interface proxy of one object gives the
  // same identity.
  if (riid == IID_IUnknown) {
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  {
    // The lock is held only while the list is read and is released before the cross-thread call
    // below.
    std::lock_guard<std::mutex> guard(m_lock);
    for (const Kept& kept : m_proxies) {
      if (kept.iid == riid) {
        *object = kept.proxy->Interface();
        AddRef();
        return S_OK;
      }
    }
  }
  MakerEntry maker;
  if (!FindMaker(riid, maker)) return E_NOINTERFACE;
  // The interface's reference stays with the stub, on the object's thread.
  IUnknown* target = nullptr;
  // When the stub is already disconnected the lambda never runs: hr stays RPC_E_DISCONNECTED and
  // target stays null.
  HRESULT hr = Call([&] {
    HRESULT found = m_object->QueryInterface(riid, reinterpret_cast<void**>(&target));
    if (SUCCEEDED(found) && target) m_stub->Hold(target);
    return found;
  });
  if (FAILED(hr)) return hr;
  if (!target) return E_NOINTERFACE;
  // Counted before the maker runs, since the maker is the module's code; undone when the maker
  // yields nothing.
  if (maker.module) maker.module->AddObject();
  InterfaceProxy* made = maker.maker(this, target);
  if (!made) {
    if (maker.module) maker.module->RemoveObject();
    return E_OUTOFMEMORY;
  }
  InterfaceProxy* kept = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Checked again under the lock because two threads may both miss the cache above and both
    // build a proxy; only the first one pushed is kept.
    for (const Kept& k : m_proxies)
      if (k.iid == riid) kept = k.proxy;  // another thread of the proxy made it meanwhile
    if (!kept) m_proxies.push_back({riid, made, maker.module});
  }
  if (kept) {
    // The losing proxy is deleted and its module count undone, so the list has one proxy per iid
    // and one count per proxy.
    delete made;
    if (maker.module) maker.module->RemoveObject();
    made = kept;
  }
  *object = made->Interface();
  AddRef();
  return S_OK;
}

ULONG ProxyManager::AddRef() { return ++m_refs; }

ULONG ProxyManager::Release() {
  const ULONG n = --m_refs;
  if (n != 0) return n;
  for (const Kept& kept : m_proxies) {
    delete kept.proxy;
    // After the proxy's code has run for the last time.
    if (kept.module) kept.module->RemoveObject();
  }
  m_proxies.clear();
  // Proxies are deleted before the stub is disconnected and the manager freed. Disconnect runs on
  // the object's thread, where the stub's references must be let go.
  DisconnectOnThread(m_apartment, m_stub);
  delete this;
  return 0;
}

HRESULT ProxyManager::Call(const std::function<HRESULT()>& call) {
  // The default answers a call that never runs because the stub is disconnected. hr is captured by
  // reference and set on the object's thread.
  HRESULT hr = RPC_E_DISCONNECTED;
  quen::ui::CallOnThread(m_apartment.queue, [&] {
    if (m_stub->connected()) hr = call();
  });
  return hr;
}

// ---------------------------------------------------------------------------
// The runtime's own interfaces

namespace {

class DispatchProxy final : public DispatchProxyOf<IDispatch> {
 public:
  using DispatchProxyOf::DispatchProxyOf;
};

class ContainerProxy final : public ProxyOf<IConnectionPointContainer> {
 public:
  using ProxyOf::ProxyOf;
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
    return Forward([&](IConnectionPointContainer* t) {
      HRESULT hr = t->EnumConnectionPoints(points);
      // Wrap runs here, on the object's thread, and replaces the returned pointer with a proxy of
      // it. A null out-parameter or a failed call skips it and returns the object's answer.
      return SUCCEEDED(hr) && points ? m_manager->Wrap(IID_IEnumConnectionPoints, points) : hr;
    });
  }
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    return Forward([&](IConnectionPointContainer* t) {
      HRESULT hr = t->FindConnectionPoint(riid, point);
      return SUCCEEDED(hr) && point ? m_manager->Wrap(IID_IConnectionPoint, point) : hr;
    });
  }
};

class PointProxy final : public ProxyOf<IConnectionPoint> {
 public:
  using ProxyOf::ProxyOf;
  HRESULT GetConnectionInterface(IID* iid) override {
    return Forward([&](IConnectionPoint* t) { return t->GetConnectionInterface(iid); });
  }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
    return Forward([&](IConnectionPoint* t) {
      HRESULT hr = t->GetConnectionPointContainer(container);
      return SUCCEEDED(hr) && container ? m_manager->Wrap(IID_IConnectionPointContainer, container) : hr;
    });
  }
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    return Forward([&](IConnectionPoint* t) { return t->Advise(sink, cookie); });
  }
  HRESULT Unadvise(DWORD cookie) override {
    return Forward([&](IConnectionPoint* t) { return t->Unadvise(cookie); });
  }
  HRESULT EnumConnections(IEnumConnections** connections) override {
    return Forward([&](IConnectionPoint* t) {
      HRESULT hr = t->EnumConnections(connections);
      return SUCCEEDED(hr) && connections ? m_manager->Wrap(IID_IEnumConnections, connections) : hr;
    });
  }
};

// The enumerators: the connection points they hand out are proxies too; the
// sinks of the connections are the hosts' own and go out as they are.
template <class Itf, class Item>
class EnumProxy final : public ProxyOf<Itf> {
 public:
  using ProxyOf<Itf>::ProxyOf;
  HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
    ULONG got = 0;
    return this->Forward([&](Itf* t) {
      // When the caller passes no fetched pointer, got receives the count, so the returned
      // connection points can still be wrapped.
      HRESULT hr = t->Next(count, items, fetched ? fetched : &got);
      if constexpr (std::is_same_v<Item, IConnectionPoint*>) {
        const ULONG n = fetched ? *fetched : got;
        // Only the first n items were filled; the bound by count also keeps the loop inside the
        // caller's array. Example: count 4, the object returns 2 with S_FALSE, which counts as
        // success, and items 0 and 1 are wrapped. CONNECTDATA items go out unwrapped.
        for (ULONG i = 0; SUCCEEDED(hr) && items && i < n && i < count; ++i)
          this->m_manager->Wrap(IID_IConnectionPoint, &items[i]);
      }
      return hr;
    });
  }
  HRESULT Skip(ULONG count) override {
    return this->Forward([&](Itf* t) { return t->Skip(count); });
  }
  HRESULT Reset() override {
    return this->Forward([](Itf* t) { return t->Reset(); });
  }
  HRESULT Clone(Itf** copy) override {
    return this->Forward([&](Itf* t) {
      HRESULT hr = t->Clone(copy);
      return SUCCEEDED(hr) && copy ? this->m_manager->Wrap(EnumIid(), copy) : hr;
    });
  }

 private:
  static REFIID EnumIid() {
    // Clone must wrap the copy under the enumerator's own id: CONNECTDATA items mean
    // IEnumConnections, connection point items mean IEnumConnectionPoints.
    return std::is_same_v<Item, CONNECTDATA> ? IID_IEnumConnections : IID_IEnumConnectionPoints;
  }
};

// The runtime's makers, registered before any module can ask for them.
struct StandardProxies {
  StandardProxies() {
    RegisterInterfaceProxy(IID_IDispatch, &MakeProxy<DispatchProxy>);
    RegisterInterfaceProxy(IID_IConnectionPointContainer, &MakeProxy<ContainerProxy>);
    RegisterInterfaceProxy(IID_IConnectionPoint, &MakeProxy<PointProxy>);
    RegisterInterfaceProxy(IID_IEnumConnectionPoints, &MakeProxy<EnumProxy<IEnumConnectionPoints, IConnectionPoint*>>);
    RegisterInterfaceProxy(IID_IEnumConnections, &MakeProxy<EnumProxy<IEnumConnections, CONNECTDATA>>);
  }
};
// Constructed during static initialization. Its makers are registered with a null module, which
// marks them as the runtime's own.
const StandardProxies g_standardProxies;

}  // namespace

}  // namespace quen::com
