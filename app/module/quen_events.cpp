/*
 * Fires the automation object's events to the sinks of its two connection points, each walked with
 * ForEachSink. Dispatch sinks get their arguments packed into VARIANTs and go through Invoke;
 * custom sinks are called through their own methods. Every dispatch sink gets a new argument: a
 * fresh number, a fresh copy of a map name, or a fresh port-data array that is locked during the
 * call and destroyed after it.
 */
#include "app/module/quen_events.h"

#include <vector>

namespace {

// Passes positional arguments only, with no result, exception or argument-error slot. The HRESULT
// is dropped, so a failing sink never stops the loop. A count of 0 passes a null argument array.
void Invoke(IDispatch* sink, DISPID id, VARIANT* args, UINT count) {
  DISPPARAMS params{count ? args : nullptr, nullptr, count, 0};
  sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

// A VT_I4 owns no memory, so callers pass it to a sink without clearing it afterwards.
VARIANT Number(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// _IQuenEvents

void QuenEventsProxy::FireWithoutArguments(DISPID id) {
  m_point.ForEachSink<IDispatch>([&](IDispatch* sink) { Invoke(sink, id, nullptr, 0); });
}

void QuenEventsProxy::FireWithNumber(DISPID id, LONG value) {
  m_point.ForEachSink<IDispatch>([&](IDispatch* sink) {
    // This is built inside the lambda, so each sink starts from an untouched value.
    VARIANT arg = Number(value);
    Invoke(sink, id, &arg, 1);
  });
}

void QuenEventsProxy::FireOnGetDataFromCOMPort(const ComPortDataBuffer::Delivery& delivery) {
  // This is counted once from the bytes taken, not from the array's length. For example, 12 bytes
  // in a 16384-element array give a count of 12.
  const LONG count = static_cast<LONG>(delivery.bytes.size());
  m_point.ForEachSink<IDispatch>([&](IDispatch* sink) {
    SAFEARRAY* array = MakePortDataArray(delivery);
    if (!array) return;
    SafeArrayLock(array);
    VARIANT args[2];  // last argument first
    VariantInit(&args[0]);
    // The element type follows the buffer's kind, as MakePortDataArray built it.
    args[0].vt = VT_ARRAY | (delivery.variantElements ? VT_VARIANT : VT_UI1);
    args[0].parray = array;
    args[1] = Number(count);
    Invoke(sink, kOnGetDataFromCOMPort, args, 2);
    // The array is unlocked before it is destroyed, because SafeArrayDestroy refuses a locked
    // array.
    SafeArrayUnlock(array);
    SafeArrayDestroy(array);
  });
}

void QuenEventsProxy::FireOnCloseMainQuenloWindow() { FireWithoutArguments(kOnCloseMainQuenloWindow); }

void QuenEventsProxy::FireOnQuenloError(LONG value) { FireWithNumber(kOnQuenloError, value); }

void QuenEventsProxy::FireOnYouHaveArrived() { FireWithoutArguments(kOnYouHaveArrived); }

void QuenEventsProxy::FireOnCreateQuenloWindow(HWND window) {
  // Window handles are 32-bit ids, so the I4 holds the whole handle.
  FireWithNumber(kOnCreateQuenloWindow, static_cast<LONG>(reinterpret_cast<intptr_t>(window)));
}

void QuenEventsProxy::FireOnSwapMap(BSTR mapName) {
  m_point.ForEachSink<IDispatch>([&](IDispatch* sink) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = mapName ? SysAllocStringLen(mapName, SysStringLen(mapName)) : nullptr;
    const BSTR copy = arg.bstrVal;
    Invoke(sink, kOnSwapMap, &arg, 1);
    // A sink that cleared its argument has freed the copy already.
    if (arg.vt == VT_BSTR && arg.bstrVal == copy) SysFreeString(copy);
  });
}

// ---------------------------------------------------------------------------
// _IQuenEvents2

void QuenEvents2Proxy::FireOnGetDataFromCOMPort(const ComPortDataBuffer::Delivery& delivery) {
  // Each sink gets its own copy, so a sink that writes through the pointer cannot change the next
  // sink's bytes.
  m_point.ForEachSink<_IQuenEvents2>([&](_IQuenEvents2* sink) {
    // The bytes themselves, whatever the array kind of the dispatch event.
    std::vector<BYTE> bytes = delivery.bytes;
    sink->OnGetDataFromCOMPort(static_cast<LONG>(bytes.size()), bytes.data());
  });
}

void QuenEvents2Proxy::FireOnCloseMainQuenloWindow() {
  m_point.ForEachSink<_IQuenEvents2>([](_IQuenEvents2* sink) { sink->OnCloseMainQuenloWindow(); });
}

void QuenEvents2Proxy::FireOnQuenloError(LONG value) {
  m_point.ForEachSink<_IQuenEvents2>([&](_IQuenEvents2* sink) { sink->OnQuenloError(value); });
}

void QuenEvents2Proxy::FireOnYouHaveArrived() {
  m_point.ForEachSink<_IQuenEvents2>([](_IQuenEvents2* sink) { sink->OnYouHaveArrived(); });
}

void QuenEvents2Proxy::FireOnCreateQuenloWindow(HWND window) {
  m_point.ForEachSink<_IQuenEvents2>([&](_IQuenEvents2* sink) { sink->OnCreateQuenloWindow(window); });
}

void QuenEvents2Proxy::FireOnSwapMap(BSTR mapName) {
  // Unlike on the dispatch side, every custom sink gets the caller's mapName itself, not a copy.
  m_point.ForEachSink<_IQuenEvents2>([&](_IQuenEvents2* sink) { sink->OnSwapMap(mapName); });
}
