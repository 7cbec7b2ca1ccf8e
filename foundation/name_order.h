// The order of every name list: the map builder sorts the map's lists in it,
// the screens sort theirs in it, the lists' prefix search and filter walk it,
// and the address search compares in it. Case and accents are folded (Ä and a
// go with A, ß with SS), so a typed "AUL" finds "Äulestrasse" among the A's;
// the typographic apostrophes and the middle dot go with the apostrophe, so
// "l'a" finds "l’Aldosa".
#pragma once

#include <string>
#include <string_view>

#include "platform/base/types.h"

// The folded text: upper case, accents dropped, ligatures spelt out, ’ ‘ and ·
// as '.
std::u16string FoldedName(std::u16string_view text);

// <0, 0, >0: the folded texts, and for equal folded texts the texts themselves,
// so that the order is total.
int CompareNames(std::u16string_view a, std::u16string_view b);

// <0, 0, >0: the start of `item` against `prefix`, both folded; 0 when the
// folded item starts with the folded prefix.
int CompareNamePrefix(std::u16string_view item, std::u16string_view prefix);
