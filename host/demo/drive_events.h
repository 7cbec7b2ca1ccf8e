// The drive's sink of the module's events (_IQuenEvents2): each event goes to
// the drive's handler on the user-interface thread, where the module fires it.
#pragma once

#include <functional>
#include <string>

#include "app/interfaces/quendll.h"

namespace quen::demo {

class DriveEvents final : public _IQuenEvents2 {
 public:
  struct Handlers {
    std::function<void(LONG bytes)> data;
    std::function<void()> closed;
    std::function<void(LONG error)> error;
    std::function<void()> arrived;
    std::function<void(HWND window)> created;
    std::function<void(const std::string& map)> swapped;
  };
  explicit DriveEvents(Handlers handlers) : m_handlers(std::move(handlers)) {}

  // Advises the sink on the object's connection point; Unadvise undoes it.
  bool Advise(IUnknown* object);
  void Unadvise();

  HRESULT QueryInterface(REFIID riid, void** object) override;
  // The drive owns the sink; its count only has to be right.
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override { return --m_refs; }

  void OnGetDataFromCOMPort(LONG count, BYTE*) override { Call(m_handlers.data, count); }
  void OnCloseMainQuenloWindow() override { Call(m_handlers.closed); }
  void OnQuenloError(LONG error) override { Call(m_handlers.error, error); }
  void OnYouHaveArrived() override { Call(m_handlers.arrived); }
  void OnCreateQuenloWindow(HWND window) override { Call(m_handlers.created, window); }
  void OnSwapMap(BSTR map) override;

 private:
  template <typename F, typename... A>
  static void Call(const F& f, A... a) {
    if (f) f(a...);
  }

  Handlers m_handlers;
  ULONG m_refs = 0;
  IConnectionPoint* m_point = nullptr;
  DWORD m_cookie = 0;
};

}  // namespace quen::demo
