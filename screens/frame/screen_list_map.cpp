// What the list screens with a map mode share: the layout of their two modes
// and their picture.
#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "screens/frame/screen_frame.h"

namespace {
// Background of the list screens, drawn under everything else before the map preview goes on top.
constexpr COLORREF kListScreenFill = 0xE3D3C9;  // RGB(201, 211, 227)
constexpr COLORREF kTitleFill = 0xFFFFFF;
}  // namespace

void ScreenFrame::LayOutListOrMap(CWnd& list, bool listMode, CStdButton& zoomIn, CStdButton& zoomOut,
                                  CStdButton& listButton, CStdButton& showButton) {
  const int U = GetSizeUnit();
  const LONG L = m_clientRect.left, T = m_clientRect.top, R = m_clientRect.right, B = m_clientRect.bottom;
  RECT listRect{};
  list.GetWindowRect(&listRect);
  // In list mode the viewport is as tall as the list's window; in map mode it is the client height
  // less three units, so with U = 20 and a client area 0..320 the height is 260 and the viewport
  // runs from 40 to 300.
  const LONG height = listMode ? listRect.bottom - listRect.top : B - T - 3 * U;
  ApplyMapViewport(RECT{L, 2 * U, R, 2 * U + height}, 0.0);
  // The north arrow sits one and a half units from the left edge, 30 pixels with U = 20.
  if (CEKrMapView* view = MapView()) view->m_northArrow.centreX = 3 * U / 2;
  list.ShowWindow(listMode ? SW_SHOW : SW_HIDE);
  zoomIn.ShowWindow(listMode ? SW_HIDE : SW_SHOW);
  zoomOut.ShowWindow(listMode ? SW_HIDE : SW_SHOW);
  // SetFocusFrame is called only when the frame must change, which leaves LIST framed in list mode
  // and SHOW framed in map mode.
  if (listButton.m_bFocusFrame != listMode) listButton.SetFocusFrame(listMode);
  if (showButton.m_bFocusFrame == listMode) showButton.SetFocusFrame(!listMode);
}

void ScreenFrame::DrawListScreen(CDC* dc, const CString& title, bool showHand, ScreenSymbol& hand,
                                 ScreenSymbol& flag, const AddressLine& line) {
  // Order matters: fill, map, HAND, then the title strip, and FLAG last so it stays on top of the
  // title; without a context neither symbol is drawn.
  dc->FillSolidRect(&m_clientRect, kListScreenFill);
  DrawMapPreview(dc);
  CEKrMapView* view = MapView();
  if (m_pContext && showHand) {
    const LocatedPoint& chosen = m_pContext->m_pendingDestination.Location;
    hand.Draw(dc, view, chosen.longitude, chosen.latitude);
  }
  DrawCenteredTextBox(title, m_flashStrip, dc, kTitleFill, 0, DT_CENTER | DT_SINGLELINE | DT_VCENTER, true, line);
  if (m_pContext) flag.Draw(dc, view, m_pContext->m_pendingStart.longitude, m_pContext->m_pendingStart.latitude);
}
