// Sets of disjoint rectangles: the shape of regions and clip areas.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace quen::gdi::detail {

using RectList = std::vector<RECT>;

RectList Intersect(const RectList& a, const RectList& b);
RectList Unite(const RectList& a, const RectList& b);
RectList Subtract(const RectList& a, const RectList& b);
RectList SymmetricDifference(const RectList& a, const RectList& b);
// Merges neighbours that together form one rectangle.
void Coalesce(RectList& rects);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int Complexity(const RectList& rects);
RECT BoundingBox(const RectList& rects);

}  // namespace quen::gdi::detail
