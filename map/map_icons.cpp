/*
 * Draws a bitmap so that its hot pixel sits on the screen point of a longitude and latitude,
 * clipped to the view's viewport and keyed transparent on the bitmap's top-left pixel colour.
 */
#include "map/map_icons.h"

#include <algorithm>
#include <cstdint>

#include "foundation/drawing_helpers.h"

void DrawIconAtMapPosition(CDC* dc, CEKrMapView* view, const double* longitude, const double* latitude, CBitmap* bitmap,
                           int hotX, int hotY) {
  if (!dc || !view || !bitmap || !bitmap->GetSafeHandle() || !longitude || !latitude) return;
  POINT at{};
  if (!view->DegToScreen(*longitude, *latitude, at)) return;  // no map in the view
  BITMAP bm{};
  if (!bitmap->GetBitmap(&bm)) return;
  // 64 bits: anchors and positions come from files and may lie far apart.
  const int64_t left = static_cast<int64_t>(at.x) - hotX, top = static_cast<int64_t>(at.y) - hotY;
  const auto& v = view->m_viewport;
  const int64_t vx = v.x, vy = v.y, vr = vx + v.width, vb = vy + v.height;
  // The drawn rectangle is the bitmap's rectangle intersected with the viewport, and the source
  // offset is how far that cut moved in. For example, left -5 with viewport x 0 and a bitmap 16
  // wide gives x0 0, x1 11, width 11 and source x 5.
  const int64_t x0 = std::max(left, vx), y0 = std::max(top, vy);
  const int64_t x1 = std::min(left + bm.bmWidth, vr), y1 = std::min(top + bm.bmHeight, vb);
  if (x1 - x0 < 1 || y1 - y0 < 1) return;
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return;
  CBitmap* old = memory.SelectObject(bitmap);
  // This read comes after SelectObject, so the colour is taken from the icon itself.
  const COLORREF transparent = memory.GetPixel(0, 0);
  const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
  DrawTransparentImage(dc, static_cast<int>(x0), static_cast<int>(y0), w, h, &memory, static_cast<int>(x0 - left),
                       static_cast<int>(y0 - top), w, h, transparent);
  // The previous bitmap goes back before `memory` is destroyed, so the icon is not left selected
  // into a dead DC.
  memory.SelectObject(old);
}
