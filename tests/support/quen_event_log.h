// An event sink of _IQuenEvents2 for tests, kept by the test (its reference
// count does not own it): the events in order as words ("create", "close",
// "error -11", "data"), the port bytes received and the window handle of the
// last OnCreateQuenloWindow, after which `onCreate` runs when set (a host's
// handler of the event).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/interfaces/quendll.h"

namespace quen::test {

class QuenEventLog final : public _IQuenEvents2 {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IUnknown || riid == IID__IQuenEvents2 ? static_cast<_IQuenEvents2*>(this) : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  void OnGetDataFromCOMPort(LONG count, BYTE* data) override {
    bytes.insert(bytes.end(), data, data + count);
    events.push_back("data");
  }
  void OnCloseMainQuenloWindow() override { events.push_back("close"); }
  void OnQuenloError(LONG value) override { events.push_back("error " + std::to_string(value)); }
  void OnYouHaveArrived() override {
    events.push_back("arrived");
    if (onArrived) onArrived();
  }
  void OnCreateQuenloWindow(HWND window) override {
    created = window;
    events.push_back("create");
    if (onCreate) onCreate();
  }
  void OnSwapMap(BSTR) override { events.push_back("swap"); }

  std::vector<std::string> events;
  std::function<void()> onArrived;  // a host's handler, run inside the event
  std::vector<BYTE> bytes;
  HWND created = nullptr;
  std::function<void()> onCreate;
};

// Advises the sink to the object's _IQuenEvents2 connection point.
inline bool AdviseEventLog(IUnknown* object, QuenEventLog& log) {
  IConnectionPointContainer* container = nullptr;
  if (object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)) != S_OK) return false;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  const bool ok = container->FindConnectionPoint(IID__IQuenEvents2, &point) == S_OK && point->Advise(&log, &cookie) == S_OK;
  if (point) point->Release();
  container->Release();
  return ok;
}

}  // namespace quen::test
