#include "tools/osm/map_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "map/projection.h"

namespace quen::osm {

namespace {
constexpr double kMarginDegrees = 0.003;  // room around the outermost road
constexpr uint32_t kSmallestBlockShift = 9;
}  // namespace

fixture::MapDescription MapFrame::Description() const {
  fixture::MapDescription d;
  d.west = west;
  d.south = south;
  d.east = east;
  d.north = north;
  d.referenceLatitude = referenceLatitude;
  d.dotSize = dotSize;
  d.blockShift = blockShift;
  return d;
}

DotPoint MapFrame::ToDots(LonLat p) const {
  // Adding half a dot before flooring rounds to the nearest dot (3.6 becomes floor(4.1) = 4).
  // ToDegrees adds no half back, so a round trip lands within half a dot.
  const double x = (p.lon - west) * (1.0 / DegreesPerDotLongitude(referenceLatitude, dotSize)) + 0.5;
  const double y = (p.lat - south) * (1.0 / DegreesPerDotLatitude(dotSize)) + 0.5;
  return DotPoint{static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y))};
}

LonLat MapFrame::ToDegrees(double x, double y) const {
  return LonLat{west + x * DegreesPerDotLongitude(referenceLatitude, dotSize),
                south + y * DegreesPerDotLatitude(dotSize)};
}

MapFrame FrameAround(const OsmData& data) {
  // The bounds start inverted, so a road-less extract leaves lo.lon above hi.lon for the check
  // below.
  LonLat lo{180, 90}, hi{-180, -90};
  for (const RoadWay& r : data.roads)
    for (const RoadNode& n : r.nodes) {
      lo.lon = std::min(lo.lon, n.at.lon), lo.lat = std::min(lo.lat, n.at.lat);
      hi.lon = std::max(hi.lon, n.at.lon), hi.lat = std::max(hi.lat, n.at.lat);
    }
  if (lo.lon > hi.lon) throw std::runtime_error("the extract holds no car roads");
  MapFrame f;
  f.west = std::max(-180.0, lo.lon - kMarginDegrees);
  f.east = std::min(180.0, hi.lon + kMarginDegrees);
  f.south = std::max(-90.0, lo.lat - kMarginDegrees);
  f.north = std::min(90.0, hi.lat + kMarginDegrees);
  f.referenceLatitude = (f.south + f.north) / 2;
  const DotPoint extent = f.Extent();
  f.blockShift = kSmallestBlockShift;
  while (f.blockShift < 16 && ((extent.x >> f.blockShift) > 255 || (extent.y >> f.blockShift) > 255)) ++f.blockShift;
  if ((extent.x >> f.blockShift) > 255 || (extent.y >> f.blockShift) > 255)
    throw std::runtime_error("the extract is too large for one map");
  return f;
}

double Distance(LonLat a, LonLat b) { return FlatDistanceMetres(a.lon, a.lat, b.lon, b.lat); }

bool AtExtractEdge(const std::vector<LonLat>& held, LonLat p) {
  // Fewer than three points enclose nothing, so every point counts as at the edge.
  if (held.size() < 3) return true;
  bool inside = true;
  double nearest = std::numeric_limits<double>::infinity();
  const double k = std::cos(p.lat * kRadiansPerDegree);
  for (size_t i = 0; i < held.size(); ++i) {
    const LonLat a = held[i], b = held[(i + 1) % held.size()];
    // A point counts as inside only when it lies on or left of every side a to b, as in a convex
    // ring wound counter-clockwise.
    if ((b.lon - a.lon) * (p.lat - a.lat) - (b.lat - a.lat) * (p.lon - a.lon) < 0) inside = false;
    // Distance to the side, on a local plane in degrees of latitude.
    const double ax = (a.lon - p.lon) * k, ay = a.lat - p.lat, bx = (b.lon - p.lon) * k, by = b.lat - p.lat;
    const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
    // u clamps the projection to the side, giving its nearest point; a zero-length side uses a.
    const double u = len2 > 0 ? std::clamp(-(ax * dx + ay * dy) / len2, 0.0, 1.0) : 0.0;
    nearest = std::min(nearest, std::hypot(ax + u * dx, ay + u * dy) / kDegreesPerMetre);
  }
  return !inside || nearest < kEdgeBand;
}

}  // namespace quen::osm
