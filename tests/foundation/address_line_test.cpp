#include "foundation/address_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The line of `text` whose street and town are given, each keeping `streetKept`
// and `townKept` when cut.
AddressLine LineOf(const CString& text, const CString& street, const CString& town, const CString& streetKept,
                   const CString& townKept) {
  AddressLine line;
  line.streetStart = text.Find(street);
  line.streetEnd = line.streetStart + street.GetLength();
  line.townEnd = town.IsEmpty() ? line.streetEnd : text.Find(town, line.streetEnd) + town.GetLength();
  line.streetTelling = streetKept.GetLength();
  line.townTelling = townKept.GetLength();
  return line;
}

// An address line given way to a box of `width` characters.
std::string Shortened(const CString& text, const AddressLine& line, int width) {
  return ShortenAddressLine(text, line, [&](const CString& form) { return form.GetLength() <= width; }).ToUtf8();
}

struct Row {
  const char16_t *text, *street, *town, *streetKept, *townKept;
  std::vector<std::pair<int, std::string>> widths;  // the box's width and the row drawn in it
};

// The parts after the town go from the end; then each part keeps what tells it
// apart, the town is whole where that fits, the street takes what it can and
// the town the rest; narrower still, the street gives way and the town keeps
// its share; narrower than that, the caller cuts at the end ("").
TEST(AddressLineTest, SpendsTheWidthOnWhatTellsTheRowApartThenShares) {
  const Row rows[] = {
      {u"11, Avenue Princesse Grace, Monaco, 98000, Monaco", u"Avenue Princesse Grace", u"Monaco",
       u"Avenue Princesse", u"Monaco",
       {{48, "11, Avenue Princesse Grace, Monaco, 98000"},
        {40, "11, Avenue Princesse Grace, Monaco"},
        {33, "11, Avenue Princesse G..., Monaco"},
        {31, "11, Avenue Princesse..., Monaco"},
        {30, "11, Avenue Princess..., Monaco"},
        {16, "11, A..., Monaco"},
        {15, ""}}},
      // A whole street, then as much of the town as the row holds.
      {u"2, All\u00e9e des C\u00e8dres, Roquebrune-Cap-Martin", u"All\u00e9e des C\u00e8dres",
       u"Roquebrune-Cap-Martin", u"All\u00e9e des C\u00e8dres", u"Roquebrune",
       {{41, "2, All\u00e9e des C\u00e8dres, Roquebrune-Cap-Ma..."},
        {36, "2, All\u00e9e des C\u00e8dres, Roquebrune-C..."},
        {34, "2, All\u00e9e des C\u00e8dres, Roquebrune..."},
        {32, "2, All\u00e9e des C..., Roquebrune..."}}},
      // A town cut only past the word another town begins with.
      {u"5, Hauptstra\u00dfe, Krems an der Donau, 3500", u"Hauptstra\u00dfe", u"Krems an der Donau",
       u"Hauptstra\u00dfe", u"Krems an",
       {{34, "5, Hauptstra\u00dfe, Krems an der Donau"},
        {30, "5, Hauptstra\u00dfe, Krems an de..."},
        {27, "5, Hauptstra\u00dfe, Krems an..."},
        {26, "5, Hauptst..., Krems an..."}}},
      // A row found through its zip: the zip is its town and stays.
      {u"Chemin des R\u00e9voires, 98000", u"Chemin des R\u00e9voires", u"98000", u"Chemin des R\u00e9voires",
       u"98000",
       {{26, "Chemin des R\u00e9voires, 98000"}, {25, "Chemin des R\u00e9vo..., 98000"}, {10, ""}}},
  };
  for (const Row& r : rows) {
    const CString text(r.text);
    const AddressLine line = LineOf(text, r.street, r.town, r.streetKept, r.townKept);
    for (const auto& [width, shortened] : r.widths)
      EXPECT_EQ(Shortened(text, line, width), shortened) << text.ToUtf8() << " in " << width;
  }
  EXPECT_EQ(Shortened(CString(u"Monaco"), AddressLine{}, 3), "") << "no street";
}

}  // namespace
