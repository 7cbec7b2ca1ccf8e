#include "map/telling_names.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/name_order.h"
#include "map/address_index.h"
#include "map/street_words.h"

namespace quen {
namespace {

// A name as a reader tells it from others: case and accents folded, each run
// of blanks, dashes and marks one blank ("Saint-Jean" reads as "Saint Jean").
std::u16string AsRead(std::u16string_view name) {
  std::u16string out;
  for (char16_t c : FoldedName(name)) {
    if (!IsNameSeparator(c)) {
      out += c;
    } else if (!out.empty() && out.back() != u' ') {
      out += u' ';
    }
  }
  if (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

bool IsApostrophe(char16_t c) { return c == u'\'' || c == u'\u2019'; }

// The ends of the written words of `name`, in order; an elided word is one
// with the word it leans on ("d'Azur").
std::vector<size_t> WordEnds(std::u16string_view name) {
  std::vector<size_t> ends;
  auto inWord = [&](size_t j) {
    return !IsNameSeparator(name[j]) || (IsApostrophe(name[j]) && j > 0 && j + 1 < name.size() &&
                                         !IsNameSeparator(name[j - 1]) && !IsNameSeparator(name[j + 1]));
  };
  for (size_t i = 0; i < name.size();) {
    while (i < name.size() && !inWord(i)) ++i;
    size_t j = i;
    while (j < name.size() && inWord(j)) ++j;
    if (j > i) ends.push_back(j);
    i = j;
  }
  return ends;
}

// Whether a name of `sorted` other than `own` begins with `start`.
bool AnotherBegins(const std::vector<std::u16string>& sorted, const std::u16string& start, const std::u16string& own) {
  for (auto it = std::lower_bound(sorted.begin(), sorted.end(), start);
       it != sorted.end() && it->compare(0, start.size(), start) == 0; ++it)
    if (*it != own) return true;
  return false;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Where a cut may fall: after a letter, and never inside a word that holds a
// number (a zip, "60th"), which is read whole or not at all.
std::vector<size_t> LetterEnds(std::u16string_view name) {
  std::vector<size_t> ends;
  size_t wordStart = 0;
  bool number = false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsNameSeparator(name[i])) {
      if (i > wordStart) ends.push_back(i);
      wordStart = i + 1;
      number = false;
      continue;
    }
    if (i == wordStart)
      for (size_t j = i; j < name.size() && !IsNameSeparator(name[j]); ++j) number = number || IsDigit(name[j]);
    if (i > wordStart && !number) ends.push_back(i);
  }
  return ends;
}

// The first of `ends` from `shortest` on after which no other name of
// `others` begins as `name` does; the whole name where none is.
size_t TellingEnd(std::u16string_view name, const std::vector<size_t>& ends, size_t shortest,
                  const std::vector<std::u16string>& others) {
  const std::u16string own = AsRead(name);
  for (size_t end : ends)
    if (end >= shortest && end < name.size() && !AnotherBegins(others, AsRead(name.substr(0, end)), own)) return end;
  return name.size();
}

// A cut keeps at least this many letters of the first distinctive word: one
// letter before the dots reads as an initial, not as a name.
constexpr size_t kLettersOfAName = 2;

// What tells `name` from `others` (sorted, as read), never less than its
// first distinctive word (TellingLength), or two of its letters for a cut:
// where nothing is known of the others, that word is all.
RowTelling::Told TellApart(std::u16string_view name, const std::vector<std::u16string>& others) {
  const size_t distinctive = TellingLength(name);
  if (others.empty()) return {distinctive, distinctive};
  size_t letters = distinctive;
  while (letters > 0 && !IsNameSeparator(name[letters - 1])) --letters;  // the word's start
  for (size_t seen = 0; letters < name.size() && seen < kLettersOfAName; ++letters)
    seen += !IsNameSeparator(name[letters]);
  // Up to the end of a word; the last word's end is the whole name, whatever
  // follows it (a closing bracket).
  std::vector<size_t> words = WordEnds(name);
  if (!words.empty()) words.pop_back();
  return {TellingEnd(name, LetterEnds(name), letters, others), TellingEnd(name, words, distinctive, others)};
}

void SortOnce(std::vector<std::u16string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace

void TellRowApart(CEKrMap* map, std::u16string_view street, std::u16string_view town, bool townIsZip,
                  AddressLine& line) {
  RowTelling telling;
  if (map && map->m_isOpen) {
    if (!map->m_pTellingNames) map->m_pTellingNames = new TellingNames;
    telling = map->m_pTellingNames->Of(*map, street, town, townIsZip);
  } else {
    telling = RowTelling{TellApart(street, {}), TellApart(town, {})};
  }
  line.streetLetters = static_cast<int>(telling.street.letters);
  line.streetWords = static_cast<int>(telling.street.words);
  line.townLetters = static_cast<int>(telling.town.letters);
  line.townWords = static_cast<int>(telling.town.words);
}

RowTelling TellingNames::Of(CEKrMap& map, std::u16string_view street, std::u16string_view town, bool townIsZip) {
  std::u16string key(street);
  key += u'\n';
  key += town;
  key += townIsZip ? u'z' : u'c';
  if (auto kept = m_rows.find(key); kept != m_rows.end()) return kept->second;
  Towns& towns = TownsOf(map, townIsZip);
  const std::vector<std::u16string>& streets = StreetsOf(map, towns, townIsZip, AsRead(town));
  const RowTelling telling{TellApart(street, streets), TellApart(town, towns.names)};
  m_rows.emplace(std::move(key), telling);
  return telling;
}

TellingNames::Towns& TellingNames::TownsOf(CEKrMap& map, bool zips) {
  Towns& towns = m_towns[zips];
  if (towns.read) return towns;
  towns.read = true;
  int32_t* ids = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  if (map.GetAllCitiesOrZips(!zips, zips, ids, names, total, kept)) {
    for (int32_t i = 0; i < kept; ++i) {
      std::u16string name = AsRead(WidenText(names[i]).str());
      if (name.empty()) continue;
      towns.ids[name].push_back(static_cast<uint32_t>(ids[i]));
      towns.names.push_back(std::move(name));
    }
  }
  std::free(ids);
  std::free(names);
  SortOnce(towns.names);
  return towns;
}

const std::vector<std::u16string>& TellingNames::StreetsOf(CEKrMap& map, Towns& towns, bool zips,
                                                            const std::u16string& town) {
  auto [kept, made] = towns.streets.try_emplace(town);
  if (!made) return kept->second;
  std::vector<std::u16string>& streets = kept->second;
  const auto place = towns.ids.find(town);
  if (place == towns.ids.end()) return streets;
  // Every place of the name: a reader does not tell two towns of one name apart.
  for (uint32_t id : place->second) {
    int32_t* ids = nullptr;
    int32_t total = 0, count = 0;
    if (map.GetStreetsForCityOrZip(!zips, zips, id, ids, total, count)) {
      CString name;
      for (int32_t i = 0; i < count; ++i) {
        map.MakeStreetName(static_cast<DWORD>(ids[i]), name);
        streets.push_back(AsRead(name.str()));
      }
    }
    std::free(ids);
  }
  SortOnce(streets);
  return streets;
}

}  // namespace quen
