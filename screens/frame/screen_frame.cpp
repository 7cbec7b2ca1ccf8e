// The screen frame's life: creation on the first WM_SIZE, layout, painting
// through the canvas, the timer, child screens and the end of the modal run.
#include "screens/frame/screen_frame.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "foundation/window_hooks.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/sync/sync.h"
#include "platform/ui/window_dc.h"

ScreenFrame::ClassState& ScreenFrame::Statics() const {
  static std::unordered_map<std::type_index, ClassState> states;
  return states[std::type_index(typeid(*this))];
}

ScreenFrame::ScreenFrame(CWnd* parent, UINT timerId, UINT timerPeriod)
    : CDialog(kEmptyDialogTemplate, parent),
      m_state(0),
      m_focusPending(1),
      m_lastInputTick(GetTickCount()),
      m_pContext(nullptr),
      m_pChildScreen(nullptr),
      m_navigate(0),
      m_idleClose(0),
      m_pCanvas(nullptr),
      m_clientRect{0, 0, 0, 0},
      m_mapViewport{0, 0, 0, 0},
      m_flashStrip{0, 0, 0, 0},
      m_panStep(1),
      m_tickCount(0),
      m_timerId(timerId),
      m_timerPeriod(timerPeriod) {}

ScreenFrame::~ScreenFrame() {
  ReleaseScreenCanvas();
  if (m_ownsContextOwner && m_pContext && m_pContext->m_pOwnerWnd == this)
    m_pContext->m_pOwnerWnd = m_previousContextOwner;
}

bool ScreenFrame::RunModal(CDialog*& openScreen) {
  openScreen = this;
  DoModal();
  openScreen = nullptr;
  return m_navigate != 0;
}

CEKrMapView* ScreenFrame::MapView() const { return m_pContext ? m_pContext->m_pMapView : nullptr; }

void ScreenFrame::CloseScreen() {
  if (m_hWnd) PostMessage(WM_CLOSE);
}

// ---- Creation and layout ---------------------------------------------------------

void ScreenFrame::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (m_state == 0) {
    m_state = 1;
    m_cleanedUp = false;
    if (m_pContext) {
      // The context's message boxes and wait cursor belong to this screen now.
      m_previousContextOwner = m_pContext->m_pOwnerWnd;
      m_pContext->m_pOwnerWnd = this;
      m_ownsContextOwner = true;
    }
    OnDialogCreateHook(m_hWnd);
    CreateControls();
    if (m_timerId != 0) SetTimer(m_timerId, m_timerPeriod);
    m_state = 2;
    // The input panel as the screen keeps it from the start: laid out for it
    // before the first paint, nothing moves under the user's stylus later.
    const int kept = KeptInputPanelState();
    if (kept >= 0 && IsInputPanelVisible() != (kept != 0)) ShowInputPanel(kept != 0, m_hWnd);
  }
  if (m_pChildScreen) {
    m_layoutSkipped = true;
    return;
  }
  Layout();
}

void ScreenFrame::Layout() {
  ClassState& statics = Statics();
  if (m_state != 2 || statics.layingOut || !m_hWnd) return;
  statics.layingOut = true;
  GetClientRectAndWorkArea(&m_clientRect, m_hWnd);
  const LONG width = m_clientRect.right - m_clientRect.left, height = m_clientRect.bottom - m_clientRect.top;
  m_panStep = std::min(width, height) / 4 + 1;
  RemakeCanvas();
  LayoutControls();
  m_lastInputTick = GetTickCount();
  statics.layingOut = false;
}

void ScreenFrame::RemakeCanvas() {
  ReleaseScreenCanvas();
  m_pCanvas = new Canvas{};
  CreateWindowCanvas(m_pCanvas, m_hWnd, m_clientRect.right - m_clientRect.left, m_clientRect.bottom - m_clientRect.top,
                     kScreenFill);
}

void ScreenFrame::ReleaseScreenCanvas() {
  if (!m_pCanvas) return;
  ReleaseCanvas(m_pCanvas);
  delete m_pCanvas;
  m_pCanvas = nullptr;
}

void ScreenFrame::ApplyMapViewport(const RECT& viewport, double rotation) {
  m_mapViewport = viewport;
  if (m_pContext)
    m_pContext->SetMapViewport(viewport.left, viewport.top, viewport.right - viewport.left,
                               viewport.bottom - viewport.top, 0, rotation);
}

// ---- Painting ------------------------------------------------------------------------

void ScreenFrame::OnPaint() {
  CPaintDC dc(this);
  if (m_state == 2 && m_pCanvas && m_pCanvas->pDC) {
    DrawScreen(m_pCanvas->pDC);
    const RECT area = PaintArea();
    dc.BitBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, m_pCanvas->pDC, area.left,
              area.top, SRCCOPY);
  }
  if (m_focusPending && m_state == 2) {
    m_focusPending = 0;
    TakeFocus();
  }
}

void ScreenFrame::DrawScreen(CDC* dc) { dc->FillSolidRect(&m_clientRect, kScreenFill); }

void ScreenFrame::DrawMapPreview(CDC* dc) {
  if (CEKrMapView* view = MapView()) view->DrawView(dc, 0, 1);
}

// ---- Timer -------------------------------------------------------------------------------

void ScreenFrame::OnTimer(UINT_PTR id) {
  // Map files written over in place may fault when read: the screen goes
  // instead of ticking, and the window that opened it closes the map.
  if (m_timerId != 0 && id == m_timerId && m_pContext && m_pContext->MapFilesDamaged()) {
    CloseScreen();
    return;
  }
  if (m_timerId != 0 && id == m_timerId && m_state == 2) {
    const int kept = KeptInputPanelState();
    if (kept >= 0 && (m_tickCount == 1 || m_tickCount == 2) && IsInputPanelVisible() != (kept != 0))
      ShowInputPanel(kept != 0, m_hWnd);
    ++m_tickCount;
    OnScreenTimer();
  }
  CDialog::OnTimer(id);
}

void ScreenFrame::OnScreenTimer() {
  if (m_pContext && m_pContext->OnMapTimer() && IsMapShown()) InvalidateRect(nullptr, FALSE);
  if (m_idleClose && GetTickCount() - m_lastInputTick > kIdleCloseTime) CloseScreen();
}

// ---- Child screens and the end ----------------------------------------------------------

bool ScreenFrame::RunChildScreen(ScreenFrame& child, bool stopTimer) {
  const bool panelShown = IsInputPanelVisible();
  if (!child.m_pContext) child.m_pContext = m_pContext;  // the same copy, unless the child is given another
  const bool timerStopped = stopTimer && m_timerId != 0 && m_hWnd && KillTimer(m_timerId);
  m_pChildScreen = &child;
  child.DoModal();
  m_pChildScreen = nullptr;
  if (!m_hWnd) return child.m_navigate != 0;  // this screen went while the child ran
  if (timerStopped) SetTimer(m_timerId, m_timerPeriod);
  if (child.m_navigate) {
    m_navigate = 1;
    CloseScreen();
  }
  if (IsInputPanelVisible() != panelShown) ShowInputPanel(panelShown, m_hWnd);
  // The screen was resized while the child covered it.
  if (std::exchange(m_layoutSkipped, false)) Layout();
  return child.m_navigate != 0;
}

bool ScreenFrame::CloseWithDestination() {
  if (!m_pContext || !m_pContext->m_pendingDestination.Location.found) return false;
  m_navigate = 1;
  CloseScreen();
  return true;
}

BOOL ScreenFrame::DestroyWindow() {
  if (m_hWnd && m_timerId != 0) KillTimer(m_timerId);
  if (!m_cleanedUp) {
    m_cleanedUp = true;
    OnScreenDestroy();
  }
  ReleaseScreenCanvas();
  // The copy outlives the screen: its messages go back to whoever had them.
  if (m_ownsContextOwner && m_pContext && m_pContext->m_pOwnerWnd == this)
    m_pContext->m_pOwnerWnd = m_previousContextOwner;
  m_ownsContextOwner = false;
  OnDialogDestroyHook();
  return CDialog::DestroyWindow();
}
