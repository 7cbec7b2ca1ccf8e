// Where a position lies among the cities and zip codes of an extract, for a
// link whose own addresses name none: inside a boundary, among addresses that
// agree on one, or within a place's reach by its rank.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tools/osm/osm_data.h"

namespace quen::osm {

// The outer rings of a boundary, in degrees.
struct Polygon {
  std::vector<std::vector<LonLat>> rings;
  LonLat lo{180, 90}, hi{-180, -90};

  void Add(const std::vector<LonLat>& ring);
  bool Contains(LonLat p) const;  // even-odd over all rings
  LonLat Centre() const { return LonLat{(lo.lon + hi.lon) / 2, (lo.lat + hi.lat) / 2}; }
};

// A value (a city or a zip code) at a position.
struct Located {
  LonLat at;
  int value;
};

// The value that the address points around a position agree on. Each point
// within kSurroundReach weighs the more the nearer it lies (1 at the position,
// 0 at the reach); the value of the most weight wins when it has at least
// kLeastSupport. So one address never claims more than its own street, and a
// handful of addresses far away claims nothing, however far the others are.
inline constexpr double kSurroundReach = 1500.0;  // metres
inline constexpr double kLeastSupport = 1.5;
class SurroundingValues {
 public:
  explicit SurroundingValues(const std::vector<Located>& points);
  // The value, or -1.
  int At(LonLat p) const;

 private:
  std::pair<int64_t, int64_t> CellOf(LonLat p) const;
  std::map<std::pair<int64_t, int64_t>, std::vector<Located>> m_cells;
};

// A place node that stands for a city, and how far it reaches by its rank: a
// city farther than a town, a town farther than a village, a village farther
// than a suburb or a hamlet.
struct RankedPlace {
  LonLat at;
  PlaceKind kind = PlaceKind::Village;
  int value = -1;
};
double PlaceReach(PlaceKind kind);  // metres

// The value of the city, town or village whose reach holds the position
// deepest (the least distance for its reach), else of such a suburb or hamlet;
// -1 when none reaches it.
int PlaceAt(const std::vector<RankedPlace>& places, LonLat p);

}  // namespace quen::osm
