// A link's polyline and its stored bounds, read from its road block.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "map/ekr_map.h"
#include "map/map_messages.h"
#include "map/road_block.h"

namespace {

// A link located in its road block. The origin stays 0 unless the block uses grid blocks.
struct LocatedLink {
  quen::RoadBlockView block;
  int32_t a = 0;  // index in the block
  int64_t originX = 0;
  int64_t originY = 0;
};

bool PageOfThisMap(const CEKrMap& map, const MapPage* page) {
  return map.m_isOpen && page && page >= map.m_pPages && page < map.m_pPages + map.PageCount();
}

// The road block, index in the block and grid-block origin of link `index` of
// a road page (the "not found" messages come from the lookups).
bool LocateLink(CEKrMap& map, const MapPage* page, int32_t index, LocatedLink& out) {
  const quen::RoadPageView view = quen::GetRoadPage(map.PagesBlock(), *page);
  // A negative block number means the link was not found.
  const int blk = map.FindDescForLink(index, view.descs, static_cast<int32_t>(view.blockCount));
  if (blk < 0) return false;
  out.block = quen::GetRoadBlock(view, static_cast<uint32_t>(blk));
  // The link's index counted from the block's first link.
  out.a = index - out.block.firstLink;
  if (quen::UsesGridBlocks(out.block.code)) {
    const int e = map.FindXIndexForLink(out.a, out.block.xIndex, out.block.xIndexCount);
    if (e < 0) return false;
    const DWORD s = map.BlockShift();
    // Grid origin: the column and row of the link's X-index entry, shifted by the block shift.
    // Example: a shift of 16 and column 3 give originX 196608.
    out.originX = static_cast<int64_t>(out.block.xIndex[e].column) << s;
    out.originY = static_cast<int64_t>(out.block.xIndex[e].row) << s;
  }
  return true;
}

// Clamps a coordinate into 0..0xFFFFFFFF.
DWORD UnsignedDot(int64_t v) { return v <= 0 ? 0 : v >= 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<DWORD>(v); }

}  // namespace

// Every path returns the shared m_pPoints buffer, which the next call overwrites, and count is 0
// on failure. Callers that need the points later must copy them, as CopyLineForLink does.
DotPoint* CEKrMap::GetLineForLink(const MapPage* page, int32_t index, int32_t& count) {
  count = 0;
  if (!PageOfThisMap(*this, page) || !m_pPoints) return m_pPoints;
  if (page->flags == 0) {
    quen::MapMessage(u"Roads Sign not found!", u"GetLineForLink Error:");
    return m_pPoints;
  }
  LocatedLink link;
  if (!LocateLink(*this, page, index, link)) return m_pPoints;
  const int32_t n = quen::DecodeLink(link.block, link.a, link.originX, link.originY, m_pPoints,
                                     static_cast<int32_t>(std::min<DWORD>(PointsCapacity(), 0x7FFFFFFF)));
  count = n < 0 ? 0 : n;  // a link longer than the buffer is refused
  return m_pPoints;
}

// The returned copy comes from malloc, so the caller releases it with free. The result is null
// when the link is not found, has no points, or memory runs out.
DotPoint* CEKrMap::CopyLineForLink(int32_t link, int32_t& count, uint8_t roadFlagRequired) {
  count = 0;
  const MapPage* page = nullptr;
  int32_t index = 0;
  if (!FindPageForLink(link, page, index, roadFlagRequired)) return nullptr;
  int32_t n = 0;
  const DotPoint* points = GetLineForLink(page, index, n);
  if (n <= 0) return nullptr;
  auto* copy = static_cast<DotPoint*>(std::malloc(static_cast<size_t>(n) * sizeof(DotPoint)));
  if (!copy) return nullptr;
  std::memcpy(copy, points, static_cast<size_t>(n) * sizeof(DotPoint));
  count = n;
  return copy;
}

void CEKrMap::GetLimitsForLink(const MapPage* page, int32_t index, DWORD& xMin, DWORD& xMax, DWORD& yMin, DWORD& yMax) {
  // On any failure the four bounds are left unwritten.
  if (!PageOfThisMap(*this, page)) return;
  if (page->flags == 0) {
    quen::MapMessage(u"Roads Sign not found!", u"GetLimitsForLink Error:");
    return;
  }
  LocatedLink link;
  if (!LocateLink(*this, page, index, link)) return;
  const quen::RoadBlockView& b = link.block;
  const uint32_t code = b.code;
  // Explicit records store each bound as a 24-bit value split into high and low parts.
  if (code >= kEncodingExplicit) {
    ExplicitLinkHead h;
    std::memcpy(&h, b.pointData + quen::LinkRecordOffset(b, link.a), sizeof h);
    xMin = quen::Join24(h.xMinHigh, h.xMinLow);
    xMax = quen::Join24(h.xMaxHigh, h.xMaxLow);
    yMin = quen::Join24(h.yMinHigh, h.yMinLow);
    yMax = quen::Join24(h.yMaxHigh, h.yMaxLow);
  } else if (code == kEncodingStep) {
    StepLinkRecord r;
    // Step records take a fixed 8 bytes each. Their bounds are the box around the start point and
    // the start point plus its step.
    std::memcpy(&r, b.pointData + 8u * static_cast<uint32_t>(link.a), sizeof r);
    const int64_t x0 = link.originX + r.x, y0 = link.originY + r.y;
    const int64_t x1 = x0 + r.dx, y1 = y0 + r.dy;
    xMin = UnsignedDot(std::min(x0, x1));
    xMax = UnsignedDot(std::max(x0, x1));
    yMin = UnsignedDot(std::min(y0, y1));
    yMax = UnsignedDot(std::max(y0, y1));
  } else if (code == kEncodingExtent) {
    ExtentLinkHead h;
    std::memcpy(&h, b.pointData + quen::LinkRecordOffset(b, link.a), sizeof h);
    // Extent records give a centre in 256-dot units, with extents in those units. Example: originX
    // + h.x = 5000 gives u = 19, and left = 2 gives xMin = 17*256 = 4352.
    const int64_t u = (link.originX + h.x) >> 8, v = (link.originY + h.y) >> 8;
    xMin = UnsignedDot((u - h.left) * 256);
    xMax = UnsignedDot((u + h.right) * 256);
    yMin = UnsignedDot((v - h.down) * 256);
    yMax = UnsignedDot((v + h.up) * 256);
  } else {
    const DotPoint p0 = quen::LinkStartPoint(b, link.a, link.originX, link.originY);
    // Any other code gives a square of 128*code dots around the start point. Example: code 3 with
    // start (1000,200) gives x 616..1384 and y 0..584.
    const int64_t m = 128 * static_cast<int64_t>(code);
    xMin = p0.x < m ? 0 : UnsignedDot(p0.x - m);
    xMax = UnsignedDot(p0.x + m);
    yMin = p0.y < m ? 0 : UnsignedDot(p0.y - m);
    yMax = UnsignedDot(p0.y + m);
  }
}
