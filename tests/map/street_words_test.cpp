#include "map/street_words.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/textconv.h"

TEST(StreetWordsTest, KeepsTheDistinctivePartOfAName) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"MAIN STREET", u"MAIN"},
      {u"N MAIN ST", u"N MAIN"},
      {u"RUE DE LA PAIX", u"PAIX"},
      {u"BOULEVARD D'ITALIE", u"ITALIE"},
      {u"AVINGUDA DE LA PAU", u"PAU"},
      {u"KIRCHSTRASSE", u"KIRCH"},
      {u"ZOLSTRASE", u"ZOL"},  // a misspelt ending is still an ending
      {u"ESSANESTR", u"ESSANE"},
      {u"AUSTRASSE", u"AU"},
      {u"BAHNHOFSTR.", u"BAHNHOF"},
      {u"WIENER STRASSE", u"WIENER"},
      {u"HOHER MARKT", u"HOHER MARKT"},
      {u"LOKUST LANE", u"LOKUST"},
      {u"PAXTON STRET", u"PAXTON"},
      {u"AVENUE", u"AVENUE"},  // nothing else left: the whole name
      {u"WEG", u"WEG"},
      {u"", u""},
  };
  for (const auto& [name, core] : cases)
    EXPECT_EQ(quen::DistinctiveStreetName(name), core) << quen::Utf16ToUtf8(name);
  // Read leniently, shorter type words are forgiven a wrong letter too.
  EXPECT_EQ(quen::DistinctiveStreetName(u"ELM RAOD"), u"ELM RAOD");
  EXPECT_EQ(quen::DistinctiveStreetName(u"ELM RAOD", true), u"ELM");
  EXPECT_EQ(quen::DistinctiveStreetName(u"ELM", true), u"ELM");
}
