// The keys of the input panel's keyboard: two pages of ten columns and five
// rows (letters and digits; the accented letters of the names of European
// maps), each with Shift, Backspace, the page key, space and Enter.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace quen::ui {

enum class PanelKeyKind { Character, Backspace, Enter, Shift, Page };

struct PanelKey {
  PanelKeyKind kind = PanelKeyKind::Character;
  char16_t character = 0;  // a character key's letter, in lower case
  const char16_t* label = nullptr;  // what another key shows (a character key shows its letter)
  RECT rect{0, 0, 0, 0};   // in the panel's client area
};

constexpr int kPanelPageCount = 2;

// The keys of `page` (0 letters, 1 accents) laid out over a panel of
// width x height.
std::vector<PanelKey> PanelKeys(int page, int width, int height);

// The upper-case form of a letter of the keyboard (others unchanged).
char16_t PanelUpper(char16_t c);

}  // namespace quen::ui
