// The manoeuvre list's rows drawn through its canvas, and the two points of the
// selected manoeuvre that the main window shows on its map.
#include "controls/maneuver_list_wnd.h"
#include "foundation/app_services.h"
#include "foundation/drawing_helpers.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "navigation/maneuver_types.h"
#include "navigation/pictograms/maneuver_drawing.h"
#include "platform/ui/window_dc.h"

namespace {

constexpr COLORREF kCursorFill = 0x400000;
constexpr COLORREF kDriven = 0xFFFFFF;
constexpr COLORREF kPassed = 0x00FF00;
constexpr COLORREF kAhead = 0x00FFFF;
// The text of an empty list starts this far down.
constexpr LONG kEmptyTextTop = 50;

}  // namespace

void CManeuverListWnd::OnPaint() {
  CPaintDC dc(this);
  DrawList(&dc);
}

void CManeuverListWnd::DrawList(CDC* dc) {
  if (!dc || !m_pCanvas || !m_pCanvas->pDC) return;
  CDC& canvas = *m_pCanvas->pDC;
  canvas.FillSolidRect(&m_rcClient, kManeuverListBackground);
  const int oldMode = canvas.SetBkMode(TRANSPARENT);
  {
    quen::RouteLockGuard lock;  // the main window replaces the list under this lock
    const int32_t n = Entries();
    if (n > 0) {
      if (m_btnShow.m_hWnd && !m_btnShow.IsWindowVisible()) m_btnShow.ShowWindow(SW_SHOW);
      const int32_t drivenRow = m_nDrivenEntry < 0 ? -1 : n - 1 - m_nDrivenEntry;
      for (int32_t i = 0; i < m_nRows && m_nTop >= 0; ++i) {
        const int32_t r = m_nTop + i;
        if (r >= n) break;
        const LONG top = i * m_nRowHeight + 1, bottom = (i + 1) * m_nRowHeight - 1;
        const LONG left = m_rcClient.left + 2;
        const RECT pictogram{left, top, left + m_nIconSize, bottom};
        const RECT distance{pictogram.right + 2, top, pictogram.right + 2 + m_nDistanceWidth, bottom};
        const RECT street{distance.right + 2, top, m_rcClient.right - 2, bottom};
        const COLORREF colour = drivenRow < 0 ? kAhead : r == drivenRow ? kDriven : r > drivenRow ? kPassed : kAhead;
        const COLORREF fill = i == m_nCursorRow ? kCursorFill : kManeuverListBackground;
        DrawManeuverItem(&canvas, *m_pManeuverList, n - 1 - r, 0, fill, colour, colour, colour, pictogram, distance,
                         street, m_bMetric, nullptr);
      }
    } else {
      if (m_btnShow.m_hWnd && m_btnShow.IsWindowVisible()) m_btnShow.ShowWindow(SW_HIDE);
      const CString text = CString(GetStdMsgParms(u"IDS_COMMONMSG13")) + u"\n\n" + GetStdMsgParms(u"IDS_MANLIST_MSG1");
      RECT area = m_rcClient;
      area.top += kEmptyTextTop;
      const COLORREF oldColour = canvas.SetTextColor(kAhead);
      DrawCenteredText(&canvas, area, text, true, kManeuverBigFontKind);
      canvas.SetTextColor(oldColour);
    }
  }
  canvas.SetBkMode(oldMode);
  dc->BitBlt(m_rcClient.left, m_rcClient.top, m_rcClient.right - m_rcClient.left, m_rcClient.bottom - m_rcClient.top,
             &canvas, m_rcClient.left, m_rcClient.top, SRCCOPY);
}

namespace {

// A point of the route highlight's object `j` at `percent` (to its end), in dots.
bool FindPoint(CEKrMap& map, const MarkedCollections& route, int32_t j, int32_t percent, double& x, double& y) {
  if (j < 0 || j >= route.m_count || !route.m_pEntryPages || !route.m_pIndexes) return false;
  map.FindPointByPercent(route.m_pEntryPages[j], route.m_pIndexes[j], percent, x, y);
  return true;
}

bool g_showing = false;  // ShowSelectedOnMap is not entered again while it runs

}  // namespace

void CManeuverListWnd::ShowSelectedOnMap() {
  if (g_showing) return;
  g_showing = true;
  if (m_hWnd) InvalidateRect(nullptr, FALSE);
  m_dPointALon = m_dPointALat = kManeuverPointNone;
  m_dPointBLon = m_dPointBLat = kManeuverPointNone;
  NavigationContext* nav = m_pNavContext;
  const int32_t n = Entries();
  const int32_t a = m_nCurrent;
  const RouteItem* items = nav ? nav->m_pRouteItems : nullptr;
  CEKrMap* map = nav ? nav->m_pMapData : nullptr;
  CEKrMapView* view = nav ? nav->m_pMapView : nullptr;
  if (items && map && view && a >= 0 && a < n) {
    const MarkedCollections& route = view->m_collections[0];
    const int32_t itemCount = std::min(nav->m_routeSummary.count, route.m_count);
    double ax = kManeuverPointNone, ay = kManeuverPointNone, bx = kManeuverPointNone, by = kManeuverPointNone;
    bool foundA = false, foundB = false;
    if (a == 0 || a == n - 1) {
      // The destination (top row) or the start (bottom row): a second point 1 percent
      // further in the travel direction, or mirrored through the first at the line's end.
      const int32_t j = a == 0 ? 0 : route.m_count - 1;
      const int32_t p = a == 0 ? nav->m_routeSummary.destinationPercent : nav->m_routeSummary.startPercent;
      if (j >= 0 && j < itemCount) {
        int32_t q = items[j].direction >= 1 ? p + 1 : p - 1;
        const bool mirrored = q < 0 || q > 100;
        if (q < 0) q = 1;
        if (q > 100) q = 99;
        foundA = FindPoint(*map, route, j, p, ax, ay);
        foundB = FindPoint(*map, route, j, q, bx, by);
        if (foundA && foundB && mirrored) {
          bx = ax - (bx - ax);
          by = ay - (by - ay);
        }
      }
    } else {
      // The end of the street group of this row and the start of the next line.
      const int32_t v = n - a;
      for (int32_t j = 0; j < itemCount; ++j) {
        if (items[j].streetGroup != v) continue;
        if (j + 1 < itemCount && items[j + 1].streetGroup == v) continue;
        foundA = FindPoint(*map, route, j, items[j].direction > 0 ? 100 : 0, ax, ay);
        if (j + 1 < itemCount) foundB = FindPoint(*map, route, j + 1, items[j + 1].direction > 0 ? 1 : 99, bx, by);
        break;
      }
    }
    if (foundA) {
      view->DotToDeg(ax, ay, m_dPointALon, m_dPointALat);
      if (foundB) view->DotToDeg(bx, by, m_dPointBLon, m_dPointBLat);
      m_rcSelectedRow = RECT{m_rcClient.left + 1, m_nCursorRow * m_nRowHeight, m_rcClient.right - 1,
                             (m_nCursorRow + 1) * m_nRowHeight};
      m_rcPictogram = RECT{1, 1, m_nIconSize + 1, m_nIconSize + 1};
      if (CWnd* parent = GetParent()) parent->PostMessage(static_cast<UINT>(m_nNotifyMsg), 1, 1);
    }
  }
  g_showing = false;
}
