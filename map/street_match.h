// Whether a street is the one a typed name asks for, word by word: every
// distinctive word of the request is one of the street's, exactly, in an
// equivalent form (ST for SAINT, 1ER for PREMIER) or within a few edits that
// grow with the word's length (never the first letter of a word shorter than
// eight). The last word may be typed part-way (BAHNHOFSTRA, CHUR). Type words
// and compass points only rank the streets found: a type word in common never
// makes up for a name that differs. Of the things of weight, a misspelt or
// part-typed word, another type (each type asked that the street lacks), a
// name word of the street not asked, one is forgiven, never two.
#pragma once

#include <string_view>
#include <vector>

#include "map/street_words.h"

namespace quen {

// Shorter words are not forgiven a slip of their first letter (SANDWEG is no
// LANDWEG, FASSAGE no PASSAGE).
constexpr size_t kFirstLetterSlip = 8;

// The edits forgiven in a word of `length` letters: none up to three letters,
// one up to seven, two beyond.
int WordTolerance(size_t length);

// The edits (a letter changed, added, dropped, or two neighbours swapped) that
// make `a` into `b`; limit + 1 when there are more than `limit`.
int WordEdits(std::u16string_view a, std::u16string_view b, int limit);

// The edits by which query word `q` is street word `s` (both distinctive);
// -1 when they are different words.
int DistinctiveWordEdits(const StreetWord& q, const StreetWord& s);

// How a street's words answer a query's words.
struct StreetMatch {
  // 0 when a distinctive word of the query is none of the street's, their
  // compass points differ, or more than one thing of weight is forgiven; else
  // 500 to 1000, less for every edit, a word typed part-way, every distinctive
  // word of the street not asked for, every type asked that the street lacks
  // (or its type when none was asked), and a compass point on one side only.
  int score = 0;
  // The street is named as asked: its type words and compass points are those
  // asked and it has no name word more; slips and a word typed part-way aside.
  // A street that differs by a whole word (COURT for DRIVE, ALTE) is another
  // street, which a house number it holds must not make the answer.
  bool asNamed = false;
  // Named as asked without a slip, a word typed part-way or a word taken for
  // a type: the street's own words, or the short and equivalent forms the
  // map's words are read with (STEINORTSTR. is STEINORTSTRASSE, ROUTE 9 W is
  // ROUTE 9W).
  bool exactly = false;
};

// `typedOn`: the user wrote on after the name (a house number, a flat), so its
// last word is whole, not typed part-way.
StreetMatch MatchStreet(const std::vector<StreetWord>& query, StreetWordList street, bool typedOn = false);
StreetMatch MatchStreet(const std::vector<StreetWord>& query, const std::vector<StreetWord>& street,
                        bool typedOn = false);

// The number that ends a street's name, written in digits (PIER 6, A 9,
// CARRETERA GENERAL 1, PIER 6A and D 2204 A with their letter): the name is
// one of a numbered series. Null when there is none, or when it is a year
// after a name word (RUE DU 8 MAI 1945).
const StreetWord* NumberOfName(StreetWordList street);

// Whether the street's name ends in a series number (`number`, from
// NumberOfName; null for none) that the query does not hold. A number given
// with such a query, before the name, after it or apart, is the name's own,
// not a house on that street: PIER 7 is no house 7 of PIER 6.
bool EndsInNumberNotAsked(const std::vector<StreetWord>& query, const StreetWord* number);

// Whether a house number written after the name asked (`query`, without it)
// is another year of a date the street's name ends in: RUE DU 8 MAI 1946 is
// no house of RUE DU 8 MAI 1945, as the number of a name is never a slip.
bool YearInPlaceOfName(const std::vector<StreetWord>& query, StreetWordList street, int32_t house);

}  // namespace quen
