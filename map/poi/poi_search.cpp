// The list search of the point-of-interest screen: one list line per name of
// each point found, with its address or the name of its street.
#include <cstdlib>
#include <new>

#include "foundation/std_messages.h"
#include "map/ekr_map.h"
#include "map/poi/ekr_poi.h"
#include "map/poi/poi_grid.h"
#include "map/poi/poi_text.h"

void CEKrPoi::SearchPoi(int32_t code, int32_t subCode, int32_t subFood, int32_t*& values, CString**& lines,
                        int32_t& lineCount, int32_t centreX, int32_t centreY, int32_t radius, CEKrMap* map) {
  // Earlier results are released before the new search.
  FreeResults();
  values = nullptr;
  lines = nullptr;
  lineCount = 0;
  DWORD first = 0, end = 0;
  if (!m_pFile || !FindCategoryRun(code, subCode, subFood, first, end)) return;
  uint64_t total = 0;
  // Each entry's lineCount sizes the arrays: one slot per list line, not per point.
  for (DWORD e = first; e < end; ++e) total += Entry(e).lineCount;
  // Every index of the three arrays stays a 32-bit result number.
  if (total == 0 || total > 0x7FFFFFFF) return;
  const auto capacity = static_cast<int32_t>(total);
  values = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * total));
  lines = static_cast<CString**>(std::malloc(sizeof(CString*) * total));
  m_pResults = static_cast<PoiResult*>(std::malloc(sizeof(PoiResult) * total));
  // free of a null pointer does nothing, so this releases whichever arrays were made.
  if (!values || !lines || !m_pResults) {
    std::free(values);
    std::free(lines);
    FreeResults();
    values = nullptr;
    lines = nullptr;
    return;
  }

  // Here the radius is already in dots, unlike the metres of FindPoiForKey.
  const PoiSearchBox box = PoiSearchBox::Around(centreX, centreY, radius);
  // The label placed before a street name on a line without a name.
  PoiListState state{values, lines, capacity, map, GetStdMsgParms(u"IDS_COMMONMSG15")};
  for (DWORD e = first; e < end && !state.stop; ++e) {
    VisitEntryPoints(*this, Entry(e), box, [&](DWORD i, int32_t x, int32_t y) {
      if (!state.stop && box.Accepts(x, y)) AddListLines(e, i, x, y, state);
    });
  }
  if (state.broken) ReportBrokenPoiRecord(*this);
  if (state.noMemory) {
    // On failure every line made so far is freed with the results.
    FreePoiLines(lines, values, m_resultCount);
    FreeResults();
  }
  lineCount = m_resultCount;
  // An empty search hands back null arrays.
  if (m_resultCount == 0) {
    std::free(values);
    std::free(lines);
    FreeResults();
    values = nullptr;
    lines = nullptr;
  }
}

void CEKrPoi::AddListLines(DWORD e, DWORD i, int32_t x, int32_t y, PoiListState& state) {
  PoiRecord record;
  const int decoded = DecodeRecord(e, i, record);
  if (decoded < 0) state.broken = true;
  // A point with no names, or whose record did not decode, still gets one line.
  const int count = decoded > 0 && record.nameCount > 0 ? record.nameCount : 1;
  // What follows every line: the address, else the street's name.
  CString address = decoded > 0 ? PoiFieldText(record.Address()) : CString();
  CString street;
  if (address.IsEmpty()) {
    const DWORD w = StreetLink(e, i);
    if (w != 0 && state.map) state.map->GetRoadNameForLink(static_cast<int32_t>(w - 1), street);
  }
  for (int n = 0; n < count; ++n) {
    // Points with more lines than their category counted are outside the format.
    if (m_resultCount >= state.capacity) {
      state.broken = state.stop = true;
      return;
    }
    auto* line = new (std::nothrow) CString;
    if (!line) {
      state.noMemory = state.stop = true;
      return;
    }
    if (decoded > 0 && record.nameCount > 0) *line = PoiFieldText(record.Name(n));
    // A line without a name starts with " <*>, " before the address, or with the label before the
    // street.
    if (!address.IsEmpty())
      *line += line->IsEmpty() ? CString(u" <*>, ") + address : u", " + address;
    else if (!street.IsEmpty())
      *line += line->IsEmpty() ? CString(u" ") + state.label + u": " + street : u", " + street;
    // A line with no name, address or street still gets a marker.
    if (line->IsEmpty()) *line = u" <*>";
    m_pResults[m_resultCount] = PoiResult{static_cast<int32_t>(e), static_cast<int32_t>(i), x, y};
    state.lines[m_resultCount] = line;
    m_resultCount += 1;
    // Values hold 1-based result numbers, e.g. the third line gets 3, so after sorting each line
    // still leads to its result.
    state.values[m_resultCount - 1] = m_resultCount;
  }
}
