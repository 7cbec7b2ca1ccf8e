// The id lists of the address screens: the cities or zips of a street, the
// streets of a city or zip, all streets, all cities or zips.
#include <cstdlib>
#include <vector>

#include "foundation/heap.h"
#include "foundation/sort_utils.h"
#include "map/address_index.h"

namespace {

// A C-heap array of n elements (at least one, so that an empty list is an array).
template <typename T>
T* NewArray(uint64_t n) {
  return static_cast<T*>(std::malloc((n > 0 ? n : 1) * sizeof(T)));
}

// The same, with one heap compaction and a second try when the first fails.
template <typename T>
T* NewArrayRetrying(uint64_t n) {
  T* p = NewArray<T>(n);
  if (!p) {
    CompactHeapMemory();
    p = NewArray<T>(n);
  }
  return p;
}

// Calls visit(areas) for the street's own group and every group change of its
// link list.
template <typename Visit>
void VisitStreetGroups(CEKrMap& map, DWORD street, Visit&& visit) {
  quen::StreetLinkWalker walker(map, street);
  if (!walker.Valid()) return;
  visit(quen::StreetGroupAreas(map, walker.OwnGroup()));
  quen::StreetLinkEntry e;
  while (walker.Next(e))
    if (e.groupChange) visit(e.areas);
}

const char* AreaName(CEKrMap& map, bool cities, DWORD id) {
  return quen::PoolText(map, quen::IdValue(cities ? map.m_cityNames : map.m_zipNames, id));
}

}  // namespace

bool CEKrMap::StreetHasCityOrZip(bool cities, bool zips, DWORD street) {
  if (!m_isOpen || street == 0 || street > m_streetCount) return false;
  if ((cities && m_cityCount == 0) || (zips && m_zipCount == 0)) return false;
  bool has = false;
  VisitStreetGroups(*this, street, [&](const quen::GroupAreas& a) {
    has = has || (cities && (a.leftCity != 0 || a.rightCity != 0)) || (zips && (a.leftZip != 0 || a.rightZip != 0));
  });
  return has;
}

bool CEKrMap::GetCitiesOrZipsForStreet(bool cities, bool zips, DWORD street, int32_t*& ids, const char**& names,
                                       int32_t& total, int32_t& kept) {
  ids = nullptr;
  names = nullptr;
  total = kept = 0;
  if (!m_isOpen || (cities && zips) || street == 0 || street > m_streetCount) return false;
  if (cities ? m_cityCount == 0 : m_zipCount == 0) return false;
  // The left area, then the right one when it differs.
  auto sides = [cities](const quen::GroupAreas& a, auto&& put) {
    const DWORD left = cities ? a.leftCity : a.leftZip, right = cities ? a.rightCity : a.rightZip;
    if (left != 0) put(left);
    if (right != 0 && right != left) put(right);
  };
  int64_t n = 0;
  VisitStreetGroups(*this, street, [&](const quen::GroupAreas& a) { sides(a, [&](DWORD) { ++n; }); });
  if (n > 0x7FFFFFFF) return false;
  ids = NewArray<int32_t>(static_cast<uint64_t>(n));
  names = NewArray<const char*>(static_cast<uint64_t>(n));
  if (!ids || !names) {
    std::free(ids);
    std::free(names);
    ids = nullptr;
    names = nullptr;
    return false;
  }
  int32_t m = 0;
  VisitStreetGroups(*this, street, [&](const quen::GroupAreas& a) {
    sides(a, [&](DWORD id) {
      if (m < n) ids[m++] = static_cast<int32_t>(id);
    });
  });
  if (m > 1) {
    QuickSortInts(ids, 0, m - 1);
    int32_t unique = 1;
    for (int32_t i = 1; i < m; ++i)
      if (ids[i] != ids[unique - 1]) ids[unique++] = ids[i];
    m = unique;
  }
  for (int32_t i = 0; i < m; ++i) names[i] = AreaName(*this, cities, static_cast<DWORD>(ids[i]));
  total = static_cast<int32_t>(n);
  kept = m;
  return true;
}

bool CEKrMap::GetStreetsForCityOrZip(bool city, bool zip, DWORD id, int32_t*& ids, int32_t& total, int32_t& kept) {
  ids = nullptr;
  total = kept = 0;
  if (!m_isOpen || (city && zip)) return false;
  const PackedTable& list = city ? m_cityStreetList : m_zipStreetList;
  const DWORD k = quen::IdValue(city ? m_streetsPerCity : m_streetsPerZip, id);
  const DWORD first = quen::IdValue(city ? m_firstCityStreet : m_firstZipStreet, id);
  ids = NewArray<int32_t>(k);
  if (!ids) return false;
  int32_t m = 0;
  for (DWORD i = 0; first != 0 && i < k; ++i) {
    const DWORD s = quen::TableValue(list, first - 1ull + i);
    if (s != 0 && quen::IdValue(m_streetNames, s) != 0) ids[m++] = static_cast<int32_t>(s);
  }
  total = static_cast<int32_t>(k);
  kept = m;
  return true;
}

bool CEKrMap::GetAllStreets(int32_t*& ids, int32_t& total, int32_t& kept) {
  ids = nullptr;
  total = kept = 0;
  if (!m_isOpen) return false;
  ids = NewArrayRetrying<int32_t>(m_streetCount);
  if (!ids) return false;
  int32_t m = 0;
  for (DWORD s = 1; s <= m_streetCount; ++s)
    if (quen::IdValue(m_streetNames, s) != 0) ids[m++] = static_cast<int32_t>(s);
  total = static_cast<int32_t>(m_streetCount);
  kept = m;
  return true;
}

bool CEKrMap::GetAllCitiesOrZips(bool cities, bool zips, int32_t*& ids, const char**& names, int32_t& total,
                                 int32_t& kept) {
  ids = nullptr;
  names = nullptr;
  total = kept = 0;
  if (!m_isOpen || (cities && zips)) return false;
  const DWORD n = cities ? m_cityCount : m_zipCount;
  ids = NewArray<int32_t>(n);
  names = NewArray<const char*>(n);
  if (!ids || !names) {
    std::free(ids);
    std::free(names);
    ids = nullptr;
    names = nullptr;
    return false;
  }
  int32_t m = 0;
  const PackedTable& table = cities ? m_cityNames : m_zipNames;
  for (DWORD id = 1; id <= n; ++id) {
    if (quen::IdValue(table, id) == 0) continue;
    ids[m] = static_cast<int32_t>(id);
    names[m++] = AreaName(*this, cities, id);
  }
  total = static_cast<int32_t>(n);
  kept = m;
  return true;
}
