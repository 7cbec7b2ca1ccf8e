// The walk over a grid road block that both searches around a point share: the
// rows and grid blocks of the search box, and the one-block ring around it, of
// a ring block only its border group that faces the box and no corner.
#pragma once

#include <algorithm>
#include <cstdint>

#include "map/ekr_map.h"
#include "map/key_range.h"
#include "map/road_block.h"

struct GridWindow {
  int X0, X1, Y0, Y1;             // grid blocks of the box, 8 bits
  bool left, right, bottom, top;  // ring sides present
};

// Grid block numbers are 8-bit: on a map larger than its grid the bounds
// saturate at 255 instead of wrapping round to block 0, and a ring block beyond
// block 255 cannot exist.
inline GridWindow MakeGridWindow(const CEKrMap& map, int64_t xMin, int64_t xMax, int64_t yMin, int64_t yMax) {
  const DWORD s = map.BlockShift();
  GridWindow w{};
  w.X0 = static_cast<int>(std::min<int64_t>(xMin >> s, 255));
  w.X1 = static_cast<int>(std::min<int64_t>(xMax >> s, 255));
  w.Y0 = static_cast<int>(std::min<int64_t>(yMin >> s, 255));
  w.Y1 = static_cast<int>(std::min<int64_t>(yMax >> s, 255));
  w.left = w.X0 > 0;
  w.right = w.X1 < static_cast<int64_t>(map.m_extentX >> s) && w.X1 < 255;
  w.bottom = w.Y0 > 0;
  w.top = w.Y1 < static_cast<int64_t>(map.m_extentY >> s) && w.Y1 < 255;
  return w;
}

// Calls visit(from, to, origin x, origin y) for each run of links [from, to) of
// the grid block b that the window covers; returns false as soon as visit does.
template <typename Visit>
bool ForEachGridRun(const quen::RoadBlockView& b, const GridWindow& w, DWORD shift, Visit&& visit) {
  const int lowX = w.left ? w.X0 - 1 : w.X0, highX = w.right ? w.X1 + 1 : w.X1;
  const int lowY = w.bottom ? w.Y0 - 1 : w.Y0, highY = w.top ? w.Y1 + 1 : w.Y1;
  int32_t r0 = 0, r1 = -1;
  if (!FindRowRange(b.rows, 0, b.rowCount - 1, static_cast<uint8_t>(lowY), static_cast<uint8_t>(highY), r0, r1))
    return true;
  for (int32_t r = r0; r <= r1; ++r) {
    const int Y = b.rows[r].row;
    const auto firstEntry = static_cast<int32_t>(quen::RowFirstEntry(b.rows[r]));
    const int32_t lastEntry = static_cast<int32_t>(quen::RowFirstEntry(b.rows[r + 1])) - 1;
    int32_t c0 = 0, c1 = -1;
    if (!FindColumnRange(b.xIndex, firstEntry, lastEntry, static_cast<uint8_t>(lowX), static_cast<uint8_t>(highX), c0,
                         c1))
      continue;
    const bool inTop = w.top && Y == w.Y1 + 1, inBottom = w.bottom && Y == w.Y0 - 1;
    for (int32_t e = c0; e <= c1; ++e) {
      const XIndexEntry& x = b.xIndex[e];
      const int X = x.column;
      const bool inLeft = w.left && X == w.X0 - 1, inRight = w.right && X == w.X1 + 1;
      if ((inTop || inBottom) && (inLeft || inRight)) continue;  // ring corners
      const int32_t f = quen::XIndexFirstLink(x);
      const int32_t t = x.topCount, l = x.leftCount, bo = x.bottomCount, ri = x.rightCount;
      int32_t from = f, to = quen::XIndexFirstLink(b.xIndex[e + 1]);
      if (inTop) {
        to = f + t;
      } else if (inLeft) {
        from = f + t;
        to = from + l;
      } else if (inBottom) {
        from = f + t + l;
        to = from + bo;
      } else if (inRight) {
        from = f + t + l + bo;
        to = from + ri;
      }
      const int64_t ox = static_cast<int64_t>(X) << shift, oy = static_cast<int64_t>(x.row) << shift;
      if (!visit(from, to, ox, oy)) return false;
    }
  }
  return true;
}
