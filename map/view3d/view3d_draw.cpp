// One frame of the 3-D view: the pieces around the centre (fetched again after
// 250 units of movement), the heading from the vehicle's motion, the roads and
// the route, the destination ring and flag, and the vehicle symbol.
#include <algorithm>
#include <cmath>

#include "foundation/drawing_helpers.h"
#include "foundation/route_records.h"
#include "foundation/std_messages.h"
#include "map/map_view.h"
#include "map/view3d/ekr_3d_view.h"
#include "platform/sync/sync.h"

namespace {

// Chosen in Draw by the day flag and used both to clear the canvas and as the background when the
// map point lies outside the map.
constexpr COLORREF kDayBackground = 0xC0E0E0;
constexpr COLORREF kNightBackground = 0x400000;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kMovingSpeed = 6.0;
constexpr uint32_t kTurnHoldMilliseconds = 4000;
constexpr COLORREF kBoxColour = 0x606060;
constexpr COLORREF kBoxTextColour = 0x00FFFF;
constexpr int32_t kRingHalfWidth = 10;
constexpr int32_t kFlagHalfWidth = 1;

// The ring round the destination: twelve chords of a circle of radius 30.
constexpr int32_t kRing[13][2] = {{0, 30},   {15, 26},   {26, 15},   {30, 0},    {26, -15}, {15, -26}, {0, -30},
                                  {-15, -26}, {-26, -15}, {-30, 0}, {-26, 15}, {-15, 26}, {0, 30}};

// Scales a map dot coordinate into the view's units and clamps it to the int32 range; a NaN fails
// the first test and becomes INT32_MIN. For example, 1000 dots at 2.5 units per dot gives 2500.
int32_t SaturatedUnits(int64_t v, double unitsPerDot) {
  const double u = static_cast<double>(v) * unitsPerDot;
  return !(u > INT32_MIN) ? INT32_MIN : u >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(u);
}

// Holds a band half width for the life of a scope.
class HalfWidthScope {
 public:
  // Saves the current width and sets the temporary one. The destructor puts the saved value back
  // on every exit, including the early return in DrawDestinationFlag.
  HalfWidthScope(int32_t& width, int32_t temporary) : m_width(width), m_saved(width) { width = temporary; }
  ~HalfWidthScope() { m_width = m_saved; }

 private:
  int32_t& m_width;
  int32_t m_saved;
};

}  // namespace

// Uses the header's dot size only when it is finite, positive and more than 0.1 away from 1. So
// 1.05 gives 1.0 and callers skip scaling, while 2.0 gives 2.0. A closed map or missing header
// also gives 1.0.
double CEKr3DView::UnitsPerDot() const {
  if (!m_pMapView || !m_pMapView->m_isOpen || !m_pMapView->m_pHeader) return 1.0;
  const double d = m_pMapView->m_pHeader->dotSize;
  return std::isfinite(d) && d > 0 && std::fabs(d - 1.0) > 0.1 ? d : 1.0;
}

// Needs m_camX and m_camY already set, because they become the new query centre. Draw measures the
// requery distance from that centre.
void CEKr3DView::QuerySegments(double longitude, double latitude) {
  m_segmentCount = 0;
  m_pMapView->FindSegmentsAroundPoint(kSegmentCapacity3D, longitude, latitude, m_segmentCount, m_pSegments,
                                      kSegmentRadius3D, 0);
  // Keeps the count reported by the search within 0 to kSegmentCapacity3D before it indexes
  // m_pSegments.
  m_segmentCount = std::clamp(m_segmentCount, 0, kSegmentCapacity3D);
  const double units = UnitsPerDot();
  // Converts the piece ends into the same units as the camera position, so that Relative offsets
  // in the projection compare like with like.
  if (units != 1.0) {
    for (int32_t i = 0; i < m_segmentCount; ++i) {
      RoadSegment& s = m_pSegments[i];
      s.x1 = SaturatedUnits(s.x1, units);
      s.y1 = SaturatedUnits(s.y1, units);
      s.x2 = SaturatedUnits(s.x2, units);
      s.y2 = SaturatedUnits(s.y2, units);
    }
  }
  // End pieces cut from the old piece set no longer match the new one.
  ClearEndPieces();
  m_queryX = m_camX;
  m_queryY = m_camY;
}

void CEKr3DView::UpdateHeading(double ve, double vn) {
  if (!std::isfinite(ve) || !std::isfinite(vn)) return;
  // The heading only follows motion faster than 6. The smoothing keeps five sixths of the old
  // vector: from (0, 0) with ve = 12, headX becomes 2.4 / 1.2 = 2.
  if (std::sqrt(ve * ve + vn * vn) > kMovingSpeed) {
    m_headX = (m_headX + 0.2 * ve) / 1.2;
    m_headY = (m_headY + 0.2 * vn) / 1.2;
    m_headLen = std::sqrt(m_headX * m_headX + m_headY * m_headY + 1e-10);
  }
  // A nonzero m_turnTime freezes the heading for 4000 ms, then clears itself.
  if (m_turnTime != 0 && m_turnTime + kTurnHoldMilliseconds < GetTickCount()) m_turnTime = 0;
  // A heading vector of no length (set from outside) leaves the heading alone.
  if (m_turnTime == 0 && m_headLen > 0 && std::isfinite(m_headLen)) {
    // The clamp keeps rounding from pushing acos out of its domain. Due east (headX 2, headY 0)
    // gives c = 0, acos = π/2, and a heading of 2π − π/2 = 3π/2.
    const double c = std::clamp(m_headY / m_headLen, -1.0, 1.0);
    m_heading = m_headX >= 0 ? kTwoPi - std::acos(c) : std::acos(c);
  }
}

bool CEKr3DView::DrawSingleBand(const int32_t (&piece)[4], bool outline) {
  // A piece holds its first point in [0] and [2] and its second point in [1] and [3].
  ProjectSegment(quen::Relative(piece[0], m_camX), quen::Relative(piece[2], m_camY),
                 quen::Relative(piece[1], m_camX), quen::Relative(piece[3], m_camY));
  return DrawChain(outline);
}

void CEKr3DView::DrawDestinationRing() {
  HalfWidthScope width(m_bandHalfWidth, kRingHalfWidth);
  CPen* oldPen = m_pCanvasDC->SelectObject(&m_markerPen);
  CBrush* oldBrush = m_pCanvasDC->SelectObject(&m_markerBrush);
  const int32_t px = quen::Relative(m_goalPiece[0], m_camX), py = quen::Relative(m_goalPiece[2], m_camY);
  // Each of the twelve chords is a separate band of half width 10 around the goal point. The
  // chords are not joined, so their bands overlap at the corners.
  for (int k = 0; k < 12; ++k) {
    ProjectSegment(px - kRing[k][0], py - kRing[k][1], px - kRing[k + 1][0], py - kRing[k + 1][1]);
    DrawChain(false);
  }
  m_pCanvasDC->SelectObject(oldPen);
  m_pCanvasDC->SelectObject(oldBrush);
}

void CEKr3DView::DrawDestinationFlag(CDC* dc, int x, int y) {
  HalfWidthScope width(m_bandHalfWidth, kFlagHalfWidth);
  const int32_t px = quen::Relative(m_goalPiece[0], m_camX), py = quen::Relative(m_goalPiece[2], m_camY);
  // Projects a tiny piece at the goal only to learn its screen position. A clipped piece yields
  // fewer than six points, and then no flag is drawn.
  ProjectSegment(px - 1, py - 1, px + 1, py + 1);
  if (m_pointCount < 6) return;
  // Points 1 and 4 are the two cap tips, so their midpoint is the goal on screen, in canvas
  // coordinates.
  const int32_t mx = (m_pChainStart[1].x + m_pChainStart[4].x) / 2;
  const int32_t my = (m_pChainStart[1].y + m_pChainStart[4].y) / 2;
  // Clears the chain so no later DrawChain outlines this tiny band.
  m_pointCount = 0;
  m_flagBitmap.DrawTransparent(dc, x + mx - m_flagBitmap.halfWidth - 6, y + my - m_flagBitmap.height);
}

void CEKr3DView::Draw(CDC* dc, int x, int y, int width, int height, bool day, int carMode, int carSymbol,
                      double centreLongitude, double centreLatitude, double motionEast, double motionNorth,
                      const RouteItem* items, const RouteSummary& summary, bool force) {
  // Guards against a call arriving while a frame is still being drawn.
  if (m_busy) return;
  if (!dc || !m_pCanvasDC || !m_pSegments || !m_pMapView || !m_pMapView->m_isOpen) return;
  // The frame fits the canvas made for it, whatever size the caller asks for.
  width = std::min(width, m_canvasWidth - 12);
  // The canvas carries 12 extra columns and 6 extra rows beyond the visible frame. For example, H
  // = 306 gives groundY = 306 − 43 = 263.
  height = std::min(height, m_canvasHeight - 6);
  if (width < 1 || height < 1) return;
  m_busy = 1;
  const int32_t W = width + 12, H = height + 6, groundY = H - H / 7;
  const COLORREF background = day ? kDayBackground : kNightBackground;

  DWORD dotX = 0, dotY = 0;
  const bool inside = m_pMapView->DegToDot(centreLongitude, centreLatitude, dotX, dotY);
  const double units = UnitsPerDot();
  m_camX = SaturatedUnits(dotX, units);
  m_camY = SaturatedUnits(dotY, units);
  bool drawn = false;
  if (inside) {
    // Fetching and route marking run only when the camera moved, a reload was asked for, day and
    // night switched, or force is set. Otherwise the pieces from the last frame are drawn again.
    if (m_camX != m_lastDrawX || m_camY != m_lastDrawY || m_reload || (day ? 1 : 0) != m_lastDay || force) {
      m_lastDrawX = m_camX;
      m_lastDrawY = m_camY;
      m_lastDay = day ? 1 : 0;
      bool requeried = false;
      // Compares in 64 bits, so a distant camera cannot overflow the subtraction.
      if (std::llabs(int64_t{m_queryX} - m_camX) > kRequeryDistance3D ||
          std::llabs(int64_t{m_queryY} - m_camY) > kRequeryDistance3D) {
        QuerySegments(centreLongitude, centreLatitude);
        requeried = true;
      }
      // Freshly fetched pieces carry no route marks. On a reload without a fetch, the old route
      // pieces go back to plain roads first, so route parts that were dropped do not linger.
      if ((requeried && items) || m_reload) {
        if (!requeried) {
          for (int32_t i = 0; i < m_segmentCount; ++i)
            if (m_pSegments[i].roadClass == kPieceRoute) m_pSegments[i].roadClass = kPieceRoad;
        }
        ClearEndPieces();
        if (items) MarkRoute(items, summary);
      }
    }
    m_reload = 0;
    UpdateHeading(motionEast, motionNorth);
    SetupProjection(W, H);

    // The layers overdraw in this order: other pieces, the ring, roads, route outlines, then route
    // fills on top.
    const RoadStyleSet& set = day ? m_daySet : m_nightSet;
    m_pCanvasDC->FillSolidRect(0, 0, W, H, background);
    CPen* oldPen = m_pCanvasDC->SelectObject(const_cast<CPen*>(&set.pens[0]));
    CBrush* oldBrush = m_pCanvasDC->SelectObject(const_cast<CBrush*>(&set.brushes[0]));
    drawn |= DrawPolygonChains(kPieceOther);
    if (m_goalMarked) DrawDestinationRing();
    m_pCanvasDC->SelectObject(const_cast<CPen*>(&set.pens[1]));
    m_pCanvasDC->SelectObject(const_cast<CBrush*>(&set.brushes[1]));
    drawn |= DrawPolygonChains(kPieceRoad);
    if (items) {
      m_pCanvasDC->SelectObject(&m_outlinePen);
      drawn |= DrawOutlineChains(kPieceRoute);
      // A marked end piece counts as drawn, whether it shows or not.
      if (m_endMarked) DrawSingleBand(m_endPiece, true);
      if (m_goalMarked) DrawSingleBand(m_goalPiece, true);
      drawn |= m_endMarked || m_goalMarked;
      m_pCanvasDC->SelectObject(const_cast<CPen*>(&set.pens[2]));
      m_pCanvasDC->SelectObject(const_cast<CBrush*>(&set.brushes[2]));
      if (m_endMarked) DrawSingleBand(m_endPiece, false);
      if (m_goalMarked) DrawSingleBand(m_goalPiece, false);
      drawn |= DrawPolygonChains(kPieceRoute);
    }
    m_pCanvasDC->SelectObject(oldPen);
    m_pCanvasDC->SelectObject(oldBrush);
  } else {
    m_pCanvasDC->FillSolidRect(0, 0, W, H, background);
  }
  // This also covers a centre outside the map, where nothing is drawn.
  if (!drawn) DrawNoRoadsBox(width, height);

  // The blit starts 6 columns into the canvas. The symbol and flag below subtract that same 6 to
  // line up with it.
  dc->BitBlt(x, y, width, height, m_pCanvasDC, 6, 0, SRCCOPY);
  const quen::SymbolBitmap& symbol = carMode == 1 ? (carSymbol ? m_carSymbol1 : m_carSymbol2) : m_manualSymbol;
  symbol.DrawTransparent(dc, x + W / 2 - symbol.halfWidth - 6, y + groundY - symbol.halfHeight);
  if (inside && m_goalMarked) DrawDestinationFlag(dc, x, y);
  m_busy = 0;
}

void CEKr3DView::DrawNoRoadsBox(int width, int height) {
  // The message is fetched once and kept for later frames.
  if (m_noRoadsText.IsEmpty()) m_noRoadsText = GetStdMsgParms(u"IDS_NOROADSAROUND");
  // Across the frame's width on the canvas (which starts 6 pixels in), measured
  // first and then drawn centred on its height.
  RECT box{6, 0, width + 6, height};
  DrawTextBox(m_noRoadsText, &box, DT_CENTER, m_pCanvasDC, true, kBoxColour, kBoxTextColour, kBoxColour,
              kApplicationFontKind);
  const int boxHeight = box.bottom - box.top;
  // For example, a height of 300 and a measured box 40 high place the top at 130.
  box.top = (height - boxHeight) / 2;
  box.bottom = box.top + boxHeight;
  DrawTextBox(m_noRoadsText, &box, DT_CENTER, m_pCanvasDC, false, kBoxColour, kBoxTextColour, kBoxColour,
              kApplicationFontKind);
}
