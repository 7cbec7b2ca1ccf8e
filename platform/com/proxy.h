// Proxies of apartment-threaded objects (platform/com/marshal.h tells their use).
//
// A ProxyManager stands for one object on the threads that are not its own: it
// is the proxy's identity (IUnknown), holds the object's interfaces, and keeps
// one interface proxy per interface asked for. An interface proxy implements
// its interface by running each method on the object's thread:
//
//   class ThingProxy final : public quen::com::ProxyOf<IThing> {
//    public:
//     using ProxyOf::ProxyOf;
//     HRESULT Work(LONG n, LONG* out) override {
//       return Forward([&](IThing* thing) { return thing->Work(n, out); });
//     }
//   };
//   quen::com::RegisterInterfaceProxy(IID_IThing, &quen::com::MakeProxy<ThingProxy>);
//
// The caller waits while its call runs, so its arguments stay valid for it.
// A method that hands out an interface wraps it inside the forwarded call, on
// the object's thread:
//
//     return Forward([&](IThing* t) {
//       HRESULT hr = t->Piece(piece);
//       return SUCCEEDED(hr) ? m_manager->Wrap(IID_IPiece, piece) : hr;
//     });
//
// A module that registers proxy makers passes its ModuleCount: each live
// interface proxy counts as one of its objects, so that the module, whose code
// the proxy runs, stays loaded while a proxy outlives the object.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/interfaces.h"
#include "platform/com/server.h"
#include "platform/com/stub.h"

namespace quen::com {

class ProxyManager;

// One interface of a proxy. `Interface()` is the pointer handed out.
class InterfaceProxy {
 public:
  InterfaceProxy(ProxyManager* manager, IUnknown* target) : m_manager(manager), m_target(target) {}
  virtual ~InterfaceProxy() = default;
  InterfaceProxy(const InterfaceProxy&) = delete;
  InterfaceProxy& operator=(const InterfaceProxy&) = delete;
  virtual IUnknown* Interface() = 0;
  IUnknown* target() const { return m_target; }

 protected:
  ProxyManager* m_manager;
  IUnknown* m_target;  // the object's interface; the stub holds its reference
};

// Makes the interface proxy of one interface; `target` is the object's pointer
// of that interface (the proxy owns its reference).
using ProxyMaker = InterfaceProxy* (*)(ProxyManager* manager, IUnknown* target);

template <class P>
InterfaceProxy* MakeProxy(ProxyManager* manager, IUnknown* target) {
  return new P(manager, target);
}

// The makers by interface id. A module registers its own while it is loaded,
// with its count, and revokes them before it is unloaded.
void RegisterInterfaceProxy(REFIID iid, ProxyMaker maker, ModuleCount* module = nullptr);
void RevokeInterfaceProxy(REFIID iid);

class ProxyManager final : public IUnknown {
 public:
  // A proxy of the object that `stub` holds, asked for `riid`.
  static HRESULT Create(const Apartment& apartment, std::shared_ptr<Stub> stub, REFIID riid, void** proxy);
  // On the object's thread, inside a forwarded call: the proxy of an interface
  // that the call handed out (its reference handed over; null stays null).
  // `*slot` becomes the proxy.
  template <class I>
  HRESULT Wrap(REFIID riid, I** slot) {
    if (!*slot) return S_OK;
    IUnknown* object = *slot;
    *slot = nullptr;
    return Create(m_apartment, Stub::Export(object), riid, reinterpret_cast<void**>(slot));
  }

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // Runs `call` on the object's thread and answers what it answers;
  // RPC_E_DISCONNECTED when that thread has ended or left its apartment.
  HRESULT Call(const std::function<HRESULT()>& call);

 private:
  struct Kept {
    IID iid;
    InterfaceProxy* proxy;
    ModuleCount* module;  // whose code the proxy is; null: the runtime's own
  };

  ProxyManager(const Apartment& apartment, std::shared_ptr<Stub> stub)
      : m_apartment(apartment), m_stub(std::move(stub)), m_object(m_stub->object()) {}
  ~ProxyManager() = default;

  Apartment m_apartment;
  std::shared_ptr<Stub> m_stub;  // the object's references, kept by its apartment
  IUnknown* m_object;
  std::atomic<ULONG> m_refs{1};
  std::mutex m_lock;
  std::vector<Kept> m_proxies;
};

// The interface proxy of `I`: identity and life are the manager's.
template <class I>
class ProxyOf : public I, public InterfaceProxy {
 public:
  ProxyOf(ProxyManager* manager, IUnknown* target) : InterfaceProxy(manager, target) {}
  IUnknown* Interface() override { return static_cast<I*>(this); }
  HRESULT QueryInterface(REFIID riid, void** object) override { return m_manager->QueryInterface(riid, object); }
  ULONG AddRef() override { return m_manager->AddRef(); }
  ULONG Release() override { return m_manager->Release(); }

 protected:
  // The object is touched only inside the call: once disconnected it is gone.
  template <class F>
  HRESULT Forward(F&& call) {
    return m_manager->Call([&]() -> HRESULT { return call(static_cast<I*>(m_target)); });
  }
};

// The IDispatch part of a dual interface's proxy. Type information is shared
// by every thread: its pointer is handed out as it is.
template <class I>
class DispatchProxyOf : public ProxyOf<I> {
 public:
  using ProxyOf<I>::ProxyOf;
  HRESULT GetTypeInfoCount(UINT* count) override {
    return this->Forward([&](I* t) { return t->GetTypeInfoCount(count); });
  }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return this->Forward([&](I* t) { return t->GetTypeInfo(index, lcid, info); });
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return this->Forward([&](I* t) { return t->GetIDsOfNames(riid, names, count, lcid, ids); });
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override {
    return this->Forward([&](I* t) { return t->Invoke(id, riid, lcid, flags, params, result, exception, argError); });
  }
};

}  // namespace quen::com
