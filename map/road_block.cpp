#include "map/road_block.h"

namespace quen {

namespace {

constexpr uint32_t kExplicitHeadSize = sizeof(ExplicitLinkHead);
constexpr uint32_t kExtentHeadSize = sizeof(ExtentLinkHead);

template <typename T>
T LoadRecord(const BYTE* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Writes points while they fit; remembers when one did not.
class PointSink {
 public:
  PointSink(DotPoint* out, int32_t capacity) : m_out(out), m_capacity(capacity) {}
  bool Put(int64_t x, int64_t y) {
    if (m_count >= m_capacity) {
      m_overflow = true;
      return false;
    }
    if (m_out) m_out[m_count] = DotPoint{ToDot(x), ToDot(y)};
    ++m_count;
    return true;
  }
  // Delta pairs from `p`; a (0, 0) pair adds no point.
  bool Deltas(const BYTE* p, uint32_t pairs, int64_t x, int64_t y) {
    for (uint32_t i = 0; i < pairs; ++i) {
      const int8_t dx = static_cast<int8_t>(p[2 * i]);
      const int8_t dy = static_cast<int8_t>(p[2 * i + 1]);
      if (dx == 0 && dy == 0) continue;
      x += dx;
      y += dy;
      if (!Put(x, y)) return false;
    }
    return true;
  }
  int32_t Result() const { return m_overflow ? -1 : m_count; }

 private:
  DotPoint* m_out;
  int32_t m_capacity;
  int32_t m_count = 0;
  bool m_overflow = false;
};

uint32_t PairsBetween(uint32_t start, uint32_t end, uint32_t head) {
  return end >= start + head ? (end - start - head) / 2 : 0;
}

}  // namespace

RoadPageView GetRoadPage(const BYTE* pagesBlock, const MapPage& page) {
  RoadPageView v;
  v.objectData = pagesBlock + page.objectDataOffset;
  v.blockCount = LoadU32(v.objectData);
  v.descs = reinterpret_cast<const RoadBlockDesc*>(v.objectData + 4);
  return v;
}

RoadBlockView GetRoadBlock(const RoadPageView& p, uint32_t block) {
  const RoadBlockDesc& d = p.descs[block];
  RoadBlockView b;
  b.code = d.code;
  b.firstLink = BlockFirstLink(p, block);
  b.linkCount = BlockFirstLink(p, block + 1) - b.firstLink;
  b.pointData = p.objectData + d.pointDataOffset;
  if (UsesLinkOffsets(b.code)) {
    b.offsetLow = p.objectData + d.linkOffsetLow;
    b.offsetHigh = p.objectData + d.linkOffsetHigh;
  }
  if (UsesGridBlocks(b.code)) {
    b.rows = reinterpret_cast<const RoadRowEntry*>(p.objectData + d.rowTableOffset);
    b.rowCount = d.rowCount;
    b.xIndex = reinterpret_cast<const XIndexEntry*>(p.objectData + d.xIndexOffset);
    b.xIndexCount = d.xIndexCount;
  }
  return b;
}

DotPoint LinkStartPoint(const RoadBlockView& b, int32_t a, int64_t originX, int64_t originY) {
  if (b.code >= kEncodingExplicit) {
    auto h = LoadRecord<ExplicitLinkHead>(b.pointData + LinkRecordOffset(b, a));
    return DotPoint{ToDot(Join24(h.xHigh, h.xLow)), ToDot(Join24(h.yHigh, h.yLow))};
  }
  const BYTE* rec = b.code == kEncodingExtent ? b.pointData + LinkRecordOffset(b, a)
                    : b.code == kEncodingStep ? b.pointData + 8u * static_cast<uint32_t>(a)
                                              : b.pointData + FixedRecordSize(b.code) * static_cast<uint32_t>(a);
  auto h = LoadRecord<FixedLinkHead>(rec);  // every other encoding starts with x, y
  return DotPoint{ToDot(originX + h.x), ToDot(originY + h.y)};
}

int32_t DecodeLink(const RoadBlockView& b, int32_t a, int64_t originX, int64_t originY, DotPoint* out,
                   int32_t capacity) {
  PointSink sink(out, capacity);
  if (b.code >= kEncodingExplicit) {
    const uint32_t start = LinkRecordOffset(b, a);
    const uint32_t end = LinkRecordOffset(b, a + 1);
    const BYTE* rec = b.pointData + start;
    auto h = LoadRecord<ExplicitLinkHead>(rec);
    const int64_t x = Join24(h.xHigh, h.xLow);
    const int64_t y = Join24(h.yHigh, h.yLow);
    if (sink.Put(x, y)) sink.Deltas(rec + kExplicitHeadSize, PairsBetween(start, end, kExplicitHeadSize), x, y);
  } else if (b.code == kEncodingExtent) {
    const uint32_t start = LinkRecordOffset(b, a);
    const uint32_t end = LinkRecordOffset(b, a + 1);
    const BYTE* rec = b.pointData + start;
    auto h = LoadRecord<ExtentLinkHead>(rec);
    const int64_t x = originX + h.x;
    const int64_t y = originY + h.y;
    if (sink.Put(x, y)) sink.Deltas(rec + kExtentHeadSize, PairsBetween(start, end, kExtentHeadSize), x, y);
  } else if (b.code == kEncodingStep) {
    auto r = LoadRecord<StepLinkRecord>(b.pointData + 8u * static_cast<uint32_t>(a));
    const int64_t x = originX + r.x;
    const int64_t y = originY + r.y;
    if (sink.Put(x, y) && (r.dx != 0 || r.dy != 0)) sink.Put(x + r.dx, y + r.dy);
  } else {
    const BYTE* rec = b.pointData + FixedRecordSize(b.code) * static_cast<uint32_t>(a);
    auto h = LoadRecord<FixedLinkHead>(rec);
    const int64_t x = originX + h.x;
    const int64_t y = originY + h.y;
    if (sink.Put(x, y)) sink.Deltas(rec + sizeof(FixedLinkHead), b.code - 1, x, y);
  }
  return sink.Result();
}

bool LinkMayMeetBox(const RoadBlockView& b, int32_t a, int64_t ox, int64_t oy, int64_t xMin, int64_t xMax,
                    int64_t yMin, int64_t yMax) {
  if (b.code >= kEncodingExplicit) {
    auto h = LoadRecord<ExplicitLinkHead>(b.pointData + LinkRecordOffset(b, a));
    return !(xMin >= Join24(h.xMaxHigh, h.xMaxLow) || Join24(h.xMinHigh, h.xMinLow) >= xMax ||
             yMin >= Join24(h.yMaxHigh, h.yMaxLow) || Join24(h.yMinHigh, h.yMinLow) >= yMax);
  }
  if (b.code == kEncodingExtent) {
    auto h = LoadRecord<ExtentLinkHead>(b.pointData + LinkRecordOffset(b, a));
    const int64_t u = (ox + h.x) >> 8, v = (oy + h.y) >> 8;
    return !((u + h.right) * 256 < xMin || xMax < (u - h.left) * 256 || (v + h.up) * 256 < yMin ||
             yMax < (v - h.down) * 256);
  }
  if (b.code == kEncodingStep) return true;
  const DotPoint p0 = LinkStartPoint(b, a, ox, oy);
  const int64_t m = 128 * static_cast<int64_t>(b.code);
  return xMin < p0.x + m && p0.x - m < xMax && yMin < p0.y + m && p0.y - m < yMax;
}

bool CheckRoadPage(const BYTE* map, uint64_t mapSize, const MapPage& page, uint32_t maxPointCount) {
  const auto* header = reinterpret_cast<const MapHeader*>(map);
  auto fits = [mapSize](uint64_t offset, uint64_t bytes) { return offset <= mapSize && bytes <= mapSize - offset; };
  const uint64_t od = static_cast<uint64_t>(header->pagesOffset) + page.objectDataOffset;
  if (!fits(od, 4)) return false;
  const uint64_t blockCount = LoadU32(map + od);
  if (!fits(od + 4, 32 * blockCount + 8)) return false;  // descriptors and the end word
  const RoadPageView view = GetRoadPage(map + header->pagesOffset, page);
  const int32_t capacity = maxPointCount > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(maxPointCount);

  for (uint32_t blk = 0; blk < view.blockCount; ++blk) {
    const int32_t first = BlockFirstLink(view, blk);
    const int32_t next = BlockFirstLink(view, blk + 1);
    if (first < 0 || next < first) return false;
    const int64_t n = static_cast<int64_t>(next) - first;
    const RoadBlockDesc& d = view.descs[blk];
    const uint32_t code = d.code;
    if (code == 0) return false;

    if (UsesGridBlocks(code)) {
      const uint64_t rows = static_cast<uint64_t>(d.rowCount) + 1;
      const uint64_t entries = static_cast<uint64_t>(d.xIndexCount) + 1;
      if (!fits(od + d.rowTableOffset, 4 * rows) || !fits(od + d.xIndexOffset, 10 * entries)) return false;
      const auto* rowTable = reinterpret_cast<const RoadRowEntry*>(view.objectData + d.rowTableOffset);
      uint32_t previousEntry = 0;
      for (uint64_t r = 0; r < rows; ++r) {
        const uint32_t e = RowFirstEntry(rowTable[r]);
        if (e < previousEntry || e > d.xIndexCount) return false;
        previousEntry = e;
      }
      const auto* xIndex = reinterpret_cast<const XIndexEntry*>(view.objectData + d.xIndexOffset);
      int32_t previousLink = 0;
      for (uint64_t e = 0; e < entries; ++e) {
        const int32_t f = XIndexFirstLink(xIndex[e]);
        if (f < previousLink || f > n) return false;
        if (e > 0) {
          const XIndexEntry& prev = xIndex[e - 1];
          const int32_t groups = prev.topCount + prev.leftCount + prev.bottomCount + prev.rightCount;
          if (groups > f - previousLink) return false;
        }
        previousLink = f;
      }
    }

    const uint64_t pd = od + d.pointDataOffset;
    if (pd > mapSize) return false;
    RoadBlockView b = GetRoadBlock(view, blk);
    if (UsesLinkOffsets(code)) {
      if (!fits(od + d.linkOffsetLow, 2 * (n + 1)) || !fits(od + d.linkOffsetHigh, n + 1)) return false;
      const uint32_t head = code >= kEncodingExplicit ? kExplicitHeadSize : kExtentHeadSize;
      for (int32_t a = 0; a < n; ++a) {
        const uint32_t start = LinkRecordOffset(b, a);
        const uint32_t end = LinkRecordOffset(b, a + 1);
        if (end < start || end - start < head || !fits(pd + start, end - start)) return false;
        const uint64_t bound = 1 + PairsBetween(start, end, head);
        if (bound > maxPointCount && DecodeLink(b, a, 0, 0, nullptr, capacity) < 0) return false;
      }
    } else if (code == kEncodingStep) {
      if (!fits(pd, 8 * static_cast<uint64_t>(n))) return false;
      if (maxPointCount < 2) {
        for (int32_t a = 0; a < n; ++a)
          if (DecodeLink(b, a, 0, 0, nullptr, capacity) < 0) return false;
      }
    } else {
      if (!fits(pd, FixedRecordSize(code) * static_cast<uint64_t>(n))) return false;
      if (code > maxPointCount) {
        for (int32_t a = 0; a < n; ++a)
          if (DecodeLink(b, a, 0, 0, nullptr, capacity) < 0) return false;
      }
    }
  }
  return true;
}

}  // namespace quen
