/*
 * Checks the offsets and counts that a mapped map file gives for its scales block and its drawing
 * pages, so that later reads through them stay inside the mapping. Each check wraps the mapping in
 * a FileRange and tests a region with Fits before reading it with At. Page offsets are relative to
 * the header's pagesOffset, and layer and style offsets to the scales block. CheckDrawingPage
 * picks the point, line or area check by object type and then checks the label tables, while
 * CheckCoarseRoads walks a page's coarse road records on their own.
 */
#include "map/drawing_pages.h"

#include <cstring>

namespace quen {

namespace {

class FileRange {
 public:
  FileRange(const BYTE* map, uint64_t size) : m_map(map), m_size(size) {}
  // Fits compares bytes with m_size - offset only after offset <= m_size holds, so no sum can
  // overflow; with size 100, offset 90 and 20 bytes it fails because 20 > 10.
  bool Fits(uint64_t offset, uint64_t bytes) const { return offset <= m_size && bytes <= m_size - offset; }
  uint64_t Size() const { return m_size; }
  template <typename T>
  T At(uint64_t offset) const {
    T v;
    std::memcpy(&v, m_map + offset, sizeof v);
    return v;
  }

 private:
  const BYTE* m_map;
  uint64_t m_size;
};

bool CheckPoints(const FileRange& f, uint64_t data, const MapPage& page) {
  return f.Fits(data, uint64_t{page.objectCount} * sizeof(PointRecord));
}

bool CheckLines(const FileRange& f, uint64_t pages, const MapPage& page) {
  const uint64_t records = pages + page.recordsOffset, data = pages + page.objectDataOffset;
  if (!f.Fits(records, uint64_t{page.objectCount} * sizeof(LineRecord))) return false;
  // Objects may share geometry, but together they may cover no more bytes than
  // the file holds: the check and every drawing of the page stay linear in it.
  uint64_t walked = 0;
  for (uint32_t i = 0; i < page.objectCount; ++i) {
    const auto r = f.At<LineRecord>(records + uint64_t{i} * sizeof(LineRecord));
    // The geometry offset is split into a high and a low 16-bit part: high 2 and low 5 give
    // 0x20005 bytes past the page's object data.
    uint64_t at = data + (static_cast<uint32_t>(r.geometryHigh) << 16 | r.geometryLow);
    uint32_t parts = r.partCount;
    // A record with partCount 0 uses long-form part headers, and the first of them gives the real
    // part count; the k == 0 condition makes the loop read that header even while parts is still
    // 0.
    const bool longForm = parts == 0;
    for (uint32_t k = 0; k == 0 || k < parts; ++k) {
      uint64_t deltas = 0;
      if (longForm) {
        if (!f.Fits(at, sizeof(LinePartLong))) return false;
        const auto h = f.At<LinePartLong>(at);
        if (k == 0) parts = h.partCount;
        deltas = static_cast<uint32_t>(h.deltaCountHigh) << 16 | h.deltaCountLow;
        at += sizeof(LinePartLong);
      } else {
        if (!f.Fits(at, sizeof(LinePartShort))) return false;
        deltas = f.At<LinePartShort>(at).deltaCount;
        at += sizeof(LinePartShort);
      }
      // Each delta takes two bytes.
      if (!f.Fits(at, 2 * deltas)) return false;
      at += 2 * deltas;
      walked += (longForm ? sizeof(LinePartLong) : sizeof(LinePartShort)) + 2 * deltas;
      // Shared geometry is counted again for each object that uses it, so a page cannot make this
      // walk longer than the file.
      if (walked > f.Size()) return false;
      if (parts == 0) break;  // a long form that says it has no parts
    }
  }
  if (!page.hasIndex) return true;
  const uint64_t index = pages + page.indexOffset;
  if (!f.Fits(index, 4)) return false;
  // The line index holds a 32-bit cell count followed by the cell records, and each cell's range
  // list is placed relative to the index start.
  const uint32_t cells = f.At<uint32_t>(index);
  if (!f.Fits(index + 4, uint64_t{cells} * sizeof(LineCellRecord))) return false;
  for (uint32_t c = 0; c < cells; ++c) {
    const auto rec = f.At<LineCellRecord>(index + 4 + uint64_t{c} * sizeof(LineCellRecord));
    if (!f.Fits(index + rec.rangeListOffset, uint64_t{rec.rangeCount} * sizeof(ObjectRange))) return false;
  }
  return true;
}

bool CheckAreas(const FileRange& f, uint64_t pages, const MapPage& page) {
  const uint64_t records = pages + page.recordsOffset, data = pages + page.objectDataOffset;
  // One record more than objects: it ends the last area's steps.
  const uint64_t count = uint64_t{page.objectCount} + 1;
  if (!f.Fits(records, count * sizeof(AreaRecord))) return false;
  uint32_t previous = 0;
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t g = AreaGeometry(f.At<AreaRecord>(records + i * sizeof(AreaRecord)));
    // Geometry offsets must not decrease, so each area's data lies between its own offset and the
    // next one, and the extra record's value bounds all the data checked below.
    if (g < previous) return false;
    previous = g;
  }
  if (!f.Fits(data, previous)) return false;
  if (!page.hasIndex) return true;
  const uint64_t index = pages + page.indexOffset;
  if (!f.Fits(index, sizeof(AreaIndexHead))) return false;
  const auto head = f.At<AreaIndexHead>(index);
  // The unindexed count cannot exceed the page's objects.
  if (head.unindexedCount > page.objectCount) return false;
  const uint64_t rows = index + head.rowTableOffset;
  if (!f.Fits(rows, (uint64_t{head.rowCount} + 1) * sizeof(RoadRowEntry))) return false;
  // There are rowCount + 1 row entries, and their first columns must not decrease; if the last one
  // gives 7, then 8 AreaColumn entries are checked.
  uint32_t column = 0;
  for (uint32_t r = 0; r <= head.rowCount; ++r) {
    const uint32_t c = RowFirstEntry(f.At<RoadRowEntry>(rows + uint64_t{r} * sizeof(RoadRowEntry)));
    if (c < column) return false;
    column = c;
  }
  // The end row names the end column.
  return f.Fits(index + head.columnTableOffset, (uint64_t{column} + 1) * sizeof(AreaColumn));
}

bool CheckLabelTables(const FileRange& f, uint64_t pages, const MapPage& page) {
  // Pages without the label gate and link-class pages are not checked here; otherwise each object
  // takes one byte in the high table and two in the low table.
  if (!page.labelGate || page.pageClass == kPageClassLink) return true;
  return f.Fits(pages + page.labelHighOffset, page.objectCount) &&
         f.Fits(pages + page.labelLowOffset, 2 * uint64_t{page.objectCount});
}

}  // namespace

bool CheckScalesBlock(const BYTE* map, uint64_t mapSize) {
  const FileRange f(map, mapSize);
  const auto* h = reinterpret_cast<const MapHeader*>(map);
  const uint64_t block = h->scalesOffset;
  for (uint32_t s = 0; s < h->scaleCount; ++s) {
    // Scale entries follow the block's text header of kBlockTextSize bytes.
    const auto scale = f.At<MapScale>(block + kBlockTextSize + uint64_t{s} * sizeof(MapScale));
    const uint64_t layers = block + scale.layerListOffset;
    if (!f.Fits(layers, uint64_t{scale.layerCount} * sizeof(MapLayer))) return false;
    for (uint32_t i = 0; i < scale.layerCount; ++i) {
      const auto l = f.At<MapLayer>(layers + uint64_t{i} * sizeof(MapLayer));
      // Style ranges are only checked for the layers that draw them, and in that case both the day
      // and the night variant are checked.
      if (l.drawObjects && (!f.Fits(block + l.dayObjectStyle, sizeof(ObjectStyle)) ||
                            !f.Fits(block + l.nightObjectStyle, sizeof(ObjectStyle))))
        return false;
      if (l.drawLabels && (!f.Fits(block + l.dayLabelStyle, sizeof(LabelStyle)) ||
                           !f.Fits(block + l.nightLabelStyle, sizeof(LabelStyle))))
        return false;
    }
  }
  return true;
}

bool CheckDrawingPage(const BYTE* map, uint64_t mapSize, const MapPage& page) {
  const FileRange f(map, mapSize);
  const uint64_t pages = reinterpret_cast<const MapHeader*>(map)->pagesOffset;
  bool ok = true;
  switch (page.objectType) {
    case kObjectPoints:
      ok = CheckPoints(f, pages + page.objectDataOffset, page);
      if (ok && page.hasIndex) {
        const uint64_t index = pages + page.indexOffset;
        // The point index also starts with a 32-bit cell count, and that count gives how many
        // PointCellRecords follow it.
        ok = f.Fits(index, 4) && f.Fits(index + 4, uint64_t{f.At<uint32_t>(index)} * sizeof(PointCellRecord));
      }
      break;
    case kObjectLines:
    case kObjectClosedLines:
      ok = CheckLines(f, pages, page);
      break;
    case kObjectAreaOutlines:
    case kObjectAreas:
      ok = CheckAreas(f, pages, page);
      break;
    default:
      break;  // nothing of other types is drawn
  }
  return ok && CheckLabelTables(f, pages, page);
}

bool CheckCoarseRoads(const BYTE* map, uint64_t mapSize, const MapPage& page) {
  const FileRange f(map, mapSize);
  // Coarse records vary in length, a header plus two bytes per delta, so each one has to be
  // checked before the next one can be found.
  uint64_t at = reinterpret_cast<const MapHeader*>(map)->pagesOffset + uint64_t{page.coarseOffset};
  for (uint32_t i = 0; i < page.coarseCount; ++i) {
    if (!f.Fits(at, sizeof(CoarseRoadRecord))) return false;
    const uint64_t n = f.At<CoarseRoadRecord>(at).deltaCount;
    at += sizeof(CoarseRoadRecord);
    if (!f.Fits(at, 2 * n)) return false;
    at += 2 * n;
  }
  return true;
}

}  // namespace quen
