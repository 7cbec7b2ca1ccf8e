/*
 * Counts, for the destinations of one kind, how their drawn rows or titles differ from the whole
 * address: cut texts, texts shared by different addresses, towns cut to another town's beginning,
 * lost towns or zips, streets cut away, and zips kept while the street is cut. MeasureRows walks
 * destinations and drawn in step by index, so drawn needs an entry for every destination of the
 * measured kind. Texts are split on ", " by Parts and matched against the record's fields. Towns
 * are compared through Compared over a sorted set, so a prefix search is a range scan. Every
 * counted case also appends a readable line to examples, and operator+= sums figures and
 * concatenates those lines.
 */
#include "tools/rows/row_measures.h"

#include <map>
#include <set>

#include "foundation/name_order.h"
#include "platform/base/textconv.h"

namespace quen::rows {
namespace {

const std::u16string kDots = u"...";

// compare(0, n, start) stops at the end of s, so a shorter s never matches a longer start; an
// empty start always matches.
bool StartsWith(const std::u16string& s, const std::u16string& start) { return s.compare(0, start.size(), start) == 0; }
bool EndsWith(const std::u16string& s, const std::u16string& end) {
  // The size test comes first because s.size() - end.size() would wrap around for a shorter s.
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A name as a reader compares it: case and accents folded, a dash a blank.
std::u16string Compared(const std::u16string& name) {
  std::u16string folded = FoldedName(name);
  for (char16_t& c : folded)
    if (c == u'-') c = u' ';
  return folded;
}

// The entry's address whole: house, street, town, zip, state, country.
std::u16string Whole(const DestinationRecord& r) {
  std::u16string whole;
  // Empty parts are skipped so no ", " is doubled: House "12", Street "Main St", no City, Zip
  // "17101" gives "12, Main St, 17101".
  for (const CString* part : {&r.House, &r.Street, &r.City, &r.Zip, &r.State, &r.Country}) {
    if (part->IsEmpty()) continue;
    if (!whole.empty()) whole += u", ";
    whole += part->str();
  }
  return whole;
}

// The parts of a drawn text between ", ".
std::vector<std::u16string> Parts(const std::u16string& drawn) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  // "a, b" gives {"a", "b"}; a text without ", " is one part, and a trailing ", " leaves an empty
  // last part.
  for (size_t comma; (comma = drawn.find(u", ", start)) != std::u16string::npos; start = comma + 2)
    parts.push_back(drawn.substr(start, comma - start));
  parts.push_back(drawn.substr(start));
  return parts;
}

// The town as drawn: whole, or cut to the returned beginning (without its
// dots); false when no part of the text is the town or a cut of it.
bool DrawnTown(const std::u16string& drawn, const std::u16string& town, std::u16string& kept) {
  for (const std::u16string& part : Parts(drawn)) {
    if (part == town) {
      kept = town;
      return true;
    }
    // A part "Har..." matches the town "Harrisburg" and keeps "Har"; the size test stops a bare
    // "..." from matching every town with an empty beginning.
    if (EndsWith(part, kDots) && part.size() > kDots.size() &&
        StartsWith(town, part.substr(0, part.size() - kDots.size()))) {
      kept = part.substr(0, part.size() - kDots.size());
      return true;
    }
  }
  return false;
}

}  // namespace

RowFigures& RowFigures::operator+=(const RowFigures& o) {
  shown += o.shown;
  cut += o.cut;
  alike += o.alike;
  townAsAnother += o.townAsAnother;
  zipLost += o.zipLost;
  townLost += o.townLost;
  streetGone += o.streetGone;
  zipWhileCut += o.zipWhileCut;
  examples.insert(examples.end(), o.examples.begin(), o.examples.end());
  return *this;
}

RowFigures MeasureRows(const std::vector<StreetDestination>& destinations, const std::vector<DrawnRow>& drawn,
                       Kind kind, bool titles, const std::vector<std::u16string>& towns) {
  RowFigures f;
  std::set<std::u16string> comparedTowns;
  for (const std::u16string& t : towns) comparedTowns.insert(Compared(t));
  // A set per text, so one address drawn twice is not counted as alike.
  std::map<std::u16string, std::set<std::u16string>> placesOf;  // drawn text -> the addresses drawn so
  auto note = [&](const std::u16string& what, const std::u16string& text, const std::u16string& whole) {
    f.examples.push_back(Utf16ToUtf8(what + u": \"" + text + u"\" for " + whole));
  };
  for (size_t i = 0; i < destinations.size(); ++i) {
    if (destinations[i].kind != kind) continue;
    const std::u16string& text = titles ? drawn[i].title : drawn[i].row;
    if (text.empty()) continue;
    const DestinationRecord& r = destinations[i].record;
    const std::u16string whole = Whole(r);
    ++f.shown;
    f.cut += text != whole;
    placesOf[text].insert(whole);
    // The street: after the house, up to the next ", ".
    const std::u16string head = r.House.IsEmpty() ? std::u16string() : r.House.str() + u", ";
    // The street is found only when the text begins with the house and ", " (or with anything when
    // there is no house); otherwise it stays empty and counts as gone. "12, Main St, Krems" with
    // House "12" gives "Main St".
    const std::u16string street = StartsWith(text, head) ? Parts(text.substr(head.size())).front() : std::u16string();
    const bool streetCut = street != r.Street.str();
    // A street of one letter or none counts as gone, and with trailing dots up to four characters
    // does: "M..." is gone, "Ma..." is not.
    if (street.size() <= 1 + (EndsWith(street, kDots) ? kDots.size() : 0)) {
      ++f.streetGone;
      note(u"street gone", text, whole);
    }
    // Records without a city are looked for by their zip instead.
    const std::u16string town = (r.City.IsEmpty() ? r.Zip : r.City).str();
    std::u16string kept;
    if (!DrawnTown(text, town, kept)) {
      ++(r.City.IsEmpty() ? f.zipLost : f.townLost);
      note(r.City.IsEmpty() ? u"zip lost" : u"town lost", text, whole);
    } else if (kept != town && !r.City.IsEmpty()) {
      const std::u16string start = Compared(kept);
      const std::u16string own = Compared(town);
      // lower_bound finds the first compared town not below the cut; all towns beginning with it
      // follow in order. The own town is skipped, and the first other one counts once.
      for (auto it = comparedTowns.lower_bound(start); it != comparedTowns.end() && StartsWith(*it, start); ++it) {
        if (*it == own) continue;
        ++f.townAsAnother;
        note(u"town as another's", text, whole);
        break;
      }
    }
    // The zip counts as shown when ", " and the zip appear anywhere in the text, and only for
    // records holding both a city and a zip.
    if (!r.City.IsEmpty() && !r.Zip.IsEmpty() && streetCut && text.find(u", " + r.Zip.str()) != std::u16string::npos) {
      ++f.zipWhileCut;
      note(u"zip while the street is cut", text, whole);
    }
  }
  for (const auto& [text, places] : placesOf) {
    if (places.size() < 2) continue;
    // Each address of a shared text is added, so two addresses drawn as one text add 2.
    f.alike += places.size();
    for (const std::u16string& whole : places) note(u"alike", text, whole);
  }
  return f;
}

}  // namespace quen::rows
