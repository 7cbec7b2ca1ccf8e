#include "app/api/api_support.h"

#include <cstdlib>

#include "map/address_index.h"
#include "map/ekr_map.h"

namespace quen::api {

namespace {

// Candidates the address search keeps for a host; the best one is used.
constexpr int kAddressCandidateLimit = 16;

}  // namespace

CString BoundedText(const CString& text, int limit) {
  return text.GetLength() > limit ? text.Left(limit) : text;
}

bool GetMapBounds(CEKrMap& map, MapBounds& b) {
  double degPerDot = 0.0, cosRefLat = 0.0, centreLon = 0.0, centreLat = 0.0;
  return map.GetMapLimits(b.west, b.south, b.east, b.north, degPerDot, cosRefLat, centreLon, centreLat);
}

bool InsideMap(const MapBounds& b, double longitude, double latitude) {
  return b.west < longitude && longitude < b.east && b.south < latitude && latitude < b.north;
}

bool WithinMap(const MapBounds& b, double longitude, double latitude) {
  return b.west <= longitude && longitude <= b.east && b.south <= latitude && latitude <= b.north;
}

bool LocateHostAddress(CEKrMap& map, const ApiAddressTexts& address, double& longitude, double& latitude) {
  const CString city = BoundedText(address.City, kMaxAddressText);
  const CString zip = BoundedText(address.Zip, kMaxAddressText);
  const CString street = BoundedText(address.Street, kMaxAddressText);
  const CString house = BoundedText(address.House, kMaxAddressText);
  AddressCandidate* candidates = nullptr;
  int count = 0;
  // A host passes the street line as people write it: with the house text
  // empty, a number before or after the name is the house.
  map.SearchAddress(city, zip, street, house, candidates, count, false, true, kAddressCandidateLimit);
  double lon = 0.0, lat = 0.0;
  const bool found = count > 0 && map.LocateAddress(1, candidates, count, lon, lat);
  std::free(candidates);
  if (!found) return false;
  longitude = lon;
  latitude = lat;
  return true;
}

}  // namespace quen::api
