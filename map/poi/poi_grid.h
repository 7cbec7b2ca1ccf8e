// Visiting the points of a category entry that may lie in a search box: the
// grid's rows and columns that meet the box, found by binary search over their
// sorted one-byte cell numbers, or every point of an entry without grid.
#pragma once

#include <cstdint>
#include <cstring>

#include "map/poi/ekr_poi.h"
#include "map/poi/poi_format.h"

// The box and octagon of a search around (cx, cy) with radius r > 0 dots, or
// no limit at all.
struct PoiSearchBox {
  DWORD minX = 0, maxX = 0xFFFFFFFF, minY = 0, maxY = 0xFFFFFFFF;
  int64_t cx = 0, cy = 0;
  int64_t radius = 0;  // 0: no limit
  int64_t octagon = 0;

  // The box is clamped at 0 and at the 32-bit limit.
  static PoiSearchBox Around(int64_t cx, int64_t cy, int64_t radius);
  // Inside the box, and, unless straight east, west, north or south of the
  // centre, within |dx| + |dy| <= r + r div 2.
  bool Accepts(int64_t x, int64_t y) const;
};

// The index range [outFirst, outLast] of the 6-byte cell entries at `entries`
// (sorted by their first byte, the cell number) in [first, last] whose cell
// lies in [low, high]; false when none.
bool FindCellRange(const BYTE* entries, int32_t first, int32_t last, DWORD low, DWORD high, int32_t& outFirst,
                   int32_t& outLast);

// Calls visit(i, x, y) for each point of entry `entry` that the grid puts in
// the box (not yet tested against it), in storage order.
template <typename Visit>
void VisitEntryPoints(const CEKrPoi& database, const PoiKeyEntry& entry, const PoiSearchBox& box, Visit&& visit) {
  const BYTE* coordinates = database.m_pData + entry.coordinatesOffset;
  const DWORD s = entry.cellSize;
  if (s == 0) {
    for (DWORD i = 0; i < entry.pointCount; ++i) {
      PoiPlainPoint p;
      std::memcpy(&p, coordinates + sizeof p * i, sizeof p);
      visit(i, static_cast<int32_t>(p.xHigh * 256u + p.xLow), static_cast<int32_t>(p.yHigh * 256u + p.yLow));
    }
    return;
  }
  const BYTE* rows = database.m_pData + entry.rowTableOffset;
  const BYTE* columns = rows + sizeof(PoiCellEntry) * entry.rowCount;
  int32_t rowFirst = 0, rowLast = -1;
  if (!FindCellRange(rows, 0, static_cast<int32_t>(entry.rowCount) - 1, box.minY / s, box.maxY / s, rowFirst,
                     rowLast))
    return;
  for (int32_t r = rowFirst; r <= rowLast; ++r) {
    PoiCellEntry row;
    std::memcpy(&row, rows + sizeof row * r, sizeof row);
    const auto first = static_cast<int32_t>(CellFirst(row));
    int32_t columnFirst = 0, columnLast = -1;
    if (!FindCellRange(columns, first, first + row.count - 1, box.minX / s, box.maxX / s, columnFirst, columnLast))
      continue;
    for (int32_t c = columnFirst; c <= columnLast; ++c) {
      PoiCellEntry column;
      std::memcpy(&column, columns + sizeof column * c, sizeof column);
      const DWORD x0 = column.cell * s, y0 = row.cell * s;
      for (DWORD i = CellFirst(column), n = 0; n < column.count; ++i, ++n) {
        PoiCellPoint p;
        std::memcpy(&p, coordinates + sizeof p * i, sizeof p);
        visit(i, static_cast<int32_t>(x0 + p.x), static_cast<int32_t>(y0 + p.y));
      }
    }
  }
}
