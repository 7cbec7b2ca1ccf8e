/*
 * Keeps a list's selection consistent while it moves, working on fields the caller owns and holds
 * here by reference. Every move first repairs the selection through Normalize. It then shifts the
 * cursor within the visible rows and scrolls top only at their edges. Nothing here repaints or
 * notifies.
 */
#include "controls/list_rows.h"

#include "platform/ui/styles.h"

namespace quen::controls {

bool ListRows::Normalize() {
  if (rows > 0 && count > 0 && cursor >= 0 && cursor < rows && current >= 0 && current < count && top >= 0 &&
      top < count) {
    // top + cursor wins over the stored current. Past the end the cursor is pulled up: count 5,
    // top 3 and cursor 3 give current 4 and cursor 1.
    current = top + cursor;
    if (current < count) return true;
    current = count - 1;
    cursor = count - top - 1;
    return false;
  }
  const int32_t none = (rows > 0 && count > 0) ? 0 : -1;
  cursor = current = top = none;
  return false;
}

bool ListRows::MoveUp() {
  // A selection that had to be repaired counts as a move, so the caller still repaints.
  if (!Normalize()) return true;
  if (cursor > 0) {
    --cursor;
  } else if (top > 0) {
    --top;
  } else {
    return false;
  }
  return true;
}

bool ListRows::MoveDown() {
  if (!Normalize()) return true;
  if (cursor + 1 < rows && top + cursor + 1 < count) {
    ++cursor;
  } else if (top + cursor + 1 < count) {
    ++top;
  } else {
    return false;
  }
  return true;
}

void ListRows::Place(int32_t index) {
  current = index;
  // Near the end the list's last rows fill the view: count 10, rows 4 and index 8 give top 6 and
  // cursor 2.
  if (count - index >= rows) {
    top = index;
  } else {
    top = count > rows ? count - rows : 0;
  }
  cursor = index - top;
}

bool ListRows::Step(bool up, uint32_t steps) {
  bool moved = false;
  for (uint32_t i = 0; i < steps; ++i) {
    if (!(up ? MoveUp() : MoveDown())) break;
    moved = true;
  }
  return moved;
}

bool ListRows::Page(bool up) {
  bool moved = false;
  // The move is evaluated before ||, so none of the rows - 1 moves is skipped once one has moved.
  for (int32_t i = 0; i < rows - 1; ++i) moved = (up ? MoveUp() : MoveDown()) || moved;
  return moved;
}

bool ListRows::ScrollRequest(unsigned code) {
  switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN:
      return Step(code == SB_LINEUP, 1);
    case SB_PAGEUP:
    case SB_PAGEDOWN:
      return Page(code == SB_PAGEUP);
    default:
      return false;
  }
}

bool ListRows::PickRow(int32_t y, int32_t rowHeight) {
  if (rows < 1 || rowHeight < 1) return false;
  int32_t row = y / rowHeight;
  row = row < 0 ? 0 : row >= rows ? rows - 1 : row;
  // Only the cursor changes, and only onto a row that holds an item; current follows at the next
  // Normalize.
  if (row == cursor || top + row < 0 || top + row >= count) return false;
  cursor = row;
  return true;
}

bool ListRows::MoveToIndex(int32_t target) {
  Normalize();
  const int32_t distance = target - current;
  return Step(distance < 0, static_cast<uint32_t>(distance < 0 ? -distance : distance));
}

// Doubles every 10 key-downs: 1 up to 9, 2 from 10, 4 from 20. The % 32 keeps the shift inside 32
// bits.
uint32_t KeySteps(int32_t keyDowns) { return 1u << ((keyDowns / 10) % 32); }

}  // namespace quen::controls
