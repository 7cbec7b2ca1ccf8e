#include "map/street_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/textconv.h"

namespace quen {
namespace {

TEST(StreetLineTest, TakesTheHouseAndDropsTheFlat) {
  const struct {
    const char16_t* line;
    const char* name;
    int32_t house;
    const char* street;  // the name without the house
    const char* after;   // what followed the name: h a house, f a flat
  } cases[] = {
      {u"BAHNHOFSTRASSE 7", "BAHNHOFSTRASSE 7", 7, "BAHNHOFSTRASSE", "h"},
      {u"HAUPTSTRASSE 12A", "HAUPTSTRASSE 12A", 12, "HAUPTSTRASSE", "h"},
      {u"HAUPTSTRASSE 7/3", "HAUPTSTRASSE 7/3", 7, "HAUPTSTRASSE", "h"},
      {u"12 MAIN STREET", "12 MAIN STREET", 12, "MAIN STREET", ""},
      {u"12, MAIN STREET", "12, MAIN STREET", 12, "MAIN STREET", ""},
      {u"MAIN STREET APT 4", "MAIN STREET", 0, "", "f"},
      {u"MAIN ST #4", "MAIN ST", 0, "", "f"},
      {u"MAIN ST, SUITE 200", "MAIN ST", 0, "", "f"},
      {u"30 MAIN STREET UNIT 2B", "30 MAIN STREET", 30, "MAIN STREET", "f"},
      {u"HAUPTSTRASSE 7 TOP 3", "HAUPTSTRASSE 7", 7, "HAUPTSTRASSE", "hf"},
      {u"LINDENGASSE 4, WOHNUNG 2", "LINDENGASSE 4", 4, "LINDENGASSE", "hf"},
      {u"ROUTE 5", "ROUTE 5", 5, "ROUTE", "h"},  // also read whole: the number may be the name's
      {u"2ND STREET", "2ND STREET", 0, "", ""},  // an ordinal is a name
      {u"2ND STREET 14", "2ND STREET 14", 14, "2ND STREET", "h"},
      {u"12", "12", 0, "", ""},                   // a number alone is no house
      {u"TOP 3", "TOP 3", 3, "TOP", "h"},          // a flat word leading the line is a name
      {u"MAIN STREET APT", "MAIN STREET APT", 0, "", ""},
      {u"SPRING TOP DRIVE", "SPRING TOP DRIVE", 0, "", ""},  // a flat word before no number is a name
      {u"MILL 7", "MILL 7", 7, "MILL", "h"},  // MILL is whole, not the start of MILLBROOK
      // The house's suffix written apart: a letter, BIS, TER.
      {u"RUE GRIMALDI 7 BIS", "RUE GRIMALDI 7 BIS", 7, "RUE GRIMALDI", "h"},
      {u"RUE DE LA TURBIE 12 B", "RUE DE LA TURBIE 12 B", 12, "RUE DE LA TURBIE", "h"},
      {u"7 TER RUE GRIMALDI", "7 TER RUE GRIMALDI", 7, "RUE GRIMALDI", ""},
      {u"12 B STREET", "12 B STREET", 12, "B STREET", ""},  // leading, a letter begins the name
      {u"", "", 0, "", ""},
  };
  for (const auto& c : cases) {
    const StreetLine l = ReadStreetLine(c.line, true);
    EXPECT_EQ(Utf16ToUtf8(l.name), c.name) << Utf16ToUtf8(c.line);
    EXPECT_EQ(l.house, c.house) << Utf16ToUtf8(c.line);
    EXPECT_EQ(Utf16ToUtf8(l.street), c.street) << Utf16ToUtf8(c.line);
    EXPECT_EQ(std::string(l.houseAfter ? "h" : "") + (l.flatAfter ? "f" : ""), c.after) << Utf16ToUtf8(c.line);
  }
  // A house given apart: the line is only cleaned.
  const StreetLine apart = ReadStreetLine(u"BAHNHOFSTRASSE 7 TOP 3", false);
  EXPECT_EQ(Utf16ToUtf8(apart.name), "BAHNHOFSTRASSE 7");
  EXPECT_EQ(apart.house, 0);
}

// A line read more than one way gives every reading, the likeliest first.
TEST(StreetLineTest, GivesEveryReading) {
  const struct {
    const char16_t* line;
    std::vector<std::pair<int32_t, const char*>> readings;  // house, street
  } cases[] = {
      {u"9 W 72", {{9, "W 72"}, {72, "9 W"}}},
      {u"7 B RUE GRIMALDI", {{7, "B RUE GRIMALDI"}, {7, "RUE GRIMALDI"}}},
      {u"7 BIS RUE GRIMALDI", {{7, "RUE GRIMALDI"}}},
      {u"ROUTE 9 W 44", {{44, "ROUTE 9 W"}}},
      {u"MAIN STREET", {{0, ""}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<int32_t, std::string>> readings;
    for (const StreetLine& l : ReadStreetLines(c.line, true)) readings.emplace_back(l.house, Utf16ToUtf8(l.street));
    std::vector<std::pair<int32_t, std::string>> expected(c.readings.begin(), c.readings.end());
    EXPECT_EQ(readings, expected) << Utf16ToUtf8(c.line);
  }
}

}  // namespace
}  // namespace quen
