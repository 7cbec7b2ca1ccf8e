// Painting: the map (2-D or 3-D) composed in the map canvas and copied to the
// window, the manoeuvre panel, the status line, the GPS box and the bar's
// background, in day and night colours. Each draws into the DC it is given
// (the paint DC or the window's own).
#include <algorithm>

#include "app/window/navdlg.h"
#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "map/map_view.h"
#include "navigation/gps_sensor.h"
#include "navigation/pictograms/maneuver_drawing.h"

namespace {

struct PanelColours {
  COLORREF fill;
  COLORREF text;
  COLORREF third;
};

PanelColours ManeuverPanelColours(bool day) {
  return day ? PanelColours{0xFFFF80, 0x000060, 0xFFFFFF} : PanelColours{0x800000, 0xFFFFFF, 0x000000};
}

// The status line's and a receiving GPS box's colours: fill, then text.
PanelColours StatusColours(bool day) {
  return day ? PanelColours{0xFFFF80, 0x000000, 0} : PanelColours{0x800000, 0xFFFFFF, 0};
}

constexpr PanelColours kNoGpsColours{0x0000FF, 0xFFFFFF, 0};

RECT MovedUp(RECT r, int dy) {
  r.top -= dy;
  r.bottom -= dy;
  return r;
}

bool DrawsDay(const CEKrMapView* view) { return view && view->m_dayColours; }

}  // namespace

GPSSensor* NavDlg::Receiver() const { return m_pAutoDriver ? m_pAutoDriver->m_pGPSSensor : nullptr; }

void NavDlg::DrawMap(CDC* dc, bool forced) {
  if (!dc || !m_pMapView || !m_pMapCanvas || !m_pMapCanvas->pDC) return;
  CEKrMapView& view = *m_pMapView;
  CDC* canvas = m_pMapCanvas->pDC;
  const auto& v = view.m_viewport;
  const bool car = view.m_carMode == 1;
  // Without a receiver there is no GPS to show.
  const GPSSensor* receiver = Receiver();
  const int gps = receiver && (receiver->m_trackMode == 1 || receiver->m_state == 0) ? 1 : 0;
  if (m_view3D) {
    view.m_view3D.Draw(canvas, 0, 0, v.width, v.height - m_viewExtraHeight, view.m_dayColours != 0, view.m_carMode,
                       car ? gps : 1, view.m_centreLon, view.m_centreLat, car ? m_eastVelocity : 0.0,
                       car ? m_northVelocity : 0.0, m_navContext.m_pRouteItems, m_navContext.m_routeSummary, forced);
  } else if (car) {
    view.DrawView(canvas, m_viewExtraHeight, gps);
  } else {
    view.DrawView(canvas, 0, 1);
  }
  // The heading-up viewport reaches below the canvas: only the canvas is copied.
  const int width = std::min<int>(v.width, m_pMapCanvas->width);
  const int height = std::min<int>(v.height, m_pMapCanvas->height);
  dc->BitBlt(m_mapRect.left, m_mapRect.top, width, height, canvas, 0, 0, SRCCOPY);
  DrawEmptyMenuCells(dc);
}

void NavDlg::DrawManeuverPanel(CDC* dc) {
  if (!dc || !m_pMapView || !m_pPanelCanvas || !m_pPanelCanvas->pDC) return;
  CDC* canvas = m_pPanelCanvas->pDC;
  const PanelColours c = ManeuverPanelColours(DrawsDay(m_pMapView));
  const int top = m_panelRect.top;
  const RECT panel = MovedUp(m_panelRect, top);
  const RECT pictogram = MovedUp(m_pictogramBox, top), distance = MovedUp(m_distanceBox, top),
             street = MovedUp(m_streetBox, top);
  const bool metric = m_pMapView->m_miles == 0;
  if (m_currentManeuver < 0 && m_recalculating) {
    DrawCenteredTextBox(m_statusText, panel, canvas, c.fill, c.text, DT_CENTER | DT_SINGLELINE, true);
  } else {
    if (m_currentManeuver >= 0) {
      m_lastDrawnManeuver = m_currentManeuver;
      m_lastDrawnDistance = m_distToManeuver;
    }
    const int index = std::max(m_lastDrawnManeuver, 0);
    m_routeLock.Lock();  // the list is replaced under this lock
    DrawManeuverItem(canvas, m_maneuverList, index, 0, c.fill, c.text, c.text, c.third, pictogram, distance, street,
                     metric, &m_lastDrawnDistance);
    m_routeLock.Unlock();
  }
  dc->BitBlt(m_panelRect.left, m_panelRect.top, RectWidth(m_panelRect), RectHeight(m_panelRect), canvas, 0, 0,
             SRCCOPY);
}

void NavDlg::DrawStatusLine(CDC* dc) {
  if (!dc) return;
  const PanelColours c = StatusColours(DrawsDay(m_pMapView));
  DrawCenteredTextBox(m_roadName, m_statusLineRect, dc, c.fill, c.text, DT_SINGLELINE, true);
}

void NavDlg::DrawGpsStatus(CDC* dc) {
  if (!dc) return;
  const GPSSensor* receiver = Receiver();
  const CString text = FormatString(u"%d", receiver ? receiver->m_satellitesUsed : 0);
  // No receiver, or one without a fix that plays no track: red.
  const bool noGps = !receiver || (receiver->m_state != 0 && receiver->m_trackMode != 1);
  const PanelColours c = noGps ? kNoGpsColours : StatusColours(DrawsDay(m_pMapView));
  DrawCenteredTextBox(text, m_gpsBoxRect, dc, c.fill, c.text, DT_RIGHT | DT_SINGLELINE, true);

  // Every fourth call the bitmap's corner colour is the transparent one: a
  // picture without a white corner blinks while a track plays or records.
  const bool corner = m_gpsStatusCalls++ % 4 == 0;
  if (!receiver || (receiver->m_trackMode != 1 && receiver->m_trackMode != 2)) return;
  CBitmap* bitmap = receiver->m_trackMode == 1 ? m_pPlayBitmap : m_pRecordBitmap;
  BITMAP info{};
  if (!bitmap || !bitmap->GetSafeHandle() || !bitmap->GetBitmap(&info)) return;
  CBitmap* old = m_memDC.SelectObject(bitmap);
  const COLORREF transparent = corner ? m_memDC.GetPixel(0, 0) : 0xFFFFFF;
  DrawTransparentImage(dc, m_gpsBoxRect.left + 1, (m_gpsBoxRect.top + m_gpsBoxRect.bottom - info.bmHeight) / 2,
                       info.bmWidth, info.bmHeight, &m_memDC, 0, 0, info.bmWidth, info.bmHeight, transparent);
  m_memDC.SelectObject(old);
}

void NavDlg::DrawBarBackground(CDC* dc) {
  if (!dc || m_view3D) return;
  const int left = BarButtonWidth(kBarMenu) + 5 * GetSizeUnit();
  if (left >= m_clientRect.right) return;
  const RECT rest{left, m_statusLineRect.bottom, m_clientRect.right, m_clientRect.bottom};
  dc->FillSolidRect(&rest, kBarFill);
}
