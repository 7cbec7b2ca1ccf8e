// The locate screen: the link found at the map's centre, its description and
// highlight, the map turned along it; layout and painting.
#include "screens/map/locate_dlg.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/interface/interface_fonts.h"
#include "foundation/std_messages.h"
#include "map/link_address.h"
#include "map/map_view.h"
#include "map/nearest_link.h"
#include "navigation/context/navigation_context.h"
#include "screens/map/locate_description.h"

namespace {

// The link's highlight in the view's collection 1: white outline, red body.
constexpr int kHighlight = 1;
constexpr COLORREF kOutline = 0xFFFFFF;
constexpr COLORREF kBody = 0x0000FF;

void StyleHighlight(MarkedCollections& marked) {
  ObjectStyle& style = marked.m_style;
  style.shape = 0;
  style.subPass[0] = 1;
  style.pens[0] = MapLogPen{PS_SOLID, POINT{4, 0}, kOutline};
  style.subPass[1] = 1;
  style.pens[1] = MapLogPen{PS_SOLID, POINT{2, 0}, kBody};
  style.subPass[2] = 0;
  style.brushColor = 0;
}

}  // namespace

LocateDlg::LocateDlg(CWnd* parent)
    : ScreenFrame(parent, kLocateTimer),
      m_lineNumber(-1),
      m_lineDirection(2),
      m_roadsOnly(0),
      m_arrival(0),
      m_arrivalPoint{0.0, 0.0},
      m_foundLink(-1),
      m_firstEnd{0.0, 0.0},
      m_secondEnd{0.0, 0.0},
      m_captionBox{0, 0, 0, 0},
      m_panelRect{0, 0, 0, 0} {
  m_arrowKeys = ArrowKeys::Zoom;
  m_enterCloses = true;
}

void LocateDlg::CreateControls() {
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  MakeImageButton(m_btnZoomIn, u"ZOOMIN", kCmdZoomIn);
  MakeImageButton(m_btnZoomOut, u"ZOOMOUT", kCmdZoomOut);
  LoadSymbol(m_flag, u"FLAG");
  LoadSymbol(m_start, u"START");
  LoadSymbol(m_finish, u"FINISH");
  LoadSymbol(m_destination, u"DESTINATION");
  m_panel.Create(kColorEditStyle, RECT{0, 0, 128, 128}, this, kLocatePanelId);
  m_panel.SetBkColor(kTextBoxFill);
  m_panel.SetTextColor(kScreenText);
  FindLink();
}

// The link nearest the map's centre, described, highlighted and brought into
// view; without one (or without its address) the position is described.
void LocateDlg::FindLink() {
  CEKrMapView* view = MapView();
  CEKrMap* map = m_pContext ? m_pContext->m_pMapData : nullptr;
  if (!view) {
    m_description = ComposePositionText(0.0, 0.0);
    return;
  }
  m_firstEnd[0] = m_secondEnd[0] = view->m_centreLon;
  m_firstEnd[1] = m_secondEnd[1] = view->m_centreLat;
  int32_t link = -1, percent = 0, side = 0;
  double lineLongitude = 0.0, lineLatitude = 0.0;
  const MapPage* page = nullptr;
  int32_t index = 0;
  if (map &&
      FindNearestLinkNumber(*map, view->m_centreLon, view->m_centreLat, link, percent, side, lineLongitude,
                            lineLatitude, m_roadsOnly != 0) &&
      map->FindPageForLink(link, page, index, 0)) {
    m_foundLink = link;
    double first[2] = {0.0, 0.0}, second[2] = {0.0, 0.0};  // map dots
    map->FindPointByPercent(page, index, 100, first[0], first[1]);
    map->FindPointByPercent(page, index, 0, second[0], second[1]);
    LinkAddressTexts texts = ReadLinkAddressTexts(map, link, percent);
    // Travelling against the link turns it round; the direction of another
    // line says nothing about this one.
    const bool against = m_lineNumber >= 0 && m_lineNumber == link && m_lineDirection < 0;
    if (against) {
      std::swap(first[0], second[0]);
      std::swap(first[1], second[1]);
      TurnLinkAddressTexts(texts);
    }
    m_description = ComposeLocateDescription(texts, m_arrival != 0);
    view->DotToDeg(first[0], first[1], m_firstEnd[0], m_firstEnd[1]);
    view->DotToDeg(second[0], second[1], m_secondEnd[0], m_secondEnd[1]);
    if (m_arrival) {
      view->m_centreLon = m_arrivalPoint[0];
      view->m_centreLat = m_arrivalPoint[1];
    } else {
      view->m_centreLon = 0.5 * (m_firstEnd[0] + m_secondEnd[0]);
      view->m_centreLat = 0.5 * (m_firstEnd[1] + m_secondEnd[1]);
    }
    HighlightLink();
    TurnAlongLink(second[0] - first[0], second[1] - first[1]);
  }
  if (m_description.IsEmpty()) m_description = ComposePositionText(view->m_centreLon, view->m_centreLat);
}

void LocateDlg::HighlightLink() {
  CEKrMapView* view = MapView();
  MarkedCollections& marked = view->m_collections[kHighlight];
  StyleHighlight(marked);
  if (marked.m_count > 0) marked.m_changed = 1;
  AddLinkToCollection(view, kHighlight, m_foundLink);
  if (marked.m_count > 0 && !marked.m_visible) marked.m_changed = 1;
  marked.m_visible = 1;
}

// Turns the map so that the link's second end is drawn straight above its
// first. The angle is taken in map dots, which are the same length east and
// north; degrees of longitude are not.
void LocateDlg::TurnAlongLink(double dx, double dy) {
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0.0) return;
  double angle = std::acos(dy / length);
  if (dx >= 0.0) angle = 2.0 * M_PI - angle;
  double degrees = angle * 180.0 / M_PI;
  if (degrees > 360.0) degrees -= 360.0;
  MapView()->m_rotation = std::trunc(degrees);
}

void LocateDlg::LayoutControls() {
  const int unit = GetSizeUnit();
  const RECT& client = m_clientRect;
  PlaceBottomRight(m_btnHome);
  m_captionBox = client;
  if (m_arrival) {
    m_caption = GetStdMsgParms(u"IDS_SHOWROUTE_CAP2");
    RECT measured = client;
    MeasureTextBox(m_caption, measured, DT_CENTER, kApplicationFontKind);
    m_captionBox.bottom = client.top + (measured.bottom - measured.top) * 3 / 2;
    m_btnZoomIn.ShowWindow(SW_HIDE);
    m_btnZoomOut.ShowWindow(SW_HIDE);
  } else {
    m_captionBox.bottom = m_captionBox.top;
  }
  m_panelRect = RECT{client.left, client.bottom - 4 * unit, client.right, client.bottom - unit};
  m_flashStrip = RECT{unit, m_captionBox.bottom, client.right, m_captionBox.bottom + unit};
  SetApplicationFont(m_panel.m_hWnd);
  m_panel.SetWindowText(m_description);
  m_panel.MoveWindow(&m_panelRect);
  // A description longer than three units hold (house numbers on both sides,
  // two cities) raises the panel's top, up to half the screen, rather than
  // showing its last line cut in half.
  const LONG whole = std::min<LONG>(m_panel.HeightForWholeText(), (client.bottom - client.top) / 2);
  if (whole > m_panelRect.bottom - m_panelRect.top) {
    m_panelRect.top = m_panelRect.bottom - whole;
    m_panel.MoveWindow(&m_panelRect);
  }
  m_btnZoomOut.MoveTo(0, m_panelRect.top - m_btnZoomIn.m_nHeight);
  m_btnZoomIn.MoveTo(0, 0);

  CEKrMapView* view = MapView();
  if (!view) return;
  const RECT viewport{client.left, m_captionBox.bottom, client.right, m_panelRect.top};
  ApplyMapViewport(viewport, view->m_rotation);
  view->m_northArrow.centreY += unit;
  uint32_t scale = view->m_scale;
  view->FindScaleForPoints(m_firstEnd[0], m_firstEnd[1], m_secondEnd[0], m_secondEnd[1],
                           viewport.bottom - viewport.top - unit, scale);
  view->m_scale = scale;
}

void LocateDlg::DrawScreen(CDC* dc) {
  dc->FillSolidRect(&m_clientRect, kScreenFill);
  CEKrMapView* view = MapView();
  DrawMapPreview(dc);
  if (m_arrival) {
    // The arrival form shows the reached point, not the link.
    if (view) view->m_collections[kHighlight].Clear();
    m_destination.Draw(dc, view, m_arrivalPoint[0], m_arrivalPoint[1]);
    RECT box = m_captionBox;
    DrawTextBox(m_caption, &box, DT_CENTER, dc, false, kTextBoxFill, kScreenText, kTextBoxFrame,
                kManeuverBigFontKind);
  } else {
    m_start.Draw(dc, view, m_firstEnd[0], m_firstEnd[1]);
    m_finish.Draw(dc, view, m_secondEnd[0], m_secondEnd[1]);
  }
  if (m_pContext) m_flag.Draw(dc, view, m_pContext->m_pendingStart.longitude, m_pContext->m_pendingStart.latitude);
}

void LocateDlg::OnScreenDestroy() {
  // The highlight's objects go; the style stays with the view.
  if (CEKrMapView* view = MapView()) view->m_collections[kHighlight].Clear();
}
