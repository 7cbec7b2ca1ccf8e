// Where a position lies among the cities and zip codes of an extract, for a
// link whose own addresses name none: inside a boundary (one the extract cut
// too, where its inside can be told), among addresses that agree on one, on
// the ground a city's addresses spread over, or within a place's reach by its
// rank.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "tools/osm/map_frame.h"
#include "tools/osm/osm_data.h"

namespace quen::osm {

// The outer rings of a boundary, in degrees.
struct Polygon {
  std::vector<std::vector<LonLat>> rings;
  LonLat lo{180, 90}, hi{-180, -90};

  void Add(const std::vector<LonLat>& ring);
  bool Contains(LonLat p) const;  // even-odd over all rings
  LonLat Centre() const { return LonLat{(lo.lon + hi.lon) / 2, (lo.lat + hi.lat) / 2}; }
  // A point well inside: the middle of the widest stretch inside along the
  // parallel through the centre; nothing when that parallel is never inside.
  std::optional<LonLat> Inner() const;
};

// The inside of a boundary that the extract cut: its runs within the extract
// close along the map's edge the short way (tools/osm/edge_closing.h) into
// rings whose inside is either what they hold or the rest of the map. A side
// is ruled out when it holds a point of `outside` (inside another boundary of
// its kind, which never overlaps it) or misses one of `inside` (its own
// place). The inside is what the rings hold when only the rest is ruled out;
// the rest when only the rings are and `inside` confirms it; else nothing.
std::optional<Polygon> CutBoundaryArea(const Boundary& boundary, const OsmData& data, const MapFrame& frame,
                                       const std::vector<LonLat>& outside, const std::vector<LonLat>& inside);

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

// The ground that the points of each value spread over, where they are too few
// or too scattered to agree around a position: each group of at least
// kSpreadLeast points of one value that lie within kSpreadLink of one another
// holds what lies among them (their convex hull) and within kSurroundReach of
// that. So a city known from a score of addresses across a town claims the
// streets among and beside them, while one or two addresses, or a few far
// from the others, claim nothing beyond their own streets.
inline constexpr double kSpreadLink = 3000.0;  // metres
inline constexpr size_t kSpreadLeast = 3;
class SpreadValues {
 public:
  explicit SpreadValues(const std::vector<Located>& points);
  // The value of the ground that holds the position most nearly (inside a
  // hull before beside one; between two hulls that hold it, the one of more
  // points), or -1.
  int At(LonLat p) const;

 private:
  struct Point {
    double x, y;  // metres east and north of the reference
  };
  struct Ground {
    int value;
    size_t points;
    std::vector<Point> hull;  // counter-clockwise; one or two points when they lie on a line
    Point lo, hi;             // the hull's box, widened by the reach
  };
  Point ToMetres(LonLat p) const;
  double m_metresPerLon = 0, m_metresPerLat = 0;
  std::vector<Ground> m_grounds;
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

// The value of the city, town or village (`settlements`), or else of the
// suburb or hamlet, whose reach holds the position deepest (the least
// distance for its reach); -1 when none reaches it.
int PlaceAt(const std::vector<RankedPlace>& places, LonLat p, bool settlements);

}  // namespace quen::osm
