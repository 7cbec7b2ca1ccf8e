#include "tools/osm/area_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/osm/edge_closing.h"

namespace quen::osm {

namespace {

// Thinning tolerances in dots: buildings keep their corners, the rest less.
constexpr double kBuildingTolerance = 1.0;
constexpr double kAreaTolerance = 3.0;
constexpr int32_t kAreaUnit = 4;
constexpr int32_t kLongestStep = 127 * kAreaUnit;

double SegmentDistance(DotPoint p, DotPoint a, DotPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double u = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  u = std::clamp(u, 0.0, 1.0);
  return std::hypot(p.x - (a.x + u * dx), p.y - (a.y + u * dy));
}

void Simplify(const std::vector<DotPoint>& in, size_t a, size_t b, double tolerance, std::vector<char>& keep) {
  // Iterative, so that long rings do not run deep.
  std::vector<std::pair<size_t, size_t>> stack{{a, b}};
  while (!stack.empty()) {
    auto [i, j] = stack.back();
    stack.pop_back();
    double most = -1;
    size_t at = i;
    for (size_t k = i + 1; k < j; ++k) {
      const double d = SegmentDistance(in[k], in[i], in[j]);
      if (d > most) most = d, at = k;
    }
    if (most > tolerance) {
      keep[at] = 1;
      stack.push_back({i, at});
      stack.push_back({at, j});
    }
  }
}

}  // namespace

std::vector<DotPoint> ClipToRectangle(const std::vector<DotPoint>& ring, int32_t maxX, int32_t maxY) {
  std::vector<DotPoint> poly(ring);
  if (!poly.empty() && poly.front() == poly.back()) poly.pop_back();
  // One edge of the rectangle at a time: inside test and crossing point.
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    auto inside = [&](DotPoint p) {
      switch (edge) {
        case 0: return p.x >= 0;
        case 1: return p.x <= maxX;
        case 2: return p.y >= 0;
        default: return p.y <= maxY;
      }
    };
    auto cross = [&](DotPoint a, DotPoint b) {
      const double limit = edge == 0 || edge == 2 ? 0.0 : (edge == 1 ? maxX : maxY);
      const bool onX = edge < 2;
      const double t = onX ? (limit - a.x) / double(b.x - a.x) : (limit - a.y) / double(b.y - a.y);
      DotPoint c{static_cast<int32_t>(std::lround(a.x + t * (b.x - a.x))),
                 static_cast<int32_t>(std::lround(a.y + t * (b.y - a.y)))};
      if (onX) c.x = static_cast<int32_t>(limit);
      else c.y = static_cast<int32_t>(limit);
      return c;
    };
    std::vector<DotPoint> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const DotPoint cur = poly[i], prev = poly[(i + poly.size() - 1) % poly.size()];
      if (inside(cur)) {
        if (!inside(prev)) out.push_back(cross(prev, cur));
        out.push_back(cur);
      } else if (inside(prev)) {
        out.push_back(cross(prev, cur));
      }
    }
    poly = std::move(out);
  }
  if (!poly.empty()) poly.push_back(poly.front());
  return poly;
}

std::vector<DotPoint> Thin(const std::vector<DotPoint>& ring, double tolerance) {
  if (ring.size() < 5) return ring;
  // Split the closed ring at its first point and at the point farthest from it.
  size_t far = 0;
  double most = -1;
  for (size_t k = 1; k + 1 < ring.size(); ++k) {
    const double d = std::hypot(double(ring[k].x - ring[0].x), double(ring[k].y - ring[0].y));
    if (d > most) most = d, far = k;
  }
  std::vector<char> keep(ring.size(), 0);
  keep[0] = keep[far] = keep[ring.size() - 1] = 1;
  Simplify(ring, 0, far, tolerance, keep);
  Simplify(ring, far, ring.size() - 1, tolerance, keep);
  std::vector<DotPoint> out;
  for (size_t k = 0; k < ring.size(); ++k)
    if (keep[k]) out.push_back(ring[k]);
  return out;
}

std::vector<DotPoint> OnAreaSteps(const std::vector<DotPoint>& ring, int32_t maxX, int32_t maxY) {
  std::vector<DotPoint> out;
  if (ring.empty()) return out;
  const DotPoint o = ring[0];
  // The nearest multiple of the step from the first point, kept within the map
  // (the first point lies within it, so a step back always does).
  auto snap = [](int32_t origin, int32_t v, int32_t most) {
    int32_t at = origin + static_cast<int32_t>(std::lround(double(v - origin) / kAreaUnit)) * kAreaUnit;
    if (at < 0) at += kAreaUnit;
    if (at > most) at -= kAreaUnit;
    return at;
  };
  auto push = [&](DotPoint p) {
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  };
  push(o);
  for (size_t k = 1; k < ring.size(); ++k) {
    const DotPoint from = out.back();
    const DotPoint to{snap(o.x, ring[k].x, maxX), snap(o.y, ring[k].y, maxY)};
    const int32_t most = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const int32_t parts = (most + kLongestStep - 1) / kLongestStep;
    for (int32_t i = 1; i < parts; ++i) {
      // Each piece is at most 127 units: the exact multiples of the step.
      const int64_t ux = (to.x - from.x) / kAreaUnit, uy = (to.y - from.y) / kAreaUnit;
      push(DotPoint{from.x + static_cast<int32_t>(ux * i / parts) * kAreaUnit,
                    from.y + static_cast<int32_t>(uy * i / parts) * kAreaUnit});
    }
    push(to);
  }
  if (!(out.back() == out.front())) push(out.front());
  return out;
}

std::vector<DrawnArea> BuildAreas(const OsmData& data, const MapFrame& frame) {
  std::vector<DrawnArea> out;
  const DotPoint extent = frame.Extent();
  // A ring in dots, cut to the map, thinned and put on the area steps.
  auto add = [&](AreaKind kind, const std::string& name, std::vector<DotPoint> ring) {
    if (ring.size() < 4) return;
    ring = ClipToRectangle(ring, extent.x, extent.y);
    if (ring.size() < 4) return;
    ring = Thin(ring, kind == AreaKind::Building ? kBuildingTolerance : kAreaTolerance);
    ring = OnAreaSteps(ring, extent.x, extent.y);
    if (ring.size() < 4) return;  // fewer than three corners left
    out.push_back(DrawnArea{kind, name, std::move(ring)});
  };
  // The sea first, then the areas on it and the islands.
  const ClosedAreas coast = CloseCoastline(data, frame);
  for (const auto& ring : coast.water) add(AreaKind::Water, "", ring);
  for (const auto& ring : coast.land) add(AreaKind::Land, "", ring);
  for (const OpenArea& open : data.openAreas)
    for (auto& ring : CloseOpenArea(open, data, frame)) add(open.kind, open.name, ring);
  for (const AreaShape& shape : data.areas) {
    std::vector<DotPoint> ring;
    ring.reserve(shape.ring.size());
    bool anyInside = false;
    for (const LonLat& p : shape.ring) {
      anyInside = anyInside || frame.Contains(p);
      // Points far outside are projected too: the clip brings them back.
      const DotPoint d = frame.ToDots(LonLat{std::clamp(p.lon, frame.west - 1, frame.east + 1),
                                             std::clamp(p.lat, frame.south - 1, frame.north + 1)});
      if (ring.empty() || !(ring.back() == d)) ring.push_back(d);
    }
    if (anyInside) add(shape.kind, shape.name, std::move(ring));
  }
  return out;
}

}  // namespace quen::osm
