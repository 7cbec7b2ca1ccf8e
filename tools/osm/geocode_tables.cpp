#include "tools/osm/geocode_tables.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "foundation/name_order.h"
#include "map/address_index.h"
#include "map/ekr_map.h"
#include "map/street_match.h"
#include "platform/base/textconv.h"

namespace quen::osm {

namespace {

using Kind = StreetWord::Kind;

// Words no map of the project holds, in the maps' languages.
constexpr const char16_t* kWordList[] = {
    u"XYLOPHONE", u"QUARRY",    u"HARBOUR",   u"LANTERN",  u"MEADOWLARK", u"ORCHARD",   u"FALCON",   u"JUNIPER",
    u"SAFFRON",   u"TAMARIND",  u"MISTRAL",   u"HORIZON",  u"VOLTAIRE",   u"PAPILLON",  u"LAVANDE",  u"CITADELLE",
    u"CASCADE",   u"SONNENBLUME", u"EICHHORN", u"BERNSTEIN", u"ZITRONE",   u"KASTANIE",  u"GINEPRO",  u"GIRASOLE",
    u"RUSCELLO",  u"MONTAGNA",  u"TRAMONTO",  u"AURORA",   u"NEBULA",     u"COMET",     u"GRANITE",  u"COPPER",
    u"THUNDER",   u"WILLOWBROOK", u"PINNACLE", u"COBALT",  u"EMERALD",    u"SAPPHIRE",  u"MAGNOLIA", u"BUFFALO",
    u"PELICAN",   u"DOLPHIN",   u"GLACIER",   u"VOLCANO",  u"TULIPE",     u"MIMOSETTE", u"FRAMBOISE", u"GEWITTER",
};

// A written word of a name and the separators after it.
struct Piece {
  std::u16string word;
  std::u16string after;
};

bool Separator(char16_t c) {
  if (c < 0x80) return !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'));
  return (c >= 0xA0 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F);
}

std::vector<Piece> Pieces(std::u16string_view text) {
  std::vector<Piece> out;
  size_t i = 0;
  while (i < text.size() && Separator(text[i])) ++i;
  while (i < text.size()) {
    Piece p;
    while (i < text.size() && !Separator(text[i])) p.word += text[i++];
    while (i < text.size() && Separator(text[i])) p.after += text[i++];
    out.push_back(std::move(p));
  }
  return out;
}

std::u16string Joined(const std::vector<Piece>& pieces) {
  std::u16string s;
  for (const Piece& p : pieces) s += p.word + p.after;
  while (!s.empty() && Separator(s.back())) s.pop_back();
  if (!pieces.empty() && !pieces.back().after.empty() && pieces.back().after[0] == u'.') s += u'.';  // MARKTPL.
  return s;
}

// A map street: its folded name, its written words with what they were read as.
struct MapStreet {
  int32_t id = 0;
  std::u16string name;
  std::vector<int32_t> cities;
  std::vector<StreetWord> words;  // as the map's name is read
  std::vector<Piece> pieces;
  std::vector<StreetWord> pieceWords;  // the word each piece was read as (a compound: its stem)
  std::string signature;               // distinctive words and type: names alike share it
};

struct MapIndex {
  std::vector<MapStreet> streets;  // named, filed under a city
  std::vector<StreetWord> words;   // the distinctive words of every named street
  std::map<int32_t, std::u16string> cities;
  std::map<int32_t, std::vector<size_t>> streetsOfCity;
};

// The pieces of a name lined up with the words it is read as (a compound
// gives two words); false when they cannot be.
bool LineUp(MapStreet& s) {
  s.pieces = Pieces(s.name);
  size_t w = 0;
  for (size_t p = 0; p < s.pieces.size(); ++p) {
    if (w >= s.words.size()) return false;
    s.pieceWords.push_back(s.words[w]);
    w += s.words[w].stem ? 2 : 1;
  }
  return w == s.words.size();
}

std::string Signature(const std::vector<StreetWord>& words) {
  std::vector<std::string> parts;
  for (const StreetWord& w : words) {
    if (w.kind != Kind::Distinctive) continue;
    // Equivalent words alike: 43 and 43RD, ST and SAINT.
    std::string part(1, '#');
    if (w.keys[0]) {
      part.append(std::to_string(w.keys[0]));
    } else {
      part.assign(Utf16ToUtf8(w.Stem()));
    }
    parts.push_back(std::move(part));
  }
  std::sort(parts.begin(), parts.end());
  std::string s;
  for (const std::string& p : parts) s.append(p).append(1, '|');
  return s;
}

MapIndex IndexOf(CEKrMap& map) {
  MapIndex index;
  int32_t* ids = nullptr;
  int32_t total = 0, kept = 0;
  map.GetAllStreets(ids, total, kept);
  for (int32_t i = 0; i < kept; ++i) {
    MapStreet s;
    s.id = ids[i];
    CString name;
    map.MakeStreetName(static_cast<DWORD>(s.id), name);
    s.name = FoldedName(name.str());
    if (s.name.empty()) continue;
    s.words = ReadStreetWords(s.name, false);
    for (const StreetWord& w : s.words)
      if (w.kind == Kind::Distinctive) index.words.push_back(w);
    int32_t* cities = nullptr;
    const char** names = nullptr;
    int32_t cityTotal = 0, cityKept = 0;
    map.GetCitiesOrZipsForStreet(true, false, static_cast<DWORD>(s.id), cities, names, cityTotal, cityKept);
    for (int32_t c = 0; c < cityKept; ++c) {
      s.cities.push_back(cities[c]);
      if (!index.cities.count(cities[c])) {
        CString city;
        map.GetCityName(static_cast<DWORD>(cities[c]), city);
        index.cities[cities[c]] = city.str();
      }
    }
    std::free(cities);
    std::free(names);
    if (s.cities.empty() || !LineUp(s)) continue;
    s.signature = Signature(s.words);
    for (int32_t c : s.cities) index.streetsOfCity[c].push_back(index.streets.size());
    index.streets.push_back(std::move(s));
  }
  std::free(ids);
  return index;
}

// The streets a search in `city` looks at: those of every city its text finds.
std::vector<const MapStreet*> StreetsSearched(CEKrMap& map, const MapIndex& index, const std::u16string& city) {
  AddressCandidate* areas = nullptr;
  int count = 0;
  map.SearchCities(city.c_str(), areas, count, true, 0.5, 16);
  std::vector<const MapStreet*> out;
  for (int a = 0; a < count; ++a) {
    const auto it = index.streetsOfCity.find(areas[a].city);
    if (it == index.streetsOfCity.end()) continue;
    for (size_t k : it->second) out.push_back(&index.streets[k]);
  }
  std::free(areas);
  return out;
}

// A street of the searched cities other than `s` whose name reads alike.
bool HasTwin(const MapStreet& s, const std::vector<const MapStreet*>& searched) {
  return std::any_of(searched.begin(), searched.end(),
                     [&s](const MapStreet* o) { return o->id != s.id && o->signature == s.signature; });
}

bool PlainWord(const StreetWord& w) {
  return w.kind == Kind::Distinctive && !w.exact && !w.stem && w.keys[0] == 0 && !w.maybeType;
}

// A word read alone as one plain distinctive word of 4 to 14 letters.
bool UsableWord(const std::u16string& w) {
  if (w.size() < 4 || w.size() > 14) return false;
  if (!std::all_of(w.begin(), w.end(), [](char16_t c) { return c >= u'A' && c <= u'Z'; })) return false;
  const std::vector<StreetWord> read = ReadStreetWords(w, true);
  return read.size() == 1 && PlainWord(read[0]);
}

// No distinctive word of the map is this word, in any form the search forgives.
bool AbsentFrom(const MapIndex& index, const StreetWord& asked) {
  return std::none_of(index.words.begin(), index.words.end(),
                      [&asked](const StreetWord& m) { return DistinctiveWordEdits(asked, m) >= 0; });
}

class Random {
 public:
  explicit Random(uint32_t seed) : m_engine(seed) {}
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(m_engine() % n); }
  char16_t Letter() { return static_cast<char16_t>(u'A' + Below(26)); }
  template <typename T>
  void Shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[Below(i)]);
  }

 private:
  std::mt19937 m_engine;
};

// The search forgives no slip of the first letter of a word shorter than this.
constexpr size_t kFirstLetterSlip = 8;

// One slip at a random place of `word[from, to)`: a letter changed, dropped,
// added, or swapped with the next.
void Slip(std::u16string& word, size_t from, size_t& to, Random& random) {
  if (from >= to) return;
  const size_t n = to - from;
  for (int tries = 0; tries < 20; ++tries) {
    const size_t at = from + random.Below(n);
    switch (random.Below(4)) {
      case 0: {
        const char16_t c = random.Letter();
        if (c == word[at]) continue;
        word[at] = c;
        return;
      }
      case 1:
        if (n <= 3) continue;
        word.erase(at, 1);
        --to;
        return;
      case 2:
        word.insert(word.begin() + static_cast<std::ptrdiff_t>(at), random.Letter());
        ++to;
        return;
      default:
        if (at + 1 >= to || word[at] == word[at + 1]) continue;
        std::swap(word[at], word[at + 1]);
        return;
    }
  }
}

// --- Absent names ---------------------------------------------------------------------------

// The map's own words changed beyond what the search forgives.
std::vector<std::u16string> NearMisses(const MapIndex& index, Random& random) {
  std::set<std::u16string> seen;
  std::vector<std::u16string> out;
  for (const StreetWord& m : index.words) {
    if (!PlainWord(m) || m.text.size() < 5 || !seen.insert(m.text).second) continue;
    std::u16string w = m.text;
    const size_t changes = static_cast<size_t>(WordTolerance(w.size())) + 1;
    std::set<size_t> at;
    while (at.size() < changes) at.insert(random.Below(w.size()));
    for (size_t k : at) {
      char16_t c = random.Letter();
      while (c == w[k]) c = random.Letter();
      w[k] = c;
    }
    out.push_back(w);
  }
  return out;
}

// A street of the map as the pattern of an absent name: one of its distinctive
// words replaced by `absent`; with `keepOne` the others kept, else its words
// before it kept and after it only its type and compass words.
std::u16string AbsentName(const MapStreet& pattern, const std::u16string& absent, bool keepOne, Random& random) {
  std::vector<size_t> names;
  for (size_t k = 0; k < pattern.pieces.size(); ++k)
    if (pattern.pieceWords[k].kind == Kind::Distinctive) names.push_back(k);
  const size_t replaced = keepOne ? names[random.Below(names.size())] : names.front();
  std::vector<Piece> pieces;
  for (size_t k = 0; k < pattern.pieces.size(); ++k) {
    const StreetWord& w = pattern.pieceWords[k];
    Piece p = pattern.pieces[k];
    if (k == replaced) {
      p.word = w.stem ? absent + p.word.substr(w.stem) : absent;
    } else if (!keepOne && k > replaced && w.kind != Kind::Type && w.kind != Kind::Compass) {
      continue;
    }
    pieces.push_back(std::move(p));
  }
  return Joined(pieces);
}

// Whether a person would take `street` for the name asked: every distinctive
// word asked is one of the street's (equal, an equivalent form, or one slip
// forgiven alone, never of the first letter of a short word), and at most one
// thing differs: a slipped word, another type, a name word of the street not
// asked (initials aside).
bool SameWord(const StreetWord& a, const StreetWord& b, bool& slipped) {
  slipped = false;
  if (a.text == b.text || a.SharesKey(b)) return true;
  if (a.exact || b.exact) return false;
  const std::pair<std::u16string_view, std::u16string_view> pairs[] = {
      {a.Stem(), b.Stem()}, {a.text, b.text}, {a.Stem(), b.text}, {a.text, b.Stem()}};
  for (const auto& [x, y] : pairs)
    if (x == y) return true;
  for (const auto& [x, y] : pairs) {
    const size_t longer = std::max(x.size(), y.size());
    if (x.empty() || y.empty() || (x[0] != y[0] && longer < kFirstLetterSlip)) continue;
    const int tolerance = WordTolerance(longer);
    if (WordEdits(x, y, tolerance) <= tolerance) {
      slipped = true;
      return true;
    }
  }
  return false;
}

// The street word the last word asked begins (CHUR for CHURCH: typed
// part-way); street.size() for none.
size_t Begun(const std::vector<StreetWord>& asked, size_t i, const std::vector<StreetWord>& street,
             const std::vector<bool>& used, bool named) {
  const StreetWord& q = asked[i];
  const std::u16string_view typed = q.Written();
  const bool last = i + 1 == asked.size() || (q.stem && i + 2 == asked.size());
  if (!last || (typed.size() < 4 && !named)) return street.size();
  for (size_t k = 0; k < street.size(); ++k)
    if (!used[k] && street[k].kind == Kind::Distinctive && street[k].text.size() > typed.size() &&
        street[k].text.compare(0, typed.size(), typed) == 0)
      return k;
  return street.size();
}

// Whether a compound's stem alone is the street's plain word (WIENER for
// WIENERSTRASSE), rather than the whole compound (KASPARIGASS).
bool StemIsWord(const StreetWord& q, const StreetWord& s) {
  const std::u16string_view stem = q.Stem();
  if (stem == s.text) return true;
  const size_t longer = std::max(stem.size(), s.text.size());
  if (stem.empty() || s.text.empty() || (stem[0] != s.text[0] && longer < kFirstLetterSlip)) return false;
  return WordEdits(stem, s.text, WordTolerance(longer)) <= WordTolerance(longer);
}

// How a street differs from the name asked, as a person reads it.
struct Difference {
  bool found = false;  // every distinctive word asked is one of the street's
  int slips = 0;       // words asked misspelt
  int words = 0;       // whole words: the street's name words not asked, types asked it lacks
  bool typeMore = false;  // the street has a type, none was asked
  bool compass = false;   // compass points on one side only
};

Difference Differs(const std::vector<StreetWord>& asked, const std::vector<StreetWord>& street) {
  Difference d;
  std::vector<bool> used(street.size(), false);
  std::vector<bool> typeInWord(asked.size(), false);  // a compound's type held by the street's whole word
  size_t untyped = street.size();
  bool named = false;
  for (size_t i = 0; i < asked.size(); ++i) {
    const StreetWord& q = asked[i];
    if (q.kind != Kind::Distinctive) continue;
    size_t found = street.size();
    bool foundSlipped = true;
    for (size_t k = 0; k < street.size(); ++k) {
      bool slipped = false;
      if (used[k] || street[k].kind != Kind::Distinctive || !SameWord(q, street[k], slipped)) continue;
      if (found == street.size() || (foundSlipped && !slipped)) {
        found = k;
        foundSlipped = slipped;
      }
    }
    if (found == street.size() || foundSlipped) {
      if (const size_t k = Begun(asked, i, street, used, named); k < street.size()) {
        found = k;
        untyped = k + 1;
        if (q.stem && i + 1 < asked.size()) typeInWord[i + 1] = true;  // INDUSTR: no STRASSE asked
      }
    }
    if (found == street.size()) return d;
    if (q.stem && !street[found].stem && i + 1 < asked.size() && !StemIsWord(q, street[found]))
      typeInWord[i + 1] = true;
    used[found] = true;
    named = true;
    d.slips += foundSlipped;
  }
  d.found = true;
  for (size_t k = 0; k < untyped; ++k)
    d.words += !used[k] && street[k].kind == Kind::Distinctive && street[k].text.size() > 1;
  // Every type asked that the street lacks: another type, or one it has none of.
  bool askedType = false;
  for (size_t i = 0; i < asked.size(); ++i) {
    const StreetWord& q = asked[i];
    if (q.kind != Kind::Type || typeInWord[i]) continue;
    askedType = true;
    d.words += std::none_of(street.begin(), street.end(), [&q](const StreetWord& w) {
      return w.kind == Kind::Type && (w.text == q.text || w.SharesKey(q));
    });
  }
  auto has = [](const std::vector<StreetWord>& words, Kind kind) {
    return std::any_of(words.begin(), words.end(), [kind](const StreetWord& w) { return w.kind == kind; });
  };
  d.typeMore = !askedType && has(street, Kind::Type);
  d.compass = has(asked, Kind::Compass) != has(street, Kind::Compass);
  return d;
}

bool Answers(const std::vector<StreetWord>& asked, const std::vector<StreetWord>& street) {
  const Difference d = Differs(asked, street);
  return d.found && d.slips + d.words <= 1;
}

// Whether a street of those a search in `city` looks at is the name asked.
bool AnsweredIn(CEKrMap& map, const MapIndex& index, const std::u16string& city, const std::u16string& name) {
  const std::vector<StreetWord> words = ReadStreetWords(name, true);
  const std::vector<const MapStreet*> searched = StreetsSearched(map, index, city);
  return std::any_of(searched.begin(), searched.end(), [&](const MapStreet* o) { return Answers(words, o->words); });
}

// The type words the map's names write apart (STREET, ROUTE, RUE...).
std::vector<std::u16string> WrittenTypes(const MapIndex& index) {
  std::set<std::u16string> types;
  for (const MapStreet& s : index.streets)
    for (size_t p = 0; p < s.pieces.size(); ++p)
      if (s.pieceWords[p].kind == Kind::Type && !s.pieceWords[p].stem) types.insert(s.pieces[p].word);
  return {types.begin(), types.end()};
}

// Near misses of a real street, each two things away from it: a word slipped
// with another type (FALTER LANE for SALTER STREET's kind), a word with
// another beside it not asked and another type or a slip (HAUPTSTRASSE for
// KREMSER HAUPTPLATZ), a short word's first letter changed (SANDWEG for
// LANDWEG), or a type asked that the street lacks with a word not asked or
// a slip (MARKTPLATZ for HOHER MARKT).
enum class NearMissKind { SlipAndType, UnaskedWord, FirstLetter, TypeLacking };

// The pattern's name with its type changed to another of the map's (a
// compound's ending to another ending); false when it has none to change.
bool OtherType(std::vector<Piece>& pieces, const std::vector<StreetWord>& read,
               const std::vector<std::u16string>& types, Random& random) {
  static constexpr std::u16string_view kEndingsApart[] = {u"STRASSE", u"GASSE", u"WEG", u"PLATZ"};
  for (size_t p = 0; p < pieces.size(); ++p) {
    const StreetWord& w = read[p];
    if (w.kind == Kind::Type && !types.empty()) {
      const std::u16string other = types[random.Below(types.size())];
      const std::vector<StreetWord> o = ReadStreetWords(other, false);
      if (o.size() != 1 || o[0].text == w.text || o[0].SharesKey(w)) return false;
      pieces[p].word = other;
      return true;
    }
    if (w.stem && w.kind == Kind::Distinctive) {
      const std::u16string ending = pieces[p].word.substr(w.stem);
      const std::u16string_view other = kEndingsApart[random.Below(std::size(kEndingsApart))];
      if (ending == other || (ending == u"STR" && other == u"STRASSE")) return false;
      pieces[p].word = pieces[p].word.substr(0, w.stem) + std::u16string(other);
      return true;
    }
  }
  return false;
}

// A distinctive piece of the pattern that a slip may touch: plain, or a
// compound's stem, of `least` letters and more.
size_t SlipTarget(const MapStreet& s, size_t least, size_t most, Random& random) {
  std::vector<size_t> targets;
  for (size_t p = 0; p < s.pieces.size(); ++p) {
    const StreetWord& w = s.pieceWords[p];
    if (w.kind != Kind::Distinctive || w.exact || w.keys[0] || w.maybeType) continue;
    const size_t n = w.Stem().size();
    if (n >= least && n <= most) targets.push_back(p);
  }
  return targets.empty() ? s.pieces.size() : targets[random.Below(targets.size())];
}

std::u16string NearMiss(const MapStreet& s, NearMissKind kind, const std::vector<std::u16string>& types,
                        Random& random) {
  std::vector<Piece> pieces = s.pieces;
  std::vector<StreetWord> read = s.pieceWords;
  auto slip = [&](size_t p, bool firstLetter) {
    size_t end = read[p].Stem().size();
    if (firstLetter) {
      char16_t c = random.Letter();
      while (c == pieces[p].word[0]) c = random.Letter();
      pieces[p].word[0] = c;
    } else {
      Slip(pieces[p].word, 1, end, random);
    }
  };
  switch (kind) {
    case NearMissKind::SlipAndType: {
      const size_t p = SlipTarget(s, 5, 63, random);
      if (p == pieces.size() || !OtherType(pieces, read, types, random)) return {};
      slip(p, false);
      break;
    }
    case NearMissKind::UnaskedWord: {
      std::vector<size_t> names;
      for (size_t p = 0; p < pieces.size(); ++p)
        if (read[p].kind == Kind::Distinctive) names.push_back(p);
      if (names.size() < 2) return {};
      const size_t dropped = names[random.Below(names.size())];
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(dropped));
      read.erase(read.begin() + static_cast<std::ptrdiff_t>(dropped));
      if (random.Below(2) == 0) {
        if (!OtherType(pieces, read, types, random)) return {};
      } else {
        MapStreet kept = s;
        kept.pieces = pieces;
        kept.pieceWords = read;
        const size_t p = SlipTarget(kept, 5, 63, random);
        if (p == pieces.size()) return {};
        slip(p, false);
      }
      break;
    }
    case NearMissKind::FirstLetter: {
      // A name word's, or every other time a type word's (FASSAGE).
      size_t p = SlipTarget(s, 4, kFirstLetterSlip - 1, random);
      if (random.Below(2) == 0)
        for (size_t t = 0; t < pieces.size(); ++t)
          if (read[t].kind == Kind::Type && !read[t].stem && pieces[t].word.size() >= 4 &&
              pieces[t].word.size() < kFirstLetterSlip)
            p = t;
      if (p == pieces.size()) return {};
      slip(p, true);
      break;
    }
    case NearMissKind::TypeLacking:
      return {};  // TypeLacking makes these
  }
  const std::u16string name = Joined(pieces);
  return name == s.name ? std::u16string() : name;
}

// A type word as the map's names write it: apart, before or after the name
// (RUE, STREET), or as a compound's ending (PLATZ).
struct TypeUse {
  std::u16string word;
  bool before = false;
  bool ending = false;
};

// Every type word the map's names write, as often as they write it.
std::vector<TypeUse> TypeUses(const MapIndex& index) {
  static constexpr std::u16string_view kFullEndings[] = {u"STRASSE", u"GASSE", u"WEG", u"PLATZ", u"ALLEE"};
  std::vector<TypeUse> uses;
  for (const MapStreet& s : index.streets) {
    bool named = false;
    for (size_t p = 0; p < s.pieces.size(); ++p) {
      const StreetWord& w = s.pieceWords[p];
      if (w.stem && w.kind == Kind::Distinctive) {
        const std::u16string ending = s.pieces[p].word.substr(w.stem);
        if (std::find(std::begin(kFullEndings), std::end(kFullEndings), ending) != std::end(kFullEndings))
          uses.push_back({ending, false, true});
      } else if (w.kind == Kind::Type) {
        uses.push_back({s.pieces[p].word, !named, false});
      }
      named = named || w.kind == Kind::Distinctive;
    }
  }
  return uses;
}

// A street without a type word asked with one, and one thing more: a name
// word of it not asked, or a slip (MARKTPLATZ for HOHER MARKT, CARRER DE LA
// PROVENSALE for LA PROVENCALE).
std::u16string TypeLacking(const MapStreet& s, const std::vector<TypeUse>& uses, Random& random) {
  if (uses.empty()) return {};
  MapStreet asked = s;
  std::vector<Piece>& pieces = asked.pieces;
  std::vector<StreetWord>& read = asked.pieceWords;
  std::vector<size_t> names;
  for (size_t p = 0; p < pieces.size(); ++p)
    if (read[p].kind == Kind::Distinctive) names.push_back(p);
  if (names.size() >= 2 && random.Below(2) == 0) {
    const size_t dropped = names[random.Below(names.size())];
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(dropped));
    read.erase(read.begin() + static_cast<std::ptrdiff_t>(dropped));
  } else {
    const size_t p = SlipTarget(asked, 5, 63, random);
    if (p == pieces.size()) return {};
    size_t end = read[p].Stem().size();
    Slip(pieces[p].word, 1, end, random);
  }
  const TypeUse& use = uses[random.Below(uses.size())];
  if (use.ending) {
    // Written together with the last plain name word.
    size_t last = pieces.size();
    for (size_t p = 0; p < pieces.size(); ++p)
      if (read[p].kind == Kind::Distinctive && !read[p].exact && !read[p].stem && read[p].keys[0] == 0) last = p;
    if (last == pieces.size()) return {};
    pieces[last].word += use.word;
  } else if (use.before) {
    pieces.insert(pieces.begin(), Piece{use.word, u" "});
  } else {
    if (pieces.back().after.empty()) pieces.back().after = u" ";
    pieces.push_back(Piece{use.word, u""});
  }
  const std::u16string name = Joined(pieces);
  return name == s.name ? std::u16string() : name;
}

std::vector<GeocodeCase> AbsentNames(CEKrMap& map, const MapIndex& index, const std::vector<std::u16string>& foreign,
                                     size_t wanted, Random& random) {
  std::vector<std::u16string> sources[3];
  for (const std::u16string& w : foreign)
    if (UsableWord(w)) sources[0].push_back(w);
  for (const char16_t* w : kWordList)
    if (UsableWord(w)) sources[1].push_back(w);
  for (const std::u16string& w : NearMisses(index, random))
    if (UsableWord(w)) sources[2].push_back(w);
  for (auto& s : sources) random.Shuffle(s);
  // Patterns: streets with a type word; for two-word names, with two names;
  // streets without a type word for a type asked that they lack.
  std::vector<const MapStreet*> patterns, twoNamed, untyped;
  for (const MapStreet& s : index.streets) {
    int names = 0;
    bool typed = false;
    for (const StreetWord& w : s.words) {
      names += w.kind == Kind::Distinctive;
      typed = typed || w.kind == Kind::Type;
    }
    if (names == 0) continue;
    if (!typed) {
      untyped.push_back(&s);
      continue;
    }
    patterns.push_back(&s);
    if (names >= 2) twoNamed.push_back(&s);
  }
  std::vector<GeocodeCase> out;
  if (patterns.empty()) return out;
  std::set<std::u16string> asked;
  size_t next[3] = {};
  const std::vector<std::u16string> types = WrittenTypes(index);
  const std::vector<TypeUse> uses = TypeUses(index);
  // Half the cases near misses of a real street, two things forgiven; the
  // others absent words (and the rest, when near misses run out).
  const size_t nearWanted = wanted / 2;
  size_t nears = 0;
  for (size_t i = 0; out.size() < wanted && i < wanted * 40; ++i) {
    const bool nearTurn = i % 2 == 1 && nears < nearWanted;
    if (!nearTurn && out.size() - nears >= wanted - nearWanted && i < wanted * 30) continue;
    if (nearTurn) {
      const auto kind = static_cast<NearMissKind>(i / 2 % 4);
      if (kind == NearMissKind::TypeLacking && untyped.empty()) continue;
      const MapStreet& pattern = kind == NearMissKind::TypeLacking ? *untyped[random.Below(untyped.size())]
                                                                   : *patterns[random.Below(patterns.size())];
      const std::u16string city = index.cities.at(pattern.cities.front());
      const std::u16string name = kind == NearMissKind::TypeLacking ? TypeLacking(pattern, uses, random)
                                                                    : NearMiss(pattern, kind, types, random);
      if (name.empty() || asked.count(name)) continue;
      if (AnsweredIn(map, index, city, name)) continue;
      asked.insert(name);
      out.push_back({city, name, 0});
      ++nears;
      continue;
    }
    const size_t from = i / 2 % 3;
    if (next[from] >= sources[from].size()) continue;
    const std::u16string& absent = sources[from][next[from]++];
    const bool keepOne = i % 8 == 6 && !twoNamed.empty();
    const MapStreet& pattern = keepOne ? *twoNamed[random.Below(twoNamed.size())] : *patterns[random.Below(patterns.size())];
    const std::u16string name = AbsentName(pattern, absent, keepOne, random);
    // The absent word as the search reads it in the name must be absent.
    bool checked = false;
    for (const StreetWord& w : ReadStreetWords(name, true))
      if (w.kind == Kind::Distinctive && w.Stem() == absent) checked = AbsentFrom(index, w);
    if (!checked || asked.count(name)) continue;
    const std::u16string city = index.cities.at(pattern.cities.front());
    if (AnsweredIn(map, index, city, name)) continue;  // a word typed part-way (GEORG for GEORGES)
    asked.insert(name);
    out.push_back({city, name, 0});
  }
  return out;
}

// --- Misspelt names ---------------------------------------------------------------------------

std::vector<GeocodeCase> Misspelt(CEKrMap& map, const MapIndex& index, size_t wanted, Random& random) {
  std::vector<size_t> order(index.streets.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  random.Shuffle(order);
  std::vector<GeocodeCase> out;
  for (size_t k : order) {
    if (out.size() >= wanted) break;
    const MapStreet& s = index.streets[k];
    // The longest distinctive word that a slip may touch.
    size_t target = s.pieces.size();
    for (size_t p = 0; p < s.pieces.size(); ++p) {
      const StreetWord& w = s.pieceWords[p];
      if (w.kind != Kind::Distinctive || w.exact || w.Stem().size() < 4) continue;
      if (target == s.pieces.size() || w.Stem().size() > s.pieceWords[target].Stem().size()) target = p;
    }
    if (target == s.pieces.size()) continue;
    const std::u16string city = index.cities.at(s.cities[random.Below(s.cities.size())]);
    const std::vector<const MapStreet*> searched = StreetsSearched(map, index, city);
    if (HasTwin(s, searched)) continue;
    std::vector<Piece> pieces = s.pieces;
    const StreetWord& word = s.pieceWords[target];
    std::u16string& written = pieces[target].word;
    size_t end = word.Stem().size();
    // Every third case a slip in a type word of four letters and more: in a
    // compound's ending besides its stem (one word), else in the type word
    // written apart instead of the name (a slip in each is two things).
    size_t typeWord = pieces.size();
    if (out.size() % 3 == 2 && !(word.stem && written.size() - end >= 6))
      for (size_t p = 0; p < pieces.size() && typeWord == pieces.size(); ++p)
        if (s.pieceWords[p].kind == Kind::Type && !s.pieceWords[p].stem && pieces[p].word.size() >= 4) typeWord = p;
    if (typeWord < pieces.size()) {
      size_t to = pieces[typeWord].word.size();
      Slip(pieces[typeWord].word, to >= kFirstLetterSlip ? 0 : 1, to, random);
    } else {
      const size_t from = end >= kFirstLetterSlip ? 0 : 1;
      for (int e = end >= 8 ? 2 : 1; e > 0; --e) Slip(written, from, end, random);
      if (out.size() % 3 == 2 && word.stem && written.size() - end >= 6) {
        size_t to = written.size();
        Slip(written, end + 1, to, random);
      }
    }
    const std::u16string name = Joined(pieces);
    if (name == s.name) continue;
    if (typeWord < pieces.size()) {
      // Fair only when the slipped type word still reads as its type.
      const std::vector<StreetWord> type = ReadStreetWords(pieces[typeWord].word, true);
      if (type.size() == 1 && type[0].maybeType && type[0].SharesKey(s.pieceWords[typeWord]))
        out.push_back({city, name, s.id});
      continue;
    }
    // Fair only when the slipped word is still a name (BROAD slipped to ROAD is
    // a type word) and no nearer another street's word.
    const std::vector<StreetWord> slipped = ReadStreetWords(written, true);
    if (slipped.empty()) continue;
    const std::vector<StreetWord> read = ReadStreetWords(name, true);
    if (std::none_of(read.begin(), read.end(), [&](const StreetWord& w) {
          return w.kind == Kind::Distinctive && w.Stem() == slipped.front().Stem();
        }))
      continue;
    const int own = DistinctiveWordEdits(slipped.front(), word);
    bool fair = own >= 0;
    for (const MapStreet* o : searched) {
      if (!fair) break;
      if (o->id == s.id) continue;
      for (const StreetWord& m : o->words) {
        if (m.kind != Kind::Distinctive || m.Stem() == word.Stem()) continue;
        const int e = DistinctiveWordEdits(slipped.front(), m);
        if (e >= 0 && e <= own) fair = false;
      }
      // The last word slipped may be another street's word begun (ROSE for
      // ROSENGARTENWEG as for ROSLE).
      if (target + 1 == pieces.size() &&
          std::any_of(o->pieces.begin(), o->pieces.end(), [&written](const Piece& p) {
            return p.word.size() > written.size() && p.word.compare(0, written.size(), written) == 0;
          }))
        fair = false;
    }
    if (!fair) continue;
    out.push_back({city, name, s.id});
  }
  return out;
}

// --- Equivalent forms -------------------------------------------------------------------------

// Written forms of one thing: the first is the full form, the others its
// abbreviations.
struct Forms {
  std::vector<std::u16string_view> forms;
  Kind kind;            // which reading of the word they are forms of
  bool oneWay = false;  // only the full form is rewritten (III as 3, not 3 as III)
};

const Forms kForms[] = {
    {{u"STREET", u"ST"}, Kind::Type},        {{u"AVENUE", u"AVE", u"AV."}, Kind::Type},
    {{u"BOULEVARD", u"BD", u"BLVD"}, Kind::Type}, {{u"ROAD", u"RD"}, Kind::Type},
    {{u"LANE", u"LN"}, Kind::Type},          {{u"DRIVE", u"DR"}, Kind::Type},
    {{u"COURT", u"CT"}, Kind::Type},         {{u"PLACE", u"PL."}, Kind::Type},
    {{u"ROUTE", u"RTE"}, Kind::Type},        {{u"CHEMIN", u"CH."}, Kind::Type},
    {{u"IMPASSE", u"IMP."}, Kind::Type},     {{u"PROMENADE", u"PROM."}, Kind::Type},
    {{u"TERRACE", u"TER"}, Kind::Type},      {{u"CIRCLE", u"CIR"}, Kind::Type},
    {{u"PARKWAY", u"PKWY"}, Kind::Type},     {{u"HIGHWAY", u"HWY"}, Kind::Type},
    {{u"SQUARE", u"SQ"}, Kind::Type},        {{u"ALLEY", u"ALY"}, Kind::Type},
    {{u"STRASSE", u"STR."}, Kind::Type},     {{u"CARRER", u"C/", u"C."}, Kind::Type},
    {{u"CARRETERA", u"CTRA.", u"CRTA."}, Kind::Type}, {{u"SAINT", u"ST"}, Kind::Distinctive},
    {{u"SAINTE", u"STE"}, Kind::Distinctive}, {{u"SANKT", u"ST."}, Kind::Distinctive},
    {{u"NORTH", u"N"}, Kind::Compass},       {{u"SOUTH", u"S"}, Kind::Compass},
    {{u"EAST", u"E"}, Kind::Compass},        {{u"WEST", u"W"}, Kind::Compass},
    {{u"PREMIER", u"1ER"}, Kind::Distinctive}, {{u"PREMIERE", u"1ERE"}, Kind::Distinctive},
    {{u"FIRST", u"1ST"}, Kind::Distinctive}, {{u"SECOND", u"2ND"}, Kind::Distinctive},
    {{u"THIRD", u"3RD"}, Kind::Distinctive}, {{u"FOURTH", u"4TH"}, Kind::Distinctive},
    {{u"FIFTH", u"5TH"}, Kind::Distinctive}, {{u"SIXTH", u"6TH"}, Kind::Distinctive},
    {{u"SEVENTH", u"7TH"}, Kind::Distinctive}, {{u"EIGHTH", u"8TH"}, Kind::Distinctive},
    {{u"NINTH", u"9TH"}, Kind::Distinctive}, {{u"TENTH", u"10TH"}, Kind::Distinctive},
    {{u"I", u"1"}, Kind::Distinctive, true},       {{u"II", u"2"}, Kind::Distinctive, true},
    {{u"III", u"3"}, Kind::Distinctive, true},     {{u"IV", u"4"}, Kind::Distinctive, true},
    {{u"V", u"5"}, Kind::Distinctive, true},       {{u"VI", u"6"}, Kind::Distinctive, true},
    {{u"VII", u"7"}, Kind::Distinctive, true},     {{u"VIII", u"8"}, Kind::Distinctive, true},
};

// 45TH as FORTY-FIFTH; empty for another word.
std::u16string SpelledOrdinal(const std::u16string& written) {
  static constexpr std::u16string_view kEndings[] = {u"ST", u"ND", u"RD", u"TH"};
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  if (written.size() != 4 || !digit(written[0]) || !digit(written[1])) return {};
  if (std::find(std::begin(kEndings), std::end(kEndings), std::u16string_view(written).substr(2)) == std::end(kEndings))
    return {};
  return EnglishOrdinal((written[0] - u'0') * 10 + (written[1] - u'0'));
}

std::u16string_view Bare(std::u16string_view form) { return form.substr(0, form.find(u'.')); }

// The other forms of a written word read as `kind`.
std::vector<std::u16string> OtherForms(const std::u16string& word, Kind kind) {
  std::vector<std::u16string> out;
  for (const Forms& f : kForms) {
    if (f.kind != kind) continue;
    const auto it = std::find_if(f.forms.begin(), f.forms.end(), [&](std::u16string_view x) { return Bare(x) == word; });
    if (it == f.forms.end() || (f.oneWay && it != f.forms.begin())) continue;
    for (std::u16string_view x : f.forms)
      if (Bare(x) != word) out.emplace_back(x);
  }
  return out;
}

// A piece rewritten: its word, and a dot that replaces its separators' first
// character when the form has one.
void Rewrite(Piece& p, const std::u16string& form) {
  if (form.back() == u'.') {
    p.word = form.substr(0, form.size() - 1);
    if (p.after.empty() || p.after[0] != u'.') p.after = u"." + (p.after.empty() ? u"" : p.after);
  } else {
    p.word = form;
    if (!p.after.empty() && p.after[0] == u'.') p.after.erase(0, 1);
    if (p.after.empty()) p.after = u" ";
  }
}

std::vector<GeocodeCase> EquivalentForms(CEKrMap& map, const MapIndex& index, size_t wanted, Random& random) {
  std::vector<GeocodeCase> all;
  for (const MapStreet& s : index.streets) {
    // Every rewrite of one piece the name allows.
    std::vector<std::pair<size_t, std::vector<Piece>>> rewrites;
    for (size_t p = 0; p < s.pieces.size(); ++p) {
      const StreetWord& w = s.pieceWords[p];
      const std::u16string& written = s.pieces[p].word;
      if (w.stem) {
        // A compound: its ending abbreviated, or written apart.
        const std::u16string stem = written.substr(0, w.stem), ending = written.substr(w.stem);
        std::vector<Piece> apart = {{stem, u" "}, {ending, s.pieces[p].after}};
        const std::u16string_view dotted = ending == u"STRASSE" ? u"STR"
                                           : ending == u"PLATZ" ? u"PL"
                                           : ending == u"GASSE" ? u"G"
                                                                : u"";
        if (!dotted.empty()) rewrites.push_back({p, {{stem + std::u16string(dotted), u"." + s.pieces[p].after}}});
        if (ending == u"STRASSE" || ending == u"GASSE" || ending == u"PLATZ") rewrites.push_back({p, apart});
        continue;
      }
      // An ordinal past twelve spelled (45TH as FORTY-FIFTH).
      if (const std::u16string spelled = SpelledOrdinal(written); !spelled.empty())
        rewrites.push_back({p, {{spelled, s.pieces[p].after}}});
      for (const std::u16string& form : OtherForms(written, w.kind)) {
        Piece rewritten = s.pieces[p];
        Rewrite(rewritten, form);
        rewrites.push_back({p, {rewritten}});
      }
    }
    if (rewrites.empty()) continue;
    const std::u16string city = index.cities.at(s.cities.front());
    if (HasTwin(s, StreetsSearched(map, index, city))) continue;
    auto apply = [&s](const std::vector<const std::pair<size_t, std::vector<Piece>>*>& chosen) {
      std::vector<Piece> out;
      for (size_t p = 0; p < s.pieces.size(); ++p) {
        const auto it = std::find_if(chosen.begin(), chosen.end(), [p](const auto* r) { return r->first == p; });
        if (it == chosen.end()) {
          out.push_back(s.pieces[p]);
        } else {
          out.insert(out.end(), (*it)->second.begin(), (*it)->second.end());
        }
      }
      return Joined(out);
    };
    // Each rewrite alone, and one of each piece together.
    std::set<std::u16string> names;
    std::vector<const std::pair<size_t, std::vector<Piece>>*> together;
    for (const auto& r : rewrites) {
      names.insert(apply({&r}));
      if (together.empty() || together.back()->first != r.first) together.push_back(&r);
    }
    names.insert(apply(together));
    for (const std::u16string& name : names)
      if (name != s.name) all.push_back({city, name, s.id});
  }
  random.Shuffle(all);
  if (all.size() > wanted) all.resize(wanted);
  return all;
}

// --- Street lines as written ------------------------------------------------------------------

// Type words a name may be written together with (MAINSTREET, WIENERSTRASSE).
constexpr std::u16string_view kTogetherTypes[] = {
    u"STREET", u"AVENUE", u"ROAD",   u"LANE",   u"DRIVE",   u"COURT", u"PLACE", u"TERRACE", u"CIRCLE", u"BOULEVARD",
    u"HIGHWAY", u"SQUARE", u"ALLEY", u"TRAIL", u"STRASSE", u"GASSE", u"PLATZ", u"ALLEE",   u"WEG"};
// Flats and suites as address books write them after the street.
constexpr std::u16string_view kFlats[] = {u" APT 4", u" #4", u", SUITE 200", u" UNIT 2B", u", TOP 3", u" WOHNUNG 5",
                                          u" APARTMENT 12"};

std::u16string WithoutBlanks(std::u16string_view s) {
  std::u16string out;
  for (char16_t c : s)
    if (!Separator(c)) out += c;
  return out;
}

std::u16string Decimal(size_t n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

std::u16string Number(Random& random) { return Decimal(1 + random.Below(150)); }

// A house number the map places on the street in the city, of a few tried
// within its range; else any.
std::u16string HouseOn(CEKrMap& map, const MapStreet& s, int32_t city, Random& random) {
  DWORD lowest = 0, highest = 0;
  map.GetHouseRangeForStreet(static_cast<DWORD>(city), 0, static_cast<DWORD>(s.id), lowest, highest);
  if (lowest == 0 || highest < lowest) return Number(random);
  for (int tries = 0; tries < 8; ++tries) {
    const size_t n = lowest + random.Below(highest - lowest + 1);
    double longitude = 0, latitude = 0;
    int32_t link = 0, percent = 0, side = 0;
    if (map.FindHouseOnStreet(static_cast<DWORD>(city), 0, static_cast<DWORD>(s.id), static_cast<DWORD>(n), longitude,
                              latitude, link, percent, side))
      return Decimal(n);
  }
  return Decimal(lowest);
}

// The name written together at a name word and the type word after it; empty
// when it has none.
std::u16string Together(const MapStreet& s) {
  for (size_t p = 0; p + 1 < s.pieces.size(); ++p) {
    const StreetWord& w = s.pieceWords[p];
    if (w.kind != Kind::Distinctive || w.stem || w.exact || w.text.size() < 3 || s.pieces[p].after != u" ") continue;
    const std::u16string& type = s.pieces[p + 1].word;
    if (std::find(std::begin(kTogetherTypes), std::end(kTogetherTypes), type) == std::end(kTogetherTypes)) continue;
    std::vector<Piece> pieces = s.pieces;
    pieces[p].word += pieces[p + 1].word;
    pieces[p].after = pieces[p + 1].after;
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(p) + 1);
    return Joined(pieces);
  }
  return {};
}

// The name typed part-way: to four letters and more of its last name word, or
// into the type word after it; empty when it cannot be, or when another
// searched street begins the same way.
std::u16string PartTyped(const MapStreet& s, const std::vector<const MapStreet*>& searched, Random& random) {
  size_t last = s.pieces.size();
  for (size_t p = 0; p < s.pieces.size(); ++p)
    if (s.pieceWords[p].kind == Kind::Distinctive && !s.pieceWords[p].exact) last = p;
  if (last == s.pieces.size()) return {};
  size_t cut = last;
  if (last + 1 < s.pieces.size() && s.pieceWords[last + 1].kind == Kind::Type && random.Below(3) == 0) cut = last + 1;
  const std::u16string& word = s.pieces[cut].word;
  const size_t least = cut == last ? 4 : 1;
  if (word.size() <= least) return {};
  const std::u16string part = word.substr(0, least + random.Below(word.size() - least));
  std::vector<Piece> pieces(s.pieces.begin(), s.pieces.begin() + static_cast<std::ptrdiff_t>(cut) + 1);
  pieces.back() = {part, u""};
  const std::u16string name = Joined(pieces);
  // Clear only when no other street has the words asked whole and one that
  // begins with the part.
  const std::vector<StreetWord> asked(s.pieceWords.begin(), s.pieceWords.begin() + static_cast<std::ptrdiff_t>(cut));
  for (const MapStreet* o : searched) {
    if (o->id == s.id) continue;
    const bool whole = std::all_of(asked.begin(), asked.end(), [o](const StreetWord& a) {
      return a.kind != Kind::Distinctive || std::any_of(o->words.begin(), o->words.end(), [&a](const StreetWord& w) {
               return w.text == a.text || w.Stem() == a.Stem();
             });
    });
    const bool begun = std::any_of(o->pieces.begin(), o->pieces.end(), [&part](const Piece& p) {
      return p.word.compare(0, part.size(), part) == 0;
    });
    if (whole && begun) return {};
  }
  return name;
}

void WrittenLines(CEKrMap& map, const MapIndex& index, size_t wanted, Random& random, GeocodeTables& t) {
  std::vector<size_t> order(index.streets.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  random.Shuffle(order);
  for (size_t k : order) {
    const MapStreet& s = index.streets[k];
    const int32_t cityId = s.cities[random.Below(s.cities.size())];
    const std::u16string city = index.cities.at(cityId);
    const std::vector<const MapStreet*> searched = StreetsSearched(map, index, city);
    if (HasTwin(s, searched)) continue;
    if (t.numberAfter.size() < wanted)
      t.numberAfter.push_back({city, s.name + u" " + HouseOn(map, s, cityId, random), s.id});
    if (t.flats.size() < wanted) {
      const std::u16string house = random.Below(2) ? u" " + Number(random) : u"";
      t.flats.push_back({city, s.name + house + std::u16string(kFlats[random.Below(std::size(kFlats))]), s.id});
    }
    if (const std::u16string together = Together(s); !together.empty() && t.together.size() < wanted) {
      const bool alike = std::any_of(searched.begin(), searched.end(), [&](const MapStreet* o) {
        return o->id != s.id && WithoutBlanks(o->name) == WithoutBlanks(together);
      });
      if (!alike) t.together.push_back({city, together, s.id});
    }
    if (const std::u16string part = PartTyped(s, searched, random); !part.empty() && t.partTyped.size() < wanted)
      t.partTyped.push_back({city, part, s.id});
  }
}

// --- A house on a street alike -------------------------------------------------------------------

// Numbers of a street's range tried for a house the other street lacks.
constexpr DWORD kHousesTried = 400;

// A house number that `other` holds in the city and `asked` does not: the
// lowest of its range; empty when there is none among the first tried.
std::u16string HouseOnlyOn(CEKrMap& map, int32_t city, const MapStreet& other, const MapStreet& asked) {
  DWORD lowest = 0, highest = 0;
  map.GetHouseRangeForStreet(static_cast<DWORD>(city), 0, static_cast<DWORD>(other.id), lowest, highest);
  auto holds = [&map, city](const MapStreet& s, DWORD n) {
    double longitude = 0, latitude = 0;
    int32_t link = 0, percent = 0, side = 0;
    return map.FindHouseOnStreet(static_cast<DWORD>(city), 0, static_cast<DWORD>(s.id), n, longitude, latitude, link,
                                 percent, side);
  };
  for (DWORD n = std::max<DWORD>(lowest, 1); n <= highest && n < lowest + kHousesTried; ++n)
    if (holds(other, n) && !holds(asked, n)) return Decimal(n);
  return {};
}

// The piece that numbers a street's name: its last, or the one before a
// letter that ends it (D 2204 A); not a year after a name word (RUE DU 8 MAI
// 1945). pieces.size() when there is none.
size_t NumberPiece(const MapStreet& s) {
  auto digits = [](const std::u16string& w) {
    return !w.empty() && w.size() <= 5 && std::all_of(w.begin(), w.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  };
  size_t at = s.pieces.size();
  if (at > 1 && s.pieces[at - 1].word.size() == 1 && !digits(s.pieces[at - 1].word)) --at;
  if (at < 2 || !digits(s.pieces[at - 1].word)) return s.pieces.size();
  const std::u16string& number = s.pieces[at - 1].word;
  const StreetWord& before = s.pieceWords[at - 2];
  if (number.size() == 4 && number >= u"1000" && number <= u"2099" && before.kind == Kind::Distinctive &&
      !before.exact && s.pieces[at - 2].word.size() >= 3)
    return s.pieces.size();
  return at - 1;
}

std::string StreetName(CEKrMap& map, int32_t street) {
  CString name;
  map.MakeStreetName(static_cast<DWORD>(street), name);
  return name.ToUtf8();
}

std::string Describe(const GeocodeCase& c) {
  return Utf16ToUtf8(c.street) + (c.house.empty() ? "" : " / " + Utf16ToUtf8(c.house)) + ", " + Utf16ToUtf8(c.city);
}

// The first answer to an address, as the host gets it.
struct Answer {
  bool found = false;
  AddressCandidate first{};
  double longitude = 0, latitude = 0;
  bool operator==(const Answer& o) const {
    return found == o.found && first.street == o.first.street && first.house == o.first.house &&
           longitude == o.longitude && latitude == o.latitude;
  }
};

Answer Ask(CEKrMap& map, const std::u16string& city, const std::u16string& street, const std::u16string& house,
           double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  AddressCandidate* candidates = nullptr;
  int count = 0;
  map.SearchAddress(city.c_str(), u"", street.c_str(), house.c_str(), candidates, count, false, true, 16);
  Answer a;
  a.found = count > 0 && map.LocateAddress(1, candidates, count, a.longitude, a.latitude);
  if (a.found) a.first = candidates[0];
  std::free(candidates);
  seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return a;
}

std::string Described(CEKrMap& map, const Answer& a) {
  if (!a.found) return "not found";
  std::string s = StreetName(map, a.first.street);
  if (a.first.house) s.append(1, ' ').append(std::to_string(a.first.house));
  return s;
}

}  // namespace

std::vector<std::u16string> MapWords(CEKrMap& map) {
  const MapIndex index = IndexOf(map);
  std::set<std::u16string> words;
  for (const StreetWord& w : index.words)
    if (PlainWord(w)) words.insert(w.text);
  for (const auto& [id, name] : index.cities)
    for (const Piece& p : Pieces(FoldedName(name))) words.insert(p.word);
  return {words.begin(), words.end()};
}

GeocodeTables MakeGeocodeTables(CEKrMap& map, const std::vector<std::u16string>& foreignWords, size_t perTable,
                                uint32_t seed) {
  const MapIndex index = IndexOf(map);
  Random random(seed);
  GeocodeTables t;
  t.absent = AbsentNames(map, index, foreignWords, perTable, random);
  t.typos = Misspelt(map, index, perTable, random);
  t.forms = EquivalentForms(map, index, perTable, random);
  WrittenLines(map, index, perTable, random, t);
  return t;
}

std::vector<GeocodeCase> HousesOnStreetsAlike(CEKrMap& map, Alike alike) {
  const MapIndex index = IndexOf(map);
  std::vector<GeocodeCase> out;
  for (const auto& [city, streets] : index.streetsOfCity) {
    const std::u16string& cityName = index.cities.at(city);
    const std::vector<const MapStreet*> searched = StreetsSearched(map, index, cityName);
    for (size_t a : streets) {
      const MapStreet& asked = index.streets[a];
      // A name held twice where the search looks: either street is the one asked.
      if (std::count_if(searched.begin(), searched.end(), [&asked](const MapStreet* o) { return o->name == asked.name; }) > 1)
        continue;
      if (alike == Alike::Slip) {
        // A street with house numbers of its own.
        DWORD lowest = 0, highest = 0;
        map.GetHouseRangeForStreet(static_cast<DWORD>(city), 0, static_cast<DWORD>(asked.id), lowest, highest);
        if (lowest == 0) continue;
      }
      const std::vector<StreetWord> words = ReadStreetWords(asked.name, true);
      for (size_t b : streets) {
        const MapStreet& other = index.streets[b];
        if (b == a || other.name == asked.name) continue;
        const Difference d = Differs(words, other.words);
        const int whole = d.words + d.typeMore + d.compass;
        if (!d.found || (alike == Alike::Word ? d.slips > 0 || whole != 1 : d.slips != 1 || whole != 0)) continue;
        const std::u16string house = HouseOnlyOn(map, city, other, asked);
        if (!house.empty()) out.push_back({cityName, asked.name + u" " + house, asked.id});
      }
    }
  }
  return out;
}

std::vector<GeocodeCase> NumberedNamesNoRoadHas(CEKrMap& map) {
  const MapIndex index = IndexOf(map);
  // The map's street names: a number one of them is named with is no
  // number that no road has.
  std::set<std::u16string> names;
  for (const MapStreet& s : index.streets) names.insert(s.name);
  std::vector<GeocodeCase> out;
  std::set<std::pair<std::u16string, std::u16string>> asked;  // city, name
  auto ask = [&](const std::u16string& city, const std::u16string& name) {
    if (asked.insert({city, name}).second) out.push_back({city, name, 0});
  };
  for (const MapStreet& s : index.streets) {
    const size_t at = NumberPiece(s);
    if (at == s.pieces.size()) continue;
    const std::u16string before = Joined({s.pieces.begin(), s.pieces.begin() + static_cast<std::ptrdiff_t>(at)});
    const size_t number = std::stoul(Utf16ToUtf8(s.pieces[at].word));
    // Its number changed to the next one above and below that no street of
    // the map is named with.
    size_t above = number + 1, below = number > 0 ? number - 1 : 0;
    while (names.count(before + u" " + Decimal(above))) ++above;
    while (below > 0 && names.count(before + u" " + Decimal(below))) --below;
    for (int32_t city : s.cities) {
      ask(index.cities.at(city), before + u" " + Decimal(above));
      if (below > 0) ask(index.cities.at(city), before + u" " + Decimal(below));
    }
    // Its own name in a town without it whose name the search takes for one
    // of the road's towns.
    for (const auto& [town, cityName] : index.cities) {
      const int32_t city = town;  // a binding some compilers cannot capture
      if (std::find(s.cities.begin(), s.cities.end(), city) != s.cities.end()) continue;
      const std::vector<const MapStreet*> searched = StreetsSearched(map, index, cityName);
      const bool reaches = std::any_of(searched.begin(), searched.end(), [&s](const MapStreet* o) { return o->id == s.id; });
      const bool holds = std::any_of(searched.begin(), searched.end(), [&s, city](const MapStreet* o) {
        return o->name == s.name && std::find(o->cities.begin(), o->cities.end(), city) != o->cities.end();
      });
      if (reaches && !holds) ask(cityName, s.name);
    }
  }
  return out;
}

GeocodeFigures RunGeocodeTable(CEKrMap& map, const std::vector<GeocodeCase>& table) {
  GeocodeFigures f;
  for (const GeocodeCase& c : table) {
    ++f.cases;
    const Answer a = Ask(map, c.city, c.street, c.house, f.seconds);
    const bool found = a.found;
    const int32_t street = a.first.street;
    if (!found) {
      if (c.expected == 0) {
        ++f.right;
      } else {
        ++f.notFound;
        f.failures.push_back(Describe(c) + " -> not found (" + StreetName(map, c.expected) + " meant)");
      }
      continue;
    }
    if (street == c.expected) {
      ++f.right;
      continue;
    }
    ++f.wrong;
    CString city;
    if (a.first.city) map.GetCityName(static_cast<DWORD>(a.first.city), city);
    const bool otherTown = FoldedName(city.str()) != FoldedName(c.city);
    f.otherTown += otherTown;
    f.failures.push_back(Describe(c) + " -> " + StreetName(map, street) + (otherTown ? ", " + city.ToUtf8() : "") +
                         (c.expected ? " (" + StreetName(map, c.expected) + " meant)" : ""));
  }
  return f;
}

GeocodeFigures CompareHouseForms(CEKrMap& map, const std::vector<GeocodeCase>& lines) {
  GeocodeFigures f;
  for (const GeocodeCase& c : lines) {
    const size_t blank = c.street.rfind(u' ');
    if (blank == std::u16string::npos) continue;
    const std::u16string name = c.street.substr(0, blank), house = c.street.substr(blank + 1);
    ++f.cases;
    const Answer apart = Ask(map, c.city, name, house, f.seconds);
    const Answer after = Ask(map, c.city, c.street, u"", f.seconds);
    const Answer before = Ask(map, c.city, house + u" " + name, u"", f.seconds);
    if (after == apart && before == apart) {
      ++f.right;
      continue;
    }
    ++f.wrong;
    f.failures.push_back(Describe(c) + ": apart " + Described(map, apart) + ", after " + Described(map, after) +
                         ", before " + Described(map, before));
  }
  return f;
}

}  // namespace quen::osm
