// Positions along a link by percent to end: 100 at its first point, 0 at its last.
#include <cmath>

#include "map/ekr_map.h"
#include "map/link_search.h"
#include "map/map_messages.h"

namespace {

double PieceLength(const DotPoint& a, const DotPoint& b) {
  // Differences of 32-bit dots reach 2^32: their squares overflow 64-bit integers.
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void CEKrMap::FindPointByPercent(const MapPage* page, int32_t index, int32_t percent, double& x, double& y,
                                 int32_t* piece) {
  const int32_t p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  if (!page) return;
  if (page->flags == 0) {
    quen::MapMessage(u"Roads Sign not found!", u"FindPointByPercent Error:");
    return;
  }
  int32_t n = 0;
  const DotPoint* pts = GetLineForLink(page, index, n);
  if (n <= 0) return;
  double total = 0;
  for (int32_t k = 1; k < n; ++k) total += PieceLength(pts[k - 1], pts[k]);
  const double target = (100 - p) * total / 100;
  double w = 0;
  for (int32_t k = 1; k < n; ++k) {
    const double len = PieceLength(pts[k - 1], pts[k]);
    w += len;
    if (target <= w) {
      // A piece of no length (all of a link's points in one place) is its end point.
      const double back = len > 0 ? (w - target) / len : 0.0;
      x = pts[k].x + (static_cast<double>(pts[k - 1].x) - pts[k].x) * back;
      y = pts[k].y + (static_cast<double>(pts[k - 1].y) - pts[k].y) * back;
      if (piece) *piece = k - 1;
      return;
    }
  }
  x = pts[n - 1].x;
  y = pts[n - 1].y;
  if (piece) *piece = n >= 2 ? n - 2 : 0;
}

void CEKrMap::FindPercentToEnd(const MapPage* page, int32_t index, double x, double y, int32_t& percent,
                               double* length) {
  int32_t n = 0;
  const DotPoint* pts = GetLineForLink(page, index, n);
  if (n <= 0) return;  // no such link: reported by the lookup
  double best = 1e20, along = 0, total = 0;
  bool found = false;
  for (int32_t k = 1; k < n; ++k) {
    const DotPoint& a = pts[k - 1];
    const DotPoint& b = pts[k];
    double d = 0;
    DistanceToSegment(x, y, a.x, a.y, b.x, b.y, d);
    if (d < best) {
      best = d;
      along = total + std::hypot(x - a.x, y - a.y);
      found = true;
    }
    total += PieceLength(a, b);
  }
  if (!found) quen::MapMessage(u"Loosing of accuracy!", u"FindPercentToEnd Warning:");
  if (total > 0) {
    const double q = 100 * along / total + 0.5;  // at least 0.5
    percent = q >= 101 ? 0 : 100 - static_cast<int32_t>(q);
    if (percent < 0) percent = 0;
  } else {
    percent = 100;  // a single point: it is the link's first point
  }
  if (length) *length = total * m_pHeader->dotSize;
}

void CEKrMap::FindPercentToEndDeg(const MapPage* page, int32_t index, double longitude, double latitude,
                                  int32_t& percent, double* length) {
  if (!m_isOpen) return;
  DWORD x = 0, y = 0;
  if (!DegToDot(longitude, latitude, x, y)) return;
  FindPercentToEnd(page, index, x, y, percent, length);
}
