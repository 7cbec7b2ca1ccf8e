// The 3-D view's life cycle, resources, memory and camera.
#include "map/view3d/ekr_3d_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/error_report.h"
#include "foundation/std_messages.h"
#include "platform/sync/sync.h"

namespace {

// Colours of the destination marker and the route outline, and the fill of an empty canvas.
constexpr COLORREF kMarkerColour = 0x00A040;
constexpr COLORREF kOutlineColour = 0x606060;
constexpr COLORREF kEmptyCanvas = 0xC00000;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kTurnStep = 0.17453292519943295;  // 10 degrees
constexpr double kNearest = 500.0, kFarthest = 1500.0, kDistanceStep = 100.0;
// Sentinels that LoadMapView, ReleaseMapViewMemory and RestoreMapViewMemory put back into the last
// drawn position and the query position.
constexpr int32_t kNoDrawPosition = 0xFFFFFF;
constexpr int32_t kNoQueryPosition = -16777215;

// Corrects by at most one full turn. For example, -0.1745 becomes 6.1087. A heading more than a
// turn out of range stays out, and exactly 2π is kept as it is.
double WrapOnce(double heading) {
  if (heading < 0) return heading + kTwoPi;
  if (heading > kTwoPi) return heading - kTwoPi;
  return heading;
}

void ReportNoMemory(const WCHAR* caption) {
  ReportApplicationError(kErrorNoFreeMemory, u"No free memory...", caption, true);
}

}  // namespace

void RoadStyleSet::Create(COLORREF other, COLORREF road, COLORREF route) {
  Delete();
  const COLORREF colours[3] = {other, road, route};
  for (int i = 0; i < 3; ++i) {
    brushes[i].CreateSolidBrush(colours[i]);
    pens[i].CreatePen(PS_SOLID, 1, colours[i]);
  }
}

void RoadStyleSet::Delete() {
  for (int i = 0; i < 3; ++i) {
    brushes[i].DeleteObject();
    pens[i].DeleteObject();
  }
}

// Sines and cosines start at 4096 and 0, which in 12-bit fixed point is heading and pitch 0. The
// chain start begins at the middle of the point buffer (point 256 of 512).
CEKr3DView::CEKr3DView()
    : m_busy(1),
      m_turnTime(0),
      m_lastDrawX(kNoDrawPosition),
      m_lastDrawY(kNoDrawPosition),
      m_queryX(kNoQueryPosition),
      m_queryY(kNoQueryPosition),
      m_lastDay(1),
      m_reload(1),
      m_distance(1000.0),
      m_heading(0.0),
      m_pitch(0.3),
      m_cameraHeight(100.0),
      m_headX(0.001),
      m_headY(0.001),
      m_headLen(0.001),
      m_bandHalfWidth(5),
      m_camX(0),
      m_camY(0),
      m_groundY(0),
      m_cosH(4096),
      m_sinH(0),
      m_cosP(4096),
      m_sinP(0),
      m_far(0),
      m_near(0),
      m_focal(1),
      m_kx(0),
      m_ky(0),
      m_kz(1),
      m_kside(0),
      m_kbase(0),
      m_centreX(0),
      m_endMarked(0),
      m_endPiece{},
      m_goalMarked(0),
      m_goalPiece{},
      m_lastOffX(0),
      m_lastOffY(0),
      m_points{},
      m_chainBroken(0),
      m_pointCount(0),
      m_pChainStart(m_points + kChainBufferPoints / 2),
      m_pBufferMiddle(m_points + kChainBufferPoints / 2),
      m_canvasWidth(-1),
      m_canvasHeight(-1),
      m_segmentCount(0),
      m_canvas{},
      m_pCanvasDC(nullptr),
      m_pSegments(nullptr),
      m_pMapView(nullptr) {
  // The constructor already has symbols, pens and the style sets; a later call only replaces them.
  LoadResources();
}

CEKr3DView::~CEKr3DView() {
  ReleaseMapViewMemory();
  m_daySet.Delete();
  m_nightSet.Delete();
}

void CEKr3DView::LoadResources() {
  // Each Load draws its symbol anew and takes its size; the halves come from integer division.
  m_flagBitmap.Load(234);
  m_manualSymbol.Load(236);
  m_carSymbol1.Load(229);
  m_carSymbol2.Load(230);
  // Each pen and brush is deleted before it is made again, so a second call on interface reload
  // replaces the objects.
  m_markerPen.DeleteObject();
  m_markerPen.CreatePen(PS_SOLID, 1, kMarkerColour);
  m_markerBrush.DeleteObject();
  m_markerBrush.CreateSolidBrush(kMarkerColour);
  m_outlinePen.DeleteObject();
  m_outlinePen.CreatePen(PS_SOLID, 3, kOutlineColour);
  // Create deletes the set's earlier objects before making the three brushes and pens.
  m_daySet.Create(0xE0A0A0, 0x804000, 0x8000FF);
  m_nightSet.Create(0x004040, 0x60FFFF, 0x4000FF);
  // Without the interface texts (a view made before them) the text is taken
  // when it is first shown.
  m_noRoadsText.Empty();
  if (StdMessageCount() > 0) m_noRoadsText = GetStdMsgParms(u"IDS_NOROADSAROUND");
}

void CEKr3DView::LoadMapView(CEKrMapView* mapView, CDC* dc, int width, int height) {
  m_pMapView = mapView;
  ResizeMapListCanvas(dc, width, height);
  // A previous segment array is freed before the new one of 40000 pieces. A failed allocation is
  // reported, and m_busy is still cleared below.
  std::free(m_pSegments);
  m_pSegments = static_cast<RoadSegment*>(std::malloc(sizeof(RoadSegment) * kSegmentCapacity3D));
  m_segmentCount = 0;
  m_queryX = m_queryY = kNoQueryPosition;
  if (!m_pSegments) ReportNoMemory(u"LoadMapView Error:");
  m_busy = 0;
}

// m_reload asks the next frame to rebuild. The old canvas and its DC pointer go first, so a failed
// CreateCanvas leaves neither. m_canvasWidth and m_canvasHeight then keep their previous values.
void CEKr3DView::ResizeMapListCanvas(CDC* dc, int width, int height) {
  m_reload = 1;
  ReleaseCanvas(&m_canvas);
  m_pCanvasDC = nullptr;
  // Margins of 12 and 6 pixels: a 300 x 200 view gives 312 x 206. Sizes below 2 give 14 x 8.
  const int w = width < 2 ? 14 : width + 12;
  const int h = height < 2 ? 8 : height + 6;
  if (CreateCanvas(&m_canvas, dc, w, h, kEmptyCanvas)) {
    m_pCanvasDC = m_canvas.pDC;
    m_canvasWidth = m_canvas.width;
    m_canvasHeight = m_canvas.height;
  } else {
    ReportNoMemory(u"ResizeMapListCanvas Error:");
  }
}

void CEKr3DView::ResizeCanvasForWindow(HWND window, int width, int height) {
  WithWindowDC(window, [&](CDC* dc) { ResizeMapListCanvas(dc, width, height); });
}

// m_canvasWidth and m_canvasHeight are kept, so RestoreMapViewMemory can make the canvas again at
// the same size.
void CEKr3DView::ReleaseMapViewMemory() {
  m_busy = 1;
  m_lastDrawX = m_lastDrawY = kNoDrawPosition;
  m_queryX = m_queryY = kNoQueryPosition;
  ReleaseCanvas(&m_canvas);
  m_pCanvasDC = nullptr;
  std::free(m_pSegments);
  m_pSegments = nullptr;
  m_segmentCount = 0;
}

void CEKr3DView::RestoreMapViewMemory(HWND window) {
  // A view that never had a canvas has nothing to restore.
  if (m_canvasWidth < 1 || m_canvasHeight < 1) {
    ReleaseMapViewMemory();
    return;
  }
  // What the view still holds is made as new rather than again: the canvas of
  // its size filled, the segments emptied.
  const bool keep = m_canvas.pDC && m_canvas.width == m_canvasWidth && m_canvas.height == m_canvasHeight;
  // The segment array is detached first, so that ReleaseMapViewMemory in the else branch cannot
  // free it. It is then reused instead of allocated again.
  RoadSegment* segments = m_pSegments;
  m_pSegments = nullptr;
  if (keep) {
    m_busy = 1;
    m_lastDrawX = m_lastDrawY = kNoDrawPosition;
    m_queryX = m_queryY = kNoQueryPosition;
    m_segmentCount = 0;
    // The clip region is removed so that the fill covers the whole canvas.
    m_canvas.pDC->SelectClipRgn(nullptr);
    m_canvas.pDC->FillSolidRect(0, 0, m_canvasWidth, m_canvasHeight, kEmptyCanvas);
  } else {
    ReleaseMapViewMemory();
  }
  const bool canvas = keep || CreateWindowCanvas(&m_canvas, window, m_canvasWidth, m_canvasHeight, kEmptyCanvas);
  m_pCanvasDC = canvas ? m_canvas.pDC : nullptr;
  m_pSegments =
      segments ? segments : static_cast<RoadSegment*>(std::malloc(sizeof(RoadSegment) * kSegmentCapacity3D));
  if (!canvas || !m_pSegments) ReportNoMemory(u"RestoreMapViewMemory Error:");
  m_reload = 1;
  m_busy = 0;
}

// Subtracting the step turns clockwise. The head vector follows from its length: heading 0 gives
// (0, len), heading π/2 gives (-len, 0).
void CEKr3DView::TurnViewRight() {
  m_heading = WrapOnce(m_heading - kTurnStep);
  m_headX = -m_headLen * std::sin(m_heading);
  m_headY = m_headLen * std::cos(m_heading);
  m_turnTime = GetTickCount();
}

void CEKr3DView::TurnViewLeft() {
  m_heading = WrapOnce(m_heading + kTurnStep);
  m_headX = -m_headLen * std::sin(m_heading);
  m_headY = m_headLen * std::cos(m_heading);
  m_turnTime = GetTickCount();
}

void CEKr3DView::SetBandHalfWidthFromDistance() {
  // Interpolates between 3 and 5 across the distance range. At 500: 3000/1000 + 0.5 = 3.5,
  // truncated to 3. At 1000: 4.5 gives 4. At 1500: 5.5 gives 5.
  m_bandHalfWidth = static_cast<int32_t>(((m_distance - kNearest) * 5 + (kFarthest - m_distance) * 3) / 1000 + 0.5);
}

bool CEKr3DView::MoveCameraCloser() {
  // Returns false at the limit (and for a NaN distance), so the caller can tell that nothing
  // changed. A step from 550 is clamped to 500.
  if (!(m_distance > kNearest)) return false;
  m_distance = std::max(kNearest, m_distance - kDistanceStep);
  SetBandHalfWidthFromDistance();
  return true;
}

bool CEKr3DView::MoveCameraFarther() {
  if (!(m_distance < kFarthest)) return false;
  m_distance = std::min(kFarthest, m_distance + kDistanceStep);
  SetBandHalfWidthFromDistance();
  return true;
}

void CEKr3DView::GetHeading(double& x, double& y, double& length, double& heading) const {
  x = m_headX;
  y = m_headY;
  length = m_headLen;
  // Only the heading is wrapped; x, y and length are passed through as stored.
  heading = WrapOnce(m_heading);
}

void CEKr3DView::SetHeading(double x, double y, double length, double heading) {
  m_headX = x;
  m_headY = y;
  m_headLen = length;
  m_heading = WrapOnce(heading);
}

// Both flags and both four-value pieces are zeroed together, so no stale end piece survives a new
// route.
void CEKr3DView::ClearEndPieces() {
  m_endMarked = m_goalMarked = 0;
  std::fill(std::begin(m_endPiece), std::end(m_endPiece), 0);
  std::fill(std::begin(m_goalPiece), std::end(m_goalPiece), 0);
}
