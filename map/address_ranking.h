// The ranking of the streets an address search finds: every part of the
// address given (the street's name, the house, the zip, the city) adds its
// points where a candidate agrees with it, and the candidate with the most
// points is the answer. The weights stand in one table with their reasons.
#pragma once

#include <cstdint>

namespace quen {

// How a street answers the name asked (map/street_match.h). A street named
// exactly as asked (its words, or the short and equivalent forms of them) is
// that street; one a slip away or typed part-way is named as asked; one a
// whole word away (another type, a name word or a compass point more) is
// another street.
enum class Named : uint8_t { Alike, AsNamed, Exactly };

// What a candidate agrees with.
struct Agreement {
  Named named = Named::Alike;
  int nameScore = 0;  // the word match's own score, 500 to 1000
  bool written = false;  // written letter for letter as the line names it
  // The house asked is on the street, or the number given is the street's own
  // (ROUTE 5, RUE DU 14 JUILLET 1789): what was given is accounted for.
  bool house = false;
  bool zip = false;  // lies in the zip given
  // Lies in the city given: a town the city text names best (another that
  // it names less well is another town whose name is alike).
  bool city = false;
  // Its street lies in the areas asked: a town the city text names best (the
  // city given), or the zip given; not only in a town whose name is alike
  // (that the text names less well than another).
  bool askedArea = false;
};

// The points of each part.
struct RankingWeights {
  // A street of the areas asked, over one only in a town whose name is
  // alike: more than a level of the name with a house (AULE asked in Schaan
  // is Schaan's Äuleweg, not Eschen's Aeule a slip away), less than two
  // levels with every other part (VIGNE asked in Bourg is Bourges' Vigne, not
  // Bourg's Chemin des Vignes); a street of the areas asked may answer with
  // its house where it runs on into such a town.
  int askedArea;
  // The name's level over the word match's score (500 to 1000): the levels
  // lie a whole score's range apart and outweigh every other part together, so
  // that a street a slip away is another street where one is named exactly,
  // and one a whole word away another street where one is named as asked,
  // whatever house, zip or city it agrees with.
  int exactly;
  int asNamed;
  int alike;
  // The house on the street: more than the city, as an address book's city
  // is often the post's for a house in the town beside it (the zip's part of
  // the street that holds the house, not the city's that lacks it).
  int house;
  int zip;
  // A point more than the zip: of two streets (or two parts of one) that
  // agree in the rest, the city given decides.
  int city;
  // Written as asked: of streets alike in all the rest, the one written as
  // the line (RUGGELLERSTRASSE before RUGGELLER STRASSE).
  int written;
};

inline constexpr RankingWeights kRanking{.askedArea = 1600,
                                         .exactly = 2000,
                                         .asNamed = 1000,
                                         .alike = 0,
                                         .house = 150,
                                         .zip = 100,
                                         .city = 101,
                                         .written = 1};

// The candidate's points (larger is better).
int32_t RankPoints(const Agreement& a, const RankingWeights& w = kRanking);

}  // namespace quen
