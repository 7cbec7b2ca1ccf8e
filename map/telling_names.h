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

// What tells a row's street and town apart (the fields of AddressLine of
// those names), in characters from the start of each name.
struct RowTelling {
  struct Told {
    size_t letters = 0;  // the first letters no other name begins with
    size_t words = 0;    // up to the word after which no other name begins alike
  };
  Told street, town;
};

// Sets what tells the row of `street` in `town` apart in `line`, from the
// other streets of the town and the other towns of the map (the other zips,
// for a zip). Each name's words: up to the first word after which no other
// name begins alike; its letters, for a row that cannot hold the words: the
// first letters that no other name begins with. Never less than its first
// distinctive word (TellingLength: "La Turbie", not "La"), nor, for a cut,
// than two letters of it; a word that holds a number (a zip, "60th") is never
// cut. Each is the whole name where no shorter beginning tells it. Without a
// map, or for a town the map does not have, the street keeps its first
// distinctive word; a town the map does not have is still told from the
// map's towns. `townIsZip`: the row's town is its zip (a destination found
// through its zip has no city).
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
