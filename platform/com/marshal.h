// Handing an interface of an apartment-threaded object to another thread of
// the process. The object's thread marshals the interface into a stream; the
// other thread takes the interface out of it and gets a proxy, which carries
// each call to the object's thread and waits for its answer. The object's
// thread runs the call in whichever of its message loops runs then (the host's
// loop, PumpMessages, a modal screen's or a message box's loop), so it must be
// running one. The object's thread's last CoUninitialize disconnects the
// proxies: the references they stand on are let go there and then (an object
// that only proxies still held is freed on its own thread), and their calls
// answer RPC_E_DISCONNECTED, as they do once that thread has ended.
//
//   // the object's thread
//   IStream* stream = nullptr;
//   CoMarshalInterThreadInterfaceInStream(IID_IThing, thing, &stream);
//   // the worker thread (CoInitializeEx done)
//   IThing* proxy = nullptr;
//   CoGetInterfaceAndReleaseStream(stream, IID_IThing, reinterpret_cast<void**>(&proxy));
//   proxy->Work();       // runs on the object's thread
//   proxy->Release();
//
// Proxies exist for the interfaces whose proxy maker is registered: the
// runtime's own IDispatch, IConnectionPointContainer, IConnectionPoint and
// their enumerators; a module registers its interfaces' makers while it is
// loaded (RegisterInterfaceProxy, platform/com/proxy.h). Interface pointers
// that a proxied call hands out are proxies themselves; interface pointers
// handed in (a sink to Advise) are given to the object as they are.
#pragma once

#include "platform/com/interfaces.h"

// The stream carries the marshalled interface only: its byte methods answer E_NOTIMPL.
struct IStream : IUnknown {
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
};

inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// On the object's thread: `object`'s interface `riid` into a new stream.
// CO_E_NOTINITIALIZED without CoInitialize on this thread; what QueryInterface
// answers when the object lacks `riid`.
HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, IUnknown* object, IStream** stream);
// On any thread: the interface out of the stream, and the stream released
// (also on failure). On the object's own thread the object itself; on another a
// proxy. E_NOINTERFACE when no proxy maker is registered for `riid`.
HRESULT CoGetInterfaceAndReleaseStream(IStream* stream, REFIID riid, void** object);
