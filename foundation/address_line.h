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
// (", Zip", ", State", ", Country"). A cut keeps the first `streetTelling`
// characters of the street and `townTelling` of the town's name. No street:
// not an address.
struct AddressLine {
  int streetStart = 0, streetEnd = 0, townEnd = 0;
  int streetTelling = 0, townTelling = 0;
  bool HasStreet() const { return streetEnd > streetStart; }
};

// The longest form of `text` that `fits`. The parts after the town go first,
// from the end. Then the row's width is spent on the street and the town:
// each keeps what tells it apart, then the town is whole where that fits, then
// the street takes what it can up to whole, then the town the rest; each cut
// with "...". Where not even what tells them apart fits, the town keeps its
// share and the street is cut to what fits beside it. Empty when no form fits,
// or `line` holds no street.
CString ShortenAddressLine(const CString& text, const AddressLine& line,
                           const std::function<bool(const CString&)>& fits);
