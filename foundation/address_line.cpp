#include "foundation/address_line.h"

#include <algorithm>

namespace {

// `name` cut to its first `length` characters, with "..."; no blank or dash
// left before the dots.
CString CutName(const CString& name, int length) {
  if (length >= name.GetLength()) return name;
  CString cut = name.Left(length);
  while (!cut.IsEmpty() && (cut[cut.GetLength() - 1] == u' ' || cut[cut.GetLength() - 1] == u'-'))
    cut = cut.Left(cut.GetLength() - 1);
  return cut + u"...";
}

// The longest length in [shortest, longest] whose form fits (the forms widen
// with the length); -1 when not even the shortest does.
int LongestFitting(int shortest, int longest, const std::function<bool(int)>& fitsAt) {
  if (shortest > longest || !fitsAt(shortest)) return -1;
  while (shortest < longest) {
    const int middle = shortest + (longest - shortest + 1) / 2;
    if (fitsAt(middle))
      shortest = middle;
    else
      longest = middle - 1;
  }
  return shortest;
}

}  // namespace

CString ShortenAddressLine(const CString& text, const AddressLine& line,
                           const std::function<bool(const CString&)>& fits) {
  const int length = text.GetLength();
  if (!line.HasStreet() || line.streetStart < 0 || line.streetEnd > length) return CString();
  const int townEnd = std::clamp(line.townEnd, line.streetEnd, length);
  const CString head = text.Left(line.streetStart);
  const CString street = text.Mid(line.streetStart, line.streetEnd - line.streetStart);
  // ", Town": the comma and blank lead the town's name.
  int townStart = line.streetEnd;
  while (townStart < townEnd && (text[townStart] == u',' || text[townStart] == u' ')) ++townStart;
  const CString lead = text.Mid(line.streetEnd, townStart - line.streetEnd);
  const CString town = text.Mid(townStart, townEnd - townStart);
  // The parts after the town, from the end.
  CString rest = text.Mid(townEnd);
  while (!rest.IsEmpty()) {
    const int comma = rest.ReverseFind(u',');
    rest = comma > 0 ? rest.Left(comma) : CString();
    if (fits(head + street + lead + town + rest)) return head + street + lead + town + rest;
  }
  auto form = [&](int streetKept, int townKept) {
    return head + CutName(street, streetKept) + lead + CutName(town, townKept);
  };
  const int streetLength = street.GetLength(), townLength = town.GetLength();
  int streetKept = std::clamp(line.streetTelling, 1, streetLength);
  int townKept = std::clamp(line.townTelling, std::min(1, townLength), townLength);
  if (!fits(form(streetKept, townKept))) {
    // Not even what tells them apart fits: the town keeps its share (a row
    // without its town is no place), the street what fits beside it.
    streetKept = LongestFitting(1, streetKept - 1, [&](int n) { return fits(form(n, townKept)); });
    return streetKept >= 0 ? form(streetKept, townKept) : CString();
  }
  // The rest of the width: a whole town names its place at once; then the
  // street as far as it goes, then the town.
  if (fits(form(streetKept, townLength))) townKept = townLength;
  streetKept = LongestFitting(streetKept, streetLength, [&](int n) { return fits(form(n, townKept)); });
  townKept = LongestFitting(townKept, townLength, [&](int n) { return fits(form(streetKept, n)); });
  return form(streetKept, townKept);
}
