/*
 * Styles a marked collection as a chosen street and makes it visible, flagging a redraw only when
 * links were marked in it.
 */
#include "screens/address/street_highlight.h"

#include <cstring>

#include "map/marked_collections.h"
#include "platform/gdi/gdi.h"

void StyleStreetHighlight(MarkedCollections& collection, COLORREF body, int32_t outlineWidth, int32_t bodyWidth) {
  ObjectStyle& style = collection.m_style;
  // Zeroing the whole style first leaves every field not set below at zero.
  std::memset(&style, 0, sizeof style);
  style.subPass[0] = 1;
  style.subPass[1] = 1;
  style.subPass[2] = 0;
  style.pens[0] = MapLogPen{PS_SOLID, POINT{outlineWidth, 0}, kStreetHighlightOutline};
  style.pens[1] = MapLogPen{PS_SOLID, POINT{bodyWidth, 0}, body};
}

void ShowStreetHighlight(MarkedCollections& collection) {
  if (collection.m_count > 0) collection.m_changed = 1;
  collection.m_visible = 1;
}
