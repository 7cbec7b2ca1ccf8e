/*
 * Implements the two marshalling calls over a stream that carries no bytes, only a stub and the
 * apartment it came from. Marshalling queries the object for the interface, exports it into a Stub
 * and wraps that stub in a MarshalStream together with the current apartment. Unmarshalling takes
 * the stub out once. On the object's own apartment it then queries the object directly; on any
 * other thread it builds a ProxyManager. A stream whose last Release comes while the stub is still
 * inside disconnects that stub on the object's thread.
 */
#include "platform/com/marshal.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "platform/com/apartment.h"
#include "platform/com/proxy.h"
#include "platform/com/runtime.h"
#include "platform/com/stub.h"

namespace quen::com {
namespace {

// The marshalled interface: the stub that holds the object's reference, and
// its apartment.
class MarshalStream final : public IStream {
 public:
  MarshalStream(std::shared_ptr<Stub> stub, const Apartment& apartment)
      : m_stub(std::move(stub)), m_apartment(apartment) {}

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
      if (std::shared_ptr<Stub> stub = Take()) quen::ui::CallOnThread(m_apartment.queue, [&] { stub->Disconnect(); });
      delete this;
    }
    return n;
  }
  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

  // The stub, once.
  std::shared_ptr<Stub> Take() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Moving out leaves m_stub empty, so a second Take answers null:
    // CoGetInterfaceAndReleaseStream then reports E_UNEXPECTED and the last Release skips the
    // disconnect.
    return std::move(m_stub);
  }
  const Apartment& apartment() const { return m_apartment; }

 private:
  std::mutex m_lock;
  std::shared_ptr<Stub> m_stub;
  Apartment m_apartment;
  // Starts at 1 for the reference handed out through *stream.
  std::atomic<ULONG> m_refs{1};
};

}  // namespace
}  // namespace quen::com

using quen::com::Apartment;
using quen::com::MarshalStream;
using quen::com::Stub;

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, IUnknown* object, IStream** stream) {
  if (!stream) return E_POINTER;
  *stream = nullptr;
  if (!object) return E_INVALIDARG;
  if (!quen::com::ThreadInitialized()) return CO_E_NOTINITIALIZED;
  IUnknown* itf = nullptr;
  HRESULT hr = object->QueryInterface(riid, reinterpret_cast<void**>(&itf));
  if (FAILED(hr)) return hr;
  if (!itf) return E_NOINTERFACE;
  std::shared_ptr<Stub> stub = Stub::Export(itf);
  auto* made = new (std::nothrow) MarshalStream(stub, Apartment::Current());
  if (!made) {
    stub->Disconnect();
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
    std::shared_ptr<Stub> stub = marshalled->Take();
    if (!stub) {
      hr = E_UNEXPECTED;  // taken out before
    } else if (marshalled->apartment().IsCurrent()) {
      // The object is queried while the stub still holds its reference. Disconnect then lets that
      // reference go, leaving the caller only the one QueryInterface added.
      hr = stub->connected() ? stub->object()->QueryInterface(riid, object) : RPC_E_DISCONNECTED;
      stub->Disconnect();
    } else {
      hr = quen::com::ProxyManager::Create(marshalled->apartment(), std::move(stub), riid, object);
    }
  }
  // Reached on every path past the cast, initialized or not. When the thread was not initialized
  // the stub is still inside, so this final Release disconnects it on the object's thread.
  stream->Release();
  return hr;
}
