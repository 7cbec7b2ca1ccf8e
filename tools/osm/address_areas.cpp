/*
 * Finds which area value a position falls in, in several ways. A Polygon keeps rings in degrees
 * with a bounding box and tests containment by even-odd crossings. CutBoundaryArea closes a cut
 * boundary into rings and keeps either what they hold or its complement within the map, whichever
 * the sample points do not contradict. SurroundingValues buckets located values in a coarse degree
 * grid and weighs those near a position. SpreadValues unites same-value points in metres and keeps
 * the convex hull of each large enough group. PlaceAt picks a place by its distance measured
 * against its kind's reach.
 */
#include "tools/osm/address_areas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "map/projection.h"
#include "tools/osm/edge_closing.h"
#include "tools/osm/convex_hull.h"

namespace quen::osm {

// The box starts inverted (lo above hi), so the first point sets it and each later point only
// widens it.
void Polygon::Add(const std::vector<LonLat>& ring) {
  for (const LonLat& p : ring) {
    lo.lon = std::min(lo.lon, p.lon), lo.lat = std::min(lo.lat, p.lat);
    hi.lon = std::max(hi.lon, p.lon), hi.lat = std::max(hi.lat, p.lat);
  }
  rings.push_back(ring);
}

bool Polygon::Contains(LonLat p) const {
  // The box test rejects most far points before any edge is visited.
  if (p.lon < lo.lon || p.lon > hi.lon || p.lat < lo.lat || p.lat > hi.lat) return false;
  bool inside = false;
  for (const auto& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const LonLat a = ring[i], b = ring[j];
      // Counts crossings of an eastward ray; the division is safe because the two latitudes
      // straddle p.lat and so differ.
      if ((a.lat > p.lat) != (b.lat > p.lat) && p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
        inside = !inside;
    }
  return inside;
}

std::optional<LonLat> Polygon::Inner() const {
  // Under even-odd, the sorted crossings pair up as inside spans: crossings 1, 3, 4 and 9 give
  // spans of widths 2 and 5, so the inner point lies at longitude 6.5.
  const double lat = Centre().lat;
  std::vector<double> crossings;
  for (const auto& ring : rings)
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const LonLat a = ring[i], b = ring[j];
      if ((a.lat > lat) != (b.lat > lat))
        crossings.push_back(a.lon + (lat - a.lat) * (b.lon - a.lon) / (b.lat - a.lat));
    }
  std::sort(crossings.begin(), crossings.end());
  std::optional<LonLat> inner;
  // Starting at 0 leaves the result empty when no span has width.
  double widest = 0;
  for (size_t k = 1; k < crossings.size(); k += 2)
    if (crossings[k] - crossings[k - 1] > widest) {
      widest = crossings[k] - crossings[k - 1];
      inner = LonLat{(crossings[k] + crossings[k - 1]) / 2, lat};
    }
  return inner;
}

std::optional<Polygon> CutBoundaryArea(const Boundary& boundary, const OsmData& data, const MapFrame& frame,
                                       const std::vector<LonLat>& outside, const std::vector<LonLat>& inside) {
  const std::vector<Polyline> rings = CloseCutOutline(boundary.cutPieces, data, frame);
  if (rings.empty()) return std::nullopt;
  Polygon held;
  for (const Polyline& ring : rings) {
    std::vector<LonLat> degrees;
    for (const PlanePoint& p : ring) degrees.push_back(frame.ToDegrees(p.x, p.y));
    held.Add(degrees);
  }
  // The rest of the map: the map's border as one more ring turns every inside out.
  const DotPoint extent = frame.Extent();
  Polygon rest = held;
  // Closing the map's corners as one more ring flips every even-odd answer within the map.
  rest.Add({frame.ToDegrees(0, 0), frame.ToDegrees(extent.x, 0), frame.ToDegrees(extent.x, extent.y),
            frame.ToDegrees(0, extent.y), frame.ToDegrees(0, 0)});
  auto contradicted = [&](const Polygon& side) {
    return std::any_of(outside.begin(), outside.end(), [&](LonLat p) { return side.Contains(p); }) ||
           std::any_of(inside.begin(), inside.end(), [&](LonLat p) { return !side.Contains(p); });
  };
  // When neither side is contradicted, as with no sample points at all, nothing is returned.
  const bool heldWrong = contradicted(held), restWrong = contradicted(rest);
  if (!heldWrong && restWrong) return held;
  if (heldWrong && !restWrong && !inside.empty()) return rest;
  return std::nullopt;
}

SurroundingValues::SurroundingValues(const std::vector<Located>& points) {
  for (const Located& p : points) m_cells[CellOf(p.at)].push_back(p);
}

std::pair<int64_t, int64_t> SurroundingValues::CellOf(LonLat p) const {
  // Degrees of latitude are 111 km; a cell of longitude is never narrower than
  // the reach up to 80 degrees of latitude.
  const double lat = kSurroundReach / 111000.0, lon = lat / 0.17;
  // floor keeps negative coordinates in the cell below rather than rounding toward zero.
  return {static_cast<int64_t>(std::floor(p.lon / lon)), static_cast<int64_t>(std::floor(p.lat / lat))};
}

int SurroundingValues::At(LonLat p) const {
  std::map<int, double> support;
  const auto [cx, cy] = CellOf(p);
  // The 3 by 3 block around the cell holds every point within the reach, since each cell spans at
  // least the reach.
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

SpreadValues::Point SpreadValues::ToMetres(LonLat p) const {
  // Equirectangular scaling about the mean latitude of the points given to the constructor.
  return Point{p.lon * m_metresPerLon, p.lat * m_metresPerLat};
}

namespace {

// The distance from a point to a hull: 0 inside, else to its nearest edge.
template <typename P>
double DistanceToHull(const std::vector<P>& hull, P p) {
  // Projects p onto the segment with u clamped to [0,1]; a zero-length segment measures to a.
  auto toSegment = [&](P a, P b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    const double u = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
    return std::hypot(p.x - (a.x + u * dx), p.y - (a.y + u * dy));
  };
  if (hull.size() == 1) return toSegment(hull[0], hull[0]);
  // A hull of one or two points has no inside, only a distance.
  bool inside = hull.size() >= 3;
  double nearest = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < hull.size(); ++i) {
    const P a = hull[i], b = hull[(i + 1) % hull.size()];
    // A negative cross product puts p right of an edge; with a counter-clockwise hull that edge
    // shows p outside.
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) inside = false;
    nearest = std::min(nearest, toSegment(a, b));
  }
  return inside ? 0 : nearest;
}

}  // namespace

SpreadValues::SpreadValues(const std::vector<Located>& points) {
  // With no points the scales stay 0 and no ground exists, so At returns -1.
  if (points.empty()) return;
  double lat = 0;
  for (const Located& p : points) lat += p.at.lat;
  lat /= points.size();
  m_metresPerLat = 1.0 / kDegreesPerMetre;
  m_metresPerLon = m_metresPerLat * std::cos(lat * kRadiansPerDegree);
  // Groups of one value whose points lie within the link of one another, found
  // among the neighbouring cells of a grid of the link's size.
  std::vector<size_t> group(points.size());
  std::iota(group.begin(), group.end(), 0);
  auto root = [&](size_t i) {
    while (group[i] != i) i = group[i] = group[group[i]];
    return i;
  };
  std::map<std::pair<int64_t, int64_t>, std::vector<size_t>> cells;
  auto cellOf = [&](const Point& p) {
    return std::make_pair(static_cast<int64_t>(std::floor(p.x / kSpreadLink)),
                          static_cast<int64_t>(std::floor(p.y / kSpreadLink)));
  };
  std::vector<Point> metres;
  for (size_t i = 0; i < points.size(); ++i) {
    metres.push_back(ToMetres(points[i].at));
    // Cells as wide as the link, so any partner within kSpreadLink lies in the 3 by 3 block around
    // a point.
    cells[cellOf(metres[i])].push_back(i);
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const auto [cx, cy] = cellOf(metres[i]);
    for (int64_t x = cx - 1; x <= cx + 1; ++x)
      for (int64_t y = cy - 1; y <= cy + 1; ++y) {
        auto it = cells.find({x, y});
        if (it == cells.end()) continue;
        for (size_t j : it->second)
          if (points[j].value == points[i].value &&
              std::hypot(metres[i].x - metres[j].x, metres[i].y - metres[j].y) <= kSpreadLink)
            group[root(i)] = root(j);
      }
  }
  std::map<size_t, std::vector<Point>> members;
  // Group keys are point indices, and a group holds one value only, so points[r].value names its
  // value.
  for (size_t i = 0; i < points.size(); ++i) members[root(i)].push_back(metres[i]);
  for (auto& [r, pts] : members) {
    if (pts.size() < kSpreadLeast) continue;
    Ground g{points[r].value, pts.size(), HullOf(pts, [](const auto& p) { return std::pair{p.x, p.y}; }), {}, {}};
    g.lo = g.hi = g.hull[0];
    for (const Point& p : g.hull) {
      g.lo.x = std::min(g.lo.x, p.x), g.lo.y = std::min(g.lo.y, p.y);
      g.hi.x = std::max(g.hi.x, p.x), g.hi.y = std::max(g.hi.y, p.y);
    }
    // Widening by the reach lets the box test pass every position that could still lie within the
    // reach of the hull.
    g.lo.x -= kSurroundReach, g.lo.y -= kSurroundReach, g.hi.x += kSurroundReach, g.hi.y += kSurroundReach;
    m_grounds.push_back(std::move(g));
  }
}

int SpreadValues::At(LonLat at) const {
  const Point p = ToMetres(at);
  int best = -1;
  // Starting at the reach means a ground wins only when it lies strictly nearer than the reach; an
  // equal distance below it prefers the group of more points.
  double nearest = kSurroundReach;
  size_t most = 0;
  for (const Ground& g : m_grounds) {
    if (p.x < g.lo.x || p.x > g.hi.x || p.y < g.lo.y || p.y > g.hi.y) continue;
    const double d = DistanceToHull(g.hull, p);
    if (d < nearest || (d == nearest && d < kSurroundReach && g.points > most))
      best = g.value, nearest = d, most = g.points;
  }
  return best;
}

int PlaceAt(const std::vector<RankedPlace>& places, LonLat p, bool settlements) {
  int best = -1;
  // Only a depth below 1, within the reach, counts: a village 750 m away (0.5) beats a town 2400 m
  // away (0.8).
  double deepest = 1.0;
  for (const RankedPlace& place : places) {
    // Relies on the enum placing City and Town before Village.
    if ((place.kind <= PlaceKind::Village) != settlements) continue;
    if (const double depth = Distance(p, place.at) / PlaceReach(place.kind); depth < deepest)
      deepest = depth, best = place.value;
  }
  return best;
}

}  // namespace quen::osm
