// Where everything lies: the map area with its canvas and viewport, the status
// row (status line and GPS box), the manoeuvre panel's boxes, and the full
// relayout and repaint after a mode change. Every measure derives from the
// client rectangle and the interface's size unit S.
#include <algorithm>

#include "app/window/navdlg.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/work_area.h"
#include "map/map_view.h"
#include "platform/ui/window_dc.h"

namespace {

int BitmapWidth(CBitmap* bitmap) {
  BITMAP info{};
  if (!bitmap || !bitmap->GetSafeHandle() || !bitmap->GetBitmap(&info)) return 0;
  return info.bmWidth;
}

// The size of "12" in the application font (or the DC's).
RECT MeasureGpsText(CDC* dc) {
  RECT r{0, 0, 0, 0};
  CFont* font = GetApplicationFont();
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  dc->DrawText(u"12", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  if (font) dc->SelectObject(old);
  return r;
}

}  // namespace

void NavDlg::LayoutStatusRow() {
  if (m_pWindowDC) {
    m_gpsBoxRect = MeasureGpsText(m_pWindowDC);
  } else {
    CClientDC dc(this);
    m_gpsBoxRect = MeasureGpsText(&dc);
  }
  const int tw = RectWidth(m_gpsBoxRect), pw = BitmapWidth(m_pPlayBitmap);
  const int S = GetSizeUnit(), R = m_clientRect.right, B = m_clientRect.bottom, L = m_clientRect.left;
  if (!m_view3D) {
    // The row just above the bar.
    m_gpsBoxRect = RECT{R - tw - pw, B - 2 * S, R, B - S + 1};
    m_statusLineRect = RECT{L, B - 2 * S, m_gpsBoxRect.left + 1, B - S + 1};
  } else {
    // In the bar row, between MENU and TOGGLE.
    m_gpsBoxRect = RECT{R - tw - pw - BarButtonWidth(kBarToggle), B - S, R - S, B + 1};
    m_statusLineRect = RECT{L + BarButtonWidth(kBarMenu), B - S, m_gpsBoxRect.left + 1, B + 1};
  }
}

void NavDlg::LayoutManeuverPanel() {
  int p1 = 0, p2 = 0;
  GetManeuverPanelSizes(p1, p2);
  const int L = m_clientRect.left, T = m_clientRect.top, R = m_clientRect.right;
  m_panelRect = RECT{L, T, R, T + p1};
  m_pictogramBox = RECT{L, T, L + p1, T + p1 - 1};
  m_distanceBox = RECT{L + p1, T, L + p1 + p2, T + p1 - 1};
  m_streetBox = RECT{L + p1 + p2, T, R, T + p1 - 1};
}

void NavDlg::LayoutMapArea() {
  if (!m_pMapView) return;
  const bool car = m_pMapView->m_carMode == 1;
  m_mapRect = m_clientRect;
  if (!m_view3D) m_mapRect.bottom -= GetSizeUnit();  // the bar
  m_viewExtraHeight = 0;
  if (car) {
    m_mapRect.top = m_panelShown ? m_panelRect.bottom : 0;
    m_mapRect.bottom = m_statusLineRect.top;
    // Heading-up: the car sits in the lower part of the map.
    if (m_pAutoDriver && m_pAutoDriver->m_headingUp) m_viewExtraHeight = HeadingUpExtraHeight();
  }

  if (!m_pMapCanvas) m_pMapCanvas = new Canvas{};
  const int width = RectWidth(m_mapRect), height = RectHeight(m_mapRect);
  // The map's drawings leave parts of the canvas untouched: one of the same
  // size is cleared as a new one would be.
  if (m_pMapCanvas->pDC && m_pMapCanvas->width == width && m_pMapCanvas->height == height)
    m_pMapCanvas->pDC->FillSolidRect(0, 0, width, height, kBarFill);
  else
    CreateWindowCanvas(m_pMapCanvas, m_hWnd, width, height, kBarFill);

  auto& viewport = m_pMapView->m_viewport;
  viewport = {0, 0, width, height + m_viewExtraHeight};
  NorthArrow& arrow = m_pMapView->m_northArrow;
  arrow.centreX = viewport.x + arrow.length / 2;
  arrow.centreY = viewport.y + arrow.length / 2;

  m_listRect = m_clientRect;
  m_listRect.top = car && m_panelShown ? m_panelRect.bottom : 0;
  RepositionManeuverList();
}

int NavDlg::HeadingUpExtraHeight() const { return std::min(RectHeight(m_mapRect) / 2, RectWidth(m_mapRect) / 2); }

void NavDlg::HideInputPanel() {
  if (IsInputPanelVisible()) ShowInputPanel(false, m_hWnd);
}

void NavDlg::RefreshScreen() {
  HideInputPanel();
  LayoutMapArea();
  ShowBarButtons(SW_SHOW);
  if (m_pMapView && m_pMapView->m_carMode == 1) {
    DrawGpsStatus(m_pWindowDC);
    DrawStatusLine(m_pWindowDC);
    if (m_panelShown) DrawManeuverPanel(m_pWindowDC);
  }
  DrawMap(m_pWindowDC, true);
  DrawBarBackground(m_pWindowDC);
  InvalidateRect(nullptr, FALSE);
  UpdateWindow();
}
