#include "tools/osm/address_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

namespace quen::osm {

namespace {

// Municipal boundaries: the level that names cities.
constexpr int kCityAdminLevel = 8;
// A town or village outside every boundary serves the roads within this reach.
constexpr double kPlaceReach = 3000.0;
// An address joins a link of its street no further away than this.
constexpr double kAddressReach = 150.0;

struct Polygon {
  std::vector<std::vector<LonLat>> rings;
  LonLat lo{180, 90}, hi{-180, -90};

  void Add(const std::vector<LonLat>& ring) {
    for (const LonLat& p : ring) {
      lo.lon = std::min(lo.lon, p.lon), lo.lat = std::min(lo.lat, p.lat);
      hi.lon = std::max(hi.lon, p.lon), hi.lat = std::max(hi.lat, p.lat);
    }
    rings.push_back(ring);
  }
  bool Contains(LonLat p) const {
    if (p.lon < lo.lon || p.lon > hi.lon || p.lat < lo.lat || p.lat > hi.lat) return false;
    bool inside = false;  // even-odd over all outer rings
    for (const auto& ring : rings)
      for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const LonLat a = ring[i], b = ring[j];
        if ((a.lat > p.lat) != (b.lat > p.lat) && p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
          inside = !inside;
      }
    return inside;
  }
  LonLat Centre() const { return LonLat{(lo.lon + hi.lon) / 2, (lo.lat + hi.lat) / 2}; }
};

std::string Trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Street names compared without regard to ASCII case and blanks at the ends.
std::string Key(const std::string& name) {
  std::string k = Trimmed(name);
  for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

struct Nearest {
  double distance = std::numeric_limits<double>::infinity();
  double t = 0;  // fraction of the link's length from its first point
  int side = 0;  // -1 left, 1 right of the link's direction
};

Nearest NearestOnLink(const std::vector<DotPoint>& dots, double px, double py) {
  Nearest best;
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

}  // namespace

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

  // Cities: the municipal boundaries, then the towns and villages outside them.
  struct City {
    std::string name;
    std::optional<Polygon> area;
    LonLat at;
    bool hasPoint = false;
  };
  std::vector<City> cities;
  std::map<std::string, size_t> cityByName;
  for (const Boundary& b : data.boundaries) {
    if (b.adminLevel != kCityAdminLevel || b.name.empty() || cityByName.count(b.name)) continue;
    City c;
    c.name = b.name;
    c.area.emplace();
    for (const auto& r : b.rings)
      if (r.size() >= 4) c.area->Add(r);
    if (c.area->rings.empty()) continue;
    c.at = c.area->Centre();
    cityByName[c.name] = cities.size();
    cities.push_back(std::move(c));
  }
  for (const Place& p : data.places) {
    const bool town = p.kind == PlaceKind::City || p.kind == PlaceKind::Town || p.kind == PlaceKind::Village;
    auto known = cityByName.find(p.name);
    if (known != cityByName.end()) {
      if (town && !cities[known->second].hasPoint) {
        cities[known->second].at = p.at;  // the place's node names the city on the map
        cities[known->second].hasPoint = true;
      }
      continue;
    }
    if (!town || !frame.Contains(p.at)) continue;
    if (std::any_of(cities.begin(), cities.end(), [&](const City& c) { return c.area && c.area->Contains(p.at); }))
      continue;
    cityByName[p.name] = cities.size();
    cities.push_back(City{p.name, std::nullopt, p.at, true});
  }
  auto cityAt = [&](LonLat p) -> int {
    for (size_t i = 0; i < cities.size(); ++i)
      if (cities[i].area && cities[i].area->Contains(p)) return static_cast<int>(i);
    int best = -1;
    double nearest = kPlaceReach;
    for (size_t i = 0; i < cities.size(); ++i) {
      if (cities[i].area) continue;
      const double d = Distance(p, cities[i].at);
      if (d < nearest) nearest = d, best = static_cast<int>(i);
    }
    return best;
  };

  // Zip codes: the postcodes of the addresses (and of the places), the most
  // common in each city standing for the city's roads.
  std::map<std::string, uint32_t> zipId;
  std::vector<std::vector<LonLat>> zipPoints;
  auto zipOf = [&](const std::string& raw) -> uint32_t {
    const std::string code = Trimmed(raw);
    if (code.empty()) return 0;
    auto [it, added] = zipId.emplace(code, static_cast<uint32_t>(zipId.size() + 1));
    if (added) {
      model.zips.push_back(AreaName{code, std::nullopt});
      zipPoints.emplace_back();
    }
    return it->second;
  };
  std::vector<std::map<uint32_t, int>> zipVotes(cities.size());
  std::vector<int> addressCity(data.addresses.size(), -1);
  for (size_t i = 0; i < data.addresses.size(); ++i) {
    const AddressPoint& a = data.addresses[i];
    addressCity[i] = cityAt(a.at);
    const uint32_t z = zipOf(a.postcode);
    if (z == 0) continue;
    if (frame.Contains(a.at)) zipPoints[z - 1].push_back(a.at);
    if (addressCity[i] >= 0) ++zipVotes[static_cast<size_t>(addressCity[i])][z];
  }
  for (const Place& p : data.places) {
    auto it = cityByName.find(p.name);
    const uint32_t z = zipOf(p.postcode);
    if (it != cityByName.end() && z != 0) ++zipVotes[it->second][z];
  }
  std::vector<uint32_t> cityZip(cities.size(), 0);
  for (size_t c = 0; c < cities.size(); ++c) {
    int most = 0;
    for (auto [z, votes] : zipVotes[c])
      if (votes > most) most = votes, cityZip[c] = z;
  }
  for (size_t z = 0; z < model.zips.size(); ++z) {
    if (zipPoints[z].empty()) continue;
    double lon = 0, lat = 0;
    for (const LonLat& p : zipPoints[z]) lon += p.lon, lat += p.lat;
    model.zips[z].point = frame.ToDots(LonLat{lon / zipPoints[z].size(), lat / zipPoints[z].size()});
  }

  // Streets: one per name, its links in their cities.
  std::map<std::string, size_t> streetByKey;
  std::vector<int> cityOfLink(network.links.size(), -1);
  std::vector<std::vector<int>> linksOfStreet;
  std::vector<size_t> streetOfLink(network.links.size(), SIZE_MAX);
  for (size_t l = 0; l < network.links.size(); ++l) {
    const Link& link = network.links[l];
    if (link.name.empty()) continue;
    const DotPoint& m = link.dots[link.dots.size() / 2];
    cityOfLink[l] = cityAt(frame.ToDegrees(m.x, m.y));
    auto [it, added] = streetByKey.emplace(Key(link.name), model.streets.size());
    if (added) {
      model.streets.push_back(StreetEntry{Trimmed(link.name), {}});
      linksOfStreet.emplace_back();
    }
    linksOfStreet[it->second].push_back(static_cast<int>(l));
    streetOfLink[l] = it->second;
  }

  // House numbers: each address onto the nearest link of its street.
  std::map<std::pair<int, int>, std::vector<HouseSample>> samples;  // (link, side)
  for (const AddressPoint& a : data.addresses) {
    const uint32_t number = LeadingNumber(a.houseNumber);
    auto street = streetByKey.find(Key(a.street));
    if (number == 0 || street == streetByKey.end() || !frame.Contains(a.at)) {
      ++model.unplacedAddresses;
      continue;
    }
    const DotPoint p = frame.ToDots(a.at);
    Nearest best;
    int bestLink = -1;
    for (int l : linksOfStreet[street->second]) {
      const Nearest n = NearestOnLink(network.links[static_cast<size_t>(l)].dots, p.x, p.y);
      if (n.distance < best.distance) best = n, bestLink = l;
    }
    if (bestLink < 0 || best.distance * frame.dotSize > kAddressReach) {
      ++model.unplacedAddresses;
      continue;
    }
    samples[{bestLink, best.side}].push_back(HouseSample{best.t, number});
    ++model.placedAddresses;
  }

  // The cities that hold named roads, renumbered in name order.
  std::vector<int> used(cities.size(), 0);
  for (int c : cityOfLink)
    if (c >= 0) used[static_cast<size_t>(c)] = 1;
  std::vector<size_t> order;
  for (size_t c = 0; c < cities.size(); ++c)
    if (used[c]) order.push_back(c);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cities[a].name < cities[b].name; });
  std::vector<uint32_t> cityId(cities.size(), 0);
  for (size_t i = 0; i < order.size(); ++i) {
    const City& c = cities[order[i]];
    cityId[order[i]] = static_cast<uint32_t>(i + 1);
    const LonLat at{std::clamp(c.at.lon, frame.west, frame.east), std::clamp(c.at.lat, frame.south, frame.north)};
    model.cities.push_back(AreaName{c.name, frame.ToDots(at)});
  }

  for (size_t s = 0; s < model.streets.size(); ++s) {
    StreetEntry& street = model.streets[s];
    for (int l : linksOfStreet[s]) {
      StreetLinkEntry e;
      e.link = l;
      const int c = cityOfLink[static_cast<size_t>(l)];
      e.city = c >= 0 ? cityId[static_cast<size_t>(c)] : 0;
      e.zip = c >= 0 ? cityZip[static_cast<size_t>(c)] : 0;
      auto left = samples.find({l, -1});
      if (left != samples.end()) e.left = RangeOf(left->second);
      auto right = samples.find({l, 1});
      if (right != samples.end()) e.right = RangeOf(right->second);
      street.links.push_back(e);
    }
    // Links of one area together: fewer group changes in the link list.
    std::stable_sort(street.links.begin(), street.links.end(), [](const StreetLinkEntry& a, const StreetLinkEntry& b) {
      return std::tie(a.city, a.zip) < std::tie(b.city, b.zip);
    });
  }

  // Only the zip codes of the roads stay, in text order.
  std::vector<uint32_t> zipOrder;
  for (const StreetEntry& street : model.streets)
    for (const StreetLinkEntry& e : street.links)
      if (e.zip) zipOrder.push_back(e.zip);
  std::sort(zipOrder.begin(), zipOrder.end(),
            [&](uint32_t a, uint32_t b) { return model.zips[a - 1].name < model.zips[b - 1].name; });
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
