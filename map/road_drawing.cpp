// Road pages in the map view: the fine links of the road blocks in every point
// encoding (inside the canvas window and the border groups of its one-block
// ring), the coarse copy at far zoom, one link of a highlighted collection and
// the partial first and last links of a route.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "map/drawing_pages.h"
#include "map/key_range.h"
#include "map/map_view.h"

namespace {

// Screen points within this distance of the canvas go to the device as they
// are; a path reaching further is clipped first (the device takes 32 bits).
constexpr int64_t kNear = int64_t{1} << 28;
// Margin of the clip box for far paths: pieces are cut to the canvas widened by this many screen
// points on each side, which keeps clipped ends far inside kNear.
constexpr double kFarBox = 1 << 20;

template <typename T>
T Load(const BYTE* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Liang-Barsky: the part of p->q inside [lo, hi] on both axes.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double lo, double hiX, double hiY) {
  // t0 and t1 are where p->q enters and leaves the box; each edge may raise t0 or lower t1, and
  // the segment is rejected once they would cross. Example: x0 = -10, x1 = 10, lo = 0 gives t =
  // 0.5 at the left edge, so the start moves to x = 0.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      const double t = q[i] / p[i];
      if (p[i] < 0) {
        if (t > t1) return false;
        t0 = std::max(t0, t);
      } else {
        if (t < t0) return false;
        t1 = std::min(t1, t);
      }
    }
  }
  // The new end is worked out from the old start, so the new start waits in ax, ay until both are
  // known.
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
  x0 = ax, y0 = ay;
  return true;
}

}  // namespace

// ---- One polyline, transformed directly -------------------------------------------------

void CEKrMapView::BeginPath() {
  m_pathCount = 0;
  m_pathFar = false;
  m_farPath.clear();
  m_pathCapacity = ScreenCapacity();
}

void CEKrMapView::AddPathPoint(int64_t dotX, int64_t dotY) {
  int64_t right = 0, up = 0;
  // The dot offset from the centre becomes right and up; screen y grows downward, hence halfHeight
  // minus up.
  Transform(dotX - m_centreDotX, dotY - m_centreDotY, right, up);
  const int64_t x = m_halfWidth + right, y = m_halfHeight - up;
  if (!m_pathFar) {
    // The first point beyond kNear, or the first to find the buffer full, switches the path to far
    // mode for good: the stored points move to m_farPath as 64-bit pairs and every later point
    // follows them.
    if (x > -kNear && x < kNear && y > -kNear && y < kNear && m_pathCount < m_pathCapacity) {
      ScreenPoints()[m_pathCount++] = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
      return;
    }
    m_pathFar = true;
    const POINT* out = ScreenPoints();
    for (int32_t i = 0; i < m_pathCount; ++i) {
      m_farPath.push_back(out[i].x);
      m_farPath.push_back(out[i].y);
    }
  }
  m_farPath.push_back(x);
  m_farPath.push_back(y);
}

void CEKrMapView::EndPath(uint32_t anchorObject) {
  if (!m_pathFar) {
    if (m_pathCount >= 2) {
      CanvasPolyline(ScreenPoints(), m_pathCount);
      RecordMiddleAnchor(ScreenPoints(), m_pathCount, anchorObject);
    }
    return;
  }
  const auto n = static_cast<int32_t>(m_farPath.size() / 2);
  if (n < 2) return;
  // Pieces inside a box far around the canvas, each drawn as one polyline.
  const double hiX = 2.0 * m_halfWidth + kFarBox, hiY = 2.0 * m_halfHeight + kFarBox;
  std::vector<POINT> run;
  auto flush = [&] {
    if (run.size() >= 2) CanvasPolyline(run.data(), static_cast<int>(run.size()));
    run.clear();
  };
  // Each piece p[i-1]->p[i] is clipped on its own; a rejected piece ends the current run, so the
  // polyline breaks where the path leaves the box.
  for (int32_t i = 1; i < n; ++i) {
    double x0 = static_cast<double>(m_farPath[2 * i - 2]), y0 = static_cast<double>(m_farPath[2 * i - 1]);
    double x1 = static_cast<double>(m_farPath[2 * i]), y1 = static_cast<double>(m_farPath[2 * i + 1]);
    // Tested before clipping moves x0, y0: a start outside means the piece entered the box, so a
    // new run begins at the clipped start; otherwise that start is already the run's last point
    // and only b is added.
    const bool startInside = x0 >= -kFarBox && x0 <= hiX && y0 >= -kFarBox && y0 <= hiY;
    if (!ClipSegment(x0, y0, x1, y1, -kFarBox, hiX, hiY)) {
      flush();
      continue;
    }
    const POINT a{static_cast<LONG>(std::lround(x0)), static_cast<LONG>(std::lround(y0))};
    const POINT b{static_cast<LONG>(std::lround(x1)), static_cast<LONG>(std::lround(y1))};
    if (!startInside || run.empty()) {
      flush();
      run.push_back(a);
    }
    run.push_back(b);
  }
  flush();
  if (m_collectLabels) {
    // The anchor is the middle point of an odd count or the midpoint of the two middle points of
    // an even one: n = 5 gives i1 = i2 = 2, n = 4 gives 1 and 2; it is added only when both sums
    // are non-negative.
    const int32_t i1 = n % 2 ? n / 2 : (n - 1) / 2;
    const int32_t i2 = n % 2 ? n / 2 : i1 + 1;
    const int64_t sx = m_farPath[2 * i1] + m_farPath[2 * i2], sy = m_farPath[2 * i1 + 1] + m_farPath[2 * i2 + 1];
    if (sx >= 0 && sy >= 0) AddLabelAnchor(sx >> 1, sy >> 1, anchorObject);
  }
}

// ---- Road pages -------------------------------------------------------------------------

void CEKrMapView::DrawRoadPage(const MapPage* page) {
  const int32_t e = page->coarseShift;
  // Far out, the coarse copy is drawn instead: e = 3 with m_zoom = -10 gives 3 - 10 + 7 = 0 and
  // takes it; a page with e <= 0 always uses its fine links.
  if (e > 0 && e + m_zoom + 7 <= 0) {
    if (page->coarseCount > 0) DrawCoarseRoads(page);
    return;
  }
  if (page->objectCount == 0) return;
  const quen::RoadPageView view = quen::GetRoadPage(PagesBlock(), *page);
  const uint32_t s = BlockShift();
  const uint8_t bx0 = m_blockWindow[0], bx1 = m_blockWindow[1], by0 = m_blockWindow[2], by1 = m_blockWindow[3];
  const bool bottom = m_ringFlags[0], right = m_ringFlags[1], top = m_ringFlags[2], left = m_ringFlags[3];
  for (uint32_t blk = 0; blk < view.blockCount; ++blk) {
    const quen::RoadBlockView b = quen::GetRoadBlock(view, blk);
    if (b.linkCount <= 0) continue;
    if (b.code >= kEncodingExplicit) {
      DrawExplicitLinks(b, 0, b.linkCount);
      continue;
    }
    if (m_blockWindowEmpty) continue;
    int32_t r0 = 0, r1 = -1;
    // Entry r + 1 of rows marks where row r ends, so the table is read one entry past the last row
    // found; index entry c + 1 likewise ends cell c's links.
    if (!FindRowRange(b.rows, 0, b.rowCount - 1, by0, by1, r0, r1)) continue;
    for (int32_t r = r0; r <= r1; ++r) {
      const int32_t firstEntry = static_cast<int32_t>(quen::RowFirstEntry(b.rows[r]));
      const int32_t lastEntry = static_cast<int32_t>(quen::RowFirstEntry(b.rows[r + 1])) - 1;
      int32_t c0 = 0, c1 = -1;
      if (!FindColumnRange(b.xIndex, firstEntry, lastEntry, bx0, bx1, c0, c1)) continue;
      for (int32_t c = c0; c <= c1; ++c) {
        const XIndexEntry& x = b.xIndex[c];
        const int X = x.column, Y = x.row;
        const int32_t F = quen::XIndexFirstLink(x);
        const int32_t t = x.topCount, l = x.leftCount, bo = x.bottomCount, ri = x.rightCount;
        // The first t links of a cell serve a top ring cell, the next l a left one, then bo bottom
        // and ri right; a cell inside the window draws all up to the next cell. Example: F = 40, t
        // = 3, l = 2 gives links 43 and 44 on the left ring.
        int32_t from = F, to = quen::XIndexFirstLink(b.xIndex[c + 1]);
        // The ring around the window: only the group facing it; corners nothing.
        if (Y == by1 && top) {
          if ((left && X == bx0) || (right && X == bx1)) continue;
          to = F + t;
        } else if (X == bx0 && left) {
          if ((top && Y == by1) || (bottom && Y == by0)) continue;
          from = F + t, to = from + l;
        } else if (Y == by0 && bottom) {
          if ((left && X == bx0) || (right && X == bx1)) continue;
          from = F + t + l, to = from + bo;
        } else if (X == bx1 && right) {
          if ((top && Y == by1) || (bottom && Y == by0)) continue;
          from = F + t + l + bo, to = from + ri;
        }
        // The range is held to the block's links, and the cell's column and row shifted by
        // BlockShift give the origin relative encodings add to their points.
        DrawLinkRange(b, std::max(from, 0), std::min(to, b.linkCount), static_cast<int64_t>(X) << s,
                      static_cast<int64_t>(Y) << s);
      }
    }
  }
}

void CEKrMapView::DrawLinkRange(const quen::RoadBlockView& b, int32_t first, int32_t end, int64_t ox, int64_t oy) {
  // Explicit links carry absolute points and ignore the origin; codes other than explicit, extent
  // and step go to DrawFixedLinks, which uses the code itself as its reach.
  if (b.code >= kEncodingExplicit)
    DrawExplicitLinks(b, first, end);
  else if (b.code == kEncodingExtent)
    DrawRelativeLinks(b, first, end, ox, oy);
  else if (b.code == kEncodingStep)
    DrawTwoPointLinks(b, first, end, ox, oy);
  else
    DrawFixedLinks(b, first, end, ox, oy);
}

void CEKrMapView::DrawOneLink(const quen::RoadBlockView& b, int32_t a, int64_t ox, int64_t oy) {
  const int32_t n = quen::DecodeLink(b, a, ox, oy, m_pPoints, ScreenCapacity());
  if (n <= 0) return;
  BeginPath();
  // Each point is read before the path writes its screen point at the same or
  // an earlier place of the buffer.
  for (int32_t i = 0; i < n; ++i) {
    const DotPoint p = m_pPoints[i];
    AddPathPoint(p.x, p.y);
  }
  EndPath(static_cast<uint32_t>(b.firstLink + a));
}

void CEKrMapView::DrawExplicitLinks(const quen::RoadBlockView& b, int32_t first, int32_t end) {
  const int64_t wx0 = m_dotWindow[0], wx1 = m_dotWindow[1], wy0 = m_dotWindow[2], wy1 = m_dotWindow[3];
  for (int32_t a = first; a < end; ++a) {
    const auto h = Load<ExplicitLinkHead>(b.pointData + quen::LinkRecordOffset(b, a));
    // A link is skipped when its box lies off the dot window; a box touching the window only at an
    // edge value counts as off.
    if (wx0 >= quen::Join24(h.xMaxHigh, h.xMaxLow) || quen::Join24(h.xMinHigh, h.xMinLow) >= wx1 ||
        wy0 >= quen::Join24(h.yMaxHigh, h.yMaxLow) || quen::Join24(h.yMinHigh, h.yMinLow) >= wy1)
      continue;
    DrawOneLink(b, a, 0, 0);
  }
}

void CEKrMapView::DrawRelativeLinks(const quen::RoadBlockView& b, int32_t first, int32_t end, int64_t ox, int64_t oy) {
  const int64_t cx0 = m_coarseWindow[0], cx1 = m_coarseWindow[1], cy0 = m_coarseWindow[2], cy1 = m_coarseWindow[3];
  for (int32_t a = first; a < end; ++a) {
    const auto h = Load<ExtentLinkHead>(b.pointData + quen::LinkRecordOffset(b, a));
    // The position is shifted down 8 bits to the units of m_coarseWindow and its four reaches form
    // the box tested: ox + h.x = 66048 gives X = 258.
    const int64_t X = (ox + h.x) >> 8, Y = (oy + h.y) >> 8;
    if (X + h.right < cx0 || cx1 < X - h.left || Y + h.up < cy0 || cy1 < Y - h.down) continue;
    DrawOneLink(b, a, ox, oy);
  }
}

void CEKrMapView::DrawFixedLinks(const quen::RoadBlockView& b, int32_t first, int32_t end, int64_t ox, int64_t oy) {
  const int64_t wx0 = m_dotWindow[0], wx1 = m_dotWindow[1], wy0 = m_dotWindow[2], wy1 = m_dotWindow[3];
  // Culling uses a square of half-side 128 times the code around the start: code 2 keeps a link
  // whose start is less than 256 dots off the window on both axes.
  const int64_t d = 128 * static_cast<int64_t>(b.code);
  for (int32_t a = first; a < end; ++a) {
    const DotPoint p = quen::LinkStartPoint(b, a, ox, oy);
    if (!(wx0 < p.x + d && p.x - d < wx1 && wy0 < p.y + d && p.y - d < wy1)) continue;
    DrawOneLink(b, a, ox, oy);
  }
}

void CEKrMapView::DrawTwoPointLinks(const quen::RoadBlockView& b, int32_t first, int32_t end, int64_t ox, int64_t oy) {
  const int64_t wx0 = m_dotWindow[0], wx1 = m_dotWindow[1], wy0 = m_dotWindow[2], wy1 = m_dotWindow[3];
  for (int32_t a = first; a < end; ++a) {
    // Step records are 8 bytes each; a link is kept when on each axis some end lies past each
    // window edge, that is, its box overlaps the window.
    const auto r = Load<StepLinkRecord>(b.pointData + 8u * static_cast<uint32_t>(a));
    const int64_t x1 = ox + r.x, y1 = oy + r.y, x2 = x1 + r.dx, y2 = y1 + r.dy;
    if (!((wx0 < x1 || wx0 < x2) && (x1 < wx1 || x2 < wx1) && (wy0 < y1 || wy0 < y2) && (y1 < wy1 || y2 < wy1)))
      continue;
    DrawOneLink(b, a, ox, oy);
  }
}

void CEKrMapView::DrawCoarseRoads(const MapPage* page) {
  const int32_t e = page->coarseShift;
  SetupPageClip(kObjectCoarseRoads, 1 << std::min(e, 24));
  const BYTE* at = PagesBlock() + page->coarseOffset;
  POINT* out = ScreenPoints();
  const int32_t capacity = ScreenCapacity();
  const int64_t unit = int64_t{1} << std::min(e, 24);
  for (uint32_t i = 0; i < page->coarseCount; ++i) {
    const auto r = Load<CoarseRoadRecord>(at);
    const BYTE* d = at + sizeof(CoarseRoadRecord);
    // The next record's place is taken before any skip, so culled records keep the walk in step.
    at = d + 2 * static_cast<size_t>(r.deltaCount);
    if (r.xMax < m_coarseWindow[0] || m_coarseWindow[1] < r.xMin || r.yMax < m_coarseWindow[2] ||
        m_coarseWindow[3] < r.yMin)
      continue;
    // A road whose points, the start and one per delta, could not fit the screen buffer is left
    // out.
    if (static_cast<int64_t>(r.deltaCount) + 1 > capacity) continue;
    // Bits 4 to 7 of the start come from a nibble of lowParts: the high one for x, the low one for
    // y.
    int64_t x = (static_cast<int64_t>(r.xHigh) << 8 | (r.lowParts & 0xF0)) - m_centreDotX;
    int64_t y = (static_cast<int64_t>(r.yHigh) << 8 | ((r.lowParts << 4) & 0xF0)) - m_centreDotY;
    int32_t n = 0;
    int region = 0;
    ClipPoint(x, y, region, out, n);
    for (uint32_t q = 0; q < r.deltaCount; ++q) {
      // Each delta is a signed step in coarse units: -3 with e = 4 moves 48 dots back.
      x += static_cast<int8_t>(d[2 * q]) * unit;
      y += static_cast<int8_t>(d[2 * q + 1]) * unit;
      ClipPoint(x, y, region, out, n);
    }
    if (n < 2) continue;
    CanvasPolyline(out, n);
    if (r.xMax - r.xMin >= 9 || r.yMax - r.yMin >= 9)
      RecordMiddleAnchor(out, n, static_cast<uint32_t>(r.nameHigh) << 16 | r.nameLow);
  }
}

// ---- Highlighted links --------------------------------------------------------------------

void CEKrMapView::DrawRouteLink(const MapPage* page, int32_t index) {
  const quen::RoadPageView view = quen::GetRoadPage(PagesBlock(), *page);
  // index is the link's number in the page; a is its place in the block found for it.
  const int blk = FindDescForLink(index, view.descs, static_cast<int32_t>(view.blockCount));
  if (blk < 0) return;
  const quen::RoadBlockView b = quen::GetRoadBlock(view, static_cast<uint32_t>(blk));
  const int32_t a = index - b.firstLink;
  if (b.code >= kEncodingExplicit) {
    DrawExplicitLinks(b, a, a + 1);
    return;
  }
  const int e = FindXIndexForLink(a, b.xIndex, b.xIndexCount);
  if (e < 0) return;
  const uint32_t s = BlockShift();
  DrawLinkRange(b, a, a + 1, static_cast<int64_t>(b.xIndex[e].column) << s, static_cast<int64_t>(b.xIndex[e].row) << s);
}

void CEKrMapView::DrawPartialLink(int collection, const MapPage* page, int32_t index, int32_t position) {
  const MarkedCollections& mc = m_collections[collection];
  int32_t n = 0;
  const DotPoint* p = GetLineForLink(page, index, n);
  if (n < 2) return;
  const int32_t A = mc.m_startPercent, B = mc.m_endPercent;
  // P and Q are the shares of the length left beyond the start and end, chosen by whether the link
  // is the collection's only, last (position > 0) or first; 100 and 0 draw it whole.
  int32_t P = 100, Q = 0;
  if (mc.m_count == 1) {
    if (mc.m_firstDirection == 1 && mc.m_lastDirection == 1)
      P = A, Q = B;
    else if (mc.m_firstDirection == -1 && mc.m_lastDirection == -1)
      P = B, Q = A;
  } else if (position > 0) {
    if (mc.m_lastDirection == 1)
      P = A, Q = 0;
    else if (mc.m_lastDirection == -1)
      P = 100, Q = A;
  } else {
    if (mc.m_firstDirection == 1)
      P = 100, Q = B;
    else if (mc.m_firstDirection == -1)
      P = B, Q = 0;
  }
  auto length = [p](int32_t k) {
    const double dx = static_cast<double>(p[k].x) - p[k - 1].x, dy = static_cast<double>(p[k].y) - p[k - 1].y;
    return std::sqrt(dx * dx + dy * dy);
  };
  double total = 0;
  for (int32_t k = 1; k < n; ++k) total += length(k);
  // P = 100, Q = 40 on a length of 200 give T1 = 0 and T2 = 120 from the first point.
  const double T1 = (100 - P) * total / 100, T2 = (100 - Q) * total / 100;
  // The point at distance T back from point k along piece k.
  auto along = [&](int32_t k, double t, double T) {
    const double len = length(k);
    // t is the distance at the end of piece k, so the point lies t - T back from p[k]: a piece
    // (0,0) to (100,0) with t = 100, T = 60 gives f = 0.4 and (60,0).
    const double f = len > 0 ? (t - T) / len : 0;
    return DotPoint{static_cast<int32_t>(p[k].x + (p[k - 1].x - p[k].x) * f + 0.5),
                    static_cast<int32_t>(p[k].y + (p[k - 1].y - p[k].y) * f + 0.5)};
  };
  bool found = false;
  DotPoint start{};
  int32_t first = 0;
  double t = 0;
  for (int32_t k = 1; k < n; ++k) {
    t += length(k);
    if (!found && T1 <= t) {
      start = along(k, t, T1);
      first = k;
      found = true;
    }
    // The end goes on the piece where T2 is reached, or the last; a start not found by then begins
    // at p[k].
    if (k == n - 1 || T2 <= t) {
      if (!found) start = p[k], first = k;
      const DotPoint end = along(k, t, T2);
      // The link's points are read before the path overwrites the buffer.
      std::vector<DotPoint> path{start};
      // Between the start on piece first and the end on piece k lie p[first] to p[k - 1]; a start
      // on piece k adds none.
      path.insert(path.end(), p + first, p + k);
      path.push_back(end);
      BeginPath();
      for (const DotPoint& q : path) AddPathPoint(q.x, q.y);
      EndPath(0);
      return;
    }
  }
}
