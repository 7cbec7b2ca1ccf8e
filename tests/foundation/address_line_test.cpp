#include "foundation/address_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// An address line given way to a box of `width` characters.
std::string Shortened(const CString& text, const AddressLine& line, int width) {
  return ShortenAddressLine(text, line, [&](const CString& form) { return form.GetLength() <= width; }).ToUtf8();
}

// "11, Avenue Princesse Grace, Monaco, 98000, Monaco": the parts after the
// city go from the end, then the street is cut down to its telling words,
// then the city to its first word (none shorter here) with the street cut on.
TEST(AddressLineTest, GivesWayInTheOrderThatKeepsItTelling) {
  const CString text(u"11, Avenue Princesse Grace, Monaco, 98000, Monaco");
  const AddressLine line{4, 26, 16, 34};
  const std::pair<int, const char*> cases[] = {
      {48, "11, Avenue Princesse Grace, Monaco, 98000"},
      {41, "11, Avenue Princesse Grace, Monaco, 98000"},
      {40, "11, Avenue Princesse Grace, Monaco"},
      {33, "11, Avenue Princesse G..., Monaco"},
      {31, "11, Avenue Princesse..., Monaco"},
      {30, "11, Avenue Princess..., Monaco"},
      {16, "11, A..., Monaco"},
  };
  for (const auto& [width, shortened] : cases) EXPECT_EQ(Shortened(text, line, width), shortened) << width;
  EXPECT_EQ(Shortened(text, line, 15), "") << "nothing fits: the caller cuts at the end";
  EXPECT_EQ(Shortened(text, AddressLine{}, 30), "") << "no street";
}

TEST(AddressLineTest, ALongCityGoesToItsFirstWordBeforeTheTellingWordsGo) {
  const CString text(u"2, All\u00e9e des C\u00e8dres, Roquebrune-Cap-Martin");
  const AddressLine line{3, 19, 16, 42};
  EXPECT_EQ(Shortened(text, line, 41), "2, All\u00e9e des C\u00e8dres, Roquebrune...");
  EXPECT_EQ(Shortened(text, line, 32), "2, All\u00e9e des C..., Roquebrune...");
}

}  // namespace
