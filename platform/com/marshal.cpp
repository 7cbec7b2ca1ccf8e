#include "platform/com/marshal.h"

#include <atomic>
#include <new>

#include "platform/com/apartment.h"
#include "platform/com/proxy.h"
#include "platform/com/runtime.h"

namespace quen::com {
namespace {

// The marshalled interface: the object's pointer (one reference) and its apartment.
class MarshalStream final : public IStream {
 public:
  MarshalStream(IUnknown* object, const Apartment& apartment) : m_object(object), m_apartment(apartment) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = riid == IID_IUnknown || riid == IID_IStream ? static_cast<IStream*>(this) : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG n = --m_refs;
    if (n == 0) {
      // Never taken out: the object's reference goes back on its own thread.
      if (IUnknown* object = Take()) quen::ui::CallOnThread(m_apartment.queue, [&] { object->Release(); });
      delete this;
    }
    return n;
  }
  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

  // The object's reference, once.
  IUnknown* Take() { return m_object.exchange(nullptr); }
  const Apartment& apartment() const { return m_apartment; }

 private:
  std::atomic<IUnknown*> m_object;
  Apartment m_apartment;
  std::atomic<ULONG> m_refs{1};
};

}  // namespace
}  // namespace quen::com

using quen::com::Apartment;
using quen::com::MarshalStream;

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, IUnknown* object, IStream** stream) {
  if (!stream) return E_POINTER;
  *stream = nullptr;
  if (!object) return E_INVALIDARG;
  if (!quen::com::ThreadInitialized()) return CO_E_NOTINITIALIZED;
  IUnknown* itf = nullptr;
  HRESULT hr = object->QueryInterface(riid, reinterpret_cast<void**>(&itf));
  if (FAILED(hr)) return hr;
  if (!itf) return E_NOINTERFACE;
  auto* made = new (std::nothrow) MarshalStream(itf, Apartment::Current());
  if (!made) {
    itf->Release();
    return E_OUTOFMEMORY;
  }
  *stream = made;
  return S_OK;
}

HRESULT CoGetInterfaceAndReleaseStream(IStream* stream, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  auto* marshalled = dynamic_cast<MarshalStream*>(stream);
  if (!marshalled) return E_INVALIDARG;
  HRESULT hr = CO_E_NOTINITIALIZED;
  if (quen::com::ThreadInitialized()) {
    IUnknown* taken = marshalled->Take();
    if (!taken) {
      hr = E_UNEXPECTED;  // taken out before
    } else if (marshalled->apartment().IsCurrent()) {
      hr = taken->QueryInterface(riid, object);
      taken->Release();
    } else {
      hr = quen::com::ProxyManager::Create(marshalled->apartment(), taken, riid, object);
    }
  }
  stream->Release();
  return hr;
}
