// What a row of an address (a previous destination, an address-book entry, a
// screen's title) must keep of its street and of its town when it is cut, so
// that it still reads as no other place of the map: "Krems an..." where the
// map has a town Krems, "Pine Hollow Court" where the town has a Pine Hollow
// Road too. A name cut to a beginning that another name shares is read as
// either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/address_line.h"

class CEKrMap;

namespace quen {

// What tells a row apart (the fields of AddressLine of those names), in
// characters from the start of each name.
struct RowTelling {
  size_t streetLetters = 0;  // the street's first letters no other street of the town begins with
  size_t streetWords = 0;    // the street up to the word that tells it apart
  size_t townLetters = 0;    // the town's first letters no other town of the map begins with
  size_t townWords = 0;      // the town up to the word that tells it apart
};

// Sets what tells the row of `street` in `town` apart in `line`. The street's
// words: up to the first word after which no other street of the town begins
// alike, and never before the end of its first distinctive word
// (TellingLength); the town's words: up to the first word after which no
// other town of the map (no other zip, for a zip) begins alike. Their
// letters, for a row that cannot hold the words: the first letters (two at
// least) that no other street of the town, no other town of the map, begins
// with; a word that holds a number (a zip, "60th") is never cut. Each is the whole name
// where no shorter beginning tells it. Without a map, or for a town the map
// does not have, the street keeps its first distinctive word; a town the map
// does not have is still told from the map's towns. `townIsZip`: the row's
// town is its zip (a destination found through its zip has no city).
void TellRowApart(CEKrMap* map, std::u16string_view street, std::u16string_view town, bool townIsZip,
                  AddressLine& line);

// The map's town and street names as rows compare them, read at the first row
// that needs them and kept while the map is open (CEKrMap::m_pTellingNames).
class TellingNames {
 public:
  RowTelling Of(CEKrMap& map, std::u16string_view street, std::u16string_view town, bool townIsZip);

 private:
  struct Towns {
    bool read = false;
    std::vector<std::u16string> names;                                     // as compared, sorted, once each
    std::unordered_map<std::u16string, std::vector<uint32_t>> ids;          // by the name as compared
    std::unordered_map<std::u16string, std::vector<std::u16string>> streets;  // by town, as `names`
  };
  Towns& TownsOf(CEKrMap& map, bool zips);
  const std::vector<std::u16string>& StreetsOf(CEKrMap& map, Towns& towns, bool zips, const std::u16string& town);

  Towns m_towns[2];  // cities, zips
  std::unordered_map<std::u16string, RowTelling> m_rows;  // by street, town and kind
};

}  // namespace quen
