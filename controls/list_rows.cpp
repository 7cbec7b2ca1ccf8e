#include "controls/list_rows.h"

namespace quen::controls {

bool ListRows::Normalize() {
  if (rows > 0 && count > 0 && cursor >= 0 && cursor < rows && current >= 0 && current < count && top >= 0 &&
      top < count) {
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
  if (count - index >= rows) {
    top = index;
  } else {
    top = count > rows ? count - rows : 0;
  }
  cursor = index - top;
}

uint32_t KeySteps(int32_t keyDowns) { return 1u << ((keyDowns / 10) % 32); }

}  // namespace quen::controls
