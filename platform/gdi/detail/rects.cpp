/*
 * Implements set operations on lists of disjoint rectangles. Subtract cuts every rectangle of the
 * first list by each rectangle of the second in turn. Unite and SymmetricDifference are built from
 * Subtract, and Intersect pairs every rectangle with every other. Each operation ends in Coalesce,
 * which drops empty rectangles and merges pairs that share a whole edge.
 */
#include "platform/gdi/detail/rects.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace quen::gdi::detail {

namespace {

// The top and bottom bands take a's full width, and the side pieces only the cut's rows, so the
// pieces never overlap: a = {0,0,10,10} minus {3,3,6,6} gives {0,0,10,3}, {0,6,10,10}, {0,3,3,6}
// and {6,3,10,6}.
void SubtractOne(const RECT& a, const RECT& b, RectList& out) {
  RECT cut;
  if (!IntersectRect(&cut, &a, &b)) {
    out.push_back(a);
    return;
  }
  if (a.top < cut.top) out.push_back(RECT{a.left, a.top, a.right, cut.top});
  if (cut.bottom < a.bottom) out.push_back(RECT{a.left, cut.bottom, a.right, a.bottom});
  if (a.left < cut.left) out.push_back(RECT{a.left, cut.top, cut.left, cut.bottom});
  if (cut.right < a.right) out.push_back(RECT{cut.right, cut.top, a.right, cut.bottom});
}

}  // namespace

// Intersections of two disjoint lists are themselves disjoint, so plain pairing needs no further
// splitting.
RectList Intersect(const RectList& a, const RectList& b) {
  RectList out;
  for (const RECT& x : a) {
    for (const RECT& y : b) {
      RECT c;
      if (IntersectRect(&c, &x, &y)) out.push_back(c);
    }
  }
  Coalesce(out);
  return out;
}

RectList Subtract(const RectList& a, const RectList& b) {
  RectList cur = a;
  for (const RECT& y : b) {
    RectList next;
    for (const RECT& x : cur) SubtractOne(x, y, next);
    cur.swap(next);
  }
  Coalesce(cur);
  return cur;
}

// Only the parts of b that a leaves uncovered are added, so the result stays disjoint.
RectList Unite(const RectList& a, const RectList& b) {
  RectList out = a;
  RectList extra = Subtract(b, a);
  out.insert(out.end(), extra.begin(), extra.end());
  Coalesce(out);
  return out;
}

RectList SymmetricDifference(const RectList& a, const RectList& b) {
  RectList out = Subtract(a, b);
  RectList other = Subtract(b, a);
  out.insert(out.end(), other.begin(), other.end());
  Coalesce(out);
  return out;
}

void Coalesce(RectList& rects) {
  rects.erase(std::remove_if(rects.begin(), rects.end(), [](const RECT& r) { return IsRectEmpty(&r); }),
              rects.end());
  bool merged = true;
  // Every merge changes the indexes, so the scan restarts from the front until a full pass merges
  // nothing.
  while (merged) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i) {
      for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
        RECT& a = rects[i];
        const RECT& b = rects[j];
        const bool sideBySide = a.top == b.top && a.bottom == b.bottom && (a.right == b.left || b.right == a.left);
        const bool stacked = a.left == b.left && a.right == b.right && (a.bottom == b.top || b.bottom == a.top);
        if (sideBySide || stacked) {
          UnionRect(&a, &a, &b);
          rects.erase(rects.begin() + static_cast<ptrdiff_t>(j));
          merged = true;
        }
      }
    }
  }
}

int Complexity(const RectList& rects) {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT BoundingBox(const RectList& rects) {
  RECT box{0, 0, 0, 0};
  for (const RECT& r : rects) UnionRect(&box, &box, &r);
  return box;
}

}  // namespace quen::gdi::detail
