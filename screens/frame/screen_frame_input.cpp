// The screen frame's messages: closing with an open child, keys, taps and the
// double tap, the commands every screen shares, and the focus.
#include "foundation/window_hooks.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "platform/sync/sync.h"
#include "screens/frame/screen_frame.h"

LRESULT ScreenFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOVE:
      OnDialogMoveHook(m_hWnd);
      break;
    case WM_CLOSE:
      // An open child closes first, so that its modal run ends before ours.
      if (m_pChildScreen && m_pChildScreen->m_hWnd && ::IsWindow(m_pChildScreen->m_hWnd))
        m_pChildScreen->SendMessage(WM_CLOSE);
      break;
    case WM_WININICHANGE:
      if (m_layoutOnSettingChange && m_state == 2 && !m_pChildScreen) Layout();
      break;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;  // arrows and Enter are the screen's, not the dialog manager's
    case WM_SETFOCUS:
      return 0;
    case WM_KEYDOWN:
      m_lastInputTick = GetTickCount();
      if (m_state == 2) {
        OnScreenKeyDown(static_cast<UINT>(wParam));
        TakeFocus();
      }
      return 0;
    case WM_KEYUP:
      if (m_state == 2) OnScreenKeyUp(static_cast<UINT>(wParam));
      return 0;
    case WM_LBUTTONUP:
      m_lastInputTick = GetTickCount();
      OnTap(lParam);
      break;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void ScreenFrame::OnScreenKeyDown(UINT key) {
  switch (m_arrowKeys) {
    case ArrowKeys::Zoom:
      if (key == VK_UP) ZoomIn();
      if (key == VK_DOWN) ZoomOut();
      break;
    case ArrowKeys::Pan:
      if (!IsMapShown()) break;
      if (key == VK_LEFT) PanMap(-m_panStep, 0);
      if (key == VK_UP) PanMap(0, -m_panStep);
      if (key == VK_RIGHT) PanMap(m_panStep, 0);
      if (key == VK_DOWN) PanMap(0, m_panStep);
      break;
    case ArrowKeys::None:
      break;
  }
}

void ScreenFrame::OnScreenKeyUp(UINT key) {
  if (key == VK_RETURN && m_enterCloses) CloseScreen();
}

// The viewport's centre moved by (dx, dy) pixels becomes the map's centre; a
// point off the viewport leaves it.
void ScreenFrame::PanMap(int dx, int dy) {
  CEKrMapView* view = MapView();
  if (!view) return;
  const int x = m_mapViewport.left + (m_mapViewport.right - m_mapViewport.left) / 2 + dx;
  const int y = m_mapViewport.top + (m_mapViewport.bottom - m_mapViewport.top) / 2 + dy;
  double longitude = 0.0, latitude = 0.0;
  if (!view->ScreenToDeg(x, y, longitude, latitude)) return;
  view->m_centreLon = longitude;
  view->m_centreLat = latitude;
}

// Two releases more than 10 and less than 300 ms apart (one clock per screen
// class) put the map's centre on the tapped point; the next tick repaints.
void ScreenFrame::OnTap(LPARAM lParam) {
  ClassState& statics = Statics();
  const DWORD now = GetTickCount();
  const DWORD gap = now - statics.lastTap;
  statics.lastTap = now;
  if (gap <= kDoubleTapMin || gap >= kDoubleTapMax || m_state != 2 || !IsMapShown()) return;
  CEKrMapView* view = MapView();
  if (!view || !view->m_active) return;
  double longitude = 0.0, latitude = 0.0;
  if (!view->ScreenToDeg(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), longitude, latitude)) return;
  view->m_centreLon = longitude;
  view->m_centreLat = latitude;
}

BOOL ScreenFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // Buttons send their command with notification 0; the dialog's own IDOK and
  // IDCANCEL (the end of the modal run) pass on untouched.
  if (!extra && code == 0 && m_state == 2 && id != IDOK && id != IDCANCEL) {
    if (OnScreenCommand(id) || OnFrameCommand(id)) {
      if (m_hWnd) TakeFocus();
    }
  }
  return CDialog::OnCmdMsg(id, code, extra, handlerInfo);
}

bool ScreenFrame::OnFrameCommand(UINT command) {
  switch (command) {
    case kCmdHome:
    case kCmdBack:
      CloseScreen();
      return true;
    case kCmdZoomIn:
      ZoomIn();
      return true;
    case kCmdZoomOut:
      ZoomOut();
      return true;
    default:
      return false;
  }
}

void ScreenFrame::ZoomIn() {
  m_lastInputTick = GetTickCount();
  if (m_pContext) m_pContext->ZoomIn(m_hWnd, m_flashStrip);
  OnZoomed();
}

void ScreenFrame::ZoomOut() {
  m_lastInputTick = GetTickCount();
  if (m_pContext) m_pContext->ZoomOut(m_hWnd, m_flashStrip);
  OnZoomed();
}

void ScreenFrame::TakeFocus() {
  if (m_hWnd && CWnd::GetFocus() != this) SetFocus();
}
