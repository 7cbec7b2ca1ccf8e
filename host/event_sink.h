// The host's event sink: a dispatch-only object that prints every event it is
// sent, "event 3 (I4 7, BSTR \"x\")", arguments first to last.
#pragma once

#include <ostream>

#include "platform/com/com.h"

namespace quen::host {

class EventSink final : public IDispatch {
 public:
  // `events` is the outgoing interface the sink is advised for: it answers to it
  // as an IDispatch.
  EventSink(std::ostream& out, REFIID events);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;

 private:
  ~EventSink() = default;
  std::ostream& m_out;
  IID m_events;
  ULONG m_refs = 1;
};

}  // namespace quen::host
