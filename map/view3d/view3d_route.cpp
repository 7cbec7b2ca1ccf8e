// Marking the route in the 3-D view's pieces: every piece of a middle route
// line becomes a route piece; on the two end lines only the part the route
// drives, with the piece that holds the end point cut there as an end piece.
#include <algorithm>
#include <cmath>

#include "foundation/route_records.h"
#include "map/map_view.h"
#include "map/view3d/ekr_3d_view.h"

namespace {

int32_t ToUnits(double v, double unitsPerDot) {
  const double u = v * unitsPerDot;
  return !(u > INT32_MIN) ? INT32_MIN : u >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(u);
}

}  // namespace

void CEKr3DView::MarkRoute(const RouteItem* items, const RouteSummary& summary) {
  if (!items || !m_pMapView || !m_pSegments || m_segmentCount <= 0) return;
  const int32_t n = summary.count;
  const double units = UnitsPerDot();
  RoadSegment* const first = m_pSegments;
  RoadSegment* const last = m_pSegments + m_segmentCount;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t link = items[i].line;
    const bool goal = i == 0;        // the destination end (also of a one-item route)
    const bool start = !goal && i == n - 1;
    const bool end = goal || start;
    int32_t g = -1, K = 0;
    double px = 0, py = 0;
    if (end) {
      K = goal ? -items[i].direction : items[i].direction;
      const MapPage* page = nullptr;
      int32_t index = 0;
      if (m_pMapView->FindPageForLink(link, page, index, 0) && (page->flags & kRoadPageFlag)) {
        m_pMapView->FindPointByPercent(page, index, goal ? summary.destinationPercent : summary.startPercent, px, py,
                                       &g);
        px = ToUnits(px, units);
        py = ToUnits(py, units);
      }
    }
    // The pieces of the link: sorted by link, then piece.
    RoadSegment* from = std::lower_bound(first, last, link, [](const RoadSegment& s, int32_t l) { return s.link < l; });
    for (RoadSegment* s = from; s != last && s->link == link; ++s) {
      if (!end || g < 0) {
        s->roadClass = kPieceRoute;
        continue;
      }
      if (s->segment == g) {
        int32_t (&piece)[4] = goal ? m_goalPiece : m_endPiece;
        piece[0] = static_cast<int32_t>(px);
        piece[2] = static_cast<int32_t>(py);
        piece[1] = K < 1 ? s->x1 : s->x2;
        piece[3] = K < 1 ? s->y1 : s->y2;
        (goal ? m_goalMarked : m_endMarked) = 1;
      } else if ((s->segment < g && K < 0) || (s->segment > g && K >= 1)) {
        s->roadClass = kPieceRoute;
      }
    }
  }
}
