/*
 * Turns an extract's address points into search cases and asks each of them of the map's address
 * search, judging every answer by its distance from the point. AddressPointCases keeps the points
 * with street, city, zip and a house number starting with a digit that lie strictly inside the
 * map's limits. It groups them by street key so that each case can also carry the town its nearest
 * neighbours on the same street write. AskAddressPoints searches each case and locates its first
 * candidate. It counts the answer right within kRightWithin metres, wrong beyond that, and refused
 * when nothing is found, and it keeps a text line for each failure.
 */
#include "tools/osm/address_point_table.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "map/address_index.h"
#include "map/ekr_map.h"
#include "platform/base/textconv.h"
#include "tools/osm/address_model.h"

namespace quen::osm {

namespace {

// The neighbours whose towns are counted: the addresses of the same street
// nearest to the point.
constexpr size_t kNeighbours = 4;

// A flat approximation in which the longitude difference shrinks by the cosine of the mean
// latitude; at 60° a degree of longitude counts as half a degree of latitude.
double MetresApart(LonLat a, LonLat b) {
  constexpr double kEarthRadius = 6371000.0, kRadians = M_PI / 180.0;
  const double x = (b.lon - a.lon) * kRadians * std::cos((a.lat + b.lat) / 2 * kRadians);
  const double y = (b.lat - a.lat) * kRadians;
  return kEarthRadius * std::hypot(x, y);
}

// The town most of the nearest addresses of the point's street write (of a
// tie, the nearest's); its own when it has no neighbour.
std::string NeighboursTown(const std::vector<const AddressPoint*>& street, const AddressPoint& a) {
  std::vector<std::pair<double, const AddressPoint*>> near;
  for (const AddressPoint* o : street)
    if (o != &a) near.emplace_back(MetresApart(a.at, o->at), o);
  // n is less than kNeighbours on short streets and 0 when the point is alone, which leaves the
  // point's own town.
  const size_t n = std::min(kNeighbours, near.size());
  std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end(),
                    [](const auto& x, const auto& y) { return x.first < y.first; });
  std::map<std::u16string, size_t> votes;
  // Votes are keyed by StreetKey, so spellings that differ only in case or accents count as one
  // town.
  for (size_t k = 0; k < n; ++k) ++votes[StreetKey(near[k].second->city)];
  std::string town = a.city;
  size_t most = 0;
  // Walking in distance order with a strict > lets the nearest town win a tie: with votes A=2 and
  // B=2 where near[0] is B, the result is B, spelt as that neighbour writes it.
  for (size_t k = 0; k < n; ++k) {
    const size_t v = votes[StreetKey(near[k].second->city)];
    if (v > most) {
      most = v;
      town = near[k].second->city;
    }
  }
  return town;
}

}  // namespace

std::vector<AddressPointCase> AddressPointCases(CEKrMap& map, const OsmData& data) {
  double west = 0, south = 0, east = 0, north = 0, degPerDot = 0, cosRef = 0, lon = 0, lat = 0;
  // Without the map's limits no point can be placed inside them, so no case is made.
  if (!map.GetMapLimits(west, south, east, north, degPerDot, cosRef, lon, lat)) return {};
  std::map<std::u16string, std::vector<const AddressPoint*>> streets;
  std::vector<const AddressPoint*> points;
  for (const AddressPoint& a : data.addresses) {
    if (a.street.empty() || a.city.empty() || a.postcode.empty() || a.houseNumber.empty()) continue;
    if (a.houseNumber[0] < '0' || a.houseNumber[0] > '9') continue;
    if (a.at.lon <= west || a.at.lon >= east || a.at.lat <= south || a.at.lat >= north) continue;
    streets[StreetKey(a.street)].push_back(&a);
    points.push_back(&a);
  }
  std::vector<AddressPointCase> out;
  // The street groups are complete at this point, so each neighbour vote sees every kept point of
  // its street.
  for (const AddressPoint* a : points)
    out.push_back({Utf8ToUtf16(a->street), Utf8ToUtf16(a->houseNumber), Utf8ToUtf16(a->postcode),
                   Utf8ToUtf16(a->city), Utf8ToUtf16(NeighboursTown(streets[StreetKey(a->street)], *a)), a->at});
  return out;
}

AddressPointFigures AskAddressPoints(CEKrMap& map, const std::vector<AddressPointCase>& cases, bool neighboursTown,
                                     bool houseInLine, bool differingOnly) {
  AddressPointFigures f;
  for (const AddressPointCase& c : cases) {
    // The towns are compared by key, so a mere difference in spelling is not treated as a
    // different town.
    if (differingOnly && StreetKey(Utf16ToUtf8(c.city)) == StreetKey(Utf16ToUtf8(c.neighboursCity))) continue;
    ++f.cases;
    const std::u16string& city = neighboursTown ? c.neighboursCity : c.city;
    // With houseInLine a case reads like "Main St 12" with an empty house field.
    const std::u16string street = houseInLine ? c.street + u" " + c.house : c.street;
    const std::u16string house = houseInLine ? u"" : c.house;
    // As the host's call does (app/api/api_support.cpp).
    const auto start = std::chrono::steady_clock::now();
    AddressCandidate* candidates = nullptr;
    int count = 0;
    map.SearchAddress(city.c_str(), c.zip.c_str(), street.c_str(), house.c_str(), candidates, count, false, true, 16);
    LonLat at;
    const bool found = count > 0 && map.LocateAddress(1, candidates, count, at.lon, at.lat);
    // The first candidate is copied before its buffer is freed, because it is still needed for the
    // failure text.
    const AddressCandidate first = found ? candidates[0] : AddressCandidate{};
    std::free(candidates);
    // The timed span covers both the search and the locate step.
    f.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string asked = Utf16ToUtf8(city) + ", " + Utf16ToUtf8(street) +
                              (house.empty() ? "" : " / " + Utf16ToUtf8(house)) + ", " + Utf16ToUtf8(c.zip);
    if (!found) {
      ++f.refused;
      f.failures.push_back(asked + " -> not found");
      continue;
    }
    f.withHouse += first.house != 0;
    const double off = MetresApart(c.at, at);
    if (off <= kRightWithin) {
      ++f.right;
      continue;
    }
    ++f.wrong;
    CString name;
    map.MakeAddressText(1, &first, 1, name);
    char metres[32];
    std::snprintf(metres, sizeof metres, ", %.0f m off", off);
    f.failures.push_back(asked + " -> " + name.ToUtf8() + metres);
  }
  return f;
}

}  // namespace quen::osm
