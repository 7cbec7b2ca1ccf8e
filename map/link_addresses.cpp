// The address index read from the side of a link: the street group and names
// of a link, its address ranges, the address of a point on it, and the marking
// of routes and link lists on the map.
#include <algorithm>

#include "foundation/route_records.h"
#include "map/address_index.h"
#include "map/marked_collections.h"

namespace {

// The 1-based index number of link `index` of a road page of this map; 0 when
// the page is not a road page of the map or the index is not one of its links.
DWORD LinkOfPage(CEKrMap& map, const MapPage* page, int32_t index) {
  // The page pointer must lie within this map's page array.
  if (!map.m_isOpen || !page || page < map.m_pPages || page >= map.m_pPages + map.PageCount()) return 0;
  if (page->flags == 0 || page->pageClass != kPageClassLink || index < 0 ||
      static_cast<uint32_t>(index) >= page->objectCount)
    return 0;
  // m_cachedFirst is read only after this call has selected the page. The link number is that
  // value plus one plus the index. Example: 1000 and index 4 give link 1005.
  if (!map.SetCurrentLinkPageInTable(page)) return 0;
  const int64_t link = static_cast<int64_t>(map.m_cachedFirst) + 1 + index;
  return link >= 1 && link <= map.m_linkCount ? static_cast<DWORD>(link) : 0;
}

CString NameOf(CEKrMap& map, DWORD id, bool city) {
  CString s;
  if (city)
    map.GetCityName(id, s);
  else
    map.GetZipName(id, s);
  return s;
}

CString Decimal(int64_t v) {
  CString s;
  // The value is cut to 32 bits to match %d.
  s.Format(u"%d", static_cast<int>(static_cast<int32_t>(v)));
  return s;
}

}  // namespace

bool CEKrMap::GetLinkStreetGroup(DWORD link, uint16_t& group, const BYTE*& record, CString* mainName,
                                 CString* firstAlternative, CString* secondAlternative) {
  for (CString* s : {mainName, firstAlternative, secondAlternative})
    if (s) s->Empty();
  if (!m_isOpen || link == 0 || link > m_linkCount) return false;
  const DWORD id = quen::IdValue(m_linkNameId, link);
  if (id == 0) return false;
  DWORD street = 0;
  // Ids up to m_streetCount are streets themselves. The next m_secondNameCount ids index the
  // second-name table, which has one alternative name. Higher ids index the third-name table,
  // which has two. Example: with 100 streets and 20 second names, id 105 is second-name entry 5
  // and id 130 is third-name entry 10.
  if (id <= m_streetCount) {
    street = id;
  } else if (id - m_streetCount <= m_secondNameCount) {
    const DWORD e = id - m_streetCount;
    street = quen::IdValue(m_secondNames, e);
    if (firstAlternative) MakeStreetName(quen::IdValue(m_secondNamesAlt, e), *firstAlternative);
  } else {
    const uint64_t e = uint64_t{id} - m_streetCount - m_secondNameCount;
    street = quen::IdValue(m_thirdNames, e);
    if (firstAlternative) MakeStreetName(quen::IdValue(m_thirdNamesAlt1, e), *firstAlternative);
    if (secondAlternative) MakeStreetName(quen::IdValue(m_thirdNamesAlt2, e), *secondAlternative);
  }
  if (mainName) MakeStreetName(street, *mainName);
  // The street's link list is searched for this link, and its entry supplies the group and record.
  // The names written above stay even when this search fails or finds group 0.
  quen::StreetLinkWalker walker(*this, street);
  quen::StreetLinkEntry e;
  while (walker.Next(e)) {
    if (e.link != link) continue;
    group = static_cast<uint16_t>(e.group);
    record = e.record;
    return e.group != 0;
  }
  return false;
}

void CEKrMap::GetLinkAddressRanges(const MapPage* page, int32_t index, CString& leftCity, CString& rightCity,
                                   CString& leftZip, CString& rightZip, CString& mainName, CString& firstAlternative,
                                   CString& secondAlternative, CString& leftStart, CString& leftEnd,
                                   CString& rightStart, CString& rightEnd) {
  for (CString* s : {&leftCity, &rightCity, &leftZip, &rightZip, &mainName, &firstAlternative, &secondAlternative,
                     &leftStart, &leftEnd, &rightStart, &rightEnd})
    s->Empty();
  const DWORD link = LinkOfPage(*this, page, index);
  if (link == 0) return;
  uint16_t group = 0;
  const BYTE* record = nullptr;
  if (!GetLinkStreetGroup(link, group, record, &mainName, &firstAlternative, &secondAlternative)) return;
  const quen::GroupAreas areas = quen::StreetGroupAreas(*this, group);
  leftCity = NameOf(*this, areas.leftCity, true);
  rightCity = NameOf(*this, areas.rightCity, true);
  leftZip = NameOf(*this, areas.leftZip, false);
  rightZip = NameOf(*this, areas.rightZip, false);
  uint8_t lf = 0, rf = 0;
  DWORD ls = 0, le = 0, rs = 0, re = 0;
  // A side's range is written only when its flag is set.
  if (!DecodeHouseNumbers(link, record, lf, rf, ls, le, rs, re)) return;
  if (lf) {
    leftStart = Decimal(ls);
    leftEnd = Decimal(le);
  }
  if (rf) {
    rightStart = Decimal(rs);
    rightEnd = Decimal(re);
  }
}

void CEKrMap::GetAddressAtLinkPoint(const MapPage* page, int32_t index, int32_t side, int32_t percent, CString& city,
                                    CString& zip, CString& mainName, CString& firstAlternative,
                                    CString& secondAlternative, CString& house) {
  for (CString* s : {&city, &zip, &mainName, &firstAlternative, &secondAlternative, &house}) s->Empty();
  const DWORD link = LinkOfPage(*this, page, index);
  if (link == 0) return;
  uint16_t group = 0;
  const BYTE* record = nullptr;
  if (!GetLinkStreetGroup(link, group, record, &mainName, &firstAlternative, &secondAlternative)) return;
  // The names have already been written before the side check, so an invalid side gives only the
  // names.
  if (side != -1 && side != 1) return;
  const quen::GroupAreas a = quen::StreetGroupAreas(*this, group);
  const bool left = side == -1;
  city = NameOf(*this, left ? a.leftCity : a.rightCity, true);
  // A side with no city falls back to the other side's city; zip codes below do the same.
  if (city.IsEmpty()) city = NameOf(*this, left ? a.rightCity : a.leftCity, true);
  zip = NameOf(*this, left ? a.leftZip : a.rightZip, false);
  if (zip.IsEmpty()) zip = NameOf(*this, left ? a.rightZip : a.leftZip, false);
  uint8_t flags[2] = {0, 0};
  DWORD start[2] = {0, 0}, end[2] = {0, 0};
  if (!DecodeHouseNumbers(link, record, flags[0], flags[1], start[0], end[0], start[1], end[1])) return;
  const int s = left ? 0 : 1;
  if (flags[s] == 0) return;
  const int64_t c = std::clamp(percent, 0, 100);
  // h grows toward the higher house number. At percent 100, which is the first point, it is 0 when
  // start < end, giving the start number.
  const int64_t h = start[s] < end[s] ? 100 - c : c;
  const int64_t lo = std::min(start[s], end[s]), hi = std::max(start[s], end[s]);
  // With the parity flag set, the number steps by 2 from lo and keeps lo's parity. Example: lo 2,
  // hi 10, h 50 gives 2 + (9*50/200)*2 = 6. Without the flag, lo 1, hi 10, h 50 gives 1 +
  // 19*50/200 = 5.
  const int64_t number = (flags[s] & quen::kHouseParity) ? lo + ((hi - lo + 1) * h / 200) * 2
                                                          : lo + ((2 * (hi - lo) + 1) * h) / 200;
  house = Decimal(number);
}

void CEKrMap::MarkRouteLinks(int32_t startPercent, int32_t endPercent, const RouteSummary& summary,
                             const RouteItem* items, MarkedCollections& collection) {
  collection.Clear();
  if (!items || summary.count <= 0) return;
  // The start and end percents and the directions of the last and first items are set before any
  // link is marked.
  collection.SetLinkPart(1, startPercent, endPercent, items[summary.count - 1].direction, items[0].direction);
  for (int32_t i = 0; i < summary.count; ++i) {
    const MapPage* page = nullptr;
    int32_t index = 0;
    // Items whose line has no page found with flag 1 are skipped.
    if (FindPageForLink(items[i].line, page, index, 1)) quen::MarkLinkInCollection(*this, collection, page, index);
  }
}

void CEKrMap::MarkLinks(int32_t count, const int32_t* links, MarkedCollections& collection) {
  collection.Clear();
  // The collection is cleared even when links is null or count is not positive.
  for (int32_t i = 0; links && i < count; ++i) {
    const MapPage* page = nullptr;
    int32_t index = 0;
    if (FindPageForLink(links[i], page, index, 1)) quen::MarkLinkInCollection(*this, collection, page, index);
  }
}
