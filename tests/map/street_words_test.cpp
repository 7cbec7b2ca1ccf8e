#include "map/street_words.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/base/textconv.h"

namespace quen {
namespace {

// The words of a name with their kinds: D distinctive, T type, C compass point,
// J joining; a compound's stem in brackets.
std::string Described(std::u16string_view name, bool typed = false) {
  std::string out;
  for (const StreetWord& w : ReadStreetWords(name, typed)) {
    if (!out.empty()) out += ' ';
    const char kinds[] = {'D', 'T', 'C', 'J'};
    out += kinds[static_cast<int>(w.kind)];
    out += ':';
    out += Utf16ToUtf8(w.text);
    if (w.stem) out.append(1, '[').append(Utf16ToUtf8(w.Stem())).append(1, ']');
  }
  return out;
}

TEST(StreetWordsTest, SortsTheWordsOfAName) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"MAIN STREET", "D:MAIN T:STREET"},
      {u"N MAIN ST", "C:N D:MAIN T:ST"},
      {u"RUE DE LA PAIX", "T:RUE J:DE J:LA D:PAIX"},
      {u"BOULEVARD D'ITALIE", "T:BOULEVARD J:D D:ITALIE"},
      {u"L STREET", "D:L T:STREET"},  // a single letter joins only before an apostrophe
      {u"KIRCHSTRASSE", "D:KIRCHSTRASSE[KIRCH] T:STRASSE"},
      {u"ESSANESTR.", "D:ESSANESTRASSE[ESSANE] T:STRASSE"},
      {u"ZOLSTRASE", "D:ZOLSTRASSE[ZOL] T:STRASSE"},  // a misspelt long ending is still one
      {u"WIENER STRASSE", "D:WIENER T:STRASSE"},
      {u"HOHER MARKT", "D:HOHER D:MARKT"},
      {u"ST JOHN ST", "D:ST D:JOHN T:ST"},  // the saint before a name, the street after it
      {u"DR. POLLHAMMERSTRASSE", "D:DR D:POLLHAMMERSTRASSE[POLLHAMMER] T:STRASSE"},
      {u"KALLA DR", "D:KALLA T:DR"},
      {u"BOULEVARD ALBERT 1ER", "T:BOULEVARD D:ALBERT D:1ER"},
      {u"CARRER DE L'ALDOSA", "T:CARRER J:DE J:L D:ALDOSA"},
      {u"COURT STREET", "D:COURT D:STREET"},   // nothing else: the type words tell it apart
      {u"AVENUE", "D:AVENUE"},
      {u"DE LA", "D:DE D:LA"},
      {u"", ""},
      {u"C/ MAJOR", "T:C D:MAJOR"},            // Carrer
      {u"C STREET", "D:C T:STREET"},
      {u"CTRA. DE LA COMELLA", "T:CTRA J:DE J:LA D:COMELLA"},
      {u"MARKTPL.", "D:MARKTPLATZ[MARKT] T:PLATZ"},  // with its dot only
      {u"SCHMIEDG.", "D:SCHMIEDGASSE[SCHMIED] T:GASSE"},
      {u"FORTY-FIFTH STREET", "D:FORTYFIFTH T:STREET"},
      {u"MULBERRY ST VIADUCT", "D:MULBERRY D:ST D:VIADUCT"},  // Street or Saint
      {u"MAINSTREET", "D:MAINSTREET"},  // a map's name written together stays one word
  };
  for (const auto& [name, words] : cases) EXPECT_EQ(Described(name), words) << Utf16ToUtf8(name);
  EXPECT_EQ(Described(u"MAINSTREET", true), "D:MAINSTREET[MAIN] T:STREET");  // typed together
}

TEST(StreetWordsTest, EquivalentFormsShareAKey) {
  const std::pair<const char16_t*, const char16_t*> same[] = {
      {u"1ER", u"PREMIER"}, {u"III", u"3"},  {u"2ND", u"SECOND"}, {u"3RD", u"THIRD"},
      {u"ST", u"STREET"},   {u"AV", u"AVENUE"}, {u"BD", u"BOULEVARD"}, {u"PL", u"PLACE"}, {u"RTE", u"ROUTE"},
      {u"STR", u"STRASSE"}, {u"DR", u"DRIVE"}, {u"N", u"NORTH"}, {u"CTRA", u"CARRETERA"}, {u"CRTA", u"CARRETERA"},
      {u"THIRTEENTH", u"13TH"}, {u"NINETY", u"90"},
  };
  for (const auto& [a, b] : same) {
    const auto x = ReadStreetWords(a, false), y = ReadStreetWords(b, false);
    ASSERT_EQ(x.size(), 1u);
    ASSERT_EQ(y.size(), 1u);
    EXPECT_TRUE(x[0].SharesKey(y[0])) << Utf16ToUtf8(a) << " " << Utf16ToUtf8(b);
  }
  EXPECT_FALSE(ReadStreetWords(u"II", false)[0].SharesKey(ReadStreetWords(u"III", false)[0]));
  EXPECT_TRUE(ReadStreetWords(u"FORTY FIFTH", false)[0].SharesKey(ReadStreetWords(u"45TH", false)[0]));
  EXPECT_TRUE(ReadStreetWords(u"3", false)[0].exact);
  // A number with one letter is an ordinal before a word of the name (12E RUE);
  // ending the name, or with its letter apart, it is the number and its letter.
  EXPECT_TRUE(ReadStreetWords(u"12E RUE", false)[0].SharesKey(ReadStreetWords(u"XII", false)[0]));
  for (const char16_t* name : {u"US 22E", u"US 22 E"}) {
    const auto words = ReadStreetWords(name, true);
    ASSERT_EQ(words.size(), 2u) << Utf16ToUtf8(name);
    EXPECT_EQ(words[1].text, u"22E");
    EXPECT_FALSE(words[1].SharesKey(ReadStreetWords(u"22", false)[0])) << Utf16ToUtf8(name);
  }
  // Typed, a misspelt long table word is read as that word, one letter off.
  const auto typed = ReadStreetWords(u"PREMEIR", true);
  EXPECT_TRUE(typed[0].SharesKey(ReadStreetWords(u"1ER", false)[0]));
  EXPECT_EQ(typed[0].keyEdits, 1);
  EXPECT_TRUE(ReadStreetWords(u"AVINGGUNDA", true)[0].maybeType);
  EXPECT_TRUE(ReadStreetWords(u"ELM RAOD", true)[1].maybeType);
  EXPECT_FALSE(ReadStreetWords(u"AVINGGUNDA", false)[0].maybeType);
}

// The part of a street's name as written that tells it from its neighbours:
// up to its first distinctive word, past the type word and the joining words.
TEST(StreetWordsTest, TellingLengthEndsAfterTheFirstDistinctiveWord) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Avenue Princesse Grace", u"Avenue Princesse"},
      {u"All\u00e9e des C\u00e8dres", u"All\u00e9e des C\u00e8dres"},
      {u"Boulevard du G\u00e9n\u00e9ral Leclerc", u"Boulevard du G\u00e9n\u00e9ral"},
      {u"Avenue de la C\u00f4te d'Azur", u"Avenue de la C\u00f4te"},
      {u"Main Street", u"Main"},
      {u"F\u00fcrst-Franz-Josef-Strasse", u"F\u00fcrst"},
      {u"Zollstrasse", u"Zollstrasse"},
      {u"", u""},
  };
  for (const auto& [street, telling] : cases)
    EXPECT_EQ(Utf16ToUtf8(street.substr(0, TellingLength(street))), Utf16ToUtf8(telling)) << Utf16ToUtf8(street);
}

}  // namespace
}  // namespace quen
