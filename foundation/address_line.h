// An address on one line ("11, Avenue Princesse Grace, Monaco, 98000, Monaco")
// and how that line gives way when it is too long for its box, so that its
// row still reads as no other: the street and the town keep what tells them
// from the map's other streets and towns.
#pragma once

#include <functional>

#include "platform/base/cstring.h"

// Where the parts stand in the line: the street (or streets) from
// `streetStart` to `streetEnd`; ", Town" from there to `townEnd` (the city, or
// the zip of an address that has no city); after it the parts that tell least
// (", Zip", ", State", ", Country"). What tells the row from others, in
// characters from each name's start: the first letters no other name begins
// with (`streetLetters`, `townLetters`), and the words up to the one that
// tells it apart (`streetWords`, `townWords`). No street: not an address.
struct AddressLine {
  int streetStart = 0, streetEnd = 0, townEnd = 0;
  int streetLetters = 0, streetWords = 0, townLetters = 0, townWords = 0;
  bool HasStreet() const { return streetEnd > streetStart; }
};

// The longest form of `text` that `fits`. The parts after the town go first,
// from the end. Then the row's width goes to the street and the town, claim by
// claim, each taking what fits of it (names cut with "..."): the letters that
// tell them apart, the town's words, the street's words, the town whole, the
// street whole, the rest of the town. Where not even the letters fit, the
// town keeps its letters and the street what fits beside them. Empty when no
// form fits, or `line` holds no street.
CString ShortenAddressLine(const CString& text, const AddressLine& line,
                           const std::function<bool(const CString&)>& fits);
