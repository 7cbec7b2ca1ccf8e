/*
 * Connects the sink to the module's _IQuenEvents2 connection point. It answers QueryInterface only
 * for that interface and IUnknown, and hands the swapped map's name to its handler as UTF-8.
 */
#include "host/demo/drive_events.h"

#include "host/demo/api_values.h"

namespace quen::demo {

bool DriveEvents::Advise(IUnknown* object) {
  IConnectionPointContainer* container = nullptr;
  if (object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)) != S_OK)
    return false;
  const bool found = container->FindConnectionPoint(IID__IQuenEvents2, &m_point) == S_OK;
  container->Release();
  // If Advise fails, the point that was found is released and cleared, so a later Unadvise does
  // nothing.
  if (found && m_point->Advise(this, &m_cookie) == S_OK) return true;
  if (m_point) m_point->Release();
  m_point = nullptr;
  return false;
}

void DriveEvents::Unadvise() {
  if (!m_point) return;
  m_point->Unadvise(m_cookie);
  m_point->Release();
  m_point = nullptr;
}

HRESULT DriveEvents::QueryInterface(REFIID riid, void** object) {
  if (riid != IID_IUnknown && riid != IID__IQuenEvents2) {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  *object = static_cast<_IQuenEvents2*>(this);
  AddRef();
  return S_OK;
}

void DriveEvents::OnSwapMap(BSTR map) { Call(m_handlers.swapped, quen::com::BstrUtf8(map)); }

}  // namespace quen::demo
