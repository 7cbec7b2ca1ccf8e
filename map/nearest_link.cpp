/*
 * Finds the road link nearest to a position given in degrees, after converting it to map dots.
 * FindNearestLink runs passes over squares whose half-width starts at 500 m and grows by 1000 m
 * per pass up to 32 km. Each pass walks the link pages' road blocks, through the grid runs inside
 * the box, and ScanLinks decodes each candidate link into the map's point buffer to test its
 * pieces. A NearestLinkState carries the box and the best hit; each nearer hit shrinks the box.
 * The number variants turn page and index into a graph line number through the link-page table.
 */
#include "map/nearest_link.h"

#include <algorithm>
#include <cmath>

#include "map/grid_walk.h"
#include "map/link_search.h"
#include "map/marked_collections.h"

namespace {

constexpr double kFirstHalfWidthMetres = 500.0;
constexpr double kHalfWidthStepMetres = 1000.0;
constexpr double kLastHalfWidthMetres = 32000.0;
constexpr int64_t kMarkedHalfWidth = 40000;  // dots

// int(metres / dot size), held to 0 .. 2^31 - 1 for any dot size.
int64_t Dots(double metres, double dotSize) {
  // NaN and non-positive quotients give 0, since the !(d > 0) test also catches NaN. For example,
  // 500 m at a dot size of 2.5 m gives 200.
  const double d = metres / dotSize;
  if (!(d > 0)) return 0;
  return d >= 2147483647.0 ? 2147483647 : static_cast<int64_t>(d);
}

DWORD Clamp(int64_t v, DWORD extent) { return static_cast<DWORD>(std::clamp<int64_t>(v, 0, extent)); }

// Sets the search box to (x, y) +- h, clamped to the map.
void SetBox(const CEKrMap& map, NearestLinkState& s, double x, double y, int64_t h) {
  // Coordinates are truncated to whole dots. (1000, 1000) with h at 200 gives 800..1200 on each
  // axis, each end held to 0..extent.
  const auto qx = static_cast<int64_t>(x), qy = static_cast<int64_t>(y);
  s.xMin = Clamp(qx - h, map.m_extentX);
  s.xMax = Clamp(qx + h, map.m_extentX);
  s.yMin = Clamp(qy - h, map.m_extentY);
  s.yMax = Clamp(qy + h, map.m_extentY);
}

// The segment test of every scan, over links [first, end) of the block.
void ScanLinks(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& b, int32_t first, int32_t end,
               int64_t ox, int64_t oy, double x, double y, NearestLinkState& s) {
  if (!map.m_pPoints) return;
  const auto capacity = static_cast<int32_t>(std::min<DWORD>(map.PointsCapacity(), 0x7FFFFFFF));
  // This is the box's current half-width, read back from its right edge; a hit shrinks the box
  // only when it is nearer than this.
  int64_t h = static_cast<int64_t>(s.xMax) - static_cast<int64_t>(x);
  for (int32_t a = first; a < end; ++a) {
    if (!quen::LinkMayMeetBox(b, a, ox, oy, s.xMin, s.xMax, s.yMin, s.yMax)) continue;
    // accept receives the graph line number: the page's first line plus the block's first link
    // plus the link's index in the block.
    if (s.accept && !s.accept(s.pageFirstLine + b.firstLink + a)) continue;
    // The link's n points are written into the map's point buffer, over the previous link's.
    const int32_t n = quen::DecodeLink(b, a, ox, oy, map.m_pPoints, capacity);
    for (int32_t k = 1; k < n; ++k) {
      const DotPoint p = map.m_pPoints[k - 1], q = map.m_pPoints[k];
      const int64_t px = p.x, py = p.y, qx = q.x, qy = q.y;
      // Skips a piece lying wholly at or beyond one side of the box.
      if (!((px > s.xMin || qx > s.xMin) && (px < s.xMax || qx < s.xMax) && (py > s.yMin || qy > s.yMin) &&
            (py < s.yMax || qy < s.yMax)))
        continue;
      uint8_t left = 0;
      double fx = 0, fy = 0, distance = 0;
      NearestPointOnSegment(x, y, p.x, p.y, q.x, q.y, left, fx, fy, distance);
      // Only a strictly nearer piece replaces the best, so among equal distances the first one
      // found stays.
      if (!(distance < s.bestDistance)) continue;
      s.found = true;
      // The box is cut to the hit's distance plus 1 around the query, so a distance of 37.6 gives
      // a half-width of 38. Later links and pieces wholly outside that square then fail the box
      // tests.
      const int64_t shrunk = static_cast<int64_t>(distance) + 1;
      if (shrunk < h) {
        h = shrunk;
        SetBox(map, s, x, y, h);
      }
      s.bestDistance = distance;
      s.nearestX = fx;
      s.nearestY = fy;
      s.page = page;
      s.index = b.firstLink + a;
      s.side = left ? -1 : 1;
    }
  }
}

// The scan of links [first, end) with the scan of their block's encoding.
void ScanByEncoding(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& b, int32_t first, int32_t end,
                    int64_t ox, int64_t oy, double x, double y, NearestLinkState& s) {
  if (b.code >= kEncodingExplicit)
    FindNearestOnLinksExplicit(map, page, b, first, end, x, y, s);
  else if (b.code == kEncodingExtent)
    FindNearestOnLinksVariable(map, page, b, first, end, ox, oy, x, y, s);
  else if (b.code == kEncodingStep)
    FindNearestOnLinksTwoPoint(map, page, b, first, end, ox, oy, x, y, s);
  else
    FindNearestOnLinksFixed(map, page, b, first, end, ox, oy, x, y, s);
}

// One pass over every link page: the rows and grid blocks of the box and the
// ring of grid blocks around it, of a ring block only its border group that
// faces the box.
void SearchPass(CEKrMap& map, double x, double y, bool roadPagesOnly, NearestLinkState& s) {
  const DWORD shift = map.BlockShift();
  // The grid window is built once, from the box at the start of the pass. Later shrinking narrows
  // only the link and piece tests, not which grid runs are visited.
  const GridWindow w = MakeGridWindow(map, s.xMin, s.xMax, s.yMin, s.yMax);
  for (DWORD k = 0; k < map.LinkPageCount(); ++k) {
    const MapPage* page = map.m_pLinkPages[k];
    // Pages with flags of 0 are skipped; with roadPagesOnly, so are those without kRoadPageFlag.
    if (!page || page->flags == 0) continue;
    if (roadPagesOnly && !(page->flags & kRoadPageFlag)) continue;
    // A filter needs line numbers, so the page must be made current in the link-page table to get
    // its first line; a page missing from the table is skipped.
    if (s.accept) {
      if (!map.SetCurrentLinkPageInTable(page)) continue;
      s.pageFirstLine = map.m_cachedFirst;
    }
    const quen::RoadPageView view = quen::GetRoadPage(map.PagesBlock(), *page);
    for (uint32_t blk = 0; blk < view.blockCount; ++blk) {
      const quen::RoadBlockView b = quen::GetRoadBlock(view, blk);
      if (!quen::UsesGridBlocks(b.code)) {
        FindNearestOnLinksExplicit(map, page, b, 0, b.linkCount, x, y, s);
        continue;
      }
      ForEachGridRun(b, w, shift, [&](int32_t from, int32_t to, int64_t ox, int64_t oy) {
        ScanByEncoding(map, page, b, from, to, ox, oy, x, y, s);
        return true;
      });
    }
  }
}

bool PageOfMap(const CEKrMap& map, const MapPage* page) {
  // A page belongs to the map only when the pointer lies inside its page array and the page's
  // flags are nonzero.
  return page && page >= map.m_pPages && page < map.m_pPages + map.PageCount() && page->flags != 0;
}

}  // namespace

void FindNearestOnLinksExplicit(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& block, int32_t first,
                                int32_t end, double x, double y, NearestLinkState& state) {
  ScanLinks(map, page, block, first, end, 0, 0, x, y, state);
}

void FindNearestOnLinksVariable(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& block, int32_t first,
                                int32_t end, int64_t originX, int64_t originY, double x, double y,
                                NearestLinkState& state) {
  ScanLinks(map, page, block, first, end, originX, originY, x, y, state);
}

void FindNearestOnLinksFixed(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& block, int32_t first,
                             int32_t end, int64_t originX, int64_t originY, double x, double y,
                             NearestLinkState& state) {
  ScanLinks(map, page, block, first, end, originX, originY, x, y, state);
}

void FindNearestOnLinksTwoPoint(CEKrMap& map, const MapPage* page, const quen::RoadBlockView& block, int32_t first,
                                int32_t end, int64_t originX, int64_t originY, double x, double y,
                                NearestLinkState& state) {
  ScanLinks(map, page, block, first, end, originX, originY, x, y, state);
}

bool CEKrMap::FindNearestLink(double longitude, double latitude, const MapPage*& page, int32_t& index,
                              int32_t& percent, int32_t& side, double& lineLongitude, double& lineLatitude,
                              bool roadPagesOnly) {
  if (!m_isOpen || !m_pHeader || !m_pPoints) return false;
  DWORD qx = 0, qy = 0;
  if (!DegToDot(longitude, latitude, qx, qy)) return false;
  const double dotSize = m_pHeader->dotSize;
  // At a dot size of 2.5 m the half-width starts at 200 dots and grows by 400, so passes run at
  // 200, 600 and so on up to 13000, the first value at or above the 12800 limit: 33 passes at
  // most.
  int64_t r = Dots(kFirstHalfWidthMetres, dotSize);
  const int64_t last = Dots(kLastHalfWidthMetres, dotSize);
  // Every pass widens the square, so the search ends whatever the dot size.
  const int64_t step = std::max<int64_t>(1, Dots(kHalfWidthStepMetres, dotSize));
  NearestLinkState s;
  for (;;) {
    s = NearestLinkState{};
    SetBox(*this, s, qx, qy, r);
    // The state is reset for each pass. A best distance of 2r admits any piece inside the square,
    // whose corners lie about 1.41r away.
    s.bestDistance = 2.0 * static_cast<double>(r);
    SearchPass(*this, qx, qy, roadPagesOnly, s);
    if (s.found) break;
    if (r >= last) return false;
    r += step;
  }
  page = s.page;
  index = s.index;
  side = s.side;
  percent = 100;
  FindPercentToEnd(page, index, s.nearestX, s.nearestY, percent);
  DotToDeg(s.nearestX, s.nearestY, lineLongitude, lineLatitude);
  return true;
}

bool CEKrMap::FindNearestMarkedLink(double longitude, double latitude, const MarkedCollections& collection,
                                    int32_t& link) {
  link = -1;
  if (!m_isOpen || !m_pHeader) return false;
  DWORD qx = 0, qy = 0;
  if (!DegToDot(longitude, latitude, qx, qy)) return false;
  NearestLinkState s;
  // Uses a single box of 40000 dots half-width, with no widening passes, and scans only the
  // collection's entries.
  SetBox(*this, s, qx, qy, kMarkedHalfWidth);
  s.bestDistance = 2.0 * kMarkedHalfWidth;
  for (int32_t i = 0; i < collection.m_count; ++i) {
    const MapPage* page = collection.m_pEntryPages[i];
    const int32_t index = collection.m_pIndexes[i];
    // Entries are skipped when the page pointer is not one of the map's pages, or the index is
    // negative or beyond the page's object count.
    if (!PageOfMap(*this, page) || index < 0 || static_cast<uint32_t>(index) >= page->objectCount) continue;
    const quen::RoadPageView view = quen::GetRoadPage(PagesBlock(), *page);
    const int blk = FindDescForLink(index, view.descs, static_cast<int32_t>(view.blockCount));
    if (blk < 0) continue;
    const quen::RoadBlockView b = quen::GetRoadBlock(view, static_cast<uint32_t>(blk));
    const int32_t a = index - b.firstLink;
    if (!quen::UsesGridBlocks(b.code)) {
      FindNearestOnLinksExplicit(*this, page, b, a, a + 1, qx, qy, s);
      continue;
    }
    const int e = FindXIndexForLink(a, b.xIndex, b.xIndexCount);
    if (e < 0) continue;
    // The X-index entry's column and row, shifted by the block shift, give the grid-block origin
    // the scan decodes from; column 3 with a shift of 12 gives 12288.
    const int64_t ox = static_cast<int64_t>(b.xIndex[e].column) << BlockShift();
    const int64_t oy = static_cast<int64_t>(b.xIndex[e].row) << BlockShift();
    ScanByEncoding(*this, page, b, a, a + 1, ox, oy, qx, qy, s);
  }
  // The return value reports the hit itself, so it is true even when link stays -1 because the
  // page is not in the link-page table.
  if (s.found && SetCurrentLinkPageInTable(s.page)) link = m_cachedFirst + s.index;
  return s.found;
}

bool FindNearestLinkNumber(CEKrMap& map, double longitude, double latitude, int32_t& line, int32_t& percent,
                           int32_t& side, double& lineLongitude, double& lineLatitude, bool roadPagesOnly) {
  const MapPage* page = nullptr;
  int32_t index = 0;
  line = -1;
  if (!map.FindNearestLink(longitude, latitude, page, index, percent, side, lineLongitude, lineLatitude,
                           roadPagesOnly))
    return false;
  if (map.SetCurrentLinkPageInTable(page)) line = map.m_cachedFirst + index;
  return line >= 0;
}

bool FindNearestLinkNumberWithin(CEKrMap& map, double longitude, double latitude, double reach,
                                 const std::function<bool(int64_t line)>& accept, int32_t& line, int32_t& percent,
                                 int32_t& side, double& lineLongitude, double& lineLatitude) {
  line = -1;
  if (!map.m_isOpen || !map.m_pHeader || !map.m_pPoints) return false;
  DWORD qx = 0, qy = 0;
  if (!map.DegToDot(longitude, latitude, qx, qy)) return false;
  // The reach is at least 1 dot; 50 m at a dot size of 2.5 m gives 20.
  const int64_t r = std::max<int64_t>(1, Dots(reach, map.m_pHeader->dotSize));
  NearestLinkState s;
  s.accept = accept;
  SetBox(map, s, qx, qy, r);
  // Because the best distance starts at r rather than 2r, only pieces nearer than r dots count,
  // which is a disc inside the square box. There is one pass, over road pages only.
  s.bestDistance = static_cast<double>(r);
  SearchPass(map, qx, qy, true, s);
  if (!s.found || !map.SetCurrentLinkPageInTable(s.page)) return false;
  line = map.m_cachedFirst + s.index;
  side = s.side;
  percent = 100;
  map.FindPercentToEnd(s.page, s.index, s.nearestX, s.nearestY, percent);
  map.DotToDeg(s.nearestX, s.nearestY, lineLongitude, lineLatitude);
  return true;
}

bool LinkDirectionNear(CEKrMap& map, int32_t line, double x, double y, double& dx, double& dy) {
  const MapPage* page = nullptr;
  int32_t index = 0, n = 0;
  if (line < 0 || !map.FindPageForLink(line, page, index, 1)) return false;
  const DotPoint* points = map.GetLineForLink(page, index, n);
  double best = 0;
  bool found = false;
  for (int32_t k = 1; k < n; ++k) {
    const DotPoint& a = points[k - 1];
    const DotPoint& b = points[k];
    // Zero-length pieces give no direction and are skipped. The first other piece is taken at any
    // distance, then only strictly nearer ones, and dx and dy keep their input values when none is
    // found.
    if (a.x == b.x && a.y == b.y) continue;
    double distance = 0;
    DistanceToSegment(x, y, a.x, a.y, b.x, b.y, distance);
    if (found && !(distance < best)) continue;
    found = true;
    best = distance;
    dx = static_cast<double>(b.x) - a.x;
    dy = static_cast<double>(b.y) - a.y;
  }
  return found;
}

bool FindNearestNamedLinkNumber(CEKrMap& map, double longitude, double latitude, double reach, int32_t& line,
                                int32_t& percent, int32_t& side) {
  CString name;
  double lineLongitude = 0, lineLatitude = 0;
  return FindNearestLinkNumberWithin(
      map, longitude, latitude, reach,
      [&](int64_t l) {
        // name is reused by every call of the filter, and a link counts when its road name is not
        // empty.
        map.GetRoadNameForLink(static_cast<int32_t>(l), name, nullptr, 0);
        return !name.IsEmpty();
      },
      line, percent, side, lineLongitude, lineLatitude);
}
