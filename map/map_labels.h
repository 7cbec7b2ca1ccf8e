// CEKrMapLabels: the label anchors that the drawing code records page by page
// while the map is drawn, and the occupancy grid of 8 x 8-pixel cells on which
// the label pass reserves a place for each name so that no two labels overlap.
//
// A plain class without virtual operations; the map view owns one per canvas
// and resets it at every recompute. User-interface thread only.
#pragma once

#include <cstdint>

#include "map/map_format.h"

struct LabelAnchor {
  uint16_t x;  // canvas pixels
  uint16_t y;
  uint32_t object;  // object number in its page, or a coarse road's name reference
};
static_assert(sizeof(LabelAnchor) == 8);

struct LabelPage {
  uint32_t code;
  int32_t count;
  int32_t capacity;
  LabelAnchor* anchors;  // C heap, grown in steps, kept across recomputes
};

constexpr int32_t kLabelGrowStep = 20000;
constexpr int32_t kLabelTotalLimit = 500000;
constexpr int kLabelCellShift = 3;  // 8 x 8-pixel cells

class CEKrMapLabels {
 public:
  CEKrMapLabels(int32_t pageCount, const MapPage* pages, int32_t width, int32_t height);
  ~CEKrMapLabels();
  CEKrMapLabels(const CEKrMapLabels&) = delete;
  CEKrMapLabels& operator=(const CEKrMapLabels&) = delete;

  // The page list (one entry per page of the map) and the grid; on failure the
  // object is marked failed and records and places nothing.
  void AllocateLists(int32_t pageCount, const MapPage* pages);
  // Makes the page with this code current; false (and "Page code not found!"
  // when unknown) otherwise.
  bool SetCurrentPage(uint32_t code);
  // Records an anchor of the current page. A full page grows by 20000 anchors
  // up to 500000 for all pages together; beyond that, or without memory, the
  // anchor is dropped: a full array never overwrites its entries.
  void AddAnchor(int32_t x, int32_t y, uint32_t object);
  // Empties every page and the grid (arrays and capacities stay).
  void Reset();

  // The grid cells a label covers: columns [c0, c1), rows [r0, r1), clamped.
  struct CellSpan {
    int32_t c0, c1, r0, r1;
  };
  CellSpan CellsOf(int32_t left, int32_t right, int32_t top, int32_t bottom) const;
  // Reserves the cells when none of them is taken yet; false when one is.
  bool Reserve(const CellSpan& cells);
  bool CellTaken(int32_t column, int32_t row) const;

  uint8_t m_showMessages;
  uint8_t m_failed;
  // An anchor was dropped (too many, or no memory) since the last reset.
  uint8_t m_dropped = 0;
  int32_t m_pageCount;
  int32_t m_totalCapacity;
  LabelPage* m_pages;
  LabelPage* m_pCurrentPage;
  LabelAnchor* m_pWriteCursor;
  LabelAnchor* m_pReadCursor;
  int32_t m_width;
  int32_t m_height;
  int32_t m_gridColumns;
  int32_t m_gridRows;
  uint8_t* m_grid;

 private:
  void Message(const WCHAR* text, const WCHAR* caption) const;
};
