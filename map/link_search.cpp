// The links and road pieces around a position. Both searches read only the road
// blocks' rows and grid blocks that the search window and its one-block ring
// cover, skip links by their stored extents before decoding any delta, and
// allocate nothing.
#include "map/link_search.h"

#include <algorithm>
#include <cmath>

#include "map/ekr_map.h"
#include "map/grid_walk.h"
#include "map/road_block.h"

namespace {

struct SearchWindow {
  int64_t xMin, xMax, yMin, yMax;  // dots
  GridWindow grid;
};

bool MakeWindow(CEKrMap& map, double longitude, double latitude, int32_t radius, SearchWindow& w) {
  DWORD x = 0, y = 0;
  if (!map.DegToDot(longitude, latitude, x, y)) return false;
  const double rd = static_cast<double>(radius) / map.m_pHeader->dotSize;
  const int64_t r = !(rd > 0) ? 0 : rd >= 2147483647.0 ? 2147483647 : static_cast<int64_t>(rd);
  w.xMin = x < r ? 0 : x - r;
  w.xMax = std::min<int64_t>(x + r, map.m_extentX);
  w.yMin = y < r ? 0 : y - r;
  w.yMax = std::min<int64_t>(y + r, map.m_extentY);
  w.grid = MakeGridWindow(map, w.xMin, w.xMax, w.yMin, w.yMax);
  return true;
}

bool SegmentMeetsWindow(const SearchWindow& w, const DotPoint& p, const DotPoint& q) {
  const int64_t x1 = p.x, y1 = p.y, x2 = q.x, y2 = q.y;
  return (x1 > w.xMin || x2 > w.xMin) && (x1 <= w.xMax || x2 < w.xMax) && (y1 > w.yMin || y2 > w.yMin) &&
         (y1 < w.yMax || y2 < w.yMax);
}

bool MayMeetWindow(const SearchWindow& w, const quen::RoadBlockView& b, int32_t a, int64_t ox, int64_t oy) {
  return quen::LinkMayMeetBox(b, a, ox, oy, w.xMin, w.xMax, w.yMin, w.yMax);
}

// Calls visit(link number, road class, block, index in block, origin x, origin y)
// for every link of the link pages that passes its pre-test, until visit
// returns false.
template <typename Visit>
void WalkLinksAround(CEKrMap& map, const SearchWindow& w, uint8_t roadPagesOnly, Visit&& visit) {
  const DWORD s = map.BlockShift();
  for (DWORD k = 0; k < map.LinkPageCount(); ++k) {
    const MapPage* page = map.m_pLinkPages[k];
    if (page->flags == 0) continue;  // no road blocks
    if (roadPagesOnly && !(page->flags & kRoadPageFlag)) continue;
    const int64_t pageFirst = map.SetCurrentLinkPageInTable(page) ? map.m_cachedFirst : -1;
    const uint8_t roadClass = (page->flags & kRoadPageFlag) ? 2 : 0;
    const quen::RoadPageView view = quen::GetRoadPage(map.PagesBlock(), *page);
    for (uint32_t blk = 0; blk < view.blockCount; ++blk) {
      const quen::RoadBlockView b = quen::GetRoadBlock(view, blk);
      auto linkNumber = [&](int32_t a) {
        return pageFirst < 0 ? -1 : static_cast<int32_t>(pageFirst + b.firstLink + a);
      };
      auto visitRun = [&](int32_t from, int32_t to, int64_t ox, int64_t oy) {
        for (int32_t a = from; a < to; ++a)
          if (MayMeetWindow(w, b, a, ox, oy) && !visit(linkNumber(a), roadClass, b, a, ox, oy)) return false;
        return true;
      };
      const bool goOn =
          quen::UsesGridBlocks(b.code) ? ForEachGridRun(b, w.grid, s, visitRun) : visitRun(0, b.linkCount, 0, 0);
      if (!goOn) return;
    }
  }
}

int32_t BufferCapacity(const CEKrMap& map) {
  return static_cast<int32_t>(std::min<DWORD>(map.PointsCapacity(), 0x7FFFFFFF));
}

}  // namespace

void CEKrMap::FindSegmentsAroundPoint(int32_t capacity, double longitude, double latitude, int32_t& count,
                                      RoadSegment* segments, int32_t radius, uint8_t roadPagesOnly) {
  count = 0;
  if (!segments || capacity <= 0) return;
  SearchWindow w;
  if (!MakeWindow(*this, longitude, latitude, radius, w) || !m_pPoints) return;
  const int32_t bufferCapacity = BufferCapacity(*this);
  WalkLinksAround(
      *this, w, roadPagesOnly,
      [&](int32_t link, uint8_t roadClass, const quen::RoadBlockView& b, int32_t a, int64_t ox, int64_t oy) {
        const int32_t n = quen::DecodeLink(b, a, ox, oy, m_pPoints, bufferCapacity);
        for (int32_t k = 1; k < n; ++k) {
          const DotPoint& p = m_pPoints[k - 1];
          const DotPoint& q = m_pPoints[k];
          if (!SegmentMeetsWindow(w, p, q)) continue;
          const RoadSegment seg{link, static_cast<int16_t>(k - 1), roadClass, p.x, p.y, q.x, q.y};
          if (count == capacity) return false;  // full: the array keeps what it holds
          segments[count++] = seg;
        }
        return true;
      });
  if (count > 1)
    std::sort(segments, segments + count,
              [](const RoadSegment& a, const RoadSegment& b) { return CompareRoadSegments(a, b) < 0; });
}

void CEKrMap::FindLinksAroundPoint(int32_t radius, int32_t capacity, double longitude, double latitude, int32_t& count,
                                   int32_t* links, uint8_t roadPagesOnly) {
  count = 0;
  if (!links || capacity <= 0) return;
  SearchWindow w;
  if (!MakeWindow(*this, longitude, latitude, radius, w) || !m_pPoints) return;
  const int32_t bufferCapacity = BufferCapacity(*this);
  WalkLinksAround(*this, w, roadPagesOnly,
                  [&](int32_t link, uint8_t, const quen::RoadBlockView& b, int32_t a, int64_t ox, int64_t oy) {
                    const int32_t n = quen::DecodeLink(b, a, ox, oy, m_pPoints, bufferCapacity);
                    bool meets = false;
                    if (n == 1 && b.code == kEncodingStep) meets = SegmentMeetsWindow(w, m_pPoints[0], m_pPoints[0]);
                    for (int32_t k = 1; k < n && !meets; ++k)
                      meets = SegmentMeetsWindow(w, m_pPoints[k - 1], m_pPoints[k]);
                    if (!meets) return true;
                    links[count++] = link;
                    return count < capacity;
                  });
}
