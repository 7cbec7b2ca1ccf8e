#include "tools/osm/address_areas.h"

#include <algorithm>
#include <cmath>

#include "tools/osm/map_frame.h"

namespace quen::osm {

void Polygon::Add(const std::vector<LonLat>& ring) {
  for (const LonLat& p : ring) {
    lo.lon = std::min(lo.lon, p.lon), lo.lat = std::min(lo.lat, p.lat);
    hi.lon = std::max(hi.lon, p.lon), hi.lat = std::max(hi.lat, p.lat);
  }
  rings.push_back(ring);
}

bool Polygon::Contains(LonLat p) const {
  if (p.lon < lo.lon || p.lon > hi.lon || p.lat < lo.lat || p.lat > hi.lat) return false;
  bool inside = false;
  for (const auto& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const LonLat a = ring[i], b = ring[j];
      if ((a.lat > p.lat) != (b.lat > p.lat) && p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
        inside = !inside;
    }
  return inside;
}

SurroundingValues::SurroundingValues(const std::vector<Located>& points) {
  for (const Located& p : points) m_cells[CellOf(p.at)].push_back(p);
}

std::pair<int64_t, int64_t> SurroundingValues::CellOf(LonLat p) const {
  // Degrees of latitude are 111 km; a cell of longitude is never narrower than
  // the reach up to 80 degrees of latitude.
  const double lat = kSurroundReach / 111000.0, lon = lat / 0.17;
  return {static_cast<int64_t>(std::floor(p.lon / lon)), static_cast<int64_t>(std::floor(p.lat / lat))};
}

int SurroundingValues::At(LonLat p) const {
  std::map<int, double> support;
  const auto [cx, cy] = CellOf(p);
  for (int64_t x = cx - 1; x <= cx + 1; ++x)
    for (int64_t y = cy - 1; y <= cy + 1; ++y) {
      auto it = m_cells.find({x, y});
      if (it == m_cells.end()) continue;
      for (const Located& q : it->second)
        if (const double d = Distance(p, q.at); d < kSurroundReach) support[q.value] += 1.0 - d / kSurroundReach;
    }
  int best = -1;
  double most = 0;
  for (const auto& [value, weight] : support)
    if (weight > most) most = weight, best = value;
  return most >= kLeastSupport ? best : -1;
}

double PlaceReach(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::City:
      return 6000.0;
    case PlaceKind::Town:
      return 3000.0;
    case PlaceKind::Village:
      return 1500.0;
    case PlaceKind::Suburb:
      return 1000.0;
    default:
      return 600.0;
  }
}

int PlaceAt(const std::vector<RankedPlace>& places, LonLat p) {
  // Towns and villages first: a suburb or hamlet takes only what lies beyond
  // their reach.
  for (const bool settlement : {true, false}) {
    int best = -1;
    double deepest = 1.0;
    for (const RankedPlace& place : places) {
      if ((place.kind <= PlaceKind::Village) != settlement) continue;
      if (const double depth = Distance(p, place.at) / PlaceReach(place.kind); depth < deepest)
        deepest = depth, best = place.value;
    }
    if (best >= 0) return best;
  }
  return -1;
}

}  // namespace quen::osm
