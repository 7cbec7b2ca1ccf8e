/*
 * Collects the map-dot points that a route overview has to contain, and widens a view's scale
 * until they all fit. RouteOverviewPoints projects the start and destination through the context's
 * view and adds the line points copied for each inner route item. WidenScaleToShow measures every
 * point's reach from the centre in the rotated frame, then doubles the scale through the view's
 * SetScale until both reaches fit or the map will widen no further. The view is left holding the
 * scale it returns.
 */
#include "screens/route/route_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/map_view.h"
#include "map/projection.h"
#include "navigation/context/navigation_context.h"

namespace {

DotPoint DotOf(CEKrMapView& view, const double position[2]) {
  DWORD x = 0, y = 0;
  view.DegToDot(position[0], position[1], x, y);
  return DotPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

}  // namespace

std::vector<DotPoint> RouteOverviewPoints(NavigationContext& context, const double start[2],
                                          const double destination[2]) {
  std::vector<DotPoint> points;
  CEKrMapView* view = context.m_pMapView;
  if (!view) return points;
  points.push_back(DotOf(*view, start));
  points.push_back(DotOf(*view, destination));
  CEKrMap* map = context.m_pMapData;
  const int32_t count = context.m_pRouteItems ? context.m_routeSummary.count : 0;
  // The first and last items are skipped: with a count of 5 only items 1 to 3 add points, and a
  // count of 2 or less leaves only the two ends.
  for (int32_t i = 1; map && i + 1 < count; ++i) {
    int32_t n = 0;
    DotPoint* line = map->CopyLineForLink(context.m_pRouteItems[i].line, n, 1);
    if (line) points.insert(points.end(), line, line + n);
    // The copied buffer is freed after each item, and free does nothing with a null one.
    std::free(line);
  }
  return points;
}

uint32_t WidenScaleToShow(CEKrMapView& view, const std::vector<DotPoint>& points, const double centre[2],
                          int width, int height, int margin, uint32_t scale) {
  double west = 0, south = 0, east = 0, north = 0, degPerDot = 0, cosRefLat = 0, lon = 0, lat = 0;
  // The scale is set before the early return, so the view holds `scale` even when there is nothing
  // to fit.
  view.m_scale = scale;
  if (points.empty() || !view.GetMapLimits(west, south, east, north, degPerDot, cosRefLat, lon, lat)) return scale;
  const double dotSize = degPerDot / quen::kDegreesPerMetre;
  const double turn = view.m_rotation * quen::kRadiansPerDegree, c = std::cos(turn), s = std::sin(turn);
  const DotPoint middle = DotOf(view, centre);
  // The farthest reach right or left and up or down, in dots of the turned map.
  double across = 0.0, upDown = 0.0;
  for (const DotPoint& p : points) {
    const double dx = static_cast<double>(p.x) - middle.x, dy = static_cast<double>(p.y) - middle.y;
    // The offsets are turned by the view's rotation, so the reaches are measured along the
    // screen's axes.
    across = std::fmax(across, std::fabs(dx * c + dy * s));
    upDown = std::fmax(upDown, std::fabs(dy * c - dx * s));
  }
  const double halfWidth = width / 2.0 - margin, halfHeight = height / 2.0 - margin;
  for (;;) {
    // Units of the viewport per dot (a finer device draws more pixels a unit, the same ground).
    const double pixelsPerDot = dotSize * view.m_kFactor / std::fmax(view.m_scale, 1.0);
    if (across * pixelsPerDot <= halfWidth && upDown * pixelsPerDot <= halfHeight) break;
    // From 0x80000000 on, doubling would overflow 32 bits, so the largest value is asked for
    // instead.
    const uint32_t wider = view.SetScale(view.m_scale >= 0x80000000u ? 0xFFFFFFFFu : view.m_scale * 2);
    // When SetScale returns no more than the last scale, the map's limit has stopped the widening
    // and the loop ends.
    if (wider <= scale) break;  // the map's widest scale
    scale = wider;
  }
  view.m_scale = scale;
  return scale;
}
