// The address index of the tab file: the record of a found address, the
// house-number records of street link lists, and the checked readers of the
// index's tables that every address operation of CEKrMap goes through.
#pragma once

#include <cstdint>

#include "map/ekr_map.h"

// One address found or to be located. Arrays of it come from the C heap.
struct AddressCandidate {
  int32_t score;  // search results only; larger is better
  int32_t city;   // ids, 0 none
  int32_t street;
  int32_t zip;
  int32_t house;  // 0 none
};
static_assert(sizeof(AddressCandidate) == 20);

namespace quen {

// House-number flags of one side.
constexpr uint8_t kHouseEvery = 0x1;      // every number of the range
constexpr uint8_t kHouseParity = 0x2;     // the numbers of the start number's parity
constexpr uint8_t kHouseSingle = 0x4;     // one number

// Bytes of the data of a side with a range code (1..14); 0 for codes that do
// not occur (0, 15).
int HouseCodeBytes(int code);
// Decodes one side from its data (`bytes` long, at least the code's size);
// false for a code that does not occur or a single number wider than 4 bytes.
bool DecodeHouseSide(uint8_t flag, int code, const BYTE* data, DWORD& start, DWORD& end);
// Whether house n lies on a side: within start..end (either order) and, unless
// every number or a single number, of the start number's parity.
bool HouseOnSide(uint8_t flag, DWORD start, DWORD end, DWORD n);

// The areas of a street group (all 0 for group 0 or an unknown group).
struct GroupAreas {
  DWORD leftCity = 0;
  DWORD rightCity = 0;
  DWORD leftZip = 0;
  DWORD rightZip = 0;
};
GroupAreas StreetGroupAreas(const CEKrMap& map, DWORD group);

// Element `index` (0-based) of a table, 0 beyond its count.
inline DWORD TableValue(const PackedTable& table, uint64_t index) {
  return index < table.Count ? GetPackedValue(static_cast<DWORD>(index), table.Width, table.Data) : 0;
}
// Element `id - 1` of a table indexed by a 1-based id, 0 for id 0 or beyond.
inline DWORD IdValue(const PackedTable& table, uint64_t id) { return id == 0 ? 0 : TableValue(table, id - 1); }

// The 8-bit text at a name offset of the text pool (byte offset - 1), or null
// for offset 0 and for a text that does not end within the tab file.
const char* PoolText(const CEKrMap& map, DWORD offset);
// Row `row` (1-based) of a name-part table, or null for row 0, a row beyond the
// table or a text that does not end within its row.
const char* NamePartText(const CEKrMap& map, const TabArray& rows, DWORD row);
// The widened text (empty for null).
CString WidenText(const char* text);

// Adds a road link to the collection and grows the collection's box by the
// link's stored bounds.
void MarkLinkInCollection(CEKrMap& map, MarkedCollections& collection, const MapPage* page, int32_t index);

// One entry of a street's link list.
struct StreetLinkEntry {
  DWORD link = 0;  // 1-based
  DWORD group = 0;        // the group in force
  bool groupChange = false;  // the entry names a new group
  GroupAreas areas;
  bool passes = false;       // through the city and zip filter
  const BYTE* record = nullptr;  // the link's house-number record (when it has one)
};

// Walks the link list of one street, entry by entry, with an optional city and
// zip filter. A street, city or zip out of range, or a list that lies outside
// the tab file, gives no entries; a malformed entry ends the walk.
class StreetLinkWalker {
 public:
  StreetLinkWalker(CEKrMap& map, DWORD street, DWORD city = 0, DWORD zip = 0);
  bool Valid() const { return m_pos != nullptr; }
  // The street's own group, in force before the first group change.
  DWORD OwnGroup() const { return m_ownGroup; }
  // The next entry, with the walk past its house-number record; false at the end.
  bool Next(StreetLinkEntry& entry);

 private:
  CEKrMap& m_map;
  DWORD m_city;
  DWORD m_zip;
  DWORD m_ownGroup = 0;
  DWORD m_group = 0;
  GroupAreas m_areas;
  const BYTE* m_pos = nullptr;
  const BYTE* m_end = nullptr;
};

}  // namespace quen
