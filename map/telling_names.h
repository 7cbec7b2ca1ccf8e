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

class CEKrMap;

namespace quen {

struct RowTelling {
  size_t street = 0;  // characters of the street's name a cut keeps
  size_t town = 0;    // characters of the town's name a cut keeps
};

// The street up to the first word after which no other street of the town
// begins alike, and never before the end of its first distinctive word
// (TellingLength); the town up to the first word after which no other town
// of the map (no other zip, for a zip) begins alike. Each is whole where no
// shorter beginning tells it. Without a map, or for a town the map does not
// have, the street keeps its first distinctive word; a town the map does not
// have is still told from the map's towns. `townIsZip`: the row's town is its
// zip (a destination found through its zip has no city).
RowTelling TellingOfRow(CEKrMap* map, std::u16string_view street, std::u16string_view town, bool townIsZip);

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
