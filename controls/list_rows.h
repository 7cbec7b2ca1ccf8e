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
};

// Held up and down keys step 1 row for the first 9 key-downs, then 2, 4, 8...
uint32_t KeySteps(int32_t keyDowns);

}  // namespace quen::controls
