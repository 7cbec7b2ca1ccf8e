// Tables of addresses to geocode on a built map, made from the map's own
// streets: names the map does not have (absent words in the map's patterns of
// type words, checked absent word by word), its streets misspelt (one edit, two
// in words over seven letters) and its streets in equivalent forms
// (abbreviations, ordinals, compass points), and its streets' lines as an
// address book writes them. Each is asked as the host asks
// (GetCoordinatesFromAddress): an absent name must not be found, the others
// must find their own street and never another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CEKrMap;

namespace quen::osm {

struct GeocodeCase {
  std::u16string city;
  std::u16string street;
  int32_t expected = 0;  // the street meant; 0: an absent name
  std::u16string house = {};  // given apart; empty: none
};

struct GeocodeTables {
  std::vector<GeocodeCase> absent, typos, forms;
  // Street lines as an address book writes them: the house number after the
  // name, a flat or suite after it, the name written together with its type
  // word, the name typed part-way.
  std::vector<GeocodeCase> numberAfter, flats, together, partTyped;
  // A street asked with a house only a street alike holds (HousesOnStreetsAlike):
  // a whole word apart, a slip apart; numbered names no road has.
  std::vector<GeocodeCase> alike, slipApart, numbered;
};

// The words other maps' absent names are made of: the map's distinctive street
// words and the words of its city names.
std::vector<std::u16string> MapWords(CEKrMap& map);

// At most `perTable` cases of each kind, the same for the same `seed`;
// `foreignWords` are tried as absent words along with a word list and the
// map's own words beyond what is forgiven; half the absent names are near
// misses of the map's streets, two forgiven things away.
GeocodeTables MakeGeocodeTables(CEKrMap& map, const std::vector<std::u16string>& foreignWords, size_t perTable,
                                uint32_t seed = 51);

// Every street asked by its exact name with the house number after it, in
// each of its cities, where another street of the city alike holds the house
// and it does not. `Word`: the other differs from it by one whole word and no
// slip (a type word, a name word, a compass point: KEYSTONE DRIVE for KEYSTONE
// COURT, IM BURKAT for BURKATSTRASSE). `Slip`: by one slip and nothing more
// (IM STEINEST for IM STEINORT), the street asked holding house numbers of its
// own. The street asked is meant, without the house.
enum class Alike { Word, Slip };
std::vector<GeocodeCase> HousesOnStreetsAlike(CEKrMap& map, Alike alike = Alike::Word);

// Numbered names (D 54, PIER 6, D 2204 A) that no street of the town asked
// has: each numbered street's name with the next number no street is named
// with, in its towns; and its own name in each town without it whose name
// the search takes for one of the road's towns. None is meant.
std::vector<GeocodeCase> NumberedNamesNoRoadHas(CEKrMap& map);

struct GeocodeFigures {
  size_t cases = 0;
  size_t right = 0;     // found the street meant (absent names: not found)
  size_t wrong = 0;     // found another street (absent names: found one)
  size_t notFound = 0;  // -4 for a street the map has
  size_t otherTown = 0;  // of the wrong: a street of another town than asked
  std::vector<std::string> failures;  // "asked -> answer", UTF-8
  double seconds = 0;                 // spent in the searches
};

GeocodeFigures RunGeocodeTable(CEKrMap& map, const std::vector<GeocodeCase>& table);

// Street lines with the house number after the name ("MAIN STREET 12") asked
// also with it before ("12 MAIN STREET") and apart (house "12"): right when
// all three give the same answer, the same street, house and point.
GeocodeFigures CompareHouseForms(CEKrMap& map, const std::vector<GeocodeCase>& lines);

}  // namespace quen::osm
