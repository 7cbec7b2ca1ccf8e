// ComObject<T>: the reference counting, QueryInterface and aggregation of a
// module's class, so that the class itself holds only its interfaces and state.
//
// T derives from its interfaces and provides
//   HRESULT FindInterface(REFIID riid, void** object);
//       the interface for riid without AddRef (IID_IUnknown: the object's one
//       identity pointer); E_NOINTERFACE when it has none
//   HRESULT FinalConstruct();   after construction, before the object is handed out
//   void FinalRelease();        on the last Release, before destruction
// (ObjectHooks supplies empty ones). T's code reaches the object's own
// AddRef/Release/QueryInterface through any of its interfaces; when the object
// is aggregated those go to the outer object, as aggregation requires.
// The reference count is atomic, so that a proxy's last Release and the
// object's own thread never race on it; every other call of an object comes
// from its own thread.
#pragma once

#include <atomic>
#include <new>
#include <utility>

#include "platform/com/interfaces.h"
#include "platform/com/server.h"

namespace quen::com {

struct ObjectHooks {
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
};

template <class T>
class ComObject final : public T {
 public:
  // Creates the object and hands out `riid`. With `outer`, riid must be
  // IID_IUnknown (CLASS_E_NOAGGREGATION otherwise) and the inner unknown is
  // handed out. A failing FinalConstruct deletes the object (without FinalRelease)
  // and its result is returned.
  template <class... Args>
  static HRESULT Create(ModuleCount& module, IUnknown* outer, REFIID riid, void** object, Args&&... args) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    ComObject* p = new (std::nothrow) ComObject(module, outer, std::forward<Args>(args)...);
    if (!p) return E_OUTOFMEMORY;
    p->m_refs = 1;  // keeps the object alive through FinalConstruct
    HRESULT hr = p->T::FinalConstruct();
    if (FAILED(hr)) {
      delete p;
      return hr;
    }
    hr = p->InnerQueryInterface(riid, object);
    p->InnerRelease();
    return hr;
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    return m_outer ? m_outer->QueryInterface(riid, object) : InnerQueryInterface(riid, object);
  }
  ULONG AddRef() override { return m_outer ? m_outer->AddRef() : InnerAddRef(); }
  ULONG Release() override { return m_outer ? m_outer->Release() : InnerRelease(); }

 private:
  template <class... Args>
  ComObject(ModuleCount& module, IUnknown* outer, Args&&... args)
      : T(std::forward<Args>(args)...), m_module(module), m_outer(outer), m_inner(this) {
    m_module.AddObject();
  }
  ~ComObject() { m_module.RemoveObject(); }

  HRESULT InnerQueryInterface(REFIID riid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (m_outer && riid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(&m_inner);
      InnerAddRef();
      return S_OK;
    }
    void* found = nullptr;
    HRESULT hr = T::FindInterface(riid, &found);
    if (FAILED(hr)) return hr;
    if (!found) return E_NOINTERFACE;
    *object = found;
    AddRef();
    return S_OK;
  }
  ULONG InnerAddRef() { return ++m_refs; }
  ULONG InnerRelease() {
    ULONG n = --m_refs;
    if (n == 0) {
      m_refs = 1;  // a Release inside FinalRelease must not delete again
      T::FinalRelease();
      delete this;
    }
    return n;
  }

  // The non-delegating unknown that the outer object holds.
  class Inner final : public IUnknown {
   public:
    explicit Inner(ComObject* self) : m_self(self) {}
    HRESULT QueryInterface(REFIID riid, void** object) override { return m_self->InnerQueryInterface(riid, object); }
    ULONG AddRef() override { return m_self->InnerAddRef(); }
    ULONG Release() override { return m_self->InnerRelease(); }

   private:
    ComObject* m_self;
  };

  ModuleCount& m_module;
  IUnknown* m_outer;
  Inner m_inner;
  std::atomic<ULONG> m_refs{0};
};

}  // namespace quen::com
