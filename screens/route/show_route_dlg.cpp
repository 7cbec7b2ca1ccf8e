// The route summary screen: the texts and the fitted, turned map made once,
// the boxes laid out under the map, painting, and the zoom that recentres.
#include "screens/route/show_route_dlg.h"

#include <algorithm>

#include "foundation/drawing_helpers.h"
#include "foundation/interface/interface_data.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "screens/route/map_turn.h"
#include "screens/route/route_fit.h"
#include "screens/route/route_summary_texts.h"

namespace {
// The no-route message starts this far down.
constexpr LONG kNoRouteTextTop = 50;
constexpr UINT kBoxFormat = DT_LEFT | DT_WORDBREAK;
}  // namespace

ShowRouteDlg::ShowRouteDlg(CWnd* parent)
    : ScreenFrame(parent, kShowRouteTimer),
      m_remainingLength(-1.0),
      m_remainingTime(-1.0),
      m_startPoint{0.0, 0.0},
      m_destinationPoint{0.0, 0.0},
      m_midpoint{0.0, 0.0},
      m_fitScale(0),
      m_destinationBox{0, 0, 0, 0},
      m_totalsBox{0, 0, 0, 0} {
  m_arrowKeys = ArrowKeys::Zoom;
  m_enterCloses = true;
}

bool ShowRouteDlg::HasRoute() const { return m_pContext && m_pContext->m_pRouteItems && MapView(); }

void ShowRouteDlg::CreateControls() {
  MakeTextButton(m_btnHome, u"HOME", kCmdHome);
  if (!HasRoute()) {
    // Nothing to show on a map: no zoom, no timer.
    m_timerId = 0;
    m_arrowKeys = ArrowKeys::None;
    return;
  }
  MakeImageButton(m_btnZoomIn, u"ZOOMIN", kCmdZoomIn);
  MakeImageButton(m_btnZoomOut, u"ZOOMOUT", kCmdZoomOut);
  LoadSymbol(m_flag, u"FLAG");
  LoadSymbol(m_start, u"START");
  LoadSymbol(m_finish, u"FINISH");
  m_destinationText = RouteDestinationText(m_pContext->m_routeDestination);
  ComputeTotals();
  FitRoute();
}

void ShowRouteDlg::ComputeTotals() {
  const CEKrMapView& view = *MapView();
  const bool car = view.m_carMode == 1;
  RouteTotals totals;
  if (car && m_remainingLength > -1.0) {
    totals.length = m_remainingLength;
    totals.time = m_remainingTime;
  } else {
    totals = SumRouteLines(*m_pContext);
  }
  m_totalsText = RouteTotalsText(totals, view.m_miles, car);
}

// The map's centre half-way between start and destination, the line between
// them across the screen (the destination on the right), both in view.
void ShowRouteDlg::FitRoute() {
  CEKrMapView& view = *MapView();
  const NavigationContext& c = *m_pContext;
  if (view.m_carMode == 1) {
    m_startPoint[0] = view.m_centreLon;
    m_startPoint[1] = view.m_centreLat;
  } else {
    m_startPoint[0] = c.m_routeStart.lineLongitude;
    m_startPoint[1] = c.m_routeStart.lineLatitude;
  }
  m_destinationPoint[0] = c.m_routeDestination.Location.longitude;
  m_destinationPoint[1] = c.m_routeDestination.Location.latitude;
  m_midpoint[0] = 0.5 * (m_startPoint[0] + m_destinationPoint[0]);
  m_midpoint[1] = 0.5 * (m_startPoint[1] + m_destinationPoint[1]);
  view.m_centreLon = m_midpoint[0];
  view.m_centreLat = m_midpoint[1];
  TurnViewAlong(view, m_startPoint[0], m_startPoint[1], m_destinationPoint[0], m_destinationPoint[1], 1);
  // Still the opener's viewport: this screen's own comes with its layout.
  uint32_t scale = view.m_scale;
  view.FindScaleForPoints(m_startPoint[0], m_startPoint[1], m_destinationPoint[0], m_destinationPoint[1],
                          view.m_viewport.width - GetSizeUnit(), scale);
  m_fitScale = scale;
  view.m_scale = scale;
}

void ShowRouteDlg::LayoutControls() {
  PlaceBottomRight(m_btnHome);
  if (!HasRoute()) return;
  const int unit = GetSizeUnit();
  const RECT& client = m_clientRect;
  m_flashStrip = RECT{client.left + unit, client.top, client.right, client.top + unit};
  RECT destination = client, totals = client;
  MeasureTextBox(m_destinationText, destination, kBoxFormat, kApplicationFontKind);
  MeasureTextBox(m_totalsText, totals, kBoxFormat, kApplicationFontKind);
  const LONG totalsHeight = totals.bottom - totals.top, destinationHeight = destination.bottom - destination.top;
  m_totalsBox = RECT{client.left, client.bottom - totalsHeight, client.right, client.bottom};
  m_destinationBox = RECT{client.left, m_totalsBox.top - destinationHeight, client.right, m_totalsBox.top};
  const RECT viewport{client.left, client.top, client.right, m_destinationBox.top};
  m_btnZoomOut.MoveTo(viewport.left, viewport.bottom - unit);
  m_btnZoomIn.MoveTo(viewport.left, viewport.top);
  CEKrMapView* view = MapView();
  ApplyMapViewport(viewport, view->m_rotation);
  view->m_northArrow.centreY += m_btnZoomOut.m_nHeight;
  if (!m_wholeRouteFitted) {
    m_wholeRouteFitted = true;
    FitWholeRoute(viewport);
  }
}

// The scale that puts start and destination across the screen may leave the
// bends of the route, or the flags at its ends, off the map: it is widened
// until the whole route stands inside this screen's viewport, its points as
// far off the edges as the symbols reach from their anchors and half a size
// unit more (the room the ends had beside them, where the scale bar stands).
void ShowRouteDlg::FitWholeRoute(const RECT& viewport) {
  int reach = 0;
  for (const ScreenSymbol* s : {&m_start, &m_finish}) {
    const SIZE size = BitmapSize(s->bitmap);
    reach = std::max({reach, s->anchorX, static_cast<int>(size.cx) - s->anchorX, s->anchorY,
                      static_cast<int>(size.cy) - s->anchorY});
  }
  const int margin = reach + GetSizeUnit() / 2;
  CEKrMapView& view = *MapView();
  m_fitScale = WidenScaleToShow(view, RouteOverviewPoints(*m_pContext, m_startPoint, m_destinationPoint), m_midpoint,
                                viewport.right - viewport.left, viewport.bottom - viewport.top, margin, m_fitScale);
}

void ShowRouteDlg::DrawScreen(CDC* dc) {
  dc->FillSolidRect(&m_clientRect, kScreenFill);
  if (!HasRoute()) {
    const CString text = CString(GetStdMsgParms(u"IDS_COMMONMSG13")) + u"\n\n" + GetStdMsgParms(u"IDS_MANLIST_MSG1");
    RECT area = m_clientRect;
    area.top += kNoRouteTextTop;
    const COLORREF old = dc->SetTextColor(kScreenTextYellow);
    DrawCenteredText(dc, area, text, true, kManeuverBigFontKind);
    dc->SetTextColor(old);
    return;
  }
  CEKrMapView* view = MapView();
  DrawMapPreview(dc);
  m_start.Draw(dc, view, m_startPoint[0], m_startPoint[1]);
  m_finish.Draw(dc, view, m_destinationPoint[0], m_destinationPoint[1]);
  RECT totals = m_totalsBox, destination = m_destinationBox;
  DrawTextBox(m_totalsText, &totals, kBoxFormat, dc, false, kTextBoxFill, kScreenTextYellow, kTextBoxFrame,
              kApplicationFontKind);
  DrawTextBox(m_destinationText, &destination, kBoxFormat, dc, false, kTextBoxFill, kScreenText, kTextBoxFrame,
              kApplicationFontKind);
  m_flag.Draw(dc, view, m_pContext->m_pendingStart.longitude, m_pContext->m_pendingStart.latitude);
}

// Closer than the overview the destination is the subject, else the whole route.
void ShowRouteDlg::OnZoomed() {
  CEKrMapView* view = MapView();
  if (!HasRoute()) return;
  const double* centre = view->m_scale < m_fitScale ? m_destinationPoint : m_midpoint;
  view->m_centreLon = centre[0];
  view->m_centreLat = centre[1];
}
