#include "map/poi/poi_grid.h"

#include <algorithm>

PoiSearchBox PoiSearchBox::Around(int64_t cx, int64_t cy, int64_t radius) {
  PoiSearchBox box;
  if (radius <= 0) return box;
  static constexpr int64_t kTop = 0xFFFFFFFF;
  auto clamp = [](int64_t v) { return static_cast<DWORD>(std::clamp<int64_t>(v, 0, kTop)); };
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
  return dx == 0 || dy == 0 || dx + dy <= octagon;
}

bool FindCellRange(const BYTE* entries, int32_t first, int32_t last, DWORD low, DWORD high, int32_t& outFirst,
                   int32_t& outLast) {
  if (high < low || last < first) return false;
  auto cell = [entries](int32_t i) { return static_cast<DWORD>(entries[6 * static_cast<int64_t>(i)]); };
  int32_t lo = first, hi = last;
  if (cell(first) < low) {
    // The first entry whose cell is at least `low` (lower middles).
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (cell(mid) < low)
        lo = mid + 1;
      else
        hi = mid;
    }
  }
  if (cell(lo) < low || cell(lo) > high) return false;
  outFirst = lo;
  lo = outFirst;
  hi = last;
  if (cell(last) > high) {
    // The last entry whose cell is at most `high` (upper middles).
    while (lo < hi) {
      const int32_t mid = hi - (hi - lo) / 2;
      if (cell(mid) > high)
        hi = mid - 1;
      else
        lo = mid;
    }
  }
  if (cell(hi) < low) return false;
  outLast = hi;
  return true;
}
