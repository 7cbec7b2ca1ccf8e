// The manoeuvre map screen: the row snapshot, the map centred, turned and
// zoomed on the manoeuvre, the bottom band, and the pointer to the point.
#include "screens/route/maneuver_map_dlg.h"

#include "foundation/interface/interface_data.h"
#include "map/map_view.h"
#include "navigation/context/navigation_context.h"
#include "screens/route/map_turn.h"

namespace {
// The pointer: from the pictogram's right edge, this far left of the point
// and this far below it, to the point; the arrow head's half width and length.
constexpr int kPointerLeft = 30;
constexpr int kPointerDrop = 57;
constexpr int kPictogramDrop = 60;
constexpr int kArrowHalfWidth = 5;
constexpr int kArrowLength = 10;
}  // namespace

ManeuverMapDlg::ManeuverMapDlg(CWnd* parent)
    : ScreenFrame(parent, kManeuverMapTimer),
      m_point{0.0, 0.0},
      m_nextPoint{0.0, 0.0},
      m_rowWidth(0),
      m_rowHeight(0),
      m_rowSnapshot{nullptr, nullptr, nullptr, 0, 0},
      m_pictogram{0, 0, 0, 0},
      m_rowPlace{0, 0, 0, 0},
      m_bottomBand{0, 0, 0, 0} {
  m_state = -1;  // nothing is made before the manoeuvre is here
  m_arrowKeys = ArrowKeys::Zoom;
  m_enterCloses = true;
}

ManeuverMapDlg::~ManeuverMapDlg() { ReleaseSnapshot(); }

void ManeuverMapDlg::SetManeuver(CDC* rows, const RECT& row, double longitude, double latitude,
                                 double nextLongitude, double nextLatitude, int pictogramX, int pictogramY,
                                 int pictogramHeight, int pictogramWidth) {
  if (m_state == -1) m_state = 0;
  ReleaseSnapshot();
  m_rowWidth = row.right - row.left > 0 ? row.right - row.left : 0;
  m_rowHeight = row.bottom - row.top > 0 ? row.bottom - row.top : 0;
  if (rows && m_rowWidth > 0 && m_rowHeight > 0 &&
      CreateCanvas(&m_rowSnapshot, rows, m_rowWidth, m_rowHeight, kScreenFill))
    m_rowSnapshot.pDC->BitBlt(0, 0, m_rowWidth, m_rowHeight, rows, row.left, row.top, SRCCOPY);
  m_point[0] = longitude;
  m_point[1] = latitude;
  m_nextPoint[0] = nextLongitude;
  m_nextPoint[1] = nextLatitude;
  m_pictogram = RECT{pictogramX, pictogramY, pictogramX + pictogramWidth, pictogramY + pictogramHeight};
}

void ManeuverMapDlg::ReleaseSnapshot() { ReleaseCanvas(&m_rowSnapshot); }

void ManeuverMapDlg::CreateControls() {
  MakeTextButton(m_btnBack, u"BACK", kCmdBack);
  MakeImageButton(m_btnZoomIn, u"ZOOMIN", kCmdZoomIn);
  MakeImageButton(m_btnZoomOut, u"ZOOMOUT", kCmdZoomOut);
  LoadSymbol(m_flag, u"FLAG");
  CEKrMapView* view = MapView();
  if (!view) return;
  view->m_centreLon = m_point[0];
  view->m_centreLat = m_point[1];
  // The road after the manoeuvre runs straight down from the point.
  TurnViewAlong(*view, m_point[0], m_point[1], m_nextPoint[0], m_nextPoint[1], 2);
  // Close: twice the map's closest scale as the view snaps it, whatever the
  // main window's scale was.
  view->SetScale(2 * view->SetScale(0));
}

void ManeuverMapDlg::LayoutControls() {
  const int unit = GetSizeUnit();
  const RECT& client = m_clientRect;
  const LONG backHeight = m_btnBack.m_nHeight;
  m_bottomBand = client;
  m_bottomBand.top = client.bottom - m_rowHeight - backHeight - 2;
  PlaceBottomRight(m_btnBack);
  m_flashStrip = RECT{unit, client.top, client.right, client.top + unit};
  RECT viewport = client;
  viewport.bottom = m_bottomBand.top;
  m_rowPlace.bottom = client.bottom - backHeight - 1;
  m_rowPlace.top = m_rowPlace.bottom - m_rowHeight;
  m_rowPlace.left = client.left + (client.right - client.left - m_rowWidth) / 2;
  m_rowPlace.right = m_rowPlace.left + m_rowWidth;
  m_btnZoomOut.MoveTo(viewport.left, m_bottomBand.top - m_btnZoomIn.m_nHeight);
  m_btnZoomIn.MoveTo(viewport.left, viewport.top);
  CEKrMapView* view = MapView();
  if (!view) return;
  ApplyMapViewport(viewport, view->m_rotation);
  view->m_northArrow.centreY += unit;
}

void ManeuverMapDlg::DrawScreen(CDC* dc) {
  dc->FillSolidRect(&m_clientRect, kScreenFill);
  CEKrMapView* view = MapView();
  if (view) {
    DrawMapPreview(dc);
    POINT at{};
    view->DegToScreen(m_point[0], m_point[1], at);
    DrawPointer(dc, at);
  }
  dc->FillSolidRect(&m_bottomBand, kScreenFill);
  if (m_rowSnapshot.pDC)
    dc->BitBlt(m_rowPlace.left, m_rowPlace.top, m_rowWidth, m_rowHeight, m_rowSnapshot.pDC, 0, 0, SRCCOPY);
  if (view && m_pContext)
    m_flag.Draw(dc, view, m_pContext->m_pendingStart.longitude, m_pContext->m_pendingStart.latitude);
}

// A line in the row's own colours (its frame under its fill) from below the
// pictogram to the point, ending in an arrow head, and the pictogram at its foot.
void ManeuverMapDlg::DrawPointer(CDC* dc, POINT at) {
  if (!m_rowSnapshot.pDC) return;
  const int x = at.x, y = at.y;
  const POINT stem[] = {{x - kPointerLeft, y + kPointerDrop}, {x, y + kPointerDrop}, {x, y}};
  const POINT head[] = {{x - kArrowHalfWidth, y + kArrowLength}, {x, y}, {x + kArrowHalfWidth, y + kArrowLength}};
  const struct {
    int width;
    POINT pixel;
  } strokes[] = {{4, {2, 2}}, {2, {1, 1}}};
  for (const auto& stroke : strokes) {
    CPen pen(PS_SOLID, stroke.width, m_rowSnapshot.pDC->GetPixel(stroke.pixel.x, stroke.pixel.y));
    CPen* old = dc->SelectObject(&pen);
    dc->Polyline(stem, 3);
    dc->Polyline(head, 3);
    dc->SelectObject(old);
  }
  const int width = m_pictogram.right - m_pictogram.left, height = m_pictogram.bottom - m_pictogram.top;
  dc->BitBlt(x - width - kPointerLeft, y - height + kPictogramDrop, width, height, m_rowSnapshot.pDC,
             m_pictogram.left, m_pictogram.top, SRCCOPY);
}

void ManeuverMapDlg::OnZoomed() {
  if (CEKrMapView* view = MapView()) {
    view->m_centreLon = m_point[0];
    view->m_centreLat = m_point[1];
  }
}

void ManeuverMapDlg::OnScreenDestroy() { ReleaseSnapshot(); }
