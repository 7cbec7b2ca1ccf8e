#include "app/module/quen.h"

#include <new>

#include "app/interfaces/iquen_dispatch_table.h"
#include "app/interfaces/quen2_tear_off.h"
#include "app/interfaces/quen_type_library.h"
#include "app/module/module_state.h"
#include "app/window/navdlg.h"
#include "platform/ui/message_loop.h"

CQuen::CQuen()
    : DispatchImpl(IQuenDispatchTable()),
      m_container(static_cast<IQuen*>(this)),
      m_dispatchEvents(static_cast<IQuen*>(this), &m_container),
      m_customEvents(static_cast<IQuen*>(this), &m_container) {
  m_container.Add(&m_dispatchEvents.point());
  m_container.Add(&m_customEvents.point());
}

CQuen::~CQuen() {
  // A failed FinalConstruct leaves its objects here; FinalRelease has taken them otherwise.
  delete m_pMainWnd;
  delete m_pComPortData;
  delete m_pTearOff;
}

HRESULT CQuen::FindInterface(REFIID riid, void** object) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IQuen) {
    *object = static_cast<IQuen*>(this);
  } else if (riid == IID_IQuen2) {
    if (!m_pTearOff) m_pTearOff = new (std::nothrow) Quen2TearOff(this);
    if (!m_pTearOff) return E_OUTOFMEMORY;
    *object = static_cast<IQuen2*>(m_pTearOff);
  } else if (riid == IID_IConnectionPointContainer) {
    *object = static_cast<IConnectionPointContainer*>(&m_container);
  }
  return S_OK;
}

HRESULT CQuen::FinalConstruct() {
  quen::app::ModuleStateScope state(this, false);
  m_pMainWnd = new (std::nothrow) NavDlg;
  if (!m_pMainWnd) return E_OUTOFMEMORY;
  m_pMainWnd->m_pComObject = this;
  m_api.m_pMainWnd = m_pMainWnd;
  m_pComPortData = new (std::nothrow) ComPortDataBuffer;
  if (!m_pComPortData) return E_OUTOFMEMORY;
  m_comPortMessage = ::RegisterWindowMessageW(u"Quenlo_OnGetCOMPortDataMessage");
  quen::app::AddLiveObject(this);
  return S_OK;
}

void CQuen::FinalRelease() {
  quen::app::ModuleStateScope state(this, false);
  if (m_pMainWnd && ::IsWindow(m_pMainWnd->GetSafeHwnd())) {
    m_api.CloseChildDialog();
    m_pMainWnd->DestroyWindow();
  }
  m_api.m_pMainWnd = nullptr;
  delete m_pMainWnd;
  m_pMainWnd = nullptr;
  delete m_pComPortData;
  m_pComPortData = nullptr;
  quen::app::RemoveLiveObject(this);
}

HRESULT CQuen::GetTypeInfoCount(UINT* count) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT CQuen::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!OnOwnThread()) return RPC_E_WRONG_THREAD;
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  ITypeLib* library = QuenTypeLibrary();
  if (!library) return E_OUTOFMEMORY;
  return library->GetTypeInfoOfGuid(IID_IQuen, info);
}

// ---------------------------------------------------------------------------
// Events

namespace {

// Holds the object while it fires: a sink may release the host's last reference.
class FiringHold {
 public:
  explicit FiringHold(IUnknown* object) : m_object(object) { m_object->AddRef(); }
  ~FiringHold() { m_object->Release(); }
  FiringHold(const FiringHold&) = delete;
  FiringHold& operator=(const FiringHold&) = delete;

 private:
  IUnknown* m_object;
};

}  // namespace

void CQuen::FireOnCloseMainQuenloWindow() {
  FiringHold hold(static_cast<IQuen*>(this));
  m_dispatchEvents.FireOnCloseMainQuenloWindow();
  m_customEvents.FireOnCloseMainQuenloWindow();
}

void CQuen::FireOnQuenloError(LONG value) {
  FiringHold hold(static_cast<IQuen*>(this));
  m_dispatchEvents.FireOnQuenloError(value);
  m_customEvents.FireOnQuenloError(value);
}

void CQuen::FireOnYouHaveArrived() {
  FiringHold hold(static_cast<IQuen*>(this));
  m_dispatchEvents.FireOnYouHaveArrived();
  m_customEvents.FireOnYouHaveArrived();
}

void CQuen::FireOnCreateQuenloWindow(HWND window) {
  FiringHold hold(static_cast<IQuen*>(this));
  m_dispatchEvents.FireOnCreateQuenloWindow(window);
  m_customEvents.FireOnCreateQuenloWindow(window);
}

void CQuen::FireOnSwapMap(BSTR mapName) {
  FiringHold hold(static_cast<IQuen*>(this));
  m_dispatchEvents.FireOnSwapMap(mapName);
  m_customEvents.FireOnSwapMap(mapName);
}

void CQuen::AttachPortDataWindow(HWND window) {
  if (m_pComPortData) m_pComPortData->AttachWindow(window, m_comPortMessage);
}

void CQuen::DeliverComPortData() {
  if (!m_pComPortData) return;
  ComPortDataBuffer::Delivery delivery;
  if (!m_pComPortData->Take(delivery)) return;
  // The buffer's lock is free again: the reader goes on while the sinks run.
  FiringHold hold(static_cast<IQuen*>(this));
  m_dispatchEvents.FireOnGetDataFromCOMPort(delivery);
  m_customEvents.FireOnGetDataFromCOMPort(delivery);
}

// ---------------------------------------------------------------------------
// quen::AppServices

// The window records itself in OnInitDialog and forgets itself when its
// destruction begins: errors of its shutdown reach no host.
bool CQuen::HasMainWindow() {
  return m_pMainWnd && m_pMainWnd->IsRecordedMainWindow() && ::IsWindow(m_pMainWnd->GetSafeHwnd());
}

void CQuen::FireQuenEventsOnQuenloError(LONG value) {
  FiringHold hold(static_cast<IQuen*>(this));
  m_dispatchEvents.FireOnQuenloError(value);
}

void CQuen::FireQuenEvents2OnQuenloError(LONG value) {
  FiringHold hold(static_cast<IQuen*>(this));
  m_customEvents.FireOnQuenloError(value);
}

void CQuen::EnterRouteLock() {
  if (m_pMainWnd) m_pMainWnd->m_routeLock.Lock();
}

void CQuen::LeaveRouteLock() {
  if (m_pMainWnd) m_pMainWnd->m_routeLock.Unlock();
}

DWORD CQuen::AppendComPortData(const BYTE* data, DWORD count) {
  return m_pComPortData ? m_pComPortData->Append(data, count) : 0;
}

// ---------------------------------------------------------------------------
// Calls on the stack

void CQuen::EnterCall() {
  ++m_callDepth;
  AddRef();
}

void CQuen::LeaveCall() {
  if (--m_callDepth == 0 && m_destroyPending) {
    m_destroyPending = false;
    m_api.DestroyQuenloWindow(std::move(m_pendingCloseReports));
  }
  Release();  // may be the last reference: the object is gone afterwards
}

void CQuen::DestroyWindowWhenUnwound() {
  // The wrapper's own call is one; more mean that code of the window, or a
  // call that runs a screen, is still on the stack below.
  if (m_callDepth > 1) {
    // What waits below the call (a box, a screen) ends first, as closing it
    // answers, so that the window's code returns at once and takes the window
    // with it; the host sees it gone from now on.
    m_api.CloseChildDialog();
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->GetSafeHwnd())) m_pMainWnd->ShowWindow(SW_HIDE);
    m_destroyPending = true;
    if (!m_pendingCloseReports) m_pendingCloseReports = std::make_unique<quen::ReportsWhileClosing>();
    return;
  }
  m_api.DestroyQuenloWindow();
}

HRESULT CreateQuenObject(IUnknown* outer, REFIID riid, void** object) {
  return quen::com::ComObject<CQuen>::Create(quen::app::Module(), outer, riid, object);
}
