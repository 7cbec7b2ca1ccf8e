#include "foundation/name_score.h"

#include <gtest/gtest.h>

#include <string>

TEST(FuzzyMatchScoreTest, ScoresTableOfPairs) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int want;
  } cases[] = {
      {u"MAIN", u"MAIN ST", 571},   // 4 of 7
      {u"SMITH", u"SMYTHE", 666},   // SMTH: 4 of 6
      {u"MARKTGASSE", u"MARKTGASSE", 1000},
      {u"ABC", u"XYZ", 0},
      {u"", u"MAIN", 0},
      {u"MAIN", u"", 0},
      {u"main", u"MAIN", 0},        // case matters
      {u"BAHNHOFSTR", u"BAHNHOFSTRASSE", 714},
      {u"ZURICH", u"Z\u00dcRICH", 833},  // the umlaut is another code unit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FuzzyMatchScore(c.a, c.b), c.want) << std::u16string(c.a).size();
    EXPECT_EQ(FuzzyMatchScore(c.b, c.a), c.want) << "swapped";
  }
}

TEST(FuzzyMatchScoreTest, LongTextsStayInsideTheRows) {
  // Second text longer than the rows: the shorter text takes the rows instead.
  std::u16string longName(300, u'A');
  longName[150] = u'B';
  EXPECT_EQ(FuzzyMatchScore(u"AB", longName.c_str()), 2 * 1000 / 300);
  EXPECT_EQ(FuzzyMatchScore(longName.c_str(), longName.c_str()), 127 * 1000 / 300);
  // Both long and equal: the common part that fits is scored, never beyond 1000.
  std::u16string other(200, u'A');
  int s = FuzzyMatchScore(other.c_str(), longName.c_str());
  EXPECT_GE(s, 0);
  EXPECT_LE(s, 1000);
}
