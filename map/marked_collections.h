// A set of map objects that the map view draws highlighted over the map (the
// route, a found street, a highlighted link): each entry names an object by its
// page and index, with the collection's own style, bounding box and flags.
#pragma once

#include <cstdint>

#include "map/map_format.h"

constexpr int32_t kMarkedCapacityLimit = 10000;
constexpr int32_t kMarkedGrowStep = 500;

class MarkedCollections {
 public:
  MarkedCollections();
  ~MarkedCollections();
  MarkedCollections(const MarkedCollections&) = delete;
  MarkedCollections& operator=(const MarkedCollections&) = delete;

  // Empties the collection (sets m_changed when it held entries). In growing mode
  // the arrays are freed; the fixed buffer is kept.
  void Clear();
  void SetDefaultStyle();
  // Makes the collection visible: redrawn when it had been hidden with entries.
  void Show();
  // Appends object `index` of `page` of the map with `header`. Boxes drawing
  // pages' points and lines; road links are boxed by their callers.
  void AddObject(const MapHeader* header, int32_t index, const MapPage* page);
  // Draws the first and last link only in part: percents clamped to 0..100,
  // directions to -1..1.
  void SetLinkPart(uint8_t on, int32_t startPercent, int32_t endPercent, int32_t lastDirection, int32_t firstDirection);
  void GetLinkPart(uint8_t& on, int32_t& startPercent, int32_t& endPercent, int32_t& lastDirection,
                   int32_t& firstDirection) const;

  int32_t* m_pIndexes;
  const MapPage** m_pEntryPages;
  int32_t m_capacity;
  uint8_t m_showMessages;
  uint8_t m_visible;
  uint8_t m_changed;
  int32_t m_count;
  uint8_t m_drawn;
  uint8_t m_partialLink;
  int32_t m_startPercent;
  int32_t m_endPercent;
  int32_t m_lastDirection;
  int32_t m_firstDirection;
  ObjectStyle m_style;
  const MapHeader* m_pHeader;
  uint8_t m_fixedBuffer;
  int32_t m_minX;
  int32_t m_maxX;
  int32_t m_minY;
  int32_t m_maxY;

 private:
  void FreeArrays();
  void Message(const WCHAR* text) const;
  void ExtendBox(int64_t x, int64_t y);
};
