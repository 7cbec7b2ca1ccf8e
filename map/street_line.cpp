#include "map/street_line.h"

#include <algorithm>
#include <vector>

namespace quen {

namespace {

// Words that begin the flat, suite or door after a street line's name.
constexpr std::u16string_view kFlatWords[] = {
    u"APT",  u"APARTMENT", u"APPT", u"APP",   u"APPARTEMENT", u"SUITE", u"UNIT", u"FLAT",  u"ROOM", u"RM",
    u"FLOOR", u"WOHNUNG",  u"WHG",  u"TOP",   u"STIEGE",      u"STG",   u"TUR",  u"ETAGE", u"PISO", u"PUERTA"};

// Longest house number read; longer digit runs are no house.
constexpr size_t kLongestHouse = 6;

bool Blank(char16_t c) { return c == u' ' || c == u'\t' || c == u','; }
bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool Letter(char16_t c) { return (c >= u'A' && c <= u'Z') || c > 0x7F; }

// What follows a flat word: a number (4, 2B, 12/3) or a letter (APT B);
// SPRING TOP DRIVE holds no flat.
bool FlatNumber(std::u16string_view w) { return Digit(w.front()) || w.size() == 1; }

struct Word {
  size_t begin, end;
};

std::vector<Word> Words(std::u16string_view s) {
  std::vector<Word> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && Blank(s[i])) ++i;
    const size_t j = i;
    while (i < s.size() && !Blank(s[i])) ++i;
    if (i > j) out.push_back({j, i});
  }
  return out;
}

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && (Blank(s.front()) || s.front() == u'.')) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// The number a house word starts with: 12, 12A, 7/3, 12-14; 0 for another
// word. An ordinal (2ND, 1ER, 3E) is a name, not a house, but for a number
// with one letter that ends the line (`endsLine`): that is the house with its
// suffix (4E); an ordinal of one letter stands before a word of the name (2E RUE).
int32_t HouseNumber(std::u16string_view w, bool endsLine) {
  size_t digits = 0;
  while (digits < w.size() && Digit(w[digits])) ++digits;
  if (digits == 0 || digits > kLongestHouse) return 0;
  std::u16string_view ending = w.substr(digits);
  while (!ending.empty() && ending.back() == u'.') ending.remove_suffix(1);
  static constexpr std::u16string_view kOrdinals[] = {u"ST", u"ND",  u"RD",   u"TH", u"ER", u"ERE",
                                                      u"RE", u"E",   u"EME",  u"IEME", u"TE"};
  if (!(endsLine && ending.size() == 1) &&
      std::find(std::begin(kOrdinals), std::end(kOrdinals), ending) != std::end(kOrdinals))
    return 0;
  int32_t n = 0;
  for (size_t i = 0; i < digits; ++i) n = n * 10 + (w[i] - u'0');
  return n;
}

// Suffixes of a house number written apart from it.
constexpr std::u16string_view kHouseSuffixes[] = {u"BIS", u"TER", u"QUATER"};

}  // namespace

bool IsHouseSuffix(std::u16string_view word) {
  return (word.size() == 1 && word[0] >= u'A' && word[0] <= u'Z') ||
         std::find(std::begin(kHouseSuffixes), std::end(kHouseSuffixes), word) != std::end(kHouseSuffixes);
}

std::vector<StreetLine> ReadStreetLines(std::u16string_view line, bool withHouse) {
  StreetLine out;
  // The flat: a flat word (or #) after the first word, with all after it.
  const std::vector<Word> words = Words(line);
  size_t kept = words.size();
  for (size_t k = 1; k < words.size() && kept == words.size(); ++k) {
    std::u16string_view w = line.substr(words[k].begin, words[k].end - words[k].begin);
    if (w.front() == u'#') {
      kept = k;
      continue;
    }
    while (!w.empty() && w.back() == u'.') w.remove_suffix(1);
    if (k + 1 < words.size() && FlatNumber(line.substr(words[k + 1].begin, words[k + 1].end - words[k + 1].begin)) &&
        std::find(std::begin(kFlatWords), std::end(kFlatWords), w) != std::end(kFlatWords))
      kept = k;
  }
  const size_t end = kept < words.size() ? words[kept].begin : line.size();
  out.name = std::u16string(Trimmed(line.substr(0, end)));
  out.flatAfter = kept < words.size();
  if (!withHouse || kept < 2) return {out};
  auto word = [&](size_t k) { return line.substr(words[k].begin, words[k].end - words[k].begin); };
  auto hasLetter = [](std::u16string_view s) { return std::any_of(s.begin(), s.end(), Letter); };
  std::vector<StreetLine> readings;
  auto add = [&](int32_t house, std::u16string_view street, bool after) {
    StreetLine r = out;
    r.house = house;
    r.street = std::u16string(street);
    r.houseAfter = after;
    readings.push_back(std::move(r));
  };
  // Leading: 12 MAIN STREET, 12, MAIN STREET, 7 BIS RUE GRIMALDI. A letter
  // after it begins the name (12 B STREET) or, where the map has no such
  // name, is the house's suffix (7 B RUE GRIMALDI).
  if (const int32_t n = HouseNumber(word(0), false); n > 0) {
    const bool suffix = kept > 2 && IsHouseSuffix(word(1));
    for (const size_t from : {size_t{suffix && word(1).size() > 1 ? 1u : 0u}, size_t{suffix ? 1u : 0u}}) {
      const std::u16string_view rest = Trimmed(line.substr(words[from].end, end - words[from].end));
      if (hasLetter(rest) && (readings.empty() || readings.back().street != rest)) add(n, rest, false);
    }
  }
  // Ending: BAHNHOFSTRASSE 7, MAIN STREET 12A, RUE GRIMALDI 7 BIS, MAIN STREET
  // 12 B; after a leading number that is the name's (9 W 72).
  const size_t last = kept > 2 && IsHouseSuffix(word(kept - 1)) && HouseNumber(word(kept - 2), false) > 0 ? kept - 2
                                                                                                         : kept - 1;
  if (const int32_t n = HouseNumber(word(last), last == kept - 1); n > 0) {
    const std::u16string_view rest = Trimmed(line.substr(0, words[last].begin));
    if (hasLetter(rest)) add(n, rest, true);
  }
  if (readings.empty()) readings.push_back(out);
  return readings;
}

StreetLine ReadStreetLine(std::u16string_view line, bool withHouse) { return ReadStreetLines(line, withHouse).front(); }

}  // namespace quen
