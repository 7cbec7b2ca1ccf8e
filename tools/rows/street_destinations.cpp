/*
 * Builds test destinations from the map for each named street. For each city of the street where
 * the street can be placed and the city named, it makes a street+town record, a house record, and
 * the same house with the host's state and country. For each zip where it can be placed, it makes
 * a street+zip record. Each record sits at the point MarkStreetLinks gives for the street in that
 * area. Arrays the map returns are released with std::free once read. TownNames lists the map's
 * city names.
 */
#include "tools/rows/street_destinations.h"

#include <cstdlib>

#include "map/ekr_map.h"

namespace quen::rows {
namespace {

// The house of a street the map numbers no house of.
constexpr char16_t kUnnumberedHouse[] = u"2315";

// The ids and names of a street's cities or zips.
std::vector<DWORD> AreasOf(CEKrMap& map, bool cities, DWORD street) {
  int32_t* ids = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  std::vector<DWORD> areas;
  // cities and !cities select exactly one of the two lists; only the first kept ids are taken.
  if (map.GetCitiesOrZipsForStreet(cities, !cities, street, ids, names, total, kept))
    for (int32_t i = 0; i < kept; ++i) areas.push_back(static_cast<DWORD>(ids[i]));
  std::free(ids);
  std::free(names);
  return areas;
}

// A record at the street's point within the area; not found without one.
DestinationRecord AtStreet(CEKrMap& map, bool city, DWORD area, DWORD street) {
  DestinationRecord r;
  r.Source = u"quenrows";
  double longitude = 0.0, latitude = 0.0;
  // The id goes to the city or the zip argument and the other gets 0; on failure the record keeps
  // found at 0, which callers test to skip it.
  if (!map.MarkStreetLinks(city ? area : 0, city ? 0 : area, street, nullptr, longitude, latitude)) return r;
  r.Location.found = 1;
  // The point and its line point take the same coordinates.
  r.Location.longitude = r.Location.lineLongitude = longitude;
  r.Location.latitude = r.Location.lineLatitude = latitude;
  return r;
}

}  // namespace

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::House:
      return "house";
    case Kind::StreetTown:
      return "street+town";
    case Kind::StreetZip:
      return "street+zip";
    case Kind::HostAddress:
      return "host";
  }
  return "?";
}

std::vector<StreetDestination> StreetDestinations(CEKrMap& map, const HostPlace& host) {
  std::vector<StreetDestination> out;
  int32_t* streets = nullptr;
  int32_t total = 0, kept = 0;
  if (!map.GetAllStreets(streets, total, kept)) return out;
  for (int32_t i = 0; i < kept; ++i) {
    const auto street = static_cast<DWORD>(streets[i]);
    CString name;
    map.MakeStreetName(street, name);
    if (name.IsEmpty()) continue;
    // Read once per street: the first zip is the house records' fallback, and all of them become
    // street+zip records.
    const std::vector<DWORD> zips = AreasOf(map, false, street);
    for (DWORD city : AreasOf(map, true, street)) {
      DestinationRecord r = AtStreet(map, true, city, street);
      if (!r.Location.found) continue;
      r.Street = name;
      map.GetCityName(city, r.City);
      // A city without a name is skipped before any of its records is made.
      if (r.City.IsEmpty()) continue;
      out.push_back({Kind::StreetTown, r});
      // The lowest house the street holds in the town with its side's zip;
      // where the map numbers none, a house as a user or a host writes it.
      DestinationRecord h = r;
      // The fixed house and the street's first zip stay when no candidate house below is found.
      h.House = kUnnumberedHouse;
      if (!zips.empty()) map.GetZipName(zips.front(), h.Zip);
      DWORD lowest = 0, highest = 0;
      map.GetHouseRangeForStreet(city, 0, street, lowest, highest);
      // Tries the lowest house, the next one, then the highest, and the first one
      // FindHouseOnStreet places wins; a range of 1..57 tries 1, 2, then 57, and an unset range of
      // 0..0 still tries 1.
      for (DWORD house : {lowest, lowest + 1, highest}) {
        double longitude = 0.0, latitude = 0.0;
        int32_t link = -1, percent = 0, side = 0;
        CString zip;
        if (house == 0 ||
            !map.FindHouseOnStreet(city, 0, street, house, longitude, latitude, link, percent, side, &zip))
          continue;
        h.House.Format(u"%d", static_cast<int>(house));
        // The zip of the house's side replaces the street's first zip when the map gives one.
        if (!zip.IsEmpty()) h.Zip = zip;
        break;
      }
      out.push_back({Kind::House, h});
      // The host record differs from the house record only in state and country.
      h.State = CString(host.state.c_str());
      h.Country = CString(host.country.c_str());
      out.push_back({Kind::HostAddress, h});
    }
    for (DWORD zip : zips) {
      DestinationRecord r = AtStreet(map, false, zip, street);
      if (!r.Location.found) continue;
      r.Street = name;
      map.GetZipName(zip, r.Zip);
      if (!r.Zip.IsEmpty()) out.push_back({Kind::StreetZip, r});
    }
  }
  std::free(streets);
  return out;
}

std::vector<std::u16string> TownNames(CEKrMap& map) {
  int32_t* ids = nullptr;
  const char** names = nullptr;
  int32_t total = 0, kept = 0;
  std::vector<std::u16string> towns;
  if (map.GetAllCitiesOrZips(true, false, ids, names, total, kept)) {
    for (int32_t i = 0; i < kept; ++i) {
      CString name;
      map.GetCityName(static_cast<DWORD>(ids[i]), name);
      if (!name.IsEmpty()) towns.push_back(name.str());
    }
  }
  std::free(ids);
  std::free(names);
  return towns;
}

}  // namespace quen::rows
