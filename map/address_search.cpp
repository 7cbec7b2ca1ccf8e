// The search of cities, zips, streets and whole addresses by free texts. City,
// zip and street names are scored against the query with the fuzzy name score
// and a bonus when the query occurs in it; names that cannot qualify are
// refused by cheap upper bounds of the score before it is computed. The
// streets of an address are matched word by word instead: a fuzzy score over
// the whole name lets a shared type word carry a different name.
#include "map/address_search.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>
#include <utility>

#include "foundation/heap.h"
#include "foundation/name_order.h"
#include "foundation/name_score.h"
#include "map/address_ranking.h"
#include "map/street_answers.h"
#include "map/street_word_store.h"
#include "platform/base/textconv.h"

int CompareAddressCandidates(const AddressCandidate& a, const AddressCandidate& b) {
  auto order = [](int32_t x, int32_t y) { return x < y ? -1 : x > y ? 1 : 0; };
  if (int c = order(a.city, b.city)) return c;
  if (int c = order(a.zip, b.zip)) return c;
  if (int c = order(a.street, b.street)) return c;
  if (int c = order(a.house, b.house)) return c;
  return order(b.score, a.score);
}

int SameAddressCandidate(const AddressCandidate& a, const AddressCandidate& b) {
  auto order = [](int32_t x, int32_t y) { return x < y ? -1 : x > y ? 1 : 0; };
  if (int c = order(a.city, b.city)) return c;
  if (int c = order(a.zip, b.zip)) return c;
  if (int c = order(a.street, b.street)) return c;
  return order(a.house, b.house);
}

void SortCandidatesByScore(AddressCandidate* array, int low, int high) {
  // Recurse into the smaller part, loop on the larger one.
  while (low < high) {
    const int32_t pivot = array[low + (high - low) / 2].score;
    int i = low, j = high;
    while (i <= j) {
      while (array[i].score > pivot) ++i;
      while (array[j].score < pivot) --j;
      if (i <= j) std::swap(array[i++], array[j--]);
    }
    if (j - low < high - i) {
      if (low < j) SortCandidatesByScore(array, low, j);
      low = i;
    } else {
      if (i < high) SortCandidatesByScore(array, i, high);
      high = j;
    }
  }
}

namespace quen {

namespace {

// Longest text the buffers hold, as the 8-bit conversion cuts texts.
constexpr int kNameChars = 511;
// The fuzzy score compares at most this many characters of its shorter text.
constexpr int kScoreRowChars = 127;
// Queries up to this length are scored with one machine word per text character.
constexpr size_t kBitParallelChars = 64;

// Set bits of a word (without depending on a population-count instruction).
int BitCount(uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

CString TrimUpper(const WCHAR* text) {
  CString s(text);
  s.Trim();
  s.MakeUpper();
  return s;
}

// Names and queries are compared upper-cased and with their accents folded
// as the name lists order them ("Äulestrasse" as AULESTRASSE).
CString Folded(const WCHAR* text) { return CString(FoldedName(TrimUpper(text).str())); }

// An upper-cased, folded name assembled in a fixed buffer (no allocation per
// plain-ASCII name).
class NameText {
 public:
  void Clear() { m_length = 0; }
  void Append(const char* text) {
    if (!text) return;
    // Plain ASCII is upper-cased in place; any other byte takes the code page.
    const int start = m_length;
    for (int i = 0; text[i] && m_length < kNameChars; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (c >= 0x80) {
        m_length = start;
        CString wide;
        AnsiToString(text, wide);
        const std::u16string folded = FoldedName(wide.str());
        for (size_t k = 0; k < folded.size() && m_length < kNameChars; ++k) m_chars[m_length++] = folded[k];
        break;
      }
      m_chars[m_length++] = static_cast<WCHAR>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    m_chars[m_length] = 0;
  }
  void Append(WCHAR c) {
    if (m_length < kNameChars) m_chars[m_length++] = c;
    m_chars[m_length] = 0;
  }
  const WCHAR* Chars() const { return m_chars; }
  int Length() const { return m_length; }

 private:
  WCHAR m_chars[kNameChars + 1] = {};
  int m_length = 0;
};

// The street's searchable name: with name parts (when asked and present)
// [prefix " "] name [" " type] [" " suffix], upper-cased.
void StreetSearchName(CEKrMap& map, DWORD street, bool useNameParts, NameText& out) {
  out.Clear();
  if (!useNameParts) {
    out.Append(PoolText(map, IdValue(map.m_streetNames, street)));
    return;
  }
  const char *name = nullptr, *suffix = nullptr, *prefix = nullptr, *type = nullptr;
  map.GetStreetNameParts(name, suffix, prefix, type, street);
  if (!name) return;
  if (prefix && *prefix) {
    out.Append(prefix);
    out.Append(u' ');
  }
  out.Append(name);
  if (type && *type) {
    out.Append(u' ');
    out.Append(type);
  }
  if (suffix && *suffix) {
    out.Append(u' ');
    out.Append(suffix);  // its capitals do not matter once upper-cased
  }
}

// Allocates a zeroed candidate array of n entries (null for n <= 0 or no memory).
AddressCandidate* NewCandidates(uint64_t n) {
  if (n == 0) return nullptr;
  return static_cast<AddressCandidate*>(std::calloc(n, sizeof(AddressCandidate)));
}

// Sorts the qualified entries by score (unless `sorted`) and limits them;
// frees the array when nothing is left.
void FinishList(AddressCandidate*& array, int qualified, int limit, int& count, bool sorted = false) {
  const int n = std::min(limit, qualified);
  if (!array || n <= 0) {
    std::free(array);
    array = nullptr;
    count = 0;
    return;
  }
  if (!sorted) SortCandidatesByScore(array, 0, qualified - 1);
  count = n;
}

int32_t Squared(int v) { return static_cast<int32_t>(static_cast<int64_t>(v) * v); }

std::u16string WithoutBlanks(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text)
    if (c != u' ' && c != u'\t') out += c;
  return out;
}

// The words of a street's searchable name, read the first time and kept;
// none for an id beyond the street table (a damaged area street list), which
// would grow the store to that id.
StreetWordList KeptStreetWords(CEKrMap& map, DWORD street, bool useNameParts, NameText& name) {
  if (street == 0 || street > map.m_streetCount) return {};
  if (!map.m_pStreetWords) map.m_pStreetWords = new StreetWordStore;
  StreetWordList words;
  if (map.m_pStreetWords->Find(street, useNameParts, words)) return words;
  StreetSearchName(map, street, useNameParts, name);
  return map.m_pStreetWords->Keep(street, useNameParts,
                                  ReadStreetWords({name.Chars(), static_cast<size_t>(name.Length())}, false));
}

bool Letter(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool Digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A zip as address books write it, read as the map holds zips: without
// blanks, without a country prefix of one or two letters and a hyphen
// ("D-80331", "FL-9490"), and a ZIP+4 as its first five digits ("12345-6789").
// The forms to try, the text as written first.
std::vector<std::u16string> ZipForms(const WCHAR* text) {
  std::vector<std::u16string> forms{WithoutBlanks(Folded(text).str())};
  std::u16string zip = forms.front();
  const size_t hyphen = zip.find(u'-');
  if (hyphen >= 1 && hyphen <= 2 && hyphen + 1 < zip.size() && std::all_of(zip.begin(), zip.begin() + hyphen, Letter))
    zip.erase(0, hyphen + 1);
  if (zip.size() == 10 && zip[5] == u'-' && std::all_of(zip.begin(), zip.begin() + 5, Digit) &&
      std::all_of(zip.begin() + 6, zip.end(), Digit))
    zip.resize(5);
  if (zip != forms.front()) forms.push_back(zip);
  return forms;
}

// What a candidate agrees with in the areas searched: the cities the city
// text names (best, or less well: towns whose names are alike) and the zips
// given.
class AreaAgreement {
 public:
  AreaAgreement(std::span<const AddressCandidate> areas, int cityCount) : m_areas(areas), m_cityCount(cityCount) {}
  // The city text's score of a city it names; 0 for another.
  int32_t TextScore(int32_t city) const {
    for (int a = 0; a < m_cityCount && city != 0; ++a)
      if (m_areas[static_cast<size_t>(a)].city == city) return m_areas[static_cast<size_t>(a)].score;
    return 0;
  }
  // A city the text names best: the city given.
  bool City(int32_t city) const { return m_cityCount > 0 && city != 0 && TextScore(city) == m_areas[0].score; }
  bool Zip(int32_t zip) const {
    return zip != 0 && std::any_of(m_areas.begin() + m_cityCount, m_areas.end(),
                                   [zip](const AddressCandidate& a) { return a.zip == zip; });
  }
  // Whether the street's part in the city lies in a zip given.
  bool InZip(CEKrMap& map, DWORD street, DWORD city) const {
    for (auto a = m_areas.begin() + m_cityCount; a != m_areas.end(); ++a) {
      StreetLinkWalker links(map, street, city, static_cast<DWORD>(a->zip));
      StreetLinkEntry e;
      while (links.Next(e))
        if (e.passes) return true;
    }
    return false;
  }

 private:
  std::span<const AddressCandidate> m_areas;
  int m_cityCount;
};

Named NamedLevel(const StreetMatch& m) {
  return m.exactly ? Named::Exactly : m.asNamed ? Named::AsNamed : Named::Alike;
}

// The streets of the areas that the line names, each with the points of
// what it agrees with (map/address_ranking.h), best first: of the line's
// readings the first that names a street. The city's streets and the zip's
// are searched alike: an address book's city may be the post's, whose zip
// and house then tell the street; so are those of towns whose names are alike
// (the city text names them less well than another).
std::vector<AddressCandidate> FindStreets(CEKrMap& map, std::span<const AddressCandidate> areas, int cityCount,
                                          std::u16string_view line, std::u16string_view houseText, bool useNameParts,
                                          bool houseMayLead) {
  const AskedStreet asked(line, houseText, houseMayLead);
  const AreaAgreement agreement(areas, cityCount);
  struct Entry {
    AddressCandidate candidate;
    Agreement agreement;
    size_t reading;
  };
  std::vector<Entry> entries;
  std::vector<StreetAnswer> answers(asked.Readings());
  // Readings after the first that names a street are not asked.
  size_t readings = asked.Readings();
  NameText name;
  for (const AddressCandidate& area : areas) {
    const bool isCity = area.city != 0;
    const DWORD id = static_cast<DWORD>(isCity ? area.city : area.zip);
    const PackedTable& list = isCity ? map.m_cityStreetList : map.m_zipStreetList;
    const DWORD first = IdValue(isCity ? map.m_firstCityStreet : map.m_firstZipStreet, id);
    const DWORD k = IdValue(isCity ? map.m_streetsPerCity : map.m_streetsPerZip, id);
    if (first == 0) continue;
    const bool alikeTown = isCity && !agreement.City(area.city);
    for (DWORD i = 0; i < k; ++i) {
      const DWORD s = TableValue(list, first - 1ull + i);
      const StreetWordList words = KeptStreetWords(map, s, useNameParts, name);
      if (words.empty()) continue;
      // Road numbers repeat from town to town: a numbered road (D 54, PIER
      // 6) is never answered in another town whose name is alike.
      if (alikeTown && NumberOfName(words)) continue;
      asked.Answer(words, {answers.data(), readings});
      if (std::none_of(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(readings),
                       [](const StreetAnswer& a) { return a.plain.score != 0 || a.housed.score != 0; }))
        continue;
      StreetSearchName(map, s, useNameParts, name);
      const std::u16string_view written(name.Chars(), static_cast<size_t>(name.Length()));
      for (size_t r = 0; r < readings; ++r) {
        const StreetAnswer& a = answers[r];
        // The street as matched, and with the house asked when `housed`.
        auto add = [&](const StreetMatch& m, std::u16string_view text, bool numberItsOwn, bool housed) {
          Agreement g{.named = NamedLevel(m),
                      .nameScore = m.score,
                      .written = written == text,
                      .house = numberItsOwn,
                      .zip = !isCity,
                      .city = isCity && !alikeTown,
                      .askedArea = !alikeTown};
          AddressCandidate e{0, area.city, static_cast<int32_t>(s), area.zip, 0};
          // The house on the street gives the other area it lies in.
          double lon = 0, lat = 0;
          int32_t link = 0, percent = 0, side = 0, other = 0;
          const int32_t number = asked.House(r);
          if (housed && number > 0 &&
              map.FindHouseOnStreet(isCity ? id : 0, isCity ? 0 : id, s, static_cast<DWORD>(number), lon, lat, link,
                                    percent, side, nullptr, &other)) {
            e.house = number;
            g.house = true;
            if (isCity) {
              e.zip = other;
              g.zip = agreement.Zip(other);
            } else {
              e.city = other;
              g.city = agreement.City(other);
            }
          } else if (isCity) {
            // The city's part of the street, where the house is not.
            g.zip = agreement.InZip(map, s, id);
          }
          entries.push_back({e, g, r});
        };
        if (a.plain.score != 0) add(a.plain, a.plainText, a.takesNumber, false);
        if (a.housed.score != 0) add(a.housed, a.housedText, false, true);
        if (a.plain.score != 0 || a.housed.score != 0) readings = r + 1;
      }
    }
  }
  // Of each address the best-scored entry of the first reading that names a
  // street; the best first, then in the order of city, zip, street and house,
  // so that the answer does not depend on what else was found.
  std::vector<int32_t> inAreasAsked;  // the streets of the areas asked
  for (const Entry& e : entries)
    if (e.reading + 1 == readings && e.agreement.askedArea) inAreasAsked.push_back(e.candidate.street);
  std::sort(inAreasAsked.begin(), inAreasAsked.end());
  std::vector<AddressCandidate> found;
  for (Entry& e : entries) {
    if (e.reading + 1 != readings) continue;
    e.agreement.askedArea = std::binary_search(inAreasAsked.begin(), inAreasAsked.end(), e.candidate.street);
    e.candidate.score = RankPoints(e.agreement);
    found.push_back(e.candidate);
  }
  std::sort(found.begin(), found.end(),
            [](const AddressCandidate& x, const AddressCandidate& y) { return CompareAddressCandidates(x, y) < 0; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const AddressCandidate& x, const AddressCandidate& y) {
                            return SameAddressCandidate(x, y) == 0;
                          }),
              found.end());
  // Of equal points, the town the city text names better.
  std::stable_sort(found.begin(), found.end(), [&agreement](const AddressCandidate& x, const AddressCandidate& y) {
    return x.score != y.score ? x.score > y.score : agreement.TextScore(x.city) > agreement.TextScore(y.city);
  });
  return found;
}

}  // namespace

ScoreQuery::ScoreQuery(const WCHAR* text) : m_text(TrimUpper(text).str()) {
  if (m_text.size() > kBitParallelChars) return;
  for (size_t i = 0; i < m_text.size(); ++i) {
    const WCHAR c = m_text[i];
    if (c < 256) {
      m_matchBytes[c] |= uint64_t{1} << i;
      continue;
    }
    const size_t k = m_wideChars.find(c);
    if (k == std::u16string::npos) {
      m_wideChars += c;
      m_wideMasks.push_back(uint64_t{1} << i);
    } else {
      m_wideMasks[k] |= uint64_t{1} << i;
    }
  }
}

int ScoreQuery::CommonSubsequence(const WCHAR* t, int length) const {
  // Hyyrö's bit-vector recurrence: the zero bits of v count the common
  // subsequence of the query and the text read so far.
  const int q = static_cast<int>(m_text.size());
  const uint64_t all = q == 64 ? ~uint64_t{0} : (uint64_t{1} << q) - 1;
  uint64_t v = ~uint64_t{0};
  for (int i = 0; i < length; ++i) {
    const WCHAR c = t[i];
    uint64_t match = 0;
    if (c < 256) {
      match = m_matchBytes[c];
    } else {
      const size_t k = m_wideChars.find(c);
      if (k != std::u16string::npos) match = m_wideMasks[k];
    }
    const uint64_t u = v & match;
    v = (v + u) | (v - u);
  }
  return q - BitCount(v & all);
}

int ScoreQuery::LeastQualifying(double divisor) const {
  if (divisor != m_lastDivisor) {
    int s = 0;
    while (s <= 1000 && static_cast<int>(s / divisor) < kQualifyingScore) ++s;
    m_lastDivisor = divisor;
    m_lastLeast = s;
  }
  return m_lastLeast;
}

int ScoreQuery::Score(const WCHAR* t, int length, double divisor, bool containmentBonus) const {
  const int q = static_cast<int>(m_text.size());
  if (q == 0 || length == 0) return 0;
  const int longer = std::max(q, length);
  const int least = LeastQualifying(divisor);
  const bool contained =
      containmentBonus && length >= q && std::u16string_view(t, length).find(m_text) != std::u16string_view::npos;
  if (!contained) {
    // The score counts common characters in order: at most the shorter length,
    // so bound * 1000 div longer must reach the least qualifying score.
    const int64_t bound = std::min({q, length, kScoreRowChars});
    if (bound * 1000 < static_cast<int64_t>(least) * longer) return 0;
  }
  // The fuzzy score is the common subsequence (of at most 127 characters of the
  // shorter text) per mille of the longer length; with a short query it is
  // counted here without the score's table.
  int s = q <= static_cast<int>(kBitParallelChars) ? CommonSubsequence(t, length) * 1000 / longer
                                                   : FuzzyMatchScore(t, m_text.c_str());
  if (contained) {
    const int extra = length - q;
    s += static_cast<int>((1000 - s) * (1.0 / (1.0 + kContainmentStep * extra)));
  }
  if (s < least) return 0;
  return static_cast<int>(s / divisor);
}

}  // namespace quen

void CEKrMap::SearchZips(const WCHAR* text, AddressCandidate*& candidates, int& count, int limit) {
  candidates = nullptr;
  count = 0;
  // A zip is a code, not a word: one digit off is another place, so only the
  // zip itself qualifies (its blanks aside), with the score of an exact match;
  // as written, else without its country prefix or its four digits more.
  const std::vector<std::u16string> forms = quen::ZipForms(text);
  if (forms.front().empty() || !m_isOpen) return;
  candidates = quen::NewCandidates(m_zipCount);
  if (!candidates) return;
  const int v = static_cast<int>(1000 / quen::kZipDivisor);
  int qualified = 0;
  quen::NameText name;
  for (size_t f = 0; f < forms.size() && qualified == 0; ++f) {
    for (DWORD zip = 1; zip <= m_zipCount; ++zip) {
      name.Clear();
      name.Append(quen::PoolText(*this, quen::IdValue(m_zipNames, zip)));
      if (name.Length() == 0) continue;
      if (quen::WithoutBlanks({name.Chars(), static_cast<size_t>(name.Length())}) != forms[f]) continue;
      candidates[qualified++] = AddressCandidate{quen::Squared(v), 0, 0, static_cast<int32_t>(zip), 0};
    }
  }
  quen::FinishList(candidates, qualified, limit, count);
}

void CEKrMap::SearchCities(const WCHAR* text, AddressCandidate*& candidates, int& count, bool aliases,
                           double aliasWeight, int limit) {
  candidates = nullptr;
  count = 0;
  const quen::ScoreQuery query(quen::Folded(text));
  if (query.Empty() || !m_isOpen) return;
  candidates = quen::NewCandidates(m_cityCount);
  if (!candidates) return;
  const WCHAR* q = query.Text().c_str();
  int qualified = 0;
  quen::NameText name;
  for (DWORD city = 1; city <= m_cityCount; ++city) {
    name.Clear();
    name.Append(quen::PoolText(*this, quen::IdValue(m_cityNames, city)));
    if (name.Length() == 0) continue;
    const std::u16string_view whole(name.Chars(), static_cast<size_t>(name.Length()));
    const size_t open = whole.find(u'(');
    int v = 0;
    if (aliases && open != std::u16string_view::npos) {
      // "NAME (ALIAS, ALIAS)": the best of the whole, the name before the
      // bracket and each alias at its weight; no containment bonus.
      auto fuzzy = [q](std::u16string_view part) {
        CString p(part);
        p.Trim();
        return FuzzyMatchScore(p, q);
      };
      int s = std::max(FuzzyMatchScore(name.Chars(), q), fuzzy(whole.substr(0, open)));
      std::u16string rest(whole.substr(open + 1));
      const size_t close = rest.find(u')');
      if (close != std::u16string::npos) rest.erase(close, 1);
      while (!rest.empty()) {
        const size_t comma = rest.find(u',');
        s = std::max(s, static_cast<int>(aliasWeight * fuzzy(std::u16string_view(rest).substr(0, comma))));
        rest.erase(0, comma == std::u16string::npos ? rest.size() : comma + 1);
      }
      v = static_cast<int>(s / quen::kCityDivisor);
      if (v < quen::kQualifyingScore) v = 0;
    } else {
      v = query.Score(name.Chars(), name.Length(), quen::kCityDivisor);
    }
    if (v == 0) continue;
    candidates[qualified++] = AddressCandidate{quen::Squared(v), static_cast<int32_t>(city), 0, 0, 0};
  }
  quen::FinishList(candidates, qualified, limit, count);
}

void CEKrMap::SearchStreets(const WCHAR* text, AddressCandidate*& candidates, int& count, bool useNameParts,
                            int limit) {
  candidates = nullptr;
  count = 0;
  const quen::ScoreQuery query(quen::Folded(text));
  if (query.Empty() || !m_isOpen) return;
  candidates = quen::NewCandidates(m_streetCount);
  if (!candidates) return;
  int qualified = 0;
  quen::NameText name;
  for (DWORD street = 1; street <= m_streetCount; ++street) {
    quen::StreetSearchName(*this, street, useNameParts, name);
    if (name.Length() == 0) continue;
    const int v = query.Score(name.Chars(), name.Length(), quen::kStreetDivisor);
    if (v == 0) continue;
    candidates[qualified++] = AddressCandidate{quen::Squared(v), 0, static_cast<int32_t>(street), 0, 0};
  }
  quen::FinishList(candidates, qualified, limit, count);
}

void CEKrMap::SearchAddress(const WCHAR* cityText, const WCHAR* zipText, const WCHAR* streetText,
                            const WCHAR* houseText, AddressCandidate*& candidates, int& count, bool useNameParts,
                            bool houseMayLead, int limit) {
  candidates = nullptr;
  count = 0;
  AddressCandidate *cities = nullptr, *zips = nullptr;
  int cityCount = 0, zipCount = 0;
  SearchCities(cityText, cities, cityCount, true, quen::kAliasWeight, limit);
  SearchZips(zipText, zips, zipCount, limit);
  const int n = cityCount + zipCount;
  AddressCandidate* areas = quen::NewCandidates(static_cast<uint64_t>(n));
  if (areas) {
    std::copy(cities, cities + cityCount, areas);
    std::copy(zips, zips + zipCount, areas + cityCount);
  }
  std::free(cities);
  std::free(zips);
  // A zip the map does not hold finds nothing by itself; with a city found,
  // that city is searched (an address book's zip may be one the map lacks).
  if (!areas) return;

  const CString ST = quen::Folded(streetText);
  if (ST.IsEmpty()) {
    count = n;
    if (cityCount > 0 && zipCount > 0) {
      SortCandidatesByScore(areas, 0, n - 1);
      count = std::min(n, quen::kAreaOnlyCap);
    }
    candidates = areas;
    return;
  }
  const std::vector<AddressCandidate> found =
      quen::FindStreets(*this, {areas, static_cast<size_t>(n)}, cityCount, ST.str(), quen::TrimUpper(houseText).str(),
                        useNameParts, houseMayLead);
  std::free(areas);
  if (found.empty()) return;
  candidates = quen::NewCandidates(found.size());
  if (candidates) std::copy(found.begin(), found.end(), candidates);
  quen::FinishList(candidates, static_cast<int>(found.size()), limit, count, true);
  CompactHeapMemory();
}
