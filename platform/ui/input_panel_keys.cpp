/*
 * Builds the keyboard's layout and case mapping. PageRows lists each page's five rows as keys in
 * column units; PanelKeys turns those units into pixel rectangles over a ten-column grid scaled to
 * the panel's size. PanelUpper gives the capital that Shift types and that the panel shows.
 */
#include "platform/ui/input_panel_keys.h"

#include <string_view>

namespace quen::ui {
namespace {

constexpr int kColumns = 10;
constexpr int kRows = 5;

// A row: its keys from the left, each `units` columns wide.
struct RowKey {
  PanelKeyKind kind;
  char16_t character;
  int units;
  const char16_t* label;
};

// Ten character keys of one column each from a ten-letter row.
void AddLetters(std::vector<RowKey>& row, std::u16string_view letters) {
  for (char16_t c : letters) row.push_back({PanelKeyKind::Character, c, 1, nullptr});
}

std::vector<std::vector<RowKey>> PageRows(int page) {
  // Each row fills exactly kColumns units: row 3 is Shift 1 plus 7 letters plus Backspace 2, and
  // row 4 is 2 + 1 + 4 + 1 + 2.
  std::vector<std::vector<RowKey>> rows(kRows);
  const bool letters = page == 0;
  AddLetters(rows[0], letters ? u"1234567890" : u"àáâãäåæçèé");
  AddLetters(rows[1], letters ? u"qwertyuiop" : u"êëìíîïñòóô");
  AddLetters(rows[2], letters ? u"asdfghjkl'" : u"õöøœùúûüýÿ");
  rows[3].push_back({PanelKeyKind::Shift, 0, 1, u"\u21E7"});
  AddLetters(rows[3], letters ? u"zxcvbnm" : u"ßšžðþ,/");
  rows[3].push_back({PanelKeyKind::Backspace, 0, 2, u"\u2190"});
  rows[4].push_back({PanelKeyKind::Page, 0, 2, letters ? u"\u00E0\u00E9" : u"abc"});
  rows[4].push_back({PanelKeyKind::Character, u'-', 1, nullptr});
  rows[4].push_back({PanelKeyKind::Character, u' ', 4, u""});
  rows[4].push_back({PanelKeyKind::Character, u'.', 1, nullptr});
  rows[4].push_back({PanelKeyKind::Enter, 0, 2, u"\u21B5"});
  return rows;
}

}  // namespace

std::vector<PanelKey> PanelKeys(int page, int width, int height) {
  std::vector<PanelKey> keys;
  // A page outside 0..kPanelPageCount-1 falls back to the letters page.
  const auto rows = PageRows(page < 0 || page >= kPanelPageCount ? 0 : page);
  for (int r = 0; r < kRows; ++r) {
    // Edges are scaled independently, so neighbouring rows share an edge and the last reaches the
    // height exactly: height 101 gives 0, 20, 40, 60, 80, 101.
    const LONG top = r * height / kRows, bottom = (r + 1) * height / kRows;
    int column = 0;
    for (const RowKey& k : rows[r]) {
      PanelKey key;
      key.kind = k.kind;
      key.character = k.character;
      key.label = k.label;
      // With width 240, Backspace at column 8, two units wide, spans 192..240.
      key.rect = RECT{column * width / kColumns, top, (column + k.units) * width / kColumns, bottom};
      column += k.units;
      keys.push_back(key);
    }
  }
  return keys;
}

char16_t PanelUpper(char16_t c) {
  // ASCII letters move down by 0x20: 'q' (0x71) gives 'Q' (0x51).
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  // The Latin-1 letters à..þ (not ÷ and not ß).
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  // Letters whose capitals lie outside the 0x20 offset are mapped one by one; everything else
  // comes back unchanged.
  switch (c) {
    case u'ÿ':
      return u'Ÿ';
    case u'œ':
      return u'Œ';
    case u'š':
      return u'Š';
    case u'ž':
      return u'Ž';
    default:
      return c;
  }
}

}  // namespace quen::ui
