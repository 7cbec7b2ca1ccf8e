// The selection rules that the name list and the manoeuvre list share: a list
// of `count` items shown `rows` at a time, the first visible item `top`, the
// current item `current` on visible row `cursor`. With items and rows,
// 0 <= cursor < rows, 0 <= top and current = top + cursor < count; otherwise
// all three are -1 (0 after a repair with rows and items).
#pragma once

#include <cstdint>

namespace quen::controls {

struct ListRows {
  int32_t& cursor;
  int32_t& current;
  int32_t& top;
  int32_t rows;
  int32_t count;

  // Repairs the selection; false when something had to be repaired or there
  // is nothing to select.
  bool Normalize();
  // One row up or down, scrolling at the ends of the visible rows; true when
  // it moved or had to be repaired, false at the end of the list.
  bool MoveUp();
  bool MoveDown();
  // Makes `index` current on the first visible row, or as low as the list's
  // end allows.
  void Place(int32_t index);
  // Up to `steps` single moves, stopping at the list's end; true when any moved.
  bool Step(bool up, uint32_t steps);
  // A page: rows - 1 single moves.
  bool Page(bool up);
  // A scroll bar's line or page request (SB_LINEUP ... SB_PAGEDOWN); other
  // requests move nothing. True when it moved.
  bool ScrollRequest(unsigned code);
  // The visible row under a point `y` pixels from the top (a point beyond the
  // whole rows takes the nearest one) becomes current; true when it changed.
  bool PickRow(int32_t y, int32_t rowHeight);
  // Single moves from the current item to `target`.
  bool MoveToIndex(int32_t target);
};

// Held up and down keys step 1 row for the first 9 key-downs, then 2, 4, 8...
uint32_t KeySteps(int32_t keyDowns);

}  // namespace quen::controls
