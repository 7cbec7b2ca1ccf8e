#include "foundation/address_line.h"

#include <algorithm>

namespace {

// `street` cut to its first `length` characters, with "...".
CString CutStreet(const CString& street, int length) {
  if (length >= street.GetLength()) return street;
  CString cut = street.Left(length);
  cut.TrimRight();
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
  const int cityEnd = std::clamp(line.cityEnd, line.streetEnd, length);
  const CString head = text.Left(line.streetStart);
  const CString street = text.Mid(line.streetStart, line.streetEnd - line.streetStart);
  const CString city = text.Mid(line.streetEnd, cityEnd - line.streetEnd);
  // The parts after the city, from the end.
  CString rest = text.Mid(cityEnd);
  while (!rest.IsEmpty()) {
    const int comma = rest.ReverseFind(u',');
    rest = comma > 0 ? rest.Left(comma) : CString();
    if (fits(head + street + city + rest)) return head + street + city + rest;
  }
  // The street cut, its telling words kept while the city is whole.
  const int streetLength = street.GetLength();
  const int telling = std::clamp(line.tellingLength, 1, streetLength);
  auto form = [&](int kept, const CString& town) { return head + CutStreet(street, kept) + town; };
  int kept = LongestFitting(telling, streetLength - 1, [&](int n) { return fits(form(n, city)); });
  if (kept >= 0) return form(kept, city);
  // The city to its first word, and the street as far as fits beside it.
  int wordEnd = 0;
  while (wordEnd < city.GetLength() && (city[wordEnd] == u',' || city[wordEnd] == u' ')) ++wordEnd;
  while (wordEnd < city.GetLength() && city[wordEnd] != u' ' && city[wordEnd] != u'-') ++wordEnd;
  CString town = city.Left(wordEnd);
  if (wordEnd < city.GetLength()) town += u"...";
  kept = LongestFitting(1, streetLength, [&](int n) { return fits(form(n, town)); });
  return kept >= 0 ? form(kept, town) : CString();
}
