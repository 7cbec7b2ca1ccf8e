// The name list's items: the fills from the map's id lists, strings handed
// over or added one by one, the release, the substring filter and the prefix
// search. Every array here is the list's own and freed exactly once: the
// filter's arrays only point at the items of the full arrays, which it keeps
// aside while it is active.
#include <cstdlib>
#include <cstring>

#include "controls/name_list_box.h"
#include "foundation/name_order.h"
#include "foundation/packed_table.h"
#include "map/ekr_map.h"

namespace {

// Items added to a full list make room for this many more.
constexpr int32_t kGrowth = 1000;

void DeleteStrings(CString** names, int32_t count) {
  for (int32_t i = 0; names && i < count; ++i) delete names[i];
}

}  // namespace

// --- Fills ------------------------------------------------------------------------------------

void CNameListBox::StartAtFirstItem() {
  // Puts the cursor row, the current index and the top row at 0 before the scroll range is reset,
  // so the list shows from its first item. With items, the first one is selected; an empty list is
  // normalized to no selection.
  m_nCursorRow = m_nCurrent = m_nTop = 0;
  ResetScrollRange();
  if (m_nCount > 0) {
    SelectIndex(0);
  } else {
    NormalizeSelection();  // nothing to select: -1
  }
}

// The cities (or zips) of a street, or all of them.
void CNameListBox::FillAreas(CEKrMap* map, bool cities, DWORD street, bool ofStreet) {
  // The old items, and any filter over them, are released before the map hands over new arrays. A
  // refused or failed fill therefore leaves an empty list and not the previous one.
  RemoveAll();
  m_pMap = map;
  int32_t* ids = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  // Only a list in ANSI mode takes areas. The one flag asks for either cities or zips, never both:
  // cities true passes (true, false), cities false passes (false, true).
  const bool filled = ModeIs(kNameListAnsi) && map &&
                      (ofStreet ? map->GetCitiesOrZipsForStreet(cities, !cities, street, ids, names, total, kept)
                                : map->GetAllCitiesOrZips(cities, !cities, ids, names, total, kept));
  if (!filled) {
    ResetScrollRange();
    return;
  }
  // From here the map's arrays are the list's own. RemoveAll frees both with std::free; in ANSI
  // mode it does not delete the names they point at one by one.
  m_pValues = ids;
  m_pNames = reinterpret_cast<void**>(const_cast<char**>(names));
  m_nCount = kept;
  // Capacity is the larger of total and kept, so Append fills the arrays up to total before it
  // reallocates. For example, total 500 and kept 320 leave room for 180 appends.
  m_nCapacity = total > kept ? total : kept;
  StartAtFirstItem();
}

// The streets of a city (source 1), of a zip (2) or all streets (0).
void CNameListBox::FillStreets(CEKrMap* map, int source, DWORD id) {
  // Set before the fill and left set even when the fill is refused.
  m_bNamesFromMap = true;
  RemoveAll();
  m_pMap = map;
  int32_t* ids = nullptr;
  int32_t total = 0, kept = 0;
  // Only a list in streets mode takes streets. Source 0 asks for all streets; 1 and 2 become the
  // city and zip flags. No names array is filled, so rows come from the street ids in m_pValues.
  const bool filled = ModeIs(kNameListStreets) && map &&
                      (source == 0 ? map->GetAllStreets(ids, total, kept)
                                   : map->GetStreetsForCityOrZip(source == 1, source == 2, id, ids, total, kept));
  if (!filled) {
    ResetScrollRange();
    return;
  }
  m_pValues = ids;
  m_nCount = kept;
  m_nCapacity = total > kept ? total : kept;
  StartAtFirstItem();
}

// Each entry point only fixes the flags of FillAreas or FillStreets.
void CNameListBox::FillZipsOfStreet(CEKrMap* map, DWORD street) { FillAreas(map, false, street, true); }
void CNameListBox::FillCitiesOfStreet(CEKrMap* map, DWORD street) { FillAreas(map, true, street, true); }
void CNameListBox::FillStreetsOfZip(CEKrMap* map, DWORD zip) { FillStreets(map, 2, zip); }
void CNameListBox::FillStreetsOfCity(CEKrMap* map, DWORD city) { FillStreets(map, 1, city); }
void CNameListBox::FillAllStreets(CEKrMap* map) { FillStreets(map, 0, 0); }
void CNameListBox::FillAllZips(CEKrMap* map) { FillAreas(map, false, 0, false); }
void CNameListBox::FillAllCities(CEKrMap* map) { FillAreas(map, true, 0, false); }

// --- Strings ----------------------------------------------------------------------------------

bool CNameListBox::SetStringItems(CString** names, int32_t* values, int32_t count) {
  // Usable means strings mode, a count that is not negative, and both arrays present when count >
  // 0. For example, count 0 with null arrays is usable and simply empties the list.
  const bool usable = ModeIs(kNameListStrings) && count >= 0 && (count == 0 || (names && values));
  if (!usable || count == 0) {
    // Refused or empty: what was handed over is freed here, once.
    if (count > 0) DeleteStrings(names, count);
    // The handed-over arrays are freed on both paths; std::free accepts null, so null arrays need
    // no check.
    std::free(names);
    std::free(values);
    // A refused call returns false and keeps the current items. An empty but usable one clears
    // them.
    if (!usable) return false;
    RemoveAll();
    return true;
  }
  // RemoveAll runs before the new arrays are taken, so the strings it deletes are the previous
  // ones and not the ones just handed over.
  RemoveAll();
  m_pNames = reinterpret_cast<void**>(names);
  m_pValues = values;
  // Capacity equals count, so the next Append reallocates by kGrowth.
  m_nCapacity = m_nCount = count;
  StartAtFirstItem();
  return true;
}

bool CNameListBox::Append(int32_t value, void* name) {
  // While a filter is active, the arrays are the filter's copies, sized to the old count. The full
  // list is restored first, without a reset, so the new item lands in the arrays that survive.
  if (m_bFiltered) ClearFilter(nullptr, false);  // new items belong to the full list
  if (m_nCount >= m_nCapacity) {
    // Keeps capacity + kGrowth from overflowing int32_t.
    if (m_nCapacity > INT32_MAX - kGrowth) return false;
    const int32_t grown = m_nCapacity + kGrowth;
    // A successful realloc may move the block and makes the old pointer invalid. The new pointer
    // is stored at once, so a later failure of the names realloc still leaves RemoveAll a valid
    // values array to free.
    auto* values = static_cast<int32_t*>(std::realloc(m_pValues, sizeof(int32_t) * grown));
    if (values) m_pValues = values;
    // The names array is grown only after the values array has been grown.
    auto* names = values ? static_cast<void**>(std::realloc(m_pNames, sizeof(void*) * grown)) : nullptr;
    if (names) m_pNames = names;
    // Either failure empties the whole list through RemoveAll, which frees whichever arrays are
    // current, and the item is not added.
    if (!values || !names) {
      RemoveAll();
      return false;
    }
    m_nCapacity = grown;
  }
  m_pValues[m_nCount] = value;
  m_pNames[m_nCount] = name;
  ++m_nCount;
  // Every append puts the cursor, current index and top back at 0. The scroll range is reset only
  // for the first item.
  m_nCursorRow = m_nCurrent = m_nTop = 0;
  if (m_nCount == 1) ResetScrollRange();
  return true;
}

// Strings mode only. Null text becomes an empty string unless skipEmpty drops it. The list owns
// the copy once Append succeeds; otherwise it is deleted here.
bool CNameListBox::AddString(int32_t value, const WCHAR* text, bool skipEmpty) {
  if (!ModeIs(kNameListStrings)) return false;
  if (skipEmpty && (!text || !*text)) return false;
  auto* copy = new CString(text ? text : u"");
  if (Append(value, copy)) return true;
  delete copy;
  return false;
}

// The pointer is stored as given, not copied. RemoveAll does not delete ANSI names, so the text
// must stay valid while the list uses it.
bool CNameListBox::AddAnsiName(int32_t value, const char* name, bool skipEmpty) {
  if (!ModeIs(kNameListAnsi)) return false;
  if (skipEmpty && (!name || !*name)) return false;
  return Append(value, const_cast<char*>(name));
}

// ClearFilter runs first so that m_pValues and m_pNames are the full arrays again. Without it, the
// filter's copies would be freed here and the full arrays left unfreed. The indices end at -1,
// meaning no item.
void CNameListBox::RemoveAll() {
  ClearFilter(nullptr, false);
  if (ModeIs(kNameListStrings)) DeleteStrings(reinterpret_cast<CString**>(m_pNames), m_nCount);
  m_nCount = m_nCapacity = 0;
  ResetScrollRange();
  m_nCursorRow = m_nCurrent = m_nTop = -1;
  std::free(m_pValues);
  std::free(m_pNames);
  m_pValues = nullptr;
  m_pNames = nullptr;
}

// --- Filter -----------------------------------------------------------------------------------

void CNameListBox::ClearFilter(int32_t* value, bool reset) {
  // A no-op when no filter is active. Only the filter's arrays are freed, not their items, which
  // belong to the restored full arrays.
  if (!m_bFiltered) return;
  std::free(m_pFilteredValues);
  std::free(m_pFilteredNames);
  m_pFilteredValues = nullptr;
  m_pFilteredNames = nullptr;
  m_pValues = m_pSavedValues;
  m_pNames = m_pSavedNames;
  m_nCount = m_nSavedCount;
  m_nCapacity = m_nSavedCapacity;
  m_pSavedValues = nullptr;
  m_pSavedNames = nullptr;
  m_nSavedCount = m_nSavedCapacity = 0;
  m_bFiltered = false;
  // With reset false, the scroll range and selection are left to the caller. With reset true, the
  // range is reset, *value is reselected, and the value actually selected is read back into it.
  if (!reset) return;
  ResetScrollRange();
  if (value) {
    SelectValue(*value);
    GetSelectedValue(*value);
  }
}

bool CNameListBox::ApplyFilter(const WCHAR* text) {
  // The selected value is remembered before the filter is dropped, so it can be reselected
  // afterwards.
  int32_t remembered = -1;
  const bool hadSelection = GetSelectedValue(remembered);
  // Each filter starts from the full list. Typing "BA" after "B" searches every item again, not
  // only the matches for "B".
  ClearFilter(nullptr, false);
  if (m_nCount > 0 && text && *text) {
    // Compared folded, as the lists are ordered and searched by prefix.
    const std::u16string needle = FoldedName(text);
    // In streets mode the list has no names array, so only values are filtered and the filtered
    // names stay null.
    const bool fromMap = ModeIs(kNameListStreets);
    // Both arrays are sized to the full count, the most that can be kept.
    auto* values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * m_nCount));
    auto* names = fromMap ? nullptr : static_cast<void**>(std::malloc(sizeof(void*) * m_nCount));
    if (values && (fromMap || names)) {
      int32_t kept = 0;
      const char* lastStreet = nullptr;
      bool lastKept = false;
      for (int32_t i = 0; i < m_nCount; ++i) {
        bool keep;
        const char* street = fromMap ? StreetName(i) : nullptr;
        // Neighbouring streets with the same name reuse the first one's result, so a run of three
        // equal names is folded and searched only once. Only directly consecutive rows share a
        // result.
        if (fromMap && i > 0 && street && lastStreet && std::strcmp(street, lastStreet) == 0) {
          keep = lastKept;  // streets of one name share the first one's decision
        } else {
          // A match anywhere in the folded name counts, not only at its start. For example, "ALL"
          // keeps "WALLSTRASSE".
          keep = FoldedName(ItemText(i).str()).find(needle) != std::u16string::npos;
        }
        lastStreet = street;
        lastKept = keep;
        if (!keep) continue;
        values[kept] = m_pValues[i];
        if (names) names[kept] = m_pNames[i];
        ++kept;
      }
      // The full arrays are saved aside, to be restored by ClearFilter.
      m_pSavedValues = m_pValues;
      m_pSavedNames = m_pNames;
      m_nSavedCount = m_nCount;
      m_nSavedCapacity = m_nCapacity;
      m_pValues = m_pFilteredValues = values;
      m_pNames = m_pFilteredNames = names;
      // Capacity becomes the full count, which is the allocated size of the filter's arrays.
      m_nCapacity = m_nCount;
      m_nCount = kept;
      m_bFiltered = true;
      // With no match at all, the filter is dropped at once: the full list stays visible and the
      // call returns false.
      if (kept == 0) ClearFilter(nullptr, false);
    } else {
      // If either allocation fails, no filter is applied and the list stays complete.
      std::free(values);
      std::free(names);
    }
    ResetScrollRange();
  }
  // The remembered value is reselected if it is still listed; otherwise the first item is
  // selected.
  if (!hadSelection || !SelectValue(remembered)) SelectIndex(0);
  return m_bFiltered;
}

// --- Prefix -----------------------------------------------------------------------------------

namespace {

// <0, 0, >0: the first characters of `item` against `prefix` in the lists' order.
int ComparePrefix(const CString& item, const CString& prefix) { return CompareNamePrefix(item.str(), prefix.str()); }

}  // namespace

// A binary search that needs the items in CompareNamePrefix's order. After a match it keeps
// searching to the left until the item before does not match, so it returns the lowest matching
// index. For example, with items A, BA, BE, BI, C and prefix "B": mid 2 (BE) matches and BA
// matches too, so hi becomes 1; mid 0 (A) is lower, so lo becomes 1; mid 1 (BA) matches and A does
// not, so the result is 1.
int32_t CNameListBox::FindPrefix(const WCHAR* text) const {
  if (!text || !*text) return -1;
  const CString prefix(text);
  // In an empty list hi is -1, the loop never runs, and the search returns -1.
  int32_t lo = 0, hi = m_nCount - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int c = ComparePrefix(ItemText(mid), prefix);
    if (c == 0) {
      if (mid == 0 || ComparePrefix(ItemText(mid - 1), prefix) != 0) return mid;
      hi = mid - 1;
    } else if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return -1;
}
