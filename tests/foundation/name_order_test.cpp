/*
 * Tests name folding to upper case with accents removed, letters such as ß, œ, æ and þ expanded,
 * and apostrophe-like marks turned into "'". It also tests sorting by the folded form and folded
 * prefix comparison.
 */
#include "foundation/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/textconv.h"

TEST(NameOrderTest, FoldsCaseAndAccents) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"\u00c4ulestrasse", u"AULESTRASSE"}, {u"Gro\u00dfweg", u"GROSSWEG"},   {u"\u00c8ze", u"EZE"},
      {u"C\u0153ur", u"COEUR"},              {u"\u0160ibenik", u"SIBENIK"},    {u"rue d'Italie", u"RUE D'ITALIE"},
      {u"\u00e6sir", u"AESIR"},              {u"\u00fe\u00f8rn", u"THORN"},    {u"", u""},
      {u"l\u2019Aldosa", u"L'ALDOSA"},         {u"Col\u00b7legi", u"COL'LEGI"}, {u"\u2018s", u"'S"},
  };
  // The empty name folds to empty as well.
  for (const auto& [text, folded] : cases) EXPECT_EQ(FoldedName(text), folded) << quen::Utf16ToUtf8(text);
}

TEST(NameOrderTest, SortsAccentedNamesWithTheirLetters) {
  std::vector<std::u16string> names = {u"Zum Sankt Johanner", u"\u00c4ulestrasse", u"Boulevard Rainier III",
                                       u"boulevard d'Italie", u"Roquebrune", u"\u00c8ze", u"Aarweg", u"Austrasse"};
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return CompareNames(a, b) < 0; });
  const std::vector<std::u16string> wanted = {u"Aarweg",     u"\u00c4ulestrasse",  u"Austrasse",
                                              u"boulevard d'Italie", u"Boulevard Rainier III", u"\u00c8ze",
                                              u"Roquebrune", u"Zum Sankt Johanner"};
  EXPECT_EQ(names, wanted);
  // Equal folded names keep one order.
  EXPECT_LT(CompareNames(u"MONACO", u"Monaco"), 0);
  EXPECT_GT(CompareNames(u"Monaco", u"MONACO"), 0);
  EXPECT_EQ(CompareNames(u"Monaco", u"Monaco"), 0);
}

TEST(NameOrderTest, ComparesPrefixesFolded) {
  EXPECT_EQ(CompareNamePrefix(u"\u00c4ulestrasse", u"aul"), 0);
  EXPECT_EQ(CompareNamePrefix(u"Gro\u00dfweg", u"GROSS"), 0);
  EXPECT_LT(CompareNamePrefix(u"Aarweg", u"AU"), 0);
  EXPECT_GT(CompareNamePrefix(u"Bern", u"AU"), 0);
  // A text shorter than the prefix compares less, and the empty prefix matches any text.
  EXPECT_LT(CompareNamePrefix(u"Au", u"AUL"), 0);  // shorter than the prefix
  EXPECT_EQ(CompareNamePrefix(u"Anything", u""), 0);
}
