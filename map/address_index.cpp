// The checked readers of the address index: table values, texts of the text
// pool and the name-part rows, street groups, street link lists and the
// house-number records in them, and the names of streets, cities and zips.
#include "map/address_index.h"

#include <cstring>

#include "map/marked_collections.h"
#include "platform/base/textconv.h"

namespace quen {

namespace {

// Bytes of the data of each range code.
constexpr int kCodeBytes[16] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 6, 0};

DWORD LoadLE(const BYTE* p, int n) {
  DWORD v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
  return v;
}

// The bytes from `p` to the end of the tab file (0 when p lies outside it).
size_t TabBytesFrom(const CEKrMap& map, const void* p) {
  if (!map.TabHolds(p, 0)) return 0;
  const MapGlobals& g = *map.m_pEntry->pGlobals;
  return static_cast<size_t>(g.tabView + g.tabSize - static_cast<const BYTE*>(p));
}

// base + offset when `bytes` from there lie inside the tab file, else null.
const BYTE* TabAt(const CEKrMap& map, const BYTE* base, uint64_t offset, uint64_t bytes) {
  const size_t available = TabBytesFrom(map, base);
  if (!base || offset > available || bytes > available - offset) return nullptr;
  return base + offset;
}

// The side's data size, or -1 when the flag and code do not go together.
int SideBytes(uint8_t flag, int code) {
  if (flag == 0) return 0;
  if (flag & kHouseSingle) return code >= 1 && code <= 4 ? code : -1;
  const int n = HouseCodeBytes(code);
  return n > 0 ? n : -1;
}

struct HouseRecord {
  uint8_t leftFlag = 0, rightFlag = 0;
  DWORD leftStart = 0, leftEnd = 0, rightStart = 0, rightEnd = 0;
};

// Reads the record of `link` at p (none when the link has no presence value):
// the pointer after it, or null when it is not readable within the tab file.
const BYTE* ReadHouseRecord(const CEKrMap& map, DWORD link, const BYTE* p, HouseRecord* out) {
  if (out) *out = HouseRecord{};
  if (IdValue(map.m_linkHouseNumbers, link) == 0) return p;
  const BYTE* head = TabAt(map, p, 0, 1);
  if (!head) return nullptr;
  const uint8_t format = head[0];
  if (format == 0) return p + 1;
  const BYTE* leftFlag = TabAt(map, map.m_pLeftHouseFlags, format - 1u, 1);
  const BYTE* rightFlag = TabAt(map, map.m_pRightHouseFlags, format - 1u, 1);
  const BYTE* codes = TabAt(map, p, 0, 2);
  if (!leftFlag || !rightFlag || !codes) return nullptr;
  const int leftCode = codes[1] & 0xF, rightCode = codes[1] >> 4;
  const int leftBytes = SideBytes(*leftFlag, leftCode), rightBytes = SideBytes(*rightFlag, rightCode);
  if (leftBytes < 0 || rightBytes < 0) return nullptr;
  const BYTE* data = TabAt(map, p, 2, static_cast<uint64_t>(leftBytes) + rightBytes);
  if (!data) return nullptr;
  if (out) {
    out->leftFlag = *leftFlag;
    out->rightFlag = *rightFlag;
    if (*leftFlag) DecodeHouseSide(*leftFlag, leftCode, data, out->leftStart, out->leftEnd);
    if (*rightFlag) DecodeHouseSide(*rightFlag, rightCode, data + leftBytes, out->rightStart, out->rightEnd);
  }
  return data + leftBytes + rightBytes;
}

}  // namespace

int HouseCodeBytes(int code) { return code >= 0 && code < 16 ? kCodeBytes[code] : 0; }

bool DecodeHouseSide(uint8_t flag, int code, const BYTE* data, DWORD& start, DWORD& end) {
  start = end = 0;
  if (flag & kHouseSingle) {
    if (code < 1 || code > 4) return false;
    start = end = LoadLE(data, code);
    return true;
  }
  const int n = HouseCodeBytes(code);
  if (n == 0) return false;
  const DWORD v = LoadLE(data, n < 4 ? n : 4);
  auto d = [flag](DWORD field) { return (flag & kHouseParity) ? 2 * field : field; };
  switch (code) {
    case 1: start = (v >> 3) + d(v & 7), end = v >> 3; break;
    case 2: start = v >> 3, end = (v >> 3) + d(v & 7); break;
    case 3: start = v >> 4, end = v & 0xF; break;
    case 4: start = (v >> 7) + d(v & 0x7F), end = v >> 7; break;
    case 5: start = v >> 7, end = (v >> 7) + d(v & 0x7F); break;
    case 6: start = v >> 8, end = v & 0xFF; break;
    case 7: start = (v >> 9) + d(v & 0x1FF), end = v >> 9; break;
    case 8: start = v >> 9, end = (v >> 9) + d(v & 0x1FF); break;
    case 9: start = v >> 12, end = v & 0xFFF; break;
    case 10: start = (v >> 14) + d(v & 0x3FFF), end = v >> 14; break;
    case 11: start = v >> 14, end = (v >> 14) + d(v & 0x3FFF); break;
    case 12: start = v >> 16, end = v & 0xFFFF; break;
    case 13: {
      const DWORD w = data[4];
      start = (v >> 16) + ((w >> 4) << 16);
      end = (v & 0xFFFF) + ((w & 0xF) << 16);
      break;
    }
    case 14:
      start = LoadLE(data, 3);
      end = LoadLE(data + 3, 3);
      break;
    default: return false;
  }
  return true;
}

bool HouseOnSide(uint8_t flag, DWORD start, DWORD end, DWORD n) {
  if (flag == 0) return false;
  const DWORD lo = start < end ? start : end, hi = start < end ? end : start;
  if (n < lo || n > hi) return false;
  if (flag & (kHouseSingle | kHouseEvery)) return true;
  return (flag & kHouseParity) && (n & 1) == (start & 1);
}

GroupAreas StreetGroupAreas(const CEKrMap& map, DWORD group) {
  GroupAreas a;
  if (group == 0) return a;
  a.leftCity = IdValue(map.m_streetGroupLeftCity, group);
  a.rightCity = IdValue(map.m_streetGroupRightCity, group);
  a.leftZip = IdValue(map.m_streetGroupLeftZip, group);
  a.rightZip = IdValue(map.m_streetGroupRightZip, group);
  return a;
}

const char* PoolText(const CEKrMap& map, DWORD offset) {
  if (offset == 0) return nullptr;
  const BYTE* pool = reinterpret_cast<const BYTE*>(map.m_pTextPool);
  const BYTE* text = TabAt(map, pool, offset - 1u, 1);
  if (!text) return nullptr;
  return std::memchr(text, 0, TabBytesFrom(map, text)) ? reinterpret_cast<const char*>(text) : nullptr;
}

const char* NamePartText(const CEKrMap& map, const TabArray& rows, DWORD row) {
  if (row == 0 || row > rows.Count || rows.RowSize == 0) return nullptr;
  const BYTE* text = TabAt(map, rows.Data, static_cast<uint64_t>(row - 1) * rows.RowSize, rows.RowSize);
  if (!text) return nullptr;
  return std::memchr(text, 0, rows.RowSize) ? reinterpret_cast<const char*>(text) : nullptr;
}

CString WidenText(const char* text) {
  CString s;
  AnsiToString(text, s);
  return s;
}

void MarkLinkInCollection(CEKrMap& map, MarkedCollections& collection, const MapPage* page, int32_t index) {
  collection.AddObject(map.m_pHeader, index, page);
  DWORD xMin = 0xFFFFFFFF, xMax = 0, yMin = 0xFFFFFFFF, yMax = 0;
  map.GetLimitsForLink(page, index, xMin, xMax, yMin, yMax);
  if (xMin > xMax || yMin > yMax) return;  // no bounds read
  auto dot = [](DWORD v) { return static_cast<int32_t>(v > 0x7FFFFFFF ? 0x7FFFFFFF : v); };
  if (dot(xMin) < collection.m_minX) collection.m_minX = dot(xMin);
  if (dot(xMax) > collection.m_maxX) collection.m_maxX = dot(xMax);
  if (dot(yMin) < collection.m_minY) collection.m_minY = dot(yMin);
  if (dot(yMax) > collection.m_maxY) collection.m_maxY = dot(yMax);
}

StreetLinkWalker::StreetLinkWalker(CEKrMap& map, DWORD street, DWORD city, DWORD zip)
    : m_map(map), m_city(city), m_zip(zip) {
  if (!map.m_isOpen || street == 0 || street > map.m_streetCount || city > map.m_cityCount || zip > map.m_zipCount)
    return;
  const BYTE* low = TabAt(map, map.m_pLinkListStartLow, 2ull * (street - 1), 4);
  const BYTE* high = TabAt(map, map.m_pLinkListStartHigh, street - 1ull, 2);
  if (!low || !high) return;
  const uint64_t start = high[0] * 65536ull + LoadU16(low);
  const uint64_t end = high[1] * 65536ull + LoadU16(low + 2);
  if (end < start) return;
  const BYTE* list = TabAt(map, map.m_pLinkListArea, start, end - start);
  if (!list) return;
  m_pos = list;
  m_end = list + (end - start);
  m_ownGroup = m_group = IdValue(map.m_streetGroup, street);
  m_areas = StreetGroupAreas(map, m_group);
}

bool StreetLinkWalker::Next(StreetLinkEntry& entry) {
  if (!m_pos || m_end - m_pos < 3) {
    m_pos = nullptr;
    return false;
  }
  const DWORD v = LoadLE(m_pos, 3);
  const BYTE* p = m_pos + 3;
  DWORD link = v;
  if (v & 0x800000) {
    link = v & 0x7FFFFF;
    if (m_end - p < 2) {
      m_pos = nullptr;
      return false;
    }
    m_group = LoadU16(p);
    m_areas = StreetGroupAreas(m_map, m_group);
    p += 2;
  }
  const BYTE* next = link == 0 || link > m_map.m_linkCount ? nullptr : m_map.SkipHouseNumbers(link, p);
  if (!next || next > m_end) {  // an entry that does not fit its list ends the walk
    m_pos = nullptr;
    return false;
  }
  entry.link = link;
  entry.group = m_group;
  entry.groupChange = (v & 0x800000) != 0;
  entry.areas = m_areas;
  entry.passes = (m_city == 0 || m_city == m_areas.leftCity || m_city == m_areas.rightCity) &&
                 (m_zip == 0 || m_zip == m_areas.leftZip || m_zip == m_areas.rightZip);
  entry.record = p;
  m_pos = next;
  return true;
}

}  // namespace quen

const BYTE* CEKrMap::SkipHouseNumbers(DWORD link, const BYTE* p) {
  return quen::ReadHouseRecord(*this, link, p, nullptr);
}

const BYTE* CEKrMap::DecodeHouseNumbers(DWORD link, const BYTE* p, uint8_t& leftFlag, uint8_t& rightFlag,
                                        DWORD& leftStart, DWORD& leftEnd, DWORD& rightStart, DWORD& rightEnd) {
  quen::HouseRecord r;
  const BYTE* next = quen::ReadHouseRecord(*this, link, p, &r);
  leftFlag = r.leftFlag;
  rightFlag = r.rightFlag;
  leftStart = r.leftStart;
  leftEnd = r.leftEnd;
  rightStart = r.rightStart;
  rightEnd = r.rightEnd;
  return next;
}

void CEKrMap::GetCityName(DWORD city, CString& name) {
  name = quen::WidenText(quen::PoolText(*this, quen::IdValue(m_cityNames, city)));
}

void CEKrMap::GetZipName(DWORD zip, CString& text) {
  text = quen::WidenText(quen::PoolText(*this, quen::IdValue(m_zipNames, zip)));
}

void CEKrMap::GetStreetNameParts(const char*& name, const char*& suffix, const char*& prefix, const char*& type,
                                 DWORD street) {
  name = suffix = prefix = type = nullptr;
  const char* text = quen::PoolText(*this, quen::IdValue(m_streetNames, street));
  if (!text) return;
  name = text;
  const DWORD row = quen::IdValue(m_streetNamePartRow, street);
  suffix = quen::NamePartText(*this, m_nameSuffixes, row);
  prefix = quen::NamePartText(*this, m_namePrefixes, row);
  type = quen::NamePartText(*this, m_nameTypes, row);
}

void CEKrMap::MakeStreetName(DWORD street, CString& name) {
  const char *n = nullptr, *suffix = nullptr, *prefix = nullptr, *type = nullptr;
  GetStreetNameParts(n, suffix, prefix, type, street);
  const CString base = quen::WidenText(n), p = quen::WidenText(prefix), t = quen::WidenText(type);
  CString s = quen::WidenText(suffix);
  if (!s.IsEmpty()) {
    s.MakeLower();
    s.SetAt(0, quen::ToUpperW(s[0]));
  }
  name.Empty();
  if (!p.IsEmpty()) name = p + u" ";
  name += base;
  if (!t.IsEmpty()) name += CString(u" ") + t;
  if (!s.IsEmpty()) name += CString(u", ") + s;
}

void CEKrMap::MakeAddressText(int n, const AddressCandidate* candidates, int count, CString& text) {
  text.Empty();
  if (!candidates || n < 1 || n > count) return;
  const AddressCandidate& c = candidates[n - 1];
  if (c.street != 0) {
    if (c.house != 0) text.Format(u"#%d, ", c.house);
    CString street;
    MakeStreetName(static_cast<DWORD>(c.street), street);
    text += street;
  }
  CString area;
  if (c.city != 0) {
    GetCityName(static_cast<DWORD>(c.city), area);
    if (!area.IsEmpty()) text += (text.IsEmpty() ? CString() : CString(u", ")) + area;
  }
  if (c.zip != 0) {
    GetZipName(static_cast<DWORD>(c.zip), area);
    if (!area.IsEmpty()) text += (text.IsEmpty() ? CString() : CString(u", ")) + area;
  }
}
