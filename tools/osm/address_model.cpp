#include "tools/osm/address_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "foundation/name_order.h"
#include "platform/base/textconv.h"
#include "tools/osm/address_areas.h"
#include "tools/osm/osm_description.h"

namespace quen::osm {

namespace {

// Municipal boundaries: the level that names cities.
constexpr int kCityAdminLevel = 8;
// Where neither a boundary nor the addresses around tell a link's city or zip,
// its street's nearest link with addresses within this reach does.
constexpr double kStreetReach = 500.0;
// A city's zip code is the one its addresses agree on when at least this many
// and two thirds of those with a postcode name it.
constexpr int kCityZipLeast = 3;

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// The lists' order of two names as the map writes them.
bool MapTextBefore(const std::string& a, const std::string& b) {
  return CompareNames(AnsiToUtf16(ToMapText(a)), AnsiToUtf16(ToMapText(b))) < 0;
}

// The kinds of places whose node marks where a city lies on the map.
bool IsTown(PlaceKind k) { return k == PlaceKind::City || k == PlaceKind::Town || k == PlaceKind::Village; }

}  // namespace

std::u16string StreetKey(const std::string& name) { return FoldedName(Utf8ToUtf16(Trimmed(name))); }

LinkNearest NearestOnLink(const std::vector<DotPoint>& dots, double px, double py) {
  LinkNearest best;
  double total = 0;
  std::vector<double> at(dots.size(), 0);
  for (size_t k = 1; k < dots.size(); ++k)
    at[k] = total += std::hypot(double(dots[k].x - dots[k - 1].x), double(dots[k].y - dots[k - 1].y));
  for (size_t k = 1; k < dots.size(); ++k) {
    const double ax = dots[k - 1].x, ay = dots[k - 1].y, dx = dots[k].x - ax, dy = dots[k].y - ay;
    const double len2 = dx * dx + dy * dy;
    double u = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    u = std::clamp(u, 0.0, 1.0);
    const double fx = ax + u * dx, fy = ay + u * dy;
    const double d = std::hypot(px - fx, py - fy);
    if (d < best.distance) {
      best.distance = d;
      best.t = total > 0 ? (at[k - 1] + u * std::sqrt(len2)) / total : 0;
      const double cross = dx * (py - ay) - dy * (px - ax);  // y points north: positive is left
      best.side = cross > 0 ? -1 : 1;
    }
  }
  return best;
}

bool HouseOnSide(const HouseSide& side, uint32_t number) {
  if (side.flag & 4) return number == side.first;
  const uint32_t lo = std::min(side.first, side.last), hi = std::max(side.first, side.last);
  if (number < lo || number > hi) return false;
  return !(side.flag & 2) || number % 2 == lo % 2;
}

double HousePosition(const HouseSide& side, uint32_t number) {
  const double lo = std::min(side.first, side.last), hi = std::max(side.first, side.last);
  const double t = (number - lo + 1) / (hi - lo + 2);
  return side.first <= side.last ? t : 1 - t;
}

uint32_t LeadingNumber(const std::string& houseNumber) {
  const std::string s = Trimmed(houseNumber);
  uint64_t n = 0;
  size_t i = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 0xFFFFFF) n = n * 10 + (s[i++] - '0');
  return n > 0xFFFFFF ? 0 : static_cast<uint32_t>(n);
}

HouseSide RangeOf(std::vector<HouseSample> samples) {
  HouseSide side;
  if (samples.empty()) return side;
  uint32_t lo = samples[0].number, hi = lo;
  double meanT = 0, meanN = 0;
  bool oneParity = true;
  for (const HouseSample& s : samples) {
    lo = std::min(lo, s.number), hi = std::max(hi, s.number);
    meanT += s.t, meanN += s.number;
    oneParity = oneParity && (s.number % 2 == samples[0].number % 2);
  }
  if (lo == hi) {
    side.first = side.last = lo;
    side.flag = 4;
    return side;
  }
  meanT /= samples.size(), meanN /= samples.size();
  double trend = 0;
  for (const HouseSample& s : samples) trend += (s.t - meanT) * (s.number - meanN);
  const bool rising = trend >= 0;
  side.first = rising ? lo : hi;
  side.last = rising ? hi : lo;
  side.flag = oneParity ? 2 : 1;
  return side;
}

AddressModel BuildAddresses(const OsmData& data, const MapFrame& frame, const RoadNetwork& network) {
  AddressModel model;

  // Cities: the municipal boundaries (those the extract cut too, where their
  // inside can be told), the places outside them, and the cities that
  // addresses name.
  struct City {
    std::string name;
    std::optional<Polygon> area;
    LonLat at;
    bool hasPoint = false;
    PlaceKind kind = PlaceKind::Other;
    uint64_t population = 0;
    bool capital = false;
  };
  std::vector<City> cities;
  std::map<std::u16string, size_t> cityByName;
  for (const Boundary& b : data.boundaries) {
    if (b.adminLevel != kCityAdminLevel || b.name.empty() || cityByName.count(StreetKey(b.name))) continue;
    City c;
    c.name = b.name;
    c.area.emplace();
    for (const auto& r : b.rings)
      if (r.size() >= 4) c.area->Add(r);
    if (c.area->rings.empty()) continue;
    c.at = c.area->Centre();
    cityByName[StreetKey(c.name)] = cities.size();
    cities.push_back(std::move(c));
  }
  // The boundaries that the extract cut, where their inside can be told
  // (CutBoundaryArea): no complete boundary lies within one, and a place of
  // its name lies inside.
  {
    std::vector<LonLat> insideComplete;
    for (const City& c : cities)
      if (auto inner = c.area->Inner()) insideComplete.push_back(*inner);
    for (const Boundary& b : data.boundaries) {
      const std::u16string key = StreetKey(b.name);
      if (b.adminLevel != kCityAdminLevel || b.cutPieces.empty() || b.name.empty() || cityByName.count(key)) continue;
      std::vector<LonLat> own;
      for (const Place& p : data.places)
        if (p.kind != PlaceKind::Other && frame.Contains(p.at) && StreetKey(p.name) == key) own.push_back(p.at);
      std::optional<Polygon> area = CutBoundaryArea(b, data, frame, insideComplete, own);
      if (!area) continue;
      const std::optional<LonLat> inner = area->Inner();
      cityByName[key] = cities.size();
      cities.push_back(City{b.name, std::move(area), inner.value_or(LonLat{}), false});
      if (!inner) cities.back().at = cities.back().area->Centre();
    }
  }
  // Places outside every boundary are cities of their own; a suburb or a
  // hamlet only holds what no town or village reaches. A town or village
  // within another's boundary stands for the city its addresses name.
  std::vector<char> placeCity;  // by city: a place node stands for it
  std::map<std::u16string, const Place*> townWithin;
  for (const Place& p : data.places) {
    const bool town = IsTown(p.kind);
    auto known = cityByName.find(StreetKey(p.name));
    if (known != cityByName.end()) {
      City& c = cities[known->second];
      if (town && (!c.hasPoint || p.kind < c.kind)) {
        c.at = p.at;  // the most important place's node names the city on the map
        c.hasPoint = true;
      }
      if (p.kind != PlaceKind::Other) {
        c.kind = std::min(c.kind, p.kind);
        c.population = std::max(c.population, p.population);
        c.capital = c.capital || p.capital;
      }
      continue;
    }
    if (p.kind == PlaceKind::Other || !frame.Contains(p.at)) continue;
    if (std::any_of(cities.begin(), cities.end(), [&](const City& c) { return c.area && c.area->Contains(p.at); })) {
      if (!town) continue;
      auto [within, added] = townWithin.emplace(StreetKey(p.name), &p);
      if (!added && p.kind < within->second->kind) within->second = &p;
      continue;
    }
    cityByName[StreetKey(p.name)] = cities.size();
    cities.push_back(City{p.name, std::nullopt, p.at, true, p.kind, p.population, p.capital});
  }
  placeCity.assign(cities.size(), 0);
  for (size_t c = 0; c < cities.size(); ++c) placeCity[c] = !cities[c].area;
  // The cities of the addresses, at the middle of their addresses unless a
  // boundary or a place node gave them a point.
  std::vector<int> addressCity(data.addresses.size(), -1);
  {
    std::map<size_t, std::pair<LonLat, int>> sums;
    for (size_t i = 0; i < data.addresses.size(); ++i) {
      const AddressPoint& a = data.addresses[i];
      const std::string name = Trimmed(a.city);
      if (name.empty() || !frame.Contains(a.at)) continue;
      auto [it, added] = cityByName.emplace(StreetKey(name), cities.size());
      if (added) {
        auto town = townWithin.find(StreetKey(name));
        if (town != townWithin.end()) {
          const Place& p = *town->second;
          cities.push_back(City{name, std::nullopt, p.at, true, p.kind, p.population, p.capital});
        } else {
          cities.push_back(City{name, std::nullopt, a.at, false});
        }
        placeCity.push_back(0);
      }
      addressCity[i] = static_cast<int>(it->second);
      auto& [sum, count] = sums[it->second];
      sum.lon += a.at.lon, sum.lat += a.at.lat, ++count;
    }
    for (const auto& [c, sum] : sums)
      if (!cities[c].hasPoint && !cities[c].area)
        cities[c].at = LonLat{sum.first.lon / sum.second, sum.first.lat / sum.second};
  }

  // Zip codes: the postcodes of the addresses, of the places and of the roads.
  std::map<std::string, uint32_t> zipId;
  std::vector<std::vector<LonLat>> zipPoints, roadZipPoints;
  auto zipOf = [&](const std::string& raw) -> uint32_t {
    const std::string code = Trimmed(raw);
    if (code.empty()) return 0;
    auto [it, added] = zipId.emplace(code, static_cast<uint32_t>(zipId.size() + 1));
    if (added) {
      model.zips.push_back(AreaName{code, std::nullopt});
      zipPoints.emplace_back();
      roadZipPoints.emplace_back();
    }
    return it->second;
  };
  std::vector<uint32_t> addressZip(data.addresses.size(), 0);
  for (size_t i = 0; i < data.addresses.size(); ++i) {
    const AddressPoint& a = data.addresses[i];
    addressZip[i] = zipOf(a.postcode);
    if (addressZip[i] != 0 && frame.Contains(a.at)) zipPoints[addressZip[i] - 1].push_back(a.at);
  }
  std::vector<uint32_t> placeZip(cities.size(), 0);
  for (const Place& p : data.places) {
    auto it = cityByName.find(StreetKey(p.name));
    const uint32_t z = zipOf(p.postcode);
    if (it != cityByName.end() && z != 0) placeZip[it->second] = z;
  }
  // The roads' own postal codes.
  std::vector<uint32_t> roadZip(network.links.size(), 0);
  for (size_t l = 0; l < network.links.size(); ++l)
    if (const int road = network.links[l].road; road >= 0)
      roadZip[l] = zipOf(data.roads[static_cast<size_t>(road)].postcode);

  // Streets: one per name, its links numbered by name.
  std::map<std::u16string, size_t> streetByKey;
  std::vector<std::vector<int>> linksOfStreet;
  std::vector<size_t> streetOfLink(network.links.size(), SIZE_MAX);
  std::vector<LonLat> linkMiddle(network.links.size());
  for (size_t l = 0; l < network.links.size(); ++l) {
    const Link& link = network.links[l];
    const DotPoint& m = link.dots[link.dots.size() / 2];
    linkMiddle[l] = frame.ToDegrees(m.x, m.y);
    if (link.name.empty()) continue;
    auto [it, added] = streetByKey.emplace(StreetKey(link.name), model.streets.size());
    if (added) {
      model.streets.push_back(StreetEntry{Trimmed(link.name), {}});
      linksOfStreet.emplace_back();
    }
    linksOfStreet[it->second].push_back(static_cast<int>(l));
    streetOfLink[l] = it->second;
  }

  // Each address onto the nearest link of its street: its house number, and a
  // vote for the city and the zip code of that link.
  std::map<std::pair<int, int>, std::vector<HouseSample>> samples;  // (link, side)
  std::vector<std::map<int, int>> cityVotes(network.links.size());
  std::vector<std::map<uint32_t, int>> zipVotes(network.links.size());
  std::vector<int> addressLink(data.addresses.size(), -1);  // the link an address was put on
  for (size_t i = 0; i < data.addresses.size(); ++i) {
    const AddressPoint& a = data.addresses[i];
    const uint32_t number = LeadingNumber(a.houseNumber);
    const bool counted = !a.houseNumber.empty() && !a.street.empty();
    auto street = streetByKey.find(StreetKey(a.street));
    if (street == streetByKey.end() || !frame.Contains(a.at)) {
      if (counted) ++model.unplacedAddresses;
      continue;
    }
    const DotPoint p = frame.ToDots(a.at);
    LinkNearest best;
    int bestLink = -1;
    for (int l : linksOfStreet[street->second]) {
      const LinkNearest n = NearestOnLink(network.links[static_cast<size_t>(l)].dots, p.x, p.y);
      if (n.distance < best.distance) best = n, bestLink = l;
    }
    if (bestLink < 0 || best.distance * frame.dotSize > kAddressReach) {
      if (counted) ++model.unplacedAddresses;
      continue;
    }
    addressLink[i] = bestLink;
    if (addressCity[i] >= 0) ++cityVotes[static_cast<size_t>(bestLink)][addressCity[i]];
    if (addressZip[i] != 0) ++zipVotes[static_cast<size_t>(bestLink)][addressZip[i]];
    if (!counted) continue;
    if (number == 0) {
      ++model.unplacedAddresses;
      continue;
    }
    samples[{bestLink, best.side}].push_back(HouseSample{best.t, number});
    ++model.placedAddresses;
  }
  auto mostVoted = [](const auto& votes, auto none) {
    auto best = none;
    int most = 0;
    for (const auto& [value, count] : votes)
      if (count > most) most = count, best = value;
    return best;
  };
  // Where a link's own addresses name no city: the boundary its middle lies
  // in, else the one that holds most of it, else the addresses around it, else
  // its street's nearest link with addresses, else the town or village whose
  // reach holds it, else the ground that a city's addresses spread over, else
  // the suburb or hamlet whose reach holds it (a part of a town, not a city of
  // its own, where a town is known). A city's addresses within its own
  // boundary claim nothing beyond it, and a city known only from a few
  // addresses far away claims nothing, so some links have no city.
  std::vector<Located> addressCities;
  for (size_t i = 0; i < data.addresses.size(); ++i) {
    const int c = addressCity[i];
    const LonLat at = data.addresses[i].at;
    if (c < 0 || !frame.Contains(at)) continue;
    const std::optional<Polygon>& own = cities[static_cast<size_t>(c)].area;
    if (!own || !own->Contains(at)) addressCities.push_back(Located{at, c});
  }
  std::vector<RankedPlace> places;
  for (size_t c = 0; c < cities.size(); ++c)
    if (placeCity[c]) places.push_back(RankedPlace{cities[c].at, cities[c].kind, static_cast<int>(c)});
  const SurroundingValues aroundCity(addressCities);
  const SpreadValues spreadCity(addressCities);
  auto boundaryCity = [&](LonLat m) {
    for (size_t c = 0; c < cities.size(); ++c)
      if (cities[c].area && cities[c].area->Contains(m)) return static_cast<int>(c);
    return -1;
  };
  // The boundary that holds most of a link whose middle lies in none: a road
  // along a boundary, or one that leaves a city.
  auto boundaryAlong = [&](size_t l) {
    std::map<int, int> held;
    for (const DotPoint& d : network.links[l].dots)
      if (const int c = boundaryCity(frame.ToDegrees(d.x, d.y)); c >= 0) ++held[c];
    return mostVoted(held, -1);
  };
  // The votes of the nearest link of the street (none for an unnamed link)
  // that has some within kStreetReach, of those that `counts`.
  auto streetVoted = [&](size_t l, const std::vector<int>* links, const auto& votes, auto none, auto counts) {
    if (!links) return none;
    const std::map<std::decay_t<decltype(none)>, int>* from = nullptr;
    double reach = kStreetReach;
    for (int other : *links) {
      const auto o = static_cast<size_t>(other);
      const double d = Distance(linkMiddle[l], linkMiddle[o]);
      if (!votes[o].empty() && d < reach && counts(o)) reach = d, from = &votes[o];
    }
    return from ? mostVoted(*from, none) : none;
  };
  std::vector<int> cityOfLink(network.links.size(), -1);
  auto assignCity = [&](size_t l, const std::vector<int>* streetLinks) {
    const LonLat m = linkMiddle[l];
    int city = mostVoted(cityVotes[l], -1);
    if (city < 0) city = boundaryCity(m);
    if (city < 0) city = boundaryAlong(l);
    if (city < 0) city = aroundCity.At(m);
    if (city < 0) city = streetVoted(l, streetLinks, cityVotes, -1, [](size_t) { return true; });
    if (city < 0) city = PlaceAt(places, m, true);
    if (city < 0) city = spreadCity.At(m);
    if (city < 0) city = PlaceAt(places, m, false);
    cityOfLink[l] = city;
  };
  for (const auto& links : linksOfStreet)
    for (int l : links) assignCity(static_cast<size_t>(l), &links);
  std::vector<int> unnamedLinks;
  for (size_t l = 0; l < network.links.size(); ++l) {
    if (!network.links[l].name.empty()) continue;
    unnamedLinks.push_back(static_cast<int>(l));
    assignCity(l, nullptr);
  }

  // Zip codes, where a link's own addresses name none: its road's own postal
  // code, else the postal boundary it lies in, else the postcodes of its
  // city's addresses and roads around it, else its street's nearest link of
  // its city with addresses, else its city's zip code. A zip never crosses
  // into another city: a link whose city has none has no zip. An address
  // belongs to the city whose boundary holds it, else to the one it names,
  // else to its street's.
  std::vector<int> cityOfAddress(data.addresses.size(), -1);
  for (size_t i = 0; i < data.addresses.size(); ++i) {
    int c = boundaryCity(data.addresses[i].at);
    if (c < 0) c = addressCity[i];
    if (c < 0 && addressLink[i] >= 0) c = cityOfLink[static_cast<size_t>(addressLink[i])];
    cityOfAddress[i] = c;
  }
  std::vector<std::pair<Polygon, uint32_t>> zipAreas;  // postal boundaries
  {
    std::vector<LonLat> insideComplete;
    for (const Boundary& b : data.boundaries) {
      const uint32_t zip = zipOf(b.postalCode);
      if (zip == 0 || b.rings.empty()) continue;
      Polygon area;
      for (const auto& r : b.rings)
        if (r.size() >= 4) area.Add(r);
      if (area.rings.empty()) continue;
      if (auto inner = area.Inner()) insideComplete.push_back(*inner);
      zipAreas.emplace_back(std::move(area), zip);
    }
    for (const Boundary& b : data.boundaries) {
      const uint32_t zip = zipOf(b.postalCode);
      if (zip == 0 || b.cutPieces.empty()) continue;
      if (auto area = CutBoundaryArea(b, data, frame, insideComplete, {})) zipAreas.emplace_back(std::move(*area), zip);
    }
  }
  auto boundaryZip = [&](LonLat m) {
    for (const auto& [area, zip] : zipAreas)
      if (area.Contains(m)) return zip;
    return uint32_t{0};
  };
  // The zip codes of each city's addresses and of its roads that carry one
  // (those of no city apart).
  std::map<int, std::vector<Located>> zipsByCity;
  for (size_t i = 0; i < data.addresses.size(); ++i)
    if (addressZip[i] != 0 && frame.Contains(data.addresses[i].at))
      zipsByCity[cityOfAddress[i]].push_back(Located{data.addresses[i].at, static_cast<int>(addressZip[i])});
  for (size_t l = 0; l < network.links.size(); ++l)
    if (roadZip[l] != 0) zipsByCity[cityOfLink[l]].push_back(Located{linkMiddle[l], static_cast<int>(roadZip[l])});
  std::map<int, SurroundingValues> aroundZip;
  for (const auto& [c, points] : zipsByCity) aroundZip.emplace(c, SurroundingValues(points));
  // A city's zip code: its place's postcode, else the one that most of its
  // addresses and roads agree on.
  std::vector<uint32_t> cityZip = placeZip;
  for (size_t c = 0; c < cities.size(); ++c) {
    auto it = zipsByCity.find(static_cast<int>(c));
    if (cityZip[c] != 0 || it == zipsByCity.end()) continue;
    std::map<uint32_t, int> votes;
    for (const Located& p : it->second) ++votes[static_cast<uint32_t>(p.value)];
    const uint32_t zip = mostVoted(votes, uint32_t{0});
    if (votes[zip] >= kCityZipLeast && votes[zip] * 3 >= static_cast<int>(it->second.size()) * 2) cityZip[c] = zip;
  }
  std::vector<uint32_t> zipOfLink(network.links.size(), 0);
  auto assignZip = [&](size_t l, const std::vector<int>* streetLinks) {
    const LonLat m = linkMiddle[l];
    const int city = cityOfLink[l];
    uint32_t zip = mostVoted(zipVotes[l], uint32_t{0});
    if (zip == 0) zip = roadZip[l];
    if (zip == 0) zip = boundaryZip(m);
    if (auto around = aroundZip.find(city); zip == 0 && around != aroundZip.end())
      zip = static_cast<uint32_t>(std::max(0, around->second.At(m)));
    if (zip == 0)
      zip = streetVoted(l, streetLinks, zipVotes, uint32_t{0}, [&](size_t o) { return cityOfLink[o] == city; });
    if (zip == 0 && city >= 0) zip = cityZip[static_cast<size_t>(city)];
    zipOfLink[l] = zip;
  };
  for (const auto& links : linksOfStreet)
    for (int l : links) assignZip(static_cast<size_t>(l), &links);
  for (int l : unnamedLinks) assignZip(static_cast<size_t>(l), nullptr);
  // A zip code's point: the middle of its addresses, else of the roads that
  // carry it as their own.
  for (size_t l = 0; l < network.links.size(); ++l)
    if (roadZip[l] != 0 && zipPoints[roadZip[l] - 1].empty()) roadZipPoints[roadZip[l] - 1].push_back(linkMiddle[l]);
  for (size_t z = 0; z < model.zips.size(); ++z) {
    const std::vector<LonLat>& points = zipPoints[z].empty() ? roadZipPoints[z] : zipPoints[z];
    if (points.empty()) continue;
    double lon = 0, lat = 0;
    for (const LonLat& p : points) lon += p.lon, lat += p.lat;
    model.zips[z].point = frame.ToDots(LonLat{lon / points.size(), lat / points.size()});
  }

  // The cities that hold named roads, renumbered in the lists' order.
  std::vector<size_t> used(cities.size(), 0);
  for (size_t l = 0; l < network.links.size(); ++l)
    if (cityOfLink[l] >= 0 && !network.links[l].name.empty()) ++used[static_cast<size_t>(cityOfLink[l])];
  std::vector<size_t> order;
  for (size_t c = 0; c < cities.size(); ++c)
    if (used[c]) order.push_back(c);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return MapTextBefore(cities[a].name, cities[b].name); });
  std::vector<uint32_t> cityId(cities.size(), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    const City& c = cities[order[i]];
    cityId[order[i]] = static_cast<uint32_t>(i + 1);
    const LonLat at{std::clamp(c.at.lon, frame.west, frame.east), std::clamp(c.at.lat, frame.south, frame.north)};
    model.cities.push_back(AreaName{c.name, frame.ToDots(at), used[order[i]], c.kind, c.population, c.capital});
  }
  // The towns and villages that no city of the lists stands for (within
  // another's boundary, or holding no street) are named on the map all the same.
  {
    std::map<std::u16string, size_t> placeByName;
    for (const AreaName& c : model.cities) placeByName.emplace(StreetKey(c.name), SIZE_MAX);
    for (const Place& p : data.places) {
      if (!IsTown(p.kind) || !frame.Contains(p.at)) continue;
      auto [it, added] = placeByName.emplace(StreetKey(p.name), model.places.size());
      if (added)
        model.places.push_back(AreaName{p.name, frame.ToDots(p.at), 0, p.kind, p.population, p.capital});
      else if (it->second != SIZE_MAX && p.kind < model.places[it->second].kind)
        model.places[it->second] = AreaName{p.name, frame.ToDots(p.at), 0, p.kind, p.population, p.capital};
    }
  }

  // The links of each street with their areas and house numbers; the unnamed
  // links last, as a street without a name that no list shows.
  linksOfStreet.push_back(std::move(unnamedLinks));
  model.streets.push_back(StreetEntry{});
  for (size_t s = 0; s < model.streets.size(); ++s) {
    StreetEntry& street = model.streets[s];
    for (int l : linksOfStreet[s]) {
      StreetLinkEntry e;
      e.link = l;
      const int c = cityOfLink[static_cast<size_t>(l)];
      e.city = c >= 0 ? cityId[static_cast<size_t>(c)] : 0;
      e.zip = zipOfLink[static_cast<size_t>(l)];
      auto left = samples.find({l, -1});
      if (left != samples.end()) e.left = RangeOf(left->second);
      auto right = samples.find({l, 1});
      if (right != samples.end()) e.right = RangeOf(right->second);
      street.links.push_back(e);
    }
    // Links of one area together: fewer group changes in the link list. The
    // search takes the first link whose range holds a number: within an area
    // the narrower ranges come first, so that a number is found on the link
    // that holds its neighbours rather than on one whose range spans it.
    auto span = [](const StreetLinkEntry& e) {
      uint32_t widest = 0;
      for (const auto& side : {e.left, e.right})
        if (side) widest = std::max(widest, std::max(side->first, side->last) - std::min(side->first, side->last));
      return widest;
    };
    std::stable_sort(street.links.begin(), street.links.end(), [&](const StreetLinkEntry& a, const StreetLinkEntry& b) {
      return std::make_tuple(a.city, a.zip, span(a)) < std::make_tuple(b.city, b.zip, span(b));
    });
  }
  if (model.streets.back().links.empty()) model.streets.pop_back();
  // The named streets in the lists' order (their ids are the global street list).
  std::stable_sort(model.streets.begin(), model.streets.end(), [](const StreetEntry& a, const StreetEntry& b) {
    if (a.name.empty() || b.name.empty()) return !a.name.empty() && b.name.empty();
    return MapTextBefore(a.name, b.name);
  });

  // Only the zip codes of the roads stay, in the lists' order.
  std::vector<uint32_t> zipOrder;
  for (const StreetEntry& street : model.streets)
    for (const StreetLinkEntry& e : street.links)
      if (e.zip) zipOrder.push_back(e.zip);
  std::sort(zipOrder.begin(), zipOrder.end(),
            [&](uint32_t a, uint32_t b) { return MapTextBefore(model.zips[a - 1].name, model.zips[b - 1].name); });
  zipOrder.erase(std::unique(zipOrder.begin(), zipOrder.end()), zipOrder.end());
  std::vector<uint32_t> newZip(model.zips.size() + 1, 0);
  std::vector<AreaName> zips;
  for (uint32_t z : zipOrder) {
    zips.push_back(model.zips[z - 1]);
    newZip[z] = static_cast<uint32_t>(zips.size());
  }
  model.zips = std::move(zips);
  for (StreetEntry& street : model.streets)
    for (StreetLinkEntry& e : street.links) e.zip = newZip[e.zip];
  return model;
}

}  // namespace quen::osm
