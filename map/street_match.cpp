#include "map/street_match.h"

#include <algorithm>

#include "map/street_line.h"

namespace quen {

namespace {

bool AllDigits(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// What the ranking takes off a full score of 1000 (500 is the least kept).
constexpr int kEditCost = 60;
constexpr int kPrefixCost = 40;  // a word typed part-way ranks below a whole one, above a slip
constexpr int kUnaskedWordCost = 80;
constexpr int kOtherTypeCost = 50;
constexpr int kUnaskedTypeCost = 10;  // MATSCHILS before MATSCHILSSTRASSE
constexpr int kUnaskedCompassCost = 30;  // the street's compass point, not typed
// A compass point asked that the street lacks weighs more than a word typed
// part-way: NORTH FRONT is NORTH FRONTIER STREET before FRONT COURT.
constexpr int kLackingCompassCost = 45;
constexpr int kTypeEditCost = 20;
constexpr int kFullScore = 1000;
constexpr int kLeastScore = 500;

// Longest words compared letter by letter; longer ones only when equal.
constexpr size_t kLongestWord = 63;

using Kind = StreetWord::Kind;

// The edits between two words if within `limit`, else -1.
int Within(std::u16string_view a, std::u16string_view b, int limit) {
  if (!a.empty() && !b.empty() && a[0] != b[0] && std::max(a.size(), b.size()) < kFirstLetterSlip) return -1;
  const int edits = WordEdits(a, b, limit);
  return edits <= limit ? edits : -1;
}

int Better(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

// Words typed part-way are this long at least when nothing else names the
// street (CHUR for CHURCH STREET; CHU names too much).
constexpr size_t kShortestPartWord = 4;

// Flags over the words of a name, without allocating for names of usual length.
class WordFlags {
 public:
  explicit WordFlags(size_t n) {
    if (n > std::size(m_inline)) {
      m_heap.assign(n, 0);
      m_flags = m_heap.data();
    }
  }
  WordFlags(const WordFlags&) = delete;
  WordFlags& operator=(const WordFlags&) = delete;
  char& operator[](size_t i) { return m_flags[i]; }
  char operator[](size_t i) const { return m_flags[i]; }

 private:
  char m_inline[32] = {};
  std::vector<char> m_heap;
  char* m_flags = m_inline;
};

bool SameThing(const StreetWord& a, const StreetWord& b) { return a.text == b.text || a.SharesKey(b); }

// The street word that query word `i` begins, when it is the last thing
// typed: a name word not matched yet, else a type word; street.size() when none.
size_t BegunStreetWord(const std::vector<StreetWord>& query, StreetWordList street, const WordFlags& used, size_t i,
                       bool named, bool typedOn) {
  const std::u16string_view typed = query[i].Written();
  // The last word; a compound's type read from its ending follows it.
  const bool last = i + 1 == query.size() || (query[i].stem && i + 2 == query.size());
  if (!last || typedOn || (!named && typed.size() < kShortestPartWord)) return street.size();
  // A number is whole: PIER 7 is no PIER 75 typed part-way.
  if (AllDigits(typed)) return street.size();
  size_t found = street.size();
  for (size_t k = 0; k < street.size(); ++k) {
    const StreetWord& s = *street[k];
    if (used[k] || s.kind == Kind::Joining || s.text.size() <= typed.size()) continue;
    if (s.text.compare(0, typed.size(), typed) != 0) continue;
    if (s.kind == Kind::Distinctive) return k;
    if (found == street.size()) found = k;
  }
  return found;
}

}  // namespace

int WordTolerance(size_t length) { return length <= 3 ? 0 : length <= 7 ? 1 : 2; }

int WordEdits(std::u16string_view a, std::u16string_view b, int limit) {
  if (a == b) return 0;
  const size_t n = a.size(), m = b.size();
  if (limit <= 0 || (n > m ? n - m : m - n) > static_cast<size_t>(limit) || n > kLongestWord || m > kLongestWord)
    return limit + 1;
  // Edit distance with swaps of neighbours, three rows of the table, each
  // row only within `limit` of the diagonal: a cell farther off is more
  // edits than that (held as limit + 1).
  const int over = limit + 1;
  const size_t band = static_cast<size_t>(limit);
  int rows[3][kLongestWord + 2];
  int *before = rows[0], *previous = rows[1], *current = rows[2];
  for (size_t j = 0; j <= m + 1; ++j) previous[j] = j <= band ? static_cast<int>(j) : over;
  for (size_t i = 1; i <= n; ++i) {
    const size_t low = i > band ? i - band : 1, high = std::min(m, i + band);
    current[0] = i <= band ? static_cast<int>(i) : over;
    current[low - 1] = low == 1 ? current[0] : over;
    current[high + 1] = over;
    int rowBest = current[low - 1];
    for (size_t j = low; j <= high; ++j) {
      const int change = a[i - 1] == b[j - 1] ? 0 : 1;
      int v = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, before[j - 2] + 1);
      current[j] = std::min(v, over);
      rowBest = std::min(rowBest, current[j]);
    }
    if (rowBest > limit) return over;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return std::min(previous[m], over);
}

int DistinctiveWordEdits(const StreetWord& q, const StreetWord& s) {
  if (q.text == s.text) return 0;
  if (q.SharesKey(s)) return q.keyEdits + s.keyEdits;
  if (q.exact || s.exact) return -1;
  const std::u16string_view qs = q.Stem(), ss = s.Stem();
  if (q.stem && s.stem) {
    // Stems; or a compound whose stem is a whole compound ("SPORTPLATZ GASSE"
    // for SPORTPLATZGASSE).
    int best = Within(qs, ss, WordTolerance(std::max(qs.size(), ss.size())));
    best = Better(best, Within(q.text, ss, WordTolerance(std::max(q.text.size(), ss.size()))));
    return Better(best, Within(qs, s.text, WordTolerance(std::max(qs.size(), s.text.size()))));
  }
  if (!q.stem && !s.stem) return Within(q.text, s.text, WordTolerance(std::max(q.text.size(), s.text.size())));
  // A compound and a plain word: the plain word is the compound's stem
  // (WIENERSTRASSE and WIENER STRASSE), or the whole compound written with an
  // ending not known as one ("KASPARIGASS"), which may carry one slip more.
  const StreetWord& compound = q.stem ? q : s;
  const std::u16string_view plain = q.stem ? s.text : q.text;
  const std::u16string_view stem = compound.Stem();
  const int byStem = Within(stem, plain, WordTolerance(std::max(stem.size(), plain.size())));
  const int wholeLimit = std::min(WordTolerance(std::max(compound.text.size(), plain.size())),
                                  WordTolerance(stem.size()) + 1);
  return Better(byStem, Within(compound.text, plain, wholeLimit));
}

StreetMatch MatchStreet(const std::vector<StreetWord>& query, StreetWordList street, bool typedOn) {
  if (query.empty()) return {};
  WordFlags used(street.size());
  int edits = 0, names = 0, prefixes = 0;
  bool begunAsked = false;  // a type word typed part-way (MAIN S)
  // The things of weight forgiven: a word misspelt or typed part-way (a type
  // word too), another type, a name word of the street not asked. One is
  // forgiven, not two: two slips at once make another street of an absent one.
  int forgiven = 0;
  int typeMeant = -1;  // the edits of a word that may be a type and is the street's
  size_t untypedFrom = street.size();  // after a word typed part-way
  // A compound's type that is no type asked: the ending of a word typed
  // part-way (INDUSTR), or one the street's name holds in a whole word
  // (KASPARIGASSE for KASPARIGASS).
  WordFlags asked(query.size());
  // The street's word `part` begun by the last word typed: the words after it
  // are not typed yet.
  auto takeBegun = [&](size_t part) {
    used[part] = true;
    untypedFrom = part + 1;
    ++prefixes;
    ++forgiven;
    ++names;
  };
  for (size_t i = 0; i < query.size(); ++i) {
    const StreetWord& q = query[i];
    if (q.kind == Kind::Type || q.kind == Kind::Compass) {
      begunAsked = begunAsked || q.begun;
      // A type's or compass point's short form typed last, where the street
      // has none such, may be a name word typed part-way: AVENUE WINSTON CH is
      // AVENUE WINSTON CHURCHILL, not a CHEMIN.
      if (q.begun || typedOn || i + 1 != query.size()) continue;
      const bool held = std::any_of(street.begin(), street.end(),
                                    [&q](const StreetWord* s) { return s->kind == q.kind && SameThing(q, *s); });
      const size_t part = held ? street.size() : BegunStreetWord(query, street, used, i, names > 0, typedOn);
      if (part < street.size() && street[part]->kind == Kind::Distinctive) {
        takeBegun(part);
        asked[i] = true;
      }
      continue;
    }
    if (q.kind != Kind::Distinctive) continue;
    int best = -1;
    size_t at = 0;
    for (size_t k = 0; k < street.size() && best != 0; ++k) {
      if (used[k]) continue;
      const StreetWord& s = *street[k];
      int e = -1;
      if (s.kind == Kind::Distinctive) {
        e = DistinctiveWordEdits(q, s);
      } else if (s.kind == Kind::Joining && q.text == s.text) {
        e = 0;  // "BOULEVARD D ITALIE"
      }
      if (e >= 0 && (best < 0 || e < best)) {
        best = e;
        at = k;
      }
    }
    // The last word typed part-way: a name word's beginning (of four letters
    // at least when nothing else names the street) before a slip, or the
    // type's (MAIN STRE). The street's words after it are not typed yet.
    const size_t part = best == 0 ? street.size() : BegunStreetWord(query, street, used, i, names > 0, typedOn);
    if (part < street.size() && street[part]->kind == Kind::Distinctive) {
      takeBegun(part);
      if (q.stem && i + 1 < query.size()) asked[i + 1] = true;  // INDUSTR is no STRASSE
      continue;
    }
    if (best >= 0) {
      const StreetWord& s = *street[at];
      const std::u16string_view stem = q.Stem();
      if (q.stem && !s.stem && i + 1 < query.size() &&
          Within(stem, s.text, WordTolerance(std::max(stem.size(), s.text.size()))) < 0)
        asked[i + 1] = true;
      used[at] = true;
      edits += best;
      forgiven += best > 0;
      ++names;
      continue;
    }
    const bool isType = q.maybeType && std::any_of(street.begin(), street.end(), [&q](const StreetWord* s) {
      return (s->kind == Kind::Type || s->kind == Kind::Compass) && SameThing(q, *s);
    });
    if (isType) {
      typeMeant = std::max(typeMeant, static_cast<int>(q.keyEdits));
      continue;
    }
    if (part == street.size()) return {};
    typeMeant = std::max(typeMeant, 0);
  }
  if (names == 0) return {};  // a type word alone names no street

  // The query's type words and compass points that name the street's words of
  // a name made only of them ("NORTH SOUTH ROAD", "E STREET").
  for (size_t i = 0; i < query.size(); ++i) {
    const StreetWord& q = query[i];
    if (q.kind != Kind::Type && q.kind != Kind::Compass) continue;
    for (size_t k = 0; k < street.size() && !asked[i]; ++k) {
      const StreetWord& s = *street[k];
      if (used[k] || s.kind != Kind::Distinctive || !SameThing(q, s)) continue;
      used[k] = true;
      asked[i] = true;
    }
  }

  // The ranking: the street's own words not asked for, its type and compass points.
  int score = kFullScore - kEditCost * edits - kPrefixCost * prefixes;
  bool streetType = false, streetCompass = false, wordMore = false;
  bool typeTyped = false;  // a type of the street before the words not typed yet
  for (size_t k = 0; k < street.size(); ++k) {
    const StreetWord& s = *street[k];
    streetType = streetType || s.kind == Kind::Type;
    typeTyped = typeTyped || (s.kind == Kind::Type && k < untypedFrom);
    streetCompass = streetCompass || s.kind == Kind::Compass;
    if (used[k] || s.kind != Kind::Distinctive) continue;
    score -= kUnaskedWordCost;
    const bool weighs = s.text.size() > 1 && k < untypedFrom;  // an initial (J. F. KENNEDY) weighs nothing
    forgiven += weighs;
    wordMore = wordMore || weighs;
  }
  bool askedType = false, begunType = false;
  // Compass points: one asked that the street holds, one asked that it lacks
  // and whether that one is the opposite of one it holds (NORTH asked, SOUTH
  // named), one of the street's not asked. A name may hold two (N MAIN ST S).
  bool askedCompass = false, sharedCompass = false, lackingCompass = false, opposite = false;
  int typesLacking = 0;
  for (size_t i = 0; i < query.size(); ++i) {
    const StreetWord& q = query[i];
    if (asked[i] || (q.kind != Kind::Type && q.kind != Kind::Compass)) continue;
    bool shared = false, opposed = false;
    for (const StreetWord* s : street) {
      if (q.begun) {
        // The type's beginning (MAIN S): the street's type, or nothing.
        begunType = begunType || (s->kind == Kind::Type && s->text.compare(0, q.text.size(), q.text) == 0);
      } else if (q.kind == Kind::Type) {
        shared = shared || (s->kind == Kind::Type && SameThing(q, *s));
      } else if (s->kind == Kind::Compass) {
        shared = shared || SameThing(q, *s);
        opposed = opposed || OppositeCompass(q, *s);
      }
    }
    if (q.kind == Kind::Compass) {
      sharedCompass = sharedCompass || shared;
      lackingCompass = lackingCompass || !shared;
      opposite = opposite || (!shared && opposed);
    }
    // Each type asked counts, whatever other type asked the street has
    // (PAGE RD EXTENSION is no PAGE ROAD).
    const bool typeAsked = q.kind == Kind::Type && !q.begun;
    askedType = askedType || typeAsked;
    typesLacking += typeAsked && !shared;
    askedCompass = askedCompass || q.kind == Kind::Compass;
  }
  if (typeMeant >= 0) {
    score -= kTypeEditCost * typeMeant;
    forgiven += typeMeant > 0;  // RAOD for ROAD is a slip as in a name
  } else if (!askedType && streetType && !begunType) {
    score -= kUnaskedTypeCost;
  }
  // Another type than asked, or none where one was asked (HAUPTPLATZ for HOHER HAUPT).
  score -= kOtherTypeCost * typesLacking;
  forgiven += typesLacking;
  // NORTH is not SOUTH, nor is EAST, and NORTH never answers SOUTH beside it.
  if (askedCompass && streetCompass && (!sharedCompass || opposite)) return {};
  if (forgiven > 1) return {};
  bool unaskedCompass = false;
  for (const StreetWord* s : street) {
    if (s->kind != Kind::Compass) continue;
    bool named = false;
    for (size_t i = 0; i < query.size() && !named; ++i)
      named = !asked[i] && query[i].kind == Kind::Compass && SameThing(query[i], *s);
    unaskedCompass = unaskedCompass || !named;
  }
  if (lackingCompass) score -= kLackingCompassCost;
  if (unaskedCompass) score -= kUnaskedCompassCost;
  const bool typeMore = typeMeant < 0 && !askedType && typeTyped && !begunType;
  const bool asNamed = typesLacking == 0 && !typeMore && !wordMore && !lackingCompass && !unaskedCompass;
  return {std::max(score, kLeastScore), asNamed,
          asNamed && edits == 0 && prefixes == 0 && typeMeant < 0 && !begunAsked};
}

StreetMatch MatchStreet(const std::vector<StreetWord>& query, const std::vector<StreetWord>& street, bool typedOn) {
  std::vector<const StreetWord*> words;
  words.reserve(street.size());
  for (const StreetWord& w : street) words.push_back(&w);
  return MatchStreet(query, words, typedOn);
}

namespace {

bool IsYear(std::u16string_view text) {
  return text.size() == 4 && AllDigits(text) && text >= u"1000" && text <= u"2099";
}

// Whether the street's word `at` is a year after a name word: a date's (RUE
// DU 8 MAI 1945, 11 NOVEMBRE 1918), which numbers no series.
bool DateYearAt(StreetWordList street, size_t at) {
  if (at == 0 || at >= street.size() || !IsYear(street[at]->text)) return false;
  const StreetWord& before = *street[at - 1];
  return before.kind == Kind::Distinctive && !before.exact && !before.stem && before.text.size() >= 3;
}

}  // namespace

const StreetWord* NumberOfName(StreetWordList street) {
  // Digits, with the letter that may follow them (PIER 6A, D 2204 A).
  auto number = [](const StreetWord& w) {
    std::u16string_view digits = w.text;
    if (digits.size() > 1 && digits.back() >= u'A' && digits.back() <= u'Z') digits.remove_suffix(1);
    return w.exact && !digits.empty() && AllDigits(digits);
  };
  size_t at = street.size();
  if (at > 0 && IsHouseSuffix(street[at - 1]->text)) --at;  // D 2204 BIS
  if (at == 0 || !number(*street[at - 1])) return nullptr;
  // A date's year numbers no series: a number after it is a house.
  if (DateYearAt(street, at - 1)) return nullptr;
  return street[at - 1];
}

bool YearInPlaceOfName(const std::vector<StreetWord>& query, StreetWordList street, int32_t house) {
  if (street.empty() || house < 1000 || house > 2099) return false;
  const size_t last = street.size() - 1;
  if (!DateYearAt(street, last)) return false;
  const StreetWord& year = *street[last];
  return std::none_of(query.begin(), query.end(), [&year](const StreetWord& q) { return SameThing(q, year); });
}

bool EndsInNumberNotAsked(const std::vector<StreetWord>& query, const StreetWord* number) {
  return number && std::none_of(query.begin(), query.end(), [number](const StreetWord& q) { return SameThing(q, *number); });
}

}  // namespace quen
