// Road names of links for guidance and the manoeuvre list, and the city and
// zip of a link.
#include "foundation/route_records.h"
#include "foundation/std_messages.h"
#include "map/address_index.h"

namespace {

// The link's own name: a street, "main / alternative" of a second-names entry,
// or "main / first / second" of a third-names entry. Empty for name id 0.
CString LinkName(CEKrMap& map, DWORD link) {
  CString name;
  const DWORD id = quen::IdValue(map.m_linkNameId, link);
  if (id == 0) return name;
  if (id <= map.m_streetCount) {
    map.MakeStreetName(id, name);
    return name;
  }
  CString part;
  auto add = [&](DWORD street, bool first) {
    map.MakeStreetName(street, part);
    if (!first) name += u" / ";
    name += part;
  };
  if (id - map.m_streetCount <= map.m_secondNameCount) {
    const DWORD e = id - map.m_streetCount;
    add(quen::IdValue(map.m_secondNames, e), true);
    add(quen::IdValue(map.m_secondNamesAlt, e), false);
    return name;
  }
  const uint64_t e = uint64_t{id} - map.m_streetCount - map.m_secondNameCount;
  if (e > map.m_thirdNames.Count) return name;
  add(quen::IdValue(map.m_thirdNames, e), true);
  add(quen::IdValue(map.m_thirdNamesAlt1, e), false);
  add(quen::IdValue(map.m_thirdNamesAlt2, e), false);
  return name;
}

// The name of the next named line toward the destination, after ">> " when it
// lies more than two lines ahead; ">> " and the route's caption when none is named.
CString NextNamedLine(CEKrMap& map, const RouteItem* items, int32_t itemIndex) {
  for (int32_t j = itemIndex - 1; j >= 0; --j) {
    if (items[j].line < 0) continue;
    const CString name = LinkName(map, static_cast<DWORD>(items[j].line) + 1);
    if (name.IsEmpty()) continue;
    return itemIndex - j > 2 ? CString(u">> ") + name : name;
  }
  return CString(u">> ") + GetStdMsgParms(u"IDS_SHOWROUTE_CAP2");
}

// The entry of link `link` (1-based) in the ascending exit-link table, or -1.
int64_t ExitEntry(const CEKrMap& map, DWORD link) {
  int64_t lo = 0, hi = static_cast<int64_t>(map.m_exitLinks.Count) - 1;
  while (lo <= hi) {
    const int64_t mid = (lo + hi) / 2;
    const DWORD v = quen::TableValue(map.m_exitLinks, static_cast<uint64_t>(mid));
    if (v == link) return mid;
    if (v < link)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

}  // namespace

void CEKrMap::GetRoadNameForLink(int32_t link, CString& name, const RouteItem* items, int32_t itemIndex) {
  name.Empty();
  if (!m_isOpen || link < 0 || static_cast<uint64_t>(link) + 1 > m_linkCount) return;
  const DWORD number = static_cast<DWORD>(link) + 1;
  if (items) {
    const int64_t exit = ExitEntry(*this, number);
    if (exit >= 0) {
      const CString exitName =
          quen::WidenText(quen::PoolText(*this, quen::TableValue(m_exitNames, static_cast<uint64_t>(exit))));
      name = CString(GetStdMsgParms(u"IDS_COMMONMSG03")) + exitName + u": " + NextNamedLine(*this, items, itemIndex);
      return;
    }
  }
  // A link without a name (name id 0, or a street with an empty name that
  // only holds the link's areas) is told by the next named line.
  name = LinkName(*this, number);
  if (name.IsEmpty() && items) name = NextNamedLine(*this, items, itemIndex);
}

void CEKrMap::GetLinkCityZip(int32_t link, CString* city, CString* zip) {
  if (city) city->Empty();
  if (zip) zip->Empty();
  if (link < 0) return;
  uint16_t group = 0;
  const BYTE* record = nullptr;
  if (!GetLinkStreetGroup(static_cast<DWORD>(link) + 1, group, record)) return;
  const quen::GroupAreas a = quen::StreetGroupAreas(*this, group);
  if (city) GetCityName(a.rightCity != 0 ? a.rightCity : a.leftCity, *city);
  if (zip) GetZipName(a.rightZip != 0 ? a.rightZip : a.leftZip, *zip);
}
