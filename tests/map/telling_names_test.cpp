// What a row keeps of its street and its town: up to the word that tells
// them from the town's other streets and the map's other towns.
#include "map/telling_names.h"

#include <string>

#include "address_town.h"
#include "platform/base/textconv.h"

namespace quen::maptest {
namespace {

// The town map with towns that begin alike (KREMS and KREMS AN DER DONAU, two
// LA and two SAINT towns) and streets of LA TURBIE that share their first words.
MapDescription TownsAlike() {
  MapDescription d = AddressTownMap();
  auto& a = d.address;
  const uint32_t first = static_cast<uint32_t>(a.cities.size()) + 1;
  for (const char* city :
       {"KREMS", "KREMS AN DER DONAU", "LA TURBIE", "LA TRINITE", "SAINT-JEAN-CAP-FERRAT", "SAINT-LAURENT-DU-VAR"})
    a.cities.push_back({city, std::nullopt});
  const uint32_t laTurbie = first + 2;
  for (const char* street : {"PINE HOLLOW COURT", "PINE HOLLOW ROAD", "AVENUE DE LA COTE D'AZUR",
                             "AVENUE DE LA COTE FLEURIE", "AVENUE PRINCESSE GRACE", "AVENUE PRINCESSE ALICE",
                             "BOULEVARD DU GENERAL LECLERC", "SOUTH 60TH STREET", "SOUTH 61ST STREET"}) {
    fixture::StreetDescription s;
    s.name = street;
    s.areas = fixture::StreetAreas{laTurbie, laTurbie, kZip80331, kZip80331};
    a.streets.push_back(s);
  }
  return d;
}

class TellingNamesTest : public MapFilesTest {
 protected:
  void SetUp() override {
    MapFilesTest::SetUp();
    Open(map, TownsAlike());
  }
  CEKrMap map;
};

struct RowCase {
  std::u16string street, town;
  bool zip;
  std::u16string streetLetters, streetWords, townLetters, townWords;
};

TEST_F(TellingNamesTest, KeepsWhatTellsStreetAndTownApart) {
  const RowCase cases[] = {
      // Streets of one beginning: up to the word that differs, elided words
      // whole; the letters that differ for a row too narrow for the words.
      {u"Pine Hollow Court", u"La Turbie", false, u"Pine Hollow C", u"Pine Hollow Court", u"La Tu", u"La Turbie"},
      {u"Avenue de la C\u00f4te d'Azur", u"La Turbie", false, u"Avenue de la C\u00f4te d",
       u"Avenue de la C\u00f4te d'Azur", u"La Tu", u"La Turbie"},
      {u"Avenue Princesse Grace", u"La Turbie", false, u"Avenue Princesse G", u"Avenue Princesse Grace", u"La Tu",
       u"La Turbie"},
      // No neighbour of its beginning: its first distinctive word, two letters
      // of it (one is an initial).
      {u"Boulevard du G\u00e9n\u00e9ral Leclerc", u"La Turbie", false, u"Boulevard du G\u00e9", u"Boulevard du G\u00e9n\u00e9ral",
       u"La Tu", u"La Turbie"},
      // The same street in a town that has no such neighbours, or no streets.
      {u"Pine Hollow Road", u"Springfield", false, u"Pi", u"Pine", u"Sp", u"Springfield"},
      {u"Pine Hollow Road", u"Roquebrune-Cap-Martin", false, u"Pine", u"Pine", u"Ro", u"Roquebrune"},
      // Towns: past a first word that begins another town.
      {u"Main Street", u"Krems an der Donau", false, u"Main", u"Main", u"Krems a", u"Krems an"},
      {u"Main Street", u"Krems", false, u"Main", u"Main", u"Krems", u"Krems"},
      {u"A Lane", u"Springfield", false, u"A L", u"A", u"Sp", u"Springfield"},
      {u"Main Street", u"La Trinit\u00e9", false, u"Main", u"Main", u"La Tr", u"La Trinit\u00e9"},
      {u"Main Street", u"Saint-Jean-Cap-Ferrat", false, u"Main", u"Main", u"Saint-J", u"Saint-Jean"},
      {u"Main Street", u"Krems-Stein", false, u"Main", u"Main", u"Krems-S", u"Krems-Stein"},
      {u"Main Street", u"Bergdorf (Altdorf, Neudorf)", false, u"Ma", u"Main", u"Be", u"Bergdorf"},
      // A zip is the town of a row found through it, its streets the zip's;
      // a number is never cut.
      {u"Pine Hollow Road", u"80331", true, u"Pine Hollow R", u"Pine Hollow Road", u"80331", u"80331"},
      {u"South 60th Street", u"80331", true, u"South 60th", u"South 60th", u"80331", u"80331"},
  };
  for (const RowCase& c : cases) {
    for (int asked = 0; asked < 2; ++asked) {  // read from the map, then as kept
      AddressLine line;
      TellRowApart(&map, c.street, c.town, c.zip, line);
      const std::string row = Utf16ToUtf8(c.street + u", " + c.town);
      EXPECT_EQ(Utf16ToUtf8(c.street.substr(0, line.streetLetters)), Utf16ToUtf8(c.streetLetters)) << row;
      EXPECT_EQ(Utf16ToUtf8(c.street.substr(0, line.streetWords)), Utf16ToUtf8(c.streetWords)) << row;
      EXPECT_EQ(Utf16ToUtf8(c.town.substr(0, line.townLetters)), Utf16ToUtf8(c.townLetters)) << row;
      EXPECT_EQ(Utf16ToUtf8(c.town.substr(0, line.townWords)), Utf16ToUtf8(c.townWords)) << row;
    }
  }
}

TEST(TellRowApartTest, WithoutAMapEachKeepsItsFirstDistinctiveWord) {
  AddressLine line;
  TellRowApart(nullptr, u"Pine Hollow Road", u"La Turbie", false, line);
  EXPECT_EQ(line.streetLetters, 4);
  EXPECT_EQ(line.streetWords, 4);
  EXPECT_EQ(line.townLetters, 9) << "an article names no town";
  EXPECT_EQ(line.townWords, 9);
}

}  // namespace
}  // namespace quen::maptest
