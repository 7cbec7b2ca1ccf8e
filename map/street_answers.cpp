#include "map/street_answers.h"

#include <algorithm>
#include <climits>

namespace quen {

namespace {

// The decimal number at the start of a text: blanks, an optional sign, digits;
// 0 without digits; held to the int range.
int32_t LeadingNumber(std::u16string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t v = 0;
  while (i < n && text[i] >= u'0' && text[i] <= u'9') v = std::min<int64_t>(v * 10 + (text[i++] - u'0'), int64_t{1} << 31);
  if (negative) v = -v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

AskedStreet::AskedStreet(std::u16string_view line, std::u16string_view houseText, bool houseMayLead) {
  // A house number from the house text, or written in the street line before
  // or after the name; the flat after the street is no part of its name.
  const bool apart = !houseText.empty();
  for (StreetLine& l : ReadStreetLines(line, !apart && houseMayLead)) {
    Reading r;
    r.house = apart ? LeadingNumber(houseText) : l.house;
    r.split = !apart && l.house != 0;
    // Streets are matched word by word (map/street_match.h); a word followed
    // by a house number or a flat is whole.
    if (r.split) r.rest = ReadStreetWords(l.street, true);
    r.line = std::move(l);
    m_readings.push_back(std::move(r));
  }
  const StreetLine& first = m_readings.front().line;
  m_whole = ReadStreetWords(first.name, true);
  m_flatAfter = first.flatAfter;
  const int32_t house = m_readings.front().house;
  if (apart && house > 0) {
    const std::string digits = std::to_string(house);
    m_numberedText = first.name + u" " + std::u16string(digits.begin(), digits.end());
    m_numbered = ReadStreetWords(m_numberedText, true);
  }
}

void AskedStreet::Answer(StreetWordList street, std::span<StreetAnswer> out) const {
  const StreetMatch whole = MatchStreet(m_whole, street, m_flatAfter);
  const StreetWord* number = NumberOfName(street);
  for (size_t i = 0; i < out.size() && i < m_readings.size(); ++i) {
    const Reading& r = m_readings[i];
    StreetAnswer& a = out[i];
    a = {};
    const std::u16string_view lineText = r.line.name;
    // The name asked without the house; with the house given apart, the name
    // with the house as its number, which the line holds whole when the
    // house is in it.
    const std::vector<StreetWord>& named = r.split ? r.rest : m_whole;
    if (r.house > 0 && EndsInNumberNotAsked(named, number)) {
      // The number given is the name's, before the name, after it or apart:
      // PIER 7, 7 PIER and PIER with house 7 are no house of PIER 6.
      a.plain = r.split ? whole : MatchStreet(m_numbered, street, false);
      a.plainText = r.split ? lineText : std::u16string_view(m_numberedText);
      a.takesNumber = true;
      continue;
    }
    if (!r.split) {
      a.housed = whole;
      a.housedText = lineText;
      continue;
    }
    // The line read without a house too: as a whole (ROUTE 7), else its name
    // alone. With the house, the street is scored as with the house given
    // apart, so that both give the same answer; a year after the name where
    // the street's name ends in a date is the name's, never a house.
    const bool year = r.line.houseAfter && YearInPlaceOfName(r.rest, street, r.house);
    const StreetMatch rest = MatchStreet(r.rest, street, r.line.houseAfter || r.line.flatAfter);
    a.takesNumber = whole.score != 0;
    a.plain = a.takesNumber || year ? whole : rest;
    a.plainText = a.takesNumber || year ? lineText : std::u16string_view(r.line.street);
    if (year) continue;
    a.housed = rest;
    a.housedText = r.line.street;
  }
}

}  // namespace quen
