#include "foundation/address_line.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <unordered_map>

namespace {

constexpr char16_t kDots[] = u"...";
constexpr int kDotsLength = static_cast<int>(std::size(kDots)) - 1;

// `name` cut to its first `length` characters, with "..."; no blank or dash
// left before the dots. A cut that would save no characters is not made.
CString CutName(const CString& name, int length) {
  if (length + kDotsLength >= name.GetLength()) return name;
  CString cut = name.Left(length);
  while (!cut.IsEmpty() && (cut[cut.GetLength() - 1] == u' ' || cut[cut.GetLength() - 1] == u'-'))
    cut = cut.Left(cut.GetLength() - 1);
  return cut + kDots;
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

enum Part { kStreet, kTown };

// What the row's width goes to once what tells it apart fits, in turn: each
// claim takes what fits of its part up to its reach (the part whole without
// one), or with `wholeOnly` all of it or nothing.
struct Claim {
  Part part;
  int AddressLine::*reach;
  bool wholeOnly;
};
constexpr Claim kClaims[] = {
    {kTown, &AddressLine::townWords, false},      // a town is known by its words, not its letters
    {kStreet, &AddressLine::streetWords, false},  // likewise a street, beside its town
    {kTown, nullptr, true},                       // a whole town names its place at once
    {kStreet, nullptr, false},
    {kTown, nullptr, false},
};

}  // namespace

CString ShortenAddressLine(const CString& text, const AddressLine& line,
                           const std::function<bool(const CString&)>& fits) {
  // Several lengths give one form (a cut that saves nothing, blanks trimmed):
  // each form is measured once.
  std::unordered_map<std::u16string, bool> measured;
  auto fitsOnce = [&](const CString& form) {
    const auto [at, made] = measured.try_emplace(form.str(), false);
    if (made) at->second = fits(form);
    return at->second;
  };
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
    if (fitsOnce(head + street + lead + town + rest)) return head + street + lead + town + rest;
  }
  const int lengths[] = {street.GetLength(), town.GetLength()};
  int kept[] = {std::clamp(line.streetLetters, 1, lengths[kStreet]),
                std::clamp(line.townLetters, std::min(1, lengths[kTown]), lengths[kTown])};
  auto form = [&](const int* k) { return head + CutName(street, k[kStreet]) + lead + CutName(town, k[kTown]); };
  if (!fitsOnce(form(kept))) {
    // Not even what tells them apart fits: the town keeps its letters (a row
    // without its town is no place), the street what fits beside it.
    kept[kStreet] = LongestFitting(1, kept[kStreet] - 1, [&](int n) {
      const int k[] = {n, kept[kTown]};
      return fitsOnce(form(k));
    });
    return kept[kStreet] < 0 ? CString() : form(kept);
  }
  for (const Claim& claim : kClaims) {
    const int goal = std::clamp(claim.reach ? line.*claim.reach : lengths[claim.part], kept[claim.part],
                                lengths[claim.part]);
    if (goal == kept[claim.part]) continue;
    int k[] = {kept[kStreet], kept[kTown]};
    auto fitsAt = [&](int n) {
      k[claim.part] = n;
      return fitsOnce(form(k));
    };
    // A name whole has no dots: its goal is tried first, as a cut one letter
    // shorter is wider.
    if (fitsAt(goal)) {
      kept[claim.part] = goal;
    } else if (!claim.wholeOnly) {
      kept[claim.part] = LongestFitting(kept[claim.part], goal - 1, fitsAt);  // the current form fits
    }
  }
  return form(kept);
}
