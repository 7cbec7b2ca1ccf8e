// An address on one line ("11, Avenue Princesse Grace, Monaco, 98000, Monaco")
// and how that line gives way when it is too long for its box, so that the
// rows of one town still tell their streets apart.
#pragma once

#include <functional>

#include "platform/base/cstring.h"

// Where the parts stand in the line: the street (or streets) from
// `streetStart` to `streetEnd`, its first `tellingLength` characters what tells
// it from its neighbours; ", City" from there to `cityEnd`; after it the parts
// that tell least (", Zip", ", State", ", Country"). No street: not an address.
struct AddressLine {
  int streetStart = 0, streetEnd = 0, tellingLength = 0, cityEnd = 0;
  bool HasStreet() const { return streetEnd > streetStart; }
};

// The longest form of `text` that `fits`: the parts after the city dropped,
// from the end; then the street cut with "...", no shorter than its telling
// words; then the city cut to its first word and the street to what fits
// beside it. Empty when no form fits, or `line` holds no street.
CString ShortenAddressLine(const CString& text, const AddressLine& line,
                           const std::function<bool(const CString&)>& fits);
