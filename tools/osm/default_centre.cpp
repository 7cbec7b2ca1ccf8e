/*
 * Chooses where a map opens by finding the strongly connected parts of the road graph over its
 * peaks, marking each link whose two ends both lie in the largest part, and then returning the
 * middle of a named, non-motorway link of that part. Candidates are ranked by the distance of
 * their middle from the largest city's point, or from the middle of the extent when no city has a
 * point. A candidate is dropped when a link outside the part passes within kClearMetres of it.
 * When none is left, the middle of the frame's degree box is returned.
 */
#include "tools/osm/default_centre.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace quen::osm {
namespace {

// No road of another part may come this close to the centre, so that the
// nearest road to it is one of the largest part.
constexpr double kClearMetres = 30.0;

// Kept in doubles so that a link's middle can fall between whole dots.
struct Point {
  double x = 0, y = 0;  // map dots
};

// The point halfway along a polyline.
Point MiddleOf(const std::vector<DotPoint>& dots) {
  // Half the polyline's length is found, then the segment where that half runs out is
  // interpolated: for (0,0),(10,0),(10,10) the total is 20, half is 10, and the first step of 10
  // ends at (10,0). Zero-length steps are skipped; when every step is zero, the first dot comes
  // back, so `dots` must not be empty.
  double total = 0;
  for (size_t i = 1; i < dots.size(); ++i) total += std::hypot(dots[i].x - dots[i - 1].x, dots[i].y - dots[i - 1].y);
  double left = total / 2;
  for (size_t i = 1; i < dots.size(); ++i) {
    const double dx = dots[i].x - dots[i - 1].x, dy = dots[i].y - dots[i - 1].y;
    const double step = std::hypot(dx, dy);
    if (step >= left && step > 0) return Point{dots[i - 1].x + dx * left / step, dots[i - 1].y + dy * left / step};
    left -= step;
  }
  return Point{static_cast<double>(dots[0].x), static_cast<double>(dots[0].y)};
}

// Each segment's nearest point comes from projecting `p` and clamping u to [0,1]. The last point
// is measured alone, so a one-point line gives its point's distance. An empty line gives HUGE_VAL
// and so never blocks a candidate.
double DistanceToLine(const std::vector<DotPoint>& dots, Point p) {
  double best = HUGE_VAL;
  for (size_t i = 0; i < dots.size(); ++i) {
    const double ax = dots[i].x, ay = dots[i].y;
    if (i + 1 == dots.size()) {
      best = std::min(best, std::hypot(p.x - ax, p.y - ay));
      break;
    }
    const double dx = dots[i + 1].x - ax, dy = dots[i + 1].y - ay, len2 = dx * dx + dy * dy;
    const double u = len2 > 0 ? std::clamp(((p.x - ax) * dx + (p.y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(p.x - ax - u * dx, p.y - ay - u * dy));
  }
  return best;
}

// Strongly connected parts of the peaks (Kosaraju, without recursion): the
// part of each peak.
std::vector<int32_t> PartsOfPeaks(const RoadNetwork& network) {
  // Peak 0 is never a link end; links with an end at zero, below zero or past peakCount are
  // ignored.
  const size_t peaks = static_cast<size_t>(std::max<int32_t>(network.peakCount, 1));
  std::vector<std::vector<int32_t>> ahead(peaks), behind(peaks);
  for (const Link& l : network.links) {
    if (l.fromPeak <= 0 || l.toPeak <= 0 || static_cast<size_t>(std::max(l.fromPeak, l.toPeak)) >= peaks) continue;
    // A oneWay of 0 adds both directions, a positive one only from→to, and a negative one only
    // to→from.
    if (l.oneWay >= 0) ahead[l.fromPeak].push_back(l.toPeak), behind[l.toPeak].push_back(l.fromPeak);
    if (l.oneWay <= 0) ahead[l.toPeak].push_back(l.fromPeak), behind[l.fromPeak].push_back(l.toPeak);
  }
  std::vector<int32_t> finished;
  finished.reserve(peaks);
  std::vector<char> seen(peaks, 0);
  std::vector<std::pair<int32_t, size_t>> stack;
  // The first pass is an iterative depth-first search: each stack entry holds a peak and the index
  // of its next successor to try. A peak is appended to `finished` only after all its successors
  // are done.
  for (int32_t start = 0; static_cast<size_t>(start) < peaks; ++start) {
    if (seen[start]) continue;
    seen[start] = 1;
    stack.push_back({start, 0});
    while (!stack.empty()) {
      const int32_t p = stack.back().first;
      const size_t next = stack.back().second;
      if (next < ahead[p].size()) {
        ++stack.back().second;
        const int32_t q = ahead[p][next];
        if (!seen[q]) {
          seen[q] = 1;
          stack.push_back({q, 0});
        }
      } else {
        finished.push_back(p);
        stack.pop_back();
      }
    }
  }
  std::vector<int32_t> part(peaks, -1);
  int32_t parts = 0;
  std::vector<int32_t> open;
  // Taken in reverse finish order, each flood over the reversed edges collects exactly one
  // strongly connected part.
  for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
    if (part[*it] >= 0) continue;
    part[*it] = parts;
    open.push_back(*it);
    while (!open.empty()) {
      const int32_t p = open.back();
      open.pop_back();
      for (int32_t q : behind[p])
        if (part[q] < 0) part[q] = parts, open.push_back(q);
    }
    ++parts;
  }
  return part;
}

}  // namespace

std::vector<bool> InLargestConnectedPart(const RoadNetwork& network) {
  const std::vector<int32_t> part = PartsOfPeaks(network);
  std::vector<size_t> size;
  // Starts at 1 so that peak 0, which has no links, does not count towards any part's size. On a
  // tie, max_element keeps the part numbered first.
  for (size_t p = 1; p < part.size(); ++p) {
    if (static_cast<size_t>(part[p]) >= size.size()) size.resize(static_cast<size_t>(part[p]) + 1, 0);
    ++size[static_cast<size_t>(part[p])];
  }
  const int32_t largest =
      size.empty() ? -1 : static_cast<int32_t>(std::max_element(size.begin(), size.end()) - size.begin());
  std::vector<bool> in(network.links.size(), false);
  for (size_t i = 0; i < network.links.size(); ++i) {
    const Link& l = network.links[i];
    const size_t from = static_cast<size_t>(l.fromPeak), to = static_cast<size_t>(l.toPeak);
    in[i] = largest >= 0 && from > 0 && to > 0 && from < part.size() && to < part.size() && part[from] == largest &&
            part[to] == largest;
  }
  return in;
}

fixture::GeoPoint DefaultCentre(const MapFrame& frame, const RoadNetwork& network, const AddressModel& address) {
  const fixture::GeoPoint middleOfMap{(frame.west + frame.east) / 2, (frame.south + frame.north) / 2};
  const AreaName* largest = nullptr;
  // The city with the most links that has a point wins; on a tie, the first such city is kept.
  for (const AreaName& city : address.cities)
    if (city.point && (!largest || city.links > largest->links)) largest = &city;
  const DotPoint extent = frame.Extent();
  const Point target = largest ? Point{static_cast<double>(largest->point->x), static_cast<double>(largest->point->y)}
                               : Point{extent.x / 2.0, extent.y / 2.0};

  const std::vector<bool> inPart = InLargestConnectedPart(network);
  struct Candidate {
    double distance;
    Point middle;
  };
  std::vector<Candidate> candidates;
  for (size_t i = 0; i < network.links.size(); ++i) {
    const Link& l = network.links[i];
    if (!inPart[i] || l.name.empty() || l.kind == RoadKind::Motorway || l.dots.size() < 2) continue;
    const Point middle = MiddleOf(l.dots);
    candidates.push_back({std::hypot(middle.x - target.x, middle.y - target.y), middle});
  }
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  // The clearance in dots: with dotSize 2, 30 / 2 gives 15.
  const double clear = kClearMetres / frame.dotSize;
  // Candidates are taken nearest first, so the first one that is clear of other parts' links wins.
  for (const Candidate& c : candidates) {
    bool clearOfOthers = true;
    for (size_t i = 0; i < network.links.size() && clearOfOthers; ++i)
      if (!inPart[i] && DistanceToLine(network.links[i].dots, c.middle) < clear) clearOfOthers = false;
    if (!clearOfOthers) continue;
    const LonLat at = frame.ToDegrees(c.middle.x, c.middle.y);
    return fixture::GeoPoint{at.lon, at.lat};
  }
  return middleOfMap;
}

}  // namespace quen::osm
