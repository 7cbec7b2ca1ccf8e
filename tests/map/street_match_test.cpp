#include "map/street_match.h"

#include <gtest/gtest.h>

#include "foundation/name_order.h"
#include "platform/base/textconv.h"

namespace quen {
namespace {

int Score(std::u16string_view asked, std::u16string_view street) {
  return MatchStreet(ReadStreetWords(FoldedName(asked), true), ReadStreetWords(FoldedName(street), false)).score;
}

TEST(StreetMatchTest, CountsEditsAndSwaps) {
  EXPECT_EQ(WordEdits(u"LOCUST", u"LOKUST", 2), 1);
  EXPECT_EQ(WordEdits(u"GRIMALDI", u"GRIMALDY", 2), 1);
  EXPECT_EQ(WordEdits(u"PREMIER", u"PREMEIR", 2), 1);  // neighbours swapped
  EXPECT_EQ(WordEdits(u"ZOLL", u"ZOL", 2), 1);
  EXPECT_EQ(WordEdits(u"CHARLES", u"CHARLOTTE", 2), 3);  // beyond the limit
  EXPECT_EQ(WordEdits(u"", u"ABC", 5), 3);
  EXPECT_EQ(WordTolerance(3), 0);
  EXPECT_EQ(WordTolerance(4), 1);
  EXPECT_EQ(WordTolerance(7), 1);
  EXPECT_EQ(WordTolerance(8), 2);
}

// Equivalent forms and slips find the street; a name that differs does not,
// whatever type word it shares.
TEST(StreetMatchTest, ForgivesFormsAndSlipsRefusesOtherNames) {
  const struct {
    const char16_t* asked;
    const char16_t* street;
    bool found;
  } cases[] = {
      {u"Boulevard Albert Premier", u"Boulevard Albert 1er", true},
      {u"Boulevard Albert Premie", u"Boulevard Albert 1er", true},
      {u"Bd Albert I", u"Boulevard Albert 1er", true},
      {u"Boulevard Charles 3", u"Boulevard Charles III", true},
      {u"Second Avenue", u"2nd Avenue", true},
      {u"N 3rd St", u"North Third Street", true},
      {u"St John Street", u"Saint John Street", true},
      {u"Av. de la Costa", u"Avenue de la Costa", true},
      {u"Pl. du Casino", u"Place du Casino", true},
      {u"Rte de la Moyenne Corniche", u"Route de la Moyenne Corniche", true},
      {u"Kalla Drive", u"Kalla Dr", true},
      {u"Wiener Str.", u"Wiener Stra\u00dfe", true},
      {u"Zolstrase", u"Zollstrasse", true},
      {u"Zoll Strasse", u"Zollstrasse", true},
      {u"Aeulestrasse", u"\u00c4ulestrasse", true},
      {u"Kasparigasse", u"Kasparigass", true},
      {u"Avinggunda de la Pau", u"Avinguda de la Pau", true},
      {u"Lokust Lane", u"Locust Lane", true},
      {u"Elm Raod", u"Elm Road", true},
      {u"Palace", u"Elm Place", false},  // a misspelt type word alone names no street
      {u"Grimaldi", u"Rue Grimaldi", true},
      {u"Locust Avenue", u"Locust Lane", true},  // a type other than asked: found, ranked lower
      {u"Court Street", u"Court Street", true},
      {u"L Street", u"L Street", true},
      {u"Carrer de l'Aldosa", u"Carrer de l\u2019Aldosa", true},  // folded as the name lists fold
      {u"Main Street", u"Dane Street", false},
      {u"Charles Street", u"Charlotte Avenue", false},
      {u"Locust Mill Road", u"Locust Lane", false},  // every asked word must be there
      {u"Boulevard Albert II", u"Boulevard Albert 1er", false},
      {u"Avenue du 4 Septembre", u"Avenue du 3 Septembre", false},
      {u"North Main Street", u"South Main Street", false},
      {u"M Street", u"L Street", false},
      {u"Street", u"Main Street", false},
      {u"Elm Street", u"Ely Street", false},  // three letters: no slip forgiven
      {u"Achstrasse", u"Austrasse", false},  // a short stem forgives nothing
      {u"", u"Main Street", false},
      // One thing of weight is forgiven, never two.
      {u"Faltor Street", u"Falter Street", true},
      {u"Falter Lane", u"Falter Street", true},
      {u"Faltor Lane", u"Falter Street", false},  // a slip and another type
      {u"Main Street", u"Old Main Street", true},
      {u"Mian Street", u"Old Main Street", false},  // a slip and a name word not asked
      {u"Hauptplatz", u"Kremser Hauptplatz", true},
      {u"Hauptstra\u00dfe", u"Kremser Hauptplatz", false},  // a word not asked and another type
      {u"Count Street", u"Mount Pleasant Avenue", false},
      {u"Avenue Kennedy", u"Avenue du Pr\u00e9sident J. F. Kennedy", true},  // initials weigh nothing
      // A slip of the first letter only in long words.
      {u"Sandweg", u"Landweg", false},
      {u"Count Street", u"Mount Street", false},
      {u"Lastanienweg", u"Kastanienweg", true},
      // The last word typed part-way.
      {u"Bahnhofstra", u"Bahnhofstra\u00dfe", true},
      {u"Chur", u"Church Street", true},
      {u"Main Stre", u"Main Street", true},
      {u"Boulevard Albert P", u"Boulevard Albert Premier", true},
      {u"Boulevard Rainie", u"Boulevard Rainier III", true},  // the words after it not typed yet
      {u"Industr", u"Industriestrasse", true},
      {u"Chu", u"Church Street", false},  // too little to name a street
      {u"Chur Lane", u"Church Lane", false},  // only the last word
      {u"Bahnhofstra", u"Bahnhofweg", false},
      // Written together, and other written forms.
      {u"Mainstreet", u"Main Street", true},
      {u"Mainstreet", u"Main St", true},
      {u"Mainstreet", u"Maine Avenue", false},
      {u"C/ Major", u"Carrer Major", true},
      {u"C. de la Pau", u"Carrer de la Pau", true},
      {u"C/ Major", u"Carrer Menor", false},
      {u"C Street", u"C Street", true},
      {u"Ctra. de la Comella", u"Carretera de la Comella", true},
      {u"Crta. de la Comella", u"Carretera de la Comella", true},
      {u"Ctra. de la Comella", u"Carretera de la Coma", false},
      {u"Marktpl.", u"Marktplatz", true},
      {u"Postpl. ", u"Postplatz", true},
      {u"Marktpl.", u"Postplatz", false},
      {u"Schmiedg.", u"Schmiedgasse", true},
      {u"Schmiedg.", u"Schmiedweg", true},  // the stem, with another type
      {u"Forty-Fifth Street", u"45th Street", true},
      {u"Fortyfifth Street", u"45th Street", true},
      {u"Thirteenth Avenue", u"13th Avenue", true},
      {u"Forty-Fifth Street", u"44th Street", false},
      {u"Forty Street", u"45th Street", false},
      {u"Mulberry St Viaduct", u"Mulberry Street Viaduct", true},
      {u"Mulberry St Viaduct", u"Mulberry Avenue Viaduct", false},
      {u"Port St Lucie", u"Port Saint Lucie", true},
      // A type word asked that the street lacks weighs as another type.
      {u"Marktplatz", u"Markt", true},
      {u"Marktplatz", u"Hoher Markt", false},  // and a word not asked
      {u"Carrer de la Provensale", u"La Proven\u00e7ale", false},  // and a slip
      {u"Rue de la Provenc", u"La Proven\u00e7ale", false},  // and a word typed part-way
      // A compass point never answers the opposite one; a lone S after a name
      // is the start of STREET.
      {u"North Main S", u"North Main Street", true},
      {u"North Main S", u"South Main Street", false},
      {u"N Main S", u"South Main Street", false},
      {u"N Main St S", u"South Main Street", false},
      {u"N Main St S", u"N Main St S", true},  // a name holding both
      {u"N Main St", u"N Main St S", true},
      {u"N Main St S", u"N Main St", false},
      // A type word's slip weighs as a name's, its first letter only from eight letters.
      {u"Fassage Saint-Michel", u"Passage Saint-Michel", false},
      {u"Vll\u00e9e Monte Cristo", u"All\u00e9e Monte Cristo", false},
      {u"Allf\u00e9e Monte Cristo", u"All\u00e9e Monte Cristo", true},
      {u"Allf\u00e9e Monte", u"All\u00e9e Monte Cristo", false},  // and a word not asked
      // Carrer's short forms before a title; an ordinal written with its type.
      {u"C. Dr Fleming", u"Carrer Dr Fleming", true},
      {u"C/ Dr Fleming", u"Carrer del Doctor Fleming", true},
      {u"C. Dr. Fleming", u"Carrer Dr Fleming", true},
      {u"45thstreet", u"45th Street", true},
      {u"45thstreet", u"44th Street", false},
      // Each type asked counts, whatever other type asked the street has; a
      // type's short form typed last may begin a name word.
      {u"Market St Road", u"Market Avenue", false},
      {u"Avenue Winston Ch", u"Avenue Winston Churchill", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Score(c.asked, c.street) > 0, c.found) << Utf16ToUtf8(c.asked) << " / " << Utf16ToUtf8(c.street);
}

TEST(StreetMatchTest, RanksTheNearestStreetFirst) {
  const int exact = Score(u"Main Street", u"Main Street");
  EXPECT_EQ(exact, 1000);
  EXPECT_EQ(Score(u"Boulevard Albert Premier", u"Boulevard Albert 1er"), 1000);
  EXPECT_EQ(Score(u"North Shore Drive South", u"North Shore Drive South"), 1000);
  EXPECT_LT(Score(u"North Shore Drive", u"North Shore Drive South"), exact);
  EXPECT_LT(Score(u"Mian Street", u"Main Street"), exact);
  EXPECT_LT(Score(u"Main Street", u"North Main Street"), exact);
  EXPECT_LT(Score(u"Main Street", u"Main Avenue"), exact);
  EXPECT_LT(Score(u"Main Street", u"Main Old Street"), Score(u"Main Street", u"Main Avenue"));
  EXPECT_LT(Score(u"Matschils", u"Matschilsstrasse"), Score(u"Matschils", u"Matschils"));
  EXPECT_GE(Score(u"Main Street", u"Main Old Street North"), 500);
  // A word typed part-way ranks below the whole word.
  EXPECT_LT(Score(u"Chur", u"Church Street"), Score(u"Church", u"Church Street"));
  EXPECT_LT(Score(u"Bahnhofstra", u"Bahnhofstra\u00dfe"), Score(u"Bahnhofstrasse", u"Bahnhofstra\u00dfe"));
  // The last word is more likely typed part-way than misspelt.
  EXPECT_GT(Score(u"Guferw", u"Guferwaldstrasse"), Score(u"Guferw", u"Guferstrasse"));
  // A second type word asked counts when another one matches.
  EXPECT_LT(Score(u"Page Rd Extension", u"Page Road"), Score(u"Page Rd Extension", u"Page Road Extension"));
  EXPECT_LT(Score(u"Market St Road", u"Market Street"), Score(u"Market St Road", u"Market Street Road"));
  // A compass point asked weighs more than a word typed part-way.
  EXPECT_GT(Score(u"North Front", u"North Frontier Street"), Score(u"North Front", u"Front Court"));
}

// A street named as asked: its type words and compass points, no name word
// more; a slip or a word typed part-way does not make another street.
TEST(StreetMatchTest, TellsAStreetNamedAsAskedFromOneAlike) {
  const struct {
    const char16_t* asked;
    const char16_t* street;
    bool asNamed;
  } cases[] = {
      {u"Keystone Court", u"Keystone Ct", true},
      {u"Gerwerbeparkstra\u00dfe", u"Gewerbeparkstra\u00dfe", true},
      {u"Bahnhofstra", u"Bahnhofstra\u00dfe", true},
      {u"Matschils", u"Matschilsstrasse", false},
      {u"Keystone Court", u"Keystone Drive", false},
      {u"Rue de la Turbie", u"Chemin de la Turbie", false},
      {u"Burkatstrasse", u"Im Burkat", false},
      {u"Im Burkat", u"Burkatstrasse", false},
      {u"Landstrasse", u"Alte Landstrasse", false},
      {u"Main Street", u"North Main Street", false},
      {u"Page Rd Extension", u"Page Road", false},
      {u"N Main St S", u"N Main St S", true},
      {u"N Main St", u"N Main St S", false},
  };
  for (const auto& c : cases) {
    const StreetMatch m =
        MatchStreet(ReadStreetWords(FoldedName(c.asked), true), ReadStreetWords(FoldedName(c.street), false));
    EXPECT_GT(m.score, 0) << Utf16ToUtf8(c.asked) << " / " << Utf16ToUtf8(c.street);
    EXPECT_EQ(m.asNamed, c.asNamed) << Utf16ToUtf8(c.asked) << " / " << Utf16ToUtf8(c.street);
  }
}

// A driver stops typing when the name is clear: every longer beginning of a
// name is found once a shorter one is.
TEST(StreetMatchTest, FindsEveryLongerBeginningOfAName) {
  for (const std::u16string name : {u"BAHNHOFSTRASSE", u"CHURCH STREET", u"BOULEVARD ALBERT 1ER", u"KIRCHGASSE"}) {
    bool found = false;
    for (size_t n = 1; n <= name.size(); ++n) {
      const bool now = Score(name.substr(0, n), name) > 0;
      EXPECT_TRUE(now || !found) << Utf16ToUtf8(name.substr(0, n)) << " of " << Utf16ToUtf8(name);
      found = found || now;
    }
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace quen
