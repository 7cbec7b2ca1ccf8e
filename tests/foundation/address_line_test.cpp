#include "foundation/address_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The line of `text` whose street and town are given, with what tells them
// apart: each one's first letters and its words.
AddressLine LineOf(const CString& text, const CString& street, const CString& town, const CString& streetLetters,
                   const CString& streetWords, const CString& townLetters, const CString& townWords) {
  AddressLine line;
  line.streetStart = text.Find(street);
  line.streetEnd = line.streetStart + street.GetLength();
  line.townEnd = town.IsEmpty() ? line.streetEnd : text.Find(town, line.streetEnd) + town.GetLength();
  line.streetLetters = streetLetters.GetLength();
  line.streetWords = streetWords.GetLength();
  line.townLetters = townLetters.GetLength();
  line.townWords = townWords.GetLength();
  return line;
}

// An address line given way to a box of `width` characters.
std::string Shortened(const CString& text, const AddressLine& line, int width) {
  return ShortenAddressLine(text, line, [&](const CString& form) { return form.GetLength() <= width; }).ToUtf8();
}

struct Row {
  const char16_t *text, *street, *town, *streetLetters, *streetWords, *townLetters, *townWords;
  std::vector<std::pair<int, std::string>> widths;  // the box's width and the row drawn in it
};

// The parts after the town go from the end; then what tells the row apart
// stays (the letters no other name begins with) and the rest of the width
// goes to the town's words, the street's words, the whole town, the whole
// street, the rest of the town; narrower still, the street gives way; a cut
// that saves nothing is not made; narrower than that, the caller cuts at the
// end ("").
TEST(AddressLineTest, SpendsTheWidthOnWhatTellsTheRowApartThenShares) {
  const Row rows[] = {
      {u"11, Avenue Princesse Grace, Monaco, 98000, Monaco", u"Avenue Princesse Grace", u"Monaco", u"Avenue P",
       u"Avenue Princesse", u"Mona", u"Monaco",
       {{48, "11, Avenue Princesse Grace, Monaco, 98000"},
        {40, "11, Avenue Princesse Grace, Monaco"},
        {33, "11, Avenue Princesse G..., Monaco"},
        {31, "11, Avenue Princesse..., Monaco"},
        {30, "11, Avenue Princess..., Monaco"},
        {23, "11, Avenue P..., Monaco"},
        {22, "11, Avenue..., Monaco"},
        {16, "11, A..., Monaco"},
        {15, ""}}},
      // Streets of one beginning: the words that tell them, the letters where
      // the words do not fit.
      {u"2315, Pine Hollow Court, Colonial Park", u"Pine Hollow Court", u"Colonial Park", u"Pine Hollow C",
       u"Pine Hollow Court", u"Co", u"Colonial",
       {{38, "2315, Pine Hollow Court, Colonial Park"},
        {37, "2315, Pine Hollow Court, Colonial..."},
        {35, "2315, Pine Hollow C..., Colonial..."},
        {34, "2315, Pine Hollow C..., Colonia..."}}},
      // Towns of one beginning likewise.
      {u"2315, Buttonwood Drive, Harrisburg", u"Buttonwood Drive", u"Harrisburg", u"Buttonwood D",
       u"Buttonwood Drive", u"Ha", u"Harrisburg",
       {{30, "2315, Buttonwood D..., Harr..."}, {28, "2315, Buttonwood D..., Ha..."}}},
      // A whole street, then as much of the town as the row holds.
      {u"2, All\u00e9e des C\u00e8dres, Roquebrune-Cap-Martin", u"All\u00e9e des C\u00e8dres",
       u"Roquebrune-Cap-Martin", u"All\u00e9e des C", u"All\u00e9e des C\u00e8dres", u"Ro", u"Roquebrune",
       {{41, "2, All\u00e9e des C\u00e8dres, Roquebrune-Cap-Ma..."},
        {36, "2, All\u00e9e des C\u00e8dres, Roquebrune-C..."},
        {34, "2, All\u00e9e des C\u00e8dres, Roquebrune..."},
        {32, "2, All\u00e9e des C..., Roquebrune..."},
        {31, "2, All\u00e9e des C..., Roquebrun..."}}},
      // A town cut only past the word another town begins with.
      {u"5, Hauptstra\u00dfe, Krems an der Donau, 3500", u"Hauptstra\u00dfe", u"Krems an der Donau", u"Ha",
       u"Hauptstra\u00dfe", u"Krems a", u"Krems an",
       {{34, "5, Hauptstra\u00dfe, Krems an der Donau"},
        {30, "5, Hauptstra\u00dfe, Krems an de..."},
        {27, "5, Hauptstra\u00dfe, Krems an..."},
        {26, "5, Hauptst..., Krems an..."}}},
      // A row found through its zip: the zip is its town and stays.
      {u"Chemin des R\u00e9voires, 98000", u"Chemin des R\u00e9voires", u"98000", u"Ch",
       u"Chemin des R\u00e9voires", u"98000", u"98000",
       {{26, "Chemin des R\u00e9voires, 98000"}, {25, "Chemin des R\u00e9vo..., 98000"}, {10, ""}}},
  };
  for (const Row& r : rows) {
    const CString text(r.text);
    const AddressLine line =
        LineOf(text, r.street, r.town, r.streetLetters, r.streetWords, r.townLetters, r.townWords);
    for (const auto& [width, shortened] : r.widths)
      EXPECT_EQ(Shortened(text, line, width), shortened) << text.ToUtf8() << " in " << width;
  }
  EXPECT_EQ(Shortened(CString(u"Monaco"), AddressLine{}, 3), "") << "no street";
}

}  // namespace
