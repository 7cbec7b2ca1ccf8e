#include "map/street_words.h"

#include <algorithm>
#include <vector>

namespace quen {

namespace {

// Whole words that say what kind of street it is, with their abbreviations
// (folded: upper case without accents).
constexpr std::u16string_view kTypeWords[] = {
    u"STREET",  u"ST",      u"STR",     u"AVENUE",    u"AVE",      u"AV",      u"BOULEVARD", u"BLVD",
    u"BD",      u"BOUL",    u"ROAD",    u"RD",        u"LANE",     u"LN",      u"DRIVE",     u"DR",
    u"COURT",   u"CT",      u"PLACE",   u"PL",        u"WAY",      u"TERRACE", u"TER",       u"CIRCLE",
    u"CIR",     u"PARKWAY", u"PKWY",    u"HIGHWAY",   u"HWY",      u"ALLEY",   u"SQUARE",    u"SQ",
    u"PIKE",    u"RUE",     u"ROUTE",   u"CHEMIN",    u"IMPASSE",  u"ALLEE",   u"QUAI",      u"PROMENADE",
    u"ESCALIER", u"MONTEE", u"PASSAGE", u"STRASSE",   u"GASSE",    u"WEG",     u"PLATZ",     u"VIA",
    u"VIALE",   u"PIAZZA",  u"CARRER",  u"AVINGUDA",  u"PASSEIG",  u"PLACA",   u"CALLE",     u"PLAZA",
    u"CAMINO",  u"CAMI"};
// Words that join the parts of a name.
constexpr std::u16string_view kJoiningWords[] = {u"DE",  u"DU",  u"DES", u"LA",  u"LE",  u"LES", u"L",
                                                 u"D",   u"DEL", u"DELS", u"DELLA", u"DI", u"DER", u"DIE",
                                                 u"DAS", u"DEN", u"AM",  u"IM",  u"AN",  u"ZUM", u"ZUR",
                                                 u"OF",  u"THE"};
// Endings of compound words that name the street's kind ("KIRCHSTRASSE").
constexpr std::u16string_view kTypeEndings[] = {u"STRASSE", u"GASSE", u"WEG", u"PLATZ", u"ALLEE", u"STR"};
// A compound keeps at least this many letters before its ending.
constexpr size_t kShortestStem = 2;
// Words of this length and more are recognised with one letter missing,
// wrong or added ("STRET", "BOULEVAR", "STRASE"); with a lenient reading, of
// the shorter length ("RAOD").
constexpr size_t kForgivenLength = 6;
constexpr size_t kLenientLength = 4;

size_t CommonSubsequence(std::u16string_view a, std::u16string_view b) {
  std::vector<size_t> row(b.size() + 1, 0);
  for (char16_t c : a) {
    size_t diagonal = 0;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = c == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The word is `type`, or near it when `type` is long enough.
bool IsWord(std::u16string_view word, std::u16string_view type, size_t forgivenLength = kForgivenLength) {
  if (word == type) return true;
  if (type.size() < forgivenLength || word.size() + 1 < type.size() || word.size() > type.size() + 1) return false;
  return CommonSubsequence(word, type) + 1 >= std::max(word.size(), type.size());
}

bool TypeWord(std::u16string_view word, size_t forgivenLength) {
  return std::any_of(std::begin(kTypeWords), std::end(kTypeWords),
                     [&](auto t) { return IsWord(word, t, forgivenLength); });
}

bool JoiningWord(std::u16string_view word) {
  return std::find(std::begin(kJoiningWords), std::end(kJoiningWords), word) != std::end(kJoiningWords);
}

// The word without a type ending: an exact one, else one near it.
std::u16string_view Stem(std::u16string_view word) {
  for (std::u16string_view ending : kTypeEndings)
    if (word.size() >= ending.size() + kShortestStem && word.substr(word.size() - ending.size()) == ending)
      return word.substr(0, word.size() - ending.size());
  for (std::u16string_view ending : kTypeEndings) {
    if (ending.size() < kForgivenLength) continue;
    for (size_t n : {ending.size() - 1, ending.size() + 1, ending.size()}) {
      if (word.size() < n + kShortestStem) continue;
      if (IsWord(word.substr(word.size() - n), ending)) return word.substr(0, word.size() - n);
    }
  }
  return word;
}

bool Separator(char16_t c) { return c == u' ' || c == u'-' || c == u'.' || c == u',' || c == u'\'' || c == u'/'; }

}  // namespace

std::u16string DistinctiveStreetName(std::u16string_view upper, bool lenient) {
  std::u16string out;
  size_t i = 0;
  while (i < upper.size()) {
    while (i < upper.size() && Separator(upper[i])) ++i;
    size_t j = i;
    while (j < upper.size() && !Separator(upper[j])) ++j;
    const std::u16string_view word = upper.substr(i, j - i);
    i = j;
    if (word.empty() || TypeWord(word, lenient ? kLenientLength : kForgivenLength) || JoiningWord(word)) continue;
    if (!out.empty()) out += u' ';
    out += Stem(word);
  }
  return out.empty() ? std::u16string(upper) : out;
}

}  // namespace quen
