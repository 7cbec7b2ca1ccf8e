#include "screens/address/street_highlight.h"

#include <cstring>

#include "map/marked_collections.h"
#include "platform/gdi/gdi.h"

namespace {
constexpr COLORREF kOutline = 0xFFFFFF;
constexpr COLORREF kBody = 0x0000FF;
}  // namespace

void StyleStreetHighlight(MarkedCollections& collection) {
  ObjectStyle& style = collection.m_style;
  std::memset(&style, 0, sizeof style);
  style.subPass[0] = 1;
  style.subPass[1] = 1;
  style.subPass[2] = 0;
  style.pens[0] = MapLogPen{PS_SOLID, POINT{3, 0}, kOutline};
  style.pens[1] = MapLogPen{PS_SOLID, POINT{1, 0}, kBody};
}

void ShowStreetHighlight(MarkedCollections& collection) {
  StyleStreetHighlight(collection);
  if (collection.m_count > 0) collection.m_changed = 1;
  collection.m_visible = 1;
}
