// The searches of the automation layer: the points of a key with their
// positions and texts, and every category key with its names.
#include <cstdlib>
#include <new>

#include "foundation/std_messages.h"
#include "map/ekr_map.h"
#include "map/poi/ekr_poi.h"
#include "map/poi/poi_grid.h"
#include "map/poi/poi_text.h"

namespace {

template <typename T>
bool Allocate(T*& array, uint64_t count) {
  // calloc zeroes every slot, so each CString pointer starts null until AddKeyResult fills it.
  array = static_cast<T*>(std::calloc(count, sizeof(T)));
  return array != nullptr;
}

}  // namespace

void CEKrPoi::FindPoiForKey(int32_t code, int32_t subCode, int32_t subFood, double longitude, double latitude,
                            int32_t radiusMetres, CEKrMap* map, PoiKeyList& out) {
  // Reset first, so every early return below leaves an empty list.
  out = PoiKeyList{};
  if (!m_pFile || !map || !map->m_isOpen) return;
  int64_t r = 0;
  DWORD cx = 0, cy = 0;
  // A radius of 0 or less keeps r at 0, the unlimited box, and skips converting the centre.
  if (radiusMetres > 0) {
    if (!map->DegToDot(longitude, latitude, cx, cy)) return;
    // Metres to dots rounded to the nearest, e.g. 100 m at a dot size of 30 gives 3.83, so 3.
    r = static_cast<int64_t>(radiusMetres / map->m_pHeader->dotSize + 0.5);
    if (r <= 0) r = 1;  // a radius below half a dot still limits the search
  }
  // -1 in SubCode or SubFood stands for any, the other one still counts: the
  // entries of the Code that match it, wherever they stand among the Code's.
  const bool anyPart = subCode == -1 || subFood == -1;
  auto inKey = [&](DWORD e) {
    const PoiKeyEntry& entry = Entry(e);
    return (subCode == -1 || entry.subCode == subCode) && (subFood == -1 || entry.subFood == subFood);
  };
  DWORD first = 0, end = 0;
  // With either part any, the run is asked for with SubCode -1 and inKey then keeps only the
  // entries matching the part that still counts.
  if (!FindCategoryRun(code, anyPart ? -1 : subCode, subFood, first, end)) return;
  // A first pass counts the matching points so that all nine arrays are sized once, one slot per
  // point.
  uint64_t total = 0;
  for (DWORD e = first; e < end; ++e)
    if (inKey(e)) total += Entry(e).pointCount;
  // No point gives the empty list; more than 0x7FFFFFFF would not fit the 32-bit count and ids.
  if (total == 0 || total > 0x7FFFFFFF) return;
  // The && chain stops at the first failed allocation, leaving the later pointers null.
  bool allocated = Allocate(out.ids, total) && Allocate(out.longitudes, total) && Allocate(out.latitudes, total);
  for (CString*** strings : {&out.names, &out.addresses, &out.houses, &out.streets, &out.cities, &out.phones})
    allocated = allocated && Allocate(*strings, total);
  if (!allocated) {
    out.Free();
    return;
  }

  const PoiSearchBox box = PoiSearchBox::Around(cx, cy, r);
  // The text placed between two names of one point, the message between spaces.
  const CString also = CString(u" ") + GetStdMsgParms(u"IDS_MAPCURSORDLG_CAP3") + u" ";
  bool broken = false, noMemory = false;
  // Once an allocation has failed, the visitor ignores the remaining points and the loop stops at
  // the next entry.
  for (DWORD e = first; e < end && !noMemory; ++e) {
    if (!inKey(e)) continue;
    VisitEntryPoints(*this, Entry(e), box, [&](DWORD i, int32_t x, int32_t y) {
      if (!noMemory && box.Accepts(x, y)) noMemory = !AddKeyResult(e, i, x, y, *map, out, also, broken);
    });
  }
  // One message for the whole search, however many records failed.
  if (broken) ReportBrokenPoiRecord(*this);
  if (noMemory || out.count == 0) out.Free();
}

bool CEKrPoi::AddKeyResult(DWORD e, DWORD i, int32_t x, int32_t y, CEKrMap& map, PoiKeyList& out, const CString& also,
                           bool& broken) {
  double longitude = 0, latitude = 0;
  // A dot that cannot become degrees is skipped, but true lets the search go on.
  if (!map.DotToDeg(x, y, longitude, latitude)) return true;
  const int32_t n = out.count;
  CString** texts[] = {&out.names[n], &out.addresses[n], &out.houses[n],
                       &out.streets[n], &out.cities[n], &out.phones[n]};
  // The six strings are made before anything is written to slot n; on failure, slots not yet
  // reached are still null from calloc, and deleting null does nothing.
  for (CString** t : texts) {
    *t = new (std::nothrow) CString;
    if (!*t) {
      // The count still covers only complete slots: drop this one's strings.
      for (CString** u : texts) delete *u, *u = nullptr;
      return false;
    }
  }
  out.ids[n] = static_cast<int32_t>(i);
  out.longitudes[n] = longitude;
  out.latitudes[n] = latitude;
  PoiRecord record;
  // A negative result is recorded for one report by the caller; zero or negative leaves the name,
  // phone, address and house empty.
  const int decoded = DecodeRecord(e, i, record);
  if (decoded < 0) broken = true;
  if (decoded > 0) {
    CString& name = *out.names[n];
    for (int k = 0; k < record.nameCount; ++k) {
      if (k > 0) name += also;
      name += PoiFieldText(record.Name(k));
    }
    *out.phones[n] = PoiFieldText(record.Phone());
    *out.addresses[n] = PoiFieldText(record.Address());
    *out.houses[n] = PoiFieldText(record.House());
  }
  // 0 means no street link; any other value is passed on as link w - 1, and only a point without
  // address gets its street, and a named street its city.
  const DWORD w = StreetLink(e, i);
  if (out.addresses[n]->IsEmpty() && w != 0) {
    map.GetRoadNameForLink(static_cast<int32_t>(w - 1), *out.streets[n]);
    if (!out.streets[n]->IsEmpty()) map.GetLinkCityZip(static_cast<int32_t>(w - 1), out.cities[n], nullptr);
  }
  // Raised only once every field of slot n is set.
  out.count = n + 1;
  return true;
}

void CEKrPoi::GetPoiKeys(PoiKeyInfo& out) {
  out = PoiKeyInfo{};
  // One row per category entry, in file order.
  if (!m_pFile || m_categoryCount == 0) return;
  const DWORD count = m_categoryCount;
  bool allocated = Allocate(out.codes, count) && Allocate(out.subCodes, count) && Allocate(out.subFoods, count);
  for (CString*** strings : {&out.codeNames, &out.subCodeNames, &out.subFoodNames})
    allocated = allocated && Allocate(*strings, count);
  if (!allocated) {
    out.Free();
    return;
  }
  for (DWORD e = 0; e < count; ++e) {
    const PoiKeyEntry& entry = Entry(e);
    out.codes[e] = entry.code;
    out.subCodes[e] = entry.subCode;
    out.subFoods[e] = entry.subFood;
    auto* codeName = new (std::nothrow) CString;
    auto* subCodeName = new (std::nothrow) CString;
    auto* subFoodName = new (std::nothrow) CString;
    out.codeNames[e] = codeName;
    out.subCodeNames[e] = subCodeName;
    out.subFoodNames[e] = subFoodName;
    out.count = static_cast<int32_t>(e + 1);  // the strings made so far are freed with the rest
    if (!codeName || !subCodeName || !subFoodName) {
      out.Free();
      return;
    }
    GetLocalizedText(*codeName, NameList(kPoiCode, entry.code));
    // At most one sub-name is filled: SubCode wins when both are set, and an entry with neither
    // keeps both empty.
    if (entry.subCode != 0)
      GetLocalizedText(*subCodeName, NameList(kPoiSubCode, entry.subCode));
    else if (entry.subFood != 0)
      GetLocalizedText(*subFoodName, NameList(kPoiSubFood, entry.subFood));
  }
}
