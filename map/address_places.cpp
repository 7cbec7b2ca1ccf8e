// Positions from the address index: a street's links on the map, a house on a
// street, the point of a city or zip, and the position of a found address.
#include <algorithm>

#include "map/address_index.h"
#include "map/marked_collections.h"

namespace {

// The point object `object` (1-based) of a city or zip point page, in dots.
bool PlacePoint(const CEKrMap& map, const MapPage* const* pages, const TabArray& codes, DWORD page, DWORD object,
                double& x, double& y) {
  if (!pages || page == 0 || page > codes.Count || object == 0) return false;
  const MapPage* p = pages[page - 1];
  if (!p || object > p->objectCount) return false;
  const MapGlobals& g = *map.m_pEntry->pGlobals;
  const uint64_t at = static_cast<uint64_t>(map.PagesBlock() - g.mapView) + p->objectDataOffset + 6ull * (object - 1);
  if (at + 6 > g.mapSize) return false;
  const BYTE* o = g.mapView + at;
  x = quen::LoadU16(o) * 256.0 + o[4];
  y = quen::LoadU16(o + 2) * 256.0 + o[5];
  return true;
}

// The point at `percent` to end of a link in degrees; false when its geometry
// cannot be read.
bool LinkPointDeg(CEKrMap& map, const MapPage* page, int32_t index, int32_t percent, double& longitude,
                  double& latitude) {
  int32_t n = 0;
  map.GetLineForLink(page, index, n);
  if (n <= 0) return false;
  double x = 0, y = 0;
  map.FindPointByPercent(page, index, percent, x, y);
  map.DotToDeg(x, y, longitude, latitude);
  return true;
}

}  // namespace

bool CEKrMap::MarkStreetLinks(DWORD city, DWORD zip, DWORD street, MarkedCollections* collection, double& longitude,
                              double& latitude) {
  if (collection) collection->Clear();
  bool found = false;
  quen::StreetLinkWalker walker(*this, street, city, zip);
  quen::StreetLinkEntry e;
  while (walker.Next(e)) {
    if (!e.passes) continue;
    const MapPage* page = nullptr;
    int32_t index = 0;
    if (!FindPageForLink(static_cast<int32_t>(e.link - 1), page, index, 0)) continue;
    if (collection) quen::MarkLinkInCollection(*this, *collection, page, index);
    if (!found) found = LinkPointDeg(*this, page, index, 50, longitude, latitude);
  }
  return collection ? collection->m_count > 0 : found;
}

namespace {

// The tables of one kind of place (cities or zips) that give its position.
struct PlaceTables {
  const PackedTable& page;  // 1-based index into the point page list
  const PackedTable& object;
  const MapPage* const* pages;
  const TabArray& codes;
  const PackedTable& firstStreet;
  const PackedTable& streetsPer;
  const PackedTable& streetList;
};

// A place's own point when it has one; else a point on its middle street
// (`street` marks that street's links with the place as city or zip).
template <typename MarkStreet>
bool PlacePosition(CEKrMap& map, const PlaceTables& t, DWORD id, double& longitude, double& latitude,
                   MarkStreet&& markStreet) {
  const DWORD page = quen::IdValue(t.page, id), object = quen::IdValue(t.object, id);
  if (page != 0 && object != 0) {
    double x = 0, y = 0;
    if (!PlacePoint(map, t.pages, t.codes, page, object, x, y)) return false;
    map.DotToDeg(x, y, longitude, latitude);
    return true;
  }
  const DWORD first = quen::IdValue(t.firstStreet, id), k = quen::IdValue(t.streetsPer, id);
  if (first == 0 || k == 0) return false;
  const DWORD street = quen::TableValue(t.streetList, first - 1ull + (k - 1) / 2);
  if (street == 0) return false;
  return markStreet(street);
}

}  // namespace

bool CEKrMap::GetCityPosition(DWORD city, double& longitude, double& latitude) {
  if (!m_isOpen || city == 0 || city > m_cityCount) return false;
  const PlaceTables t{m_cityPage,       m_cityObject,      m_pCityPages,    m_cityPageCodes,
                      m_firstCityStreet, m_streetsPerCity, m_cityStreetList};
  return PlacePosition(*this, t, city, longitude, latitude, [&](DWORD street) {
    return MarkStreetLinks(city, 0, street, nullptr, longitude, latitude);
  });
}

bool CEKrMap::GetZipPosition(DWORD zip, double& longitude, double& latitude) {
  if (!m_isOpen || zip == 0 || zip > m_zipCount) return false;
  const PlaceTables t{m_zipPage,        m_zipObject,      m_pZipPages,    m_zipPageCodes,
                      m_firstZipStreet, m_streetsPerZip, m_zipStreetList};
  return PlacePosition(*this, t, zip, longitude, latitude, [&](DWORD street) {
    return MarkStreetLinks(0, zip, street, nullptr, longitude, latitude);
  });
}

bool CEKrMap::FindHouseOnStreet(DWORD city, DWORD zip, DWORD street, DWORD house, double& longitude,
                                double& latitude, int32_t& link, int32_t& percent, int32_t& side, CString* otherName,
                                int32_t* otherId) {
  if (!m_isOpen || street == 0 || street > m_streetCount || house == 0 || city > m_cityCount || zip > m_zipCount)
    return false;
  const bool onlyCity = city != 0 && zip == 0, onlyZip = zip != 0 && city == 0;
  quen::StreetLinkWalker walker(*this, street, city, zip);
  quen::StreetLinkEntry e;
  while (walker.Next(e)) {
    if (!e.passes) continue;
    uint8_t flags[2] = {0, 0};
    DWORD start[2] = {0, 0}, end[2] = {0, 0};
    if (!DecodeHouseNumbers(e.link, e.record, flags[0], flags[1], start[0], end[0], start[1], end[1])) continue;
    for (int s = 0; s < 2; ++s) {  // left side first
      if (!quen::HouseOnSide(flags[s], start[s], end[s], house)) continue;
      const DWORD sideZip = s == 0 ? e.areas.leftZip : e.areas.rightZip;
      const DWORD sideCity = s == 0 ? e.areas.leftCity : e.areas.rightCity;
      if (otherId) {
        if (onlyCity) *otherId = static_cast<int32_t>(sideZip);
        if (onlyZip) *otherId = static_cast<int32_t>(sideCity);
        return true;
      }
      const uint64_t lo = std::min(start[s], end[s]), hi = std::max(start[s], end[s]);
      int32_t p = static_cast<int32_t>(((hi - house) * 100 + 100) / (hi - lo + 2));
      if (start[s] > end[s]) p = 100 - p;
      const MapPage* page = nullptr;
      int32_t index = 0;
      if (!FindPageForLink(static_cast<int32_t>(e.link - 1), page, index, 0)) continue;
      if (!LinkPointDeg(*this, page, index, p, longitude, latitude)) continue;
      if (otherName) {
        if (onlyCity) GetZipName(sideZip, *otherName);
        if (onlyZip) GetCityName(sideCity, *otherName);
      }
      link = static_cast<int32_t>(e.link - 1);
      percent = p;
      side = s == 0 ? -1 : 1;
      return true;
    }
  }
  return false;
}

bool CEKrMap::LocateAddress(int n, const AddressCandidate* candidates, int count, double& longitude,
                            double& latitude) {
  if (!candidates || n < 1 || n > count) return false;
  const AddressCandidate& c = candidates[n - 1];
  const auto city = static_cast<DWORD>(c.city), zip = static_cast<DWORD>(c.zip);
  const auto street = static_cast<DWORD>(c.street), house = static_cast<DWORD>(c.house);
  int32_t link = 0, percent = 0, side = 0;
  if (house != 0 && city != 0 && street != 0)
    return FindHouseOnStreet(city, 0, street, house, longitude, latitude, link, percent, side);
  if (house != 0 && zip != 0 && street != 0)
    return FindHouseOnStreet(0, zip, street, house, longitude, latitude, link, percent, side);
  if (street != 0 && (city != 0 || zip != 0)) {
    MarkedCollections marked;
    return city != 0 ? MarkStreetLinks(city, 0, street, &marked, longitude, latitude)
                     : MarkStreetLinks(0, zip, street, &marked, longitude, latitude);
  }
  if (city != 0) return GetCityPosition(city, longitude, latitude);
  if (zip != 0) return GetZipPosition(zip, longitude, latitude);
  return false;
}

void CEKrMap::GetHouseRangeForStreet(DWORD city, DWORD zip, DWORD street, DWORD& lowest, DWORD& highest) {
  lowest = highest = 0;
  quen::StreetLinkWalker walker(*this, street, city, zip);
  quen::StreetLinkEntry e;
  while (walker.Next(e)) {
    if (!e.passes) continue;
    uint8_t flags[2] = {0, 0};
    DWORD start[2] = {0, 0}, end[2] = {0, 0};
    if (!DecodeHouseNumbers(e.link, e.record, flags[0], flags[1], start[0], end[0], start[1], end[1])) continue;
    for (int s = 0; s < 2; ++s) {
      if (flags[s] == 0) continue;
      const DWORD lo = std::min(start[s], end[s]), hi = std::max(start[s], end[s]);
      if (lowest == 0 || lowest >= lo) lowest = lo;
      if (hi >= highest) highest = hi;
    }
  }
}
