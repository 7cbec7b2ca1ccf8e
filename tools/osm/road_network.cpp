#include "tools/osm/road_network.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace quen::osm {

namespace {

// The rule of the road pages' grid: a link lies in the grid block of its first
// point and at most one of that block's four edge neighbours.
class GridRule {
 public:
  GridRule(DotPoint first, uint32_t shift) : m_shift(shift), m_x(first.x >> shift), m_y(first.y >> shift) {}
  bool Accept(DotPoint p) {
    const int bx = p.x >> m_shift, by = p.y >> m_shift;
    if (bx == m_x && by == m_y) return true;
    int side;
    if (by == m_y && bx == m_x + 1) side = 0;
    else if (by == m_y && bx == m_x - 1) side = 1;
    else if (bx == m_x && by == m_y + 1) side = 2;
    else if (bx == m_x && by == m_y - 1) side = 3;
    else return false;
    if (m_side < 0) m_side = side;
    return m_side == side;
  }

 private:
  uint32_t m_shift;
  int m_x, m_y;
  int m_side = -1;
};

// Points in between so that each step moves at most into an edge neighbour
// block: steps of at most half a block, and a corner crossing split in two.
std::vector<DotPoint> Densify(const std::vector<DotPoint>& line, uint32_t shift) {
  std::vector<DotPoint> out;
  const int64_t half = int64_t{1} << (shift - 1);
  auto block = [shift](DotPoint p) { return std::pair<int, int>(p.x >> shift, p.y >> shift); };
  auto push = [&](DotPoint p) {
    if (!out.empty()) {
      const DotPoint a = out.back();
      if (a == p) return;
      const auto [ax, ay] = block(a);
      const auto [px, py] = block(p);
      if (ax != px && ay != py) {
        // Diagonal: go through the edge neighbour that the step passes.
        const int32_t bx = (px > ax ? px : ax) << shift;  // the vertical block border crossed
        const double t = static_cast<double>(bx - a.x) / (p.x - a.x);
        const double yAt = a.y + t * (p.y - a.y);
        DotPoint mid;
        if ((static_cast<int32_t>(std::floor(yAt)) >> shift) == ay) {
          mid = DotPoint{px > ax ? bx : bx - 1, static_cast<int32_t>(std::floor(yAt))};  // block (px, ay)
        } else {
          const int32_t by = (py > ay ? py : ay) << shift;
          const double u = static_cast<double>(by - a.y) / (p.y - a.y);
          mid = DotPoint{static_cast<int32_t>(std::floor(a.x + u * (p.x - a.x))), py > ay ? by : by - 1};
          if ((mid.x >> shift) != ax) mid.x = px > ax ? bx - 1 : bx;  // through the corner itself
        }
        if (!(mid == a) && !(mid == p)) out.push_back(mid);
      }
    }
    out.push_back(p);
  };
  for (size_t k = 0; k < line.size(); ++k) {
    if (k > 0) {
      const DotPoint a = line[k - 1], b = line[k];
      const int64_t most = std::max(std::llabs(int64_t{b.x} - a.x), std::llabs(int64_t{b.y} - a.y));
      const int64_t parts = (most + half - 1) / half;
      for (int64_t i = 1; i < parts; ++i)
        push(DotPoint{static_cast<int32_t>(a.x + (int64_t{b.x} - a.x) * i / parts),
                      static_cast<int32_t>(a.y + (int64_t{b.y} - a.y) * i / parts)});
    }
    push(line[k]);
  }
  return out;
}

// Cuts a densified piece into links that keep the grid rule and a length limit (metres).
std::vector<std::vector<DotPoint>> CutForGrid(const std::vector<DotPoint>& line, uint32_t shift, double dotSize) {
  std::vector<std::vector<DotPoint>> out;
  size_t start = 0;
  while (start + 1 < line.size()) {
    GridRule rule(line[start], shift);
    double length = 0;
    size_t end = start + 1;
    while (end < line.size()) {
      const double step = std::hypot(double(line[end].x - line[end - 1].x), double(line[end].y - line[end - 1].y));
      if (!rule.Accept(line[end]) || (length + step) * dotSize > kLongestLink) break;
      length += step;
      ++end;
    }
    if (end == start + 1) end = start + 2;  // a single step always fits (Densify)
    out.emplace_back(line.begin() + static_cast<long>(start), line.begin() + static_cast<long>(end));
    start = end - 1;
  }
  return out;
}

}  // namespace

int RoadClassOf(RoadKind kind) {
  switch (kind) {
    case RoadKind::Motorway:
    case RoadKind::Trunk:
      return 0;
    case RoadKind::Primary:
    case RoadKind::Secondary:
      return 1;
    case RoadKind::Tertiary:
    case RoadKind::Unclassified:
      return 2;
    default:
      return 3;
  }
}

int DefaultSpeed(RoadKind kind, bool link) {
  switch (kind) {
    case RoadKind::Motorway: return link ? 60 : 110;
    case RoadKind::Trunk: return link ? 50 : 90;
    case RoadKind::Primary: return link ? 45 : 65;
    case RoadKind::Secondary: return link ? 40 : 55;
    case RoadKind::Tertiary: return link ? 35 : 45;
    case RoadKind::Unclassified: return 40;
    case RoadKind::Residential: return 30;
    case RoadKind::LivingStreet: return 10;
    case RoadKind::Service: return 15;
    case RoadKind::Track: return 15;
  }
  return 30;
}

double PolylineLength(const std::vector<DotPoint>& dots, double dotSize) {
  double sum = 0;
  for (size_t k = 1; k < dots.size(); ++k)
    sum += std::hypot(double(dots[k].x - dots[k - 1].x), double(dots[k].y - dots[k - 1].y));
  return sum * dotSize;
}

RoadNetwork BuildRoadNetwork(const OsmData& data, const MapFrame& frame) {
  // Junctions: nodes used more than once by the roads (ends count as uses too).
  std::unordered_map<int64_t, int> uses;
  for (const RoadWay& r : data.roads) {
    for (const RoadNode& n : r.nodes) ++uses[n.id];
    ++uses[r.nodes.front().id];
    ++uses[r.nodes.back().id];
  }
  RoadNetwork net;
  std::unordered_map<int64_t, int32_t> peakOfNode;
  auto junctionPeak = [&](const RoadNode& node) {
    auto [it, added] = peakOfNode.emplace(node.id, net.peakCount);
    if (added) ++net.peakCount;
    return it->second;
  };

  std::vector<std::vector<Link>> byClass(kRoadClassCount);
  for (size_t w = 0; w < data.roads.size(); ++w) {
    const RoadWay& road = data.roads[w];
    if (!std::all_of(road.nodes.begin(), road.nodes.end(), [&](const RoadNode& n) { return frame.Contains(n.at); }))
      continue;  // the frame holds every road by construction; guard anyway
    const int speed = road.maxSpeed > 0 ? road.maxSpeed : DefaultSpeed(road.kind, road.link);
    // Pieces between junctions, as node index ranges.
    size_t from = 0;
    for (size_t k = 1; k < road.nodes.size(); ++k) {
      const bool last = k + 1 == road.nodes.size();
      if (!last && uses[road.nodes[k].id] < 2) continue;
      // A closed piece (a roundabout on its own) is cut at its middle node.
      std::vector<std::pair<size_t, size_t>> pieces;
      if (road.nodes[from].id == road.nodes[k].id && k - from >= 2) {
        const size_t mid = from + (k - from) / 2;
        pieces = {{from, mid}, {mid, k}};
      } else {
        pieces = {{from, k}};
      }
      for (auto [a, b] : pieces) {
        std::vector<DotPoint> dots;
        for (size_t i = a; i <= b; ++i) {
          const DotPoint p = frame.ToDots(road.nodes[i].at);
          if (dots.empty() || !(dots.back() == p)) dots.push_back(p);
        }
        if (dots.size() < 2) {
          // Both ends on one dot: keep the junctions joined by a link of one step.
          if (road.nodes[a].id == road.nodes[b].id) continue;
          dots.push_back(DotPoint{dots[0].x + 1, dots[0].y});
        }
        const auto cut = CutForGrid(Densify(dots, frame.blockShift), frame.blockShift, frame.dotSize);
        int32_t peak = junctionPeak(road.nodes[a]);
        for (size_t c = 0; c < cut.size(); ++c) {
          Link link;
          link.dots = cut[c];
          link.roadClass = RoadClassOf(road.kind);
          link.kind = road.kind;
          link.oneWay = road.oneWay;
          link.roundabout = road.roundabout;
          link.destinationOnly = road.destinationOnly;
          link.fromPeak = peak;
          link.toPeak = c + 1 == cut.size() ? junctionPeak(road.nodes[b]) : net.peakCount++;
          peak = link.toPeak;
          const double metres = std::max(1.0, PolylineLength(link.dots, frame.dotSize));
          link.length = static_cast<uint16_t>(std::min(65535.0, std::round(metres)));
          const double tenths = metres / (speed / 3.6) * 10.0;
          link.time = static_cast<uint16_t>(std::clamp(std::round(tenths), 1.0, 65535.0));
          link.road = static_cast<int>(w);
          link.name = road.name.empty() ? road.ref : road.name;
          byClass[static_cast<size_t>(link.roadClass)].push_back(std::move(link));
        }
      }
      from = k;
    }
  }
  // Every road a car may drive on stays, also where the extract holds it apart
  // from the rest or cut it at its edge (a motorway carriageway that leads
  // beyond it): route search answers that no route leads there.
  for (auto& links : byClass)
    for (Link& l : links) net.links.push_back(std::move(l));
  return net;
}

}  // namespace quen::osm
