/*
 * Builds the search box and octagon test that the key and list searches apply to each point, and
 * narrows a sorted run of one-byte cell entries to the cells in a range through FindKeyRange.
 */
#include "map/poi/poi_grid.h"

#include <algorithm>

#include "map/key_range.h"

PoiSearchBox PoiSearchBox::Around(int64_t cx, int64_t cy, int64_t radius) {
  PoiSearchBox box;
  if (radius <= 0) return box;
  static constexpr int64_t kTop = 0xFFFFFFFF;
  auto clamp = [](int64_t v) { return static_cast<DWORD>(std::clamp<int64_t>(v, 0, kTop)); };
  // Tested before subtracting so that a centre nearer the origin than the radius starts at 0, e.g.
  // cx 3 and r 10 give minX 0.
  box.minX = cx > radius ? clamp(cx - radius) : 0;
  box.maxX = clamp(cx + radius);
  box.minY = cy > radius ? clamp(cy - radius) : 0;
  box.maxY = clamp(cy + radius);
  box.cx = cx;
  box.cy = cy;
  box.radius = radius;
  box.octagon = radius + radius / 2;
  return box;
}

bool PoiSearchBox::Accepts(int64_t x, int64_t y) const {
  if (radius == 0) return true;
  if (x < minX || x > maxX || y < minY || y > maxY) return false;
  const int64_t dx = x > cx ? x - cx : cx - x;
  const int64_t dy = y > cy ? y - cy : cy - y;
  // A point on the centre's row or column passes once it is in the box; e.g. with r 10 (octagon
  // 15), dx 8 and dy 8 give 16 and are rejected.
  return dx == 0 || dy == 0 || dx + dy <= octagon;
}

bool FindCellRange(const BYTE* entries, int32_t first, int32_t last, DWORD low, DWORD high, int32_t& outFirst,
                   int32_t& outLast) {
  // Cell numbers are one byte: a range above them holds none, one reaching
  // beyond them holds up to the last.
  if (high < low || low > 0xFF) return false;
  return FindKeyRange(entries, sizeof(PoiCellEntry), first, last, static_cast<uint8_t>(low),
                      static_cast<uint8_t>(std::min<DWORD>(high, 0xFF)), outFirst, outLast);
}
