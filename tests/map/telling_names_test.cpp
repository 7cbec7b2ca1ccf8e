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
  MapDescription d = TownMap();
  auto& a = d.address;
  const uint32_t first = static_cast<uint32_t>(a.cities.size()) + 1;
  for (const char* city :
       {"KREMS", "KREMS AN DER DONAU", "LA TURBIE", "LA TRINITE", "SAINT-JEAN-CAP-FERRAT", "SAINT-LAURENT-DU-VAR"})
    a.cities.push_back({city, std::nullopt});
  const uint32_t laTurbie = first + 2;
  for (const char* street : {"PINE HOLLOW COURT", "PINE HOLLOW ROAD", "AVENUE DE LA COTE D'AZUR",
                             "AVENUE DE LA COTE FLEURIE", "AVENUE PRINCESSE GRACE", "AVENUE PRINCESSE ALICE",
                             "BOULEVARD DU GENERAL LECLERC"}) {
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
  std::u16string streetKept, townKept;
};

TEST_F(TellingNamesTest, KeepsTheWordsThatTellStreetAndTownApart) {
  const RowCase cases[] = {
      // Streets of one beginning: up to the word that differs, elided words whole.
      {u"Pine Hollow Court", u"La Turbie", false, u"Pine Hollow Court", u"La Turbie"},
      {u"Avenue de la C\u00f4te d'Azur", u"La Turbie", false, u"Avenue de la C\u00f4te d'Azur", u"La Turbie"},
      {u"Avenue Princesse Grace", u"La Turbie", false, u"Avenue Princesse Grace", u"La Turbie"},
      // No neighbour of its beginning: its first distinctive word.
      {u"Boulevard du G\u00e9n\u00e9ral Leclerc", u"La Turbie", false, u"Boulevard du G\u00e9n\u00e9ral", u"La Turbie"},
      // The same street in a town that has no such neighbours, or no streets.
      {u"Pine Hollow Road", u"Springfield", false, u"Pine", u"Springfield"},
      {u"Pine Hollow Road", u"Roquebrune-Cap-Martin", false, u"Pine", u"Roquebrune"},
      // Towns: past a first word that begins another town.
      {u"Main Street", u"Krems an der Donau", false, u"Main", u"Krems an"},
      {u"Main Street", u"Krems", false, u"Main", u"Krems"},
      {u"Main Street", u"La Trinit\u00e9", false, u"Main", u"La Trinit\u00e9"},
      {u"Main Street", u"Saint-Jean-Cap-Ferrat", false, u"Main", u"Saint-Jean"},
      {u"Main Street", u"Krems-Stein", false, u"Main", u"Krems-Stein"},
      {u"Main Street", u"Bergdorf (Altdorf, Neudorf)", false, u"Main", u"Bergdorf"},
      // A zip is the town of a row found through it: its streets are the zip's.
      {u"Pine Hollow Road", u"80331", true, u"Pine Hollow Road", u"80331"},
  };
  for (const RowCase& c : cases) {
    const RowTelling t = TellingOfRow(&map, c.street, c.town, c.zip);
    const std::string row = Utf16ToUtf8(c.street + u", " + c.town);
    EXPECT_EQ(Utf16ToUtf8(c.street.substr(0, t.street)), Utf16ToUtf8(c.streetKept)) << row;
    EXPECT_EQ(Utf16ToUtf8(c.town.substr(0, t.town)), Utf16ToUtf8(c.townKept)) << row;
    const RowTelling again = TellingOfRow(&map, c.street, c.town, c.zip);
    EXPECT_EQ(again.street, t.street) << row << ", asked again";
    EXPECT_EQ(again.town, t.town) << row << ", asked again";
  }
}

TEST(TellingOfRowTest, WithoutAMapTheFirstDistinctiveWordAndTheTownsFirstWord) {
  const RowTelling t = TellingOfRow(nullptr, u"Pine Hollow Road", u"La Turbie", false);
  EXPECT_EQ(t.street, 4u);
  EXPECT_EQ(t.town, 2u);
}

}  // namespace
}  // namespace quen::maptest
