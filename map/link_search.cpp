// The links and road pieces around a position. Both searches read only the road
// blocks' rows and grid blocks that the search window and its one-block ring
// cover, skip links by their stored extents before decoding any delta, and
// allocate nothing.
#include "map/link_search.h"

#include <algorithm>
#include <cmath>

#include "map/ekr_map.h"
#include "map/key_range.h"
#include "map/road_block.h"

namespace {

struct SearchWindow {
  int64_t xMin, xMax, yMin, yMax;  // dots
  int X0, X1, Y0, Y1;              // grid blocks, 8 bits
  bool left, right, bottom, top;   // ring sides present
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
  const DWORD s = map.BlockShift();
  // Grid block numbers are 8-bit: on a map larger than its grid the bounds
  // saturate at 255 instead of wrapping round to block 0.
  w.X0 = static_cast<int>(std::min<int64_t>(w.xMin >> s, 255));
  w.X1 = static_cast<int>(std::min<int64_t>(w.xMax >> s, 255));
  w.Y0 = static_cast<int>(std::min<int64_t>(w.yMin >> s, 255));
  w.Y1 = static_cast<int>(std::min<int64_t>(w.yMax >> s, 255));
  // A ring block beyond grid block 255 cannot exist.
  w.left = w.X0 > 0;
  w.right = w.X1 < static_cast<int64_t>(map.m_extentX >> s) && w.X1 < 255;
  w.bottom = w.Y0 > 0;
  w.top = w.Y1 < static_cast<int64_t>(map.m_extentY >> s) && w.Y1 < 255;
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
  const int lowX = w.left ? w.X0 - 1 : w.X0, highX = w.right ? w.X1 + 1 : w.X1;
  const int lowY = w.bottom ? w.Y0 - 1 : w.Y0, highY = w.top ? w.Y1 + 1 : w.Y1;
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
      if (!quen::UsesGridBlocks(b.code)) {
        for (int32_t a = 0; a < b.linkCount; ++a)
          if (MayMeetWindow(w, b, a, 0, 0) && !visit(linkNumber(a), roadClass, b, a, 0, 0)) return;
        continue;
      }
      int32_t r0 = 0, r1 = -1;
      if (!FindRowRange(b.rows, 0, b.rowCount - 1, static_cast<uint8_t>(lowY), static_cast<uint8_t>(highY), r0, r1))
        continue;
      for (int32_t r = r0; r <= r1; ++r) {
        const int Y = b.rows[r].row;
        const int32_t firstEntry = static_cast<int32_t>(quen::RowFirstEntry(b.rows[r]));
        const int32_t lastEntry = static_cast<int32_t>(quen::RowFirstEntry(b.rows[r + 1])) - 1;
        int32_t c0 = 0, c1 = -1;
        if (!FindColumnRange(b.xIndex, firstEntry, lastEntry, static_cast<uint8_t>(lowX), static_cast<uint8_t>(highX),
                             c0, c1))
          continue;
        const bool inTop = w.top && Y == w.Y1 + 1, inBottom = w.bottom && Y == w.Y0 - 1;
        for (int32_t e = c0; e <= c1; ++e) {
          const XIndexEntry& x = b.xIndex[e];
          const int X = x.column;
          const bool inLeft = w.left && X == w.X0 - 1, inRight = w.right && X == w.X1 + 1;
          const int32_t f = quen::XIndexFirstLink(x);
          const int32_t t = x.topCount, l = x.leftCount, bo = x.bottomCount, ri = x.rightCount;
          // Of a ring block only the border group facing the window; corners never.
          int32_t from = f, to = quen::XIndexFirstLink(b.xIndex[e + 1]);  // [from, to)
          if (inTop) {
            if (inLeft || inRight) continue;
            to = f + t;
          } else if (inLeft) {
            if (inBottom) continue;
            from = f + t;
            to = from + l;
          } else if (inBottom) {
            if (inRight) continue;
            from = f + t + l;
            to = from + bo;
          } else if (inRight) {
            from = f + t + l + bo;
            to = from + ri;
          }
          const int64_t ox = static_cast<int64_t>(X) << s, oy = static_cast<int64_t>(x.row) << s;
          for (int32_t a = from; a < to; ++a)
            if (MayMeetWindow(w, b, a, ox, oy) && !visit(linkNumber(a), roadClass, b, a, ox, oy)) return;
        }
      }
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
