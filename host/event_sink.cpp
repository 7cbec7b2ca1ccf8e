#include "host/event_sink.h"

#include "host/call_arg.h"

namespace quen::host {

EventSink::EventSink(std::ostream& out, REFIID events) : m_out(out), m_events(events) {}

HRESULT EventSink::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_events) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG EventSink::AddRef() { return ++m_refs; }

ULONG EventSink::Release() {
  ULONG n = --m_refs;
  if (n == 0) delete this;
  return n;
}

HRESULT EventSink::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  m_out << "event " << id << " (";
  if (params && params->rgvarg) {
    for (UINT i = params->cArgs; i > 0; --i) {
      m_out << FormatValue(params->rgvarg[i - 1]) << (i > 1 ? ", " : "");
    }
  }
  m_out << ")" << std::endl;
  return S_OK;
}

}  // namespace quen::host
