// A street line as people write it in an address book: the house number
// before the name ("12 MAIN STREET") or after it ("BAHNHOFSTRASSE 7", the
// usual form in most of Europe), and the flat or suite after the street
// ("APT 4", "#4", "TOP 3", "WOHNUNG 2"), which no street's name holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quen {

struct StreetLine {
  std::u16string name;   // the line without its flat or suite
  int32_t house = 0;     // a house number written in the line; 0: none
  std::u16string street; // the name without that house number (with a house)
  // What followed the name: its last word is whole, not typed part-way.
  bool flatAfter = false;   // a flat or suite (dropped from `name`)
  bool houseAfter = false;  // the house number
};

// A word that follows a house number as its suffix: a letter (12 B), BIS,
// TER, QUATER (7 BIS).
bool IsHouseSuffix(std::u16string_view word);

// Reads a trimmed, upper-cased line. The house is the number leading it (not
// an ordinal such as 2ND, and not alone) or, without one, the number ending
// it after a name, with its suffix (7 BIS, 12 B); `withHouse` false reads no
// house (the house was given apart).
StreetLine ReadStreetLine(std::u16string_view line, bool withHouse);

// Every reading of a line, the likeliest first: a line may be read with the
// house leading it or ending it (9 W 72), and a letter after a leading house
// as the name's or as the house's suffix (7 B RUE GRIMALDI); the search takes
// the first reading that the map has a street for.
std::vector<StreetLine> ReadStreetLines(std::u16string_view line, bool withHouse);

}  // namespace quen
