#include "map/street_match.h"

#include <gtest/gtest.h>

#include "foundation/name_order.h"
#include "platform/base/textconv.h"

namespace quen {
namespace {

int Score(std::u16string_view asked, std::u16string_view street) {
  return StreetMatchScore(ReadStreetWords(FoldedName(asked), true), ReadStreetWords(FoldedName(street), false));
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
  };
  for (const auto& c : cases)
    EXPECT_EQ(Score(c.asked, c.street) > 0, c.found) << Utf16ToUtf8(c.asked) << " / " << Utf16ToUtf8(c.street);
}

TEST(StreetMatchTest, RanksTheNearestStreetFirst) {
  const int exact = Score(u"Main Street", u"Main Street");
  EXPECT_EQ(exact, 1000);
  EXPECT_EQ(Score(u"Boulevard Albert Premier", u"Boulevard Albert 1er"), 1000);
  EXPECT_LT(Score(u"Mian Street", u"Main Street"), exact);
  EXPECT_LT(Score(u"Main Street", u"North Main Street"), exact);
  EXPECT_LT(Score(u"Main Street", u"Main Avenue"), exact);
  EXPECT_LT(Score(u"Main Street", u"Main Old Street"), Score(u"Main Street", u"Main Avenue"));
  EXPECT_LT(Score(u"Matschils", u"Matschilsstrasse"), Score(u"Matschils", u"Matschils"));
  EXPECT_GE(Score(u"Main Street", u"Main Old Long Wide Street"), 500);
}

}  // namespace
}  // namespace quen
