#include "tools/osm/edge_closing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "map/projection.h"

namespace quen::osm {

namespace {

struct Chain {
  std::vector<int64_t> ids;
  Polyline points;
  bool Closed() const { return ids.size() >= 4 && ids.front() == ids.back(); }
};

PlanePoint ToPlane(const MapFrame& f, LonLat p) {
  return PlanePoint{(p.lon - f.west) / DegreesPerDotLongitude(f.referenceLatitude, f.dotSize),
                    (p.lat - f.south) / DegreesPerDotLatitude(f.dotSize)};
}

// Pieces joined where one ends at the node another starts at; `keepDirection`
// false lets a piece be turned round to join.
std::vector<Chain> JoinPieces(const std::vector<WayPiece>& pieces, const MapFrame& frame, bool keepDirection) {
  std::vector<Chain> chains;
  for (const WayPiece& p : pieces) {
    Chain c{p.ids, {}};
    for (const LonLat& at : p.at) c.points.push_back(ToPlane(frame, at));
    chains.push_back(std::move(c));
  }
  auto append = [](Chain& to, Chain from) {
    to.ids.insert(to.ids.end(), from.ids.begin() + 1, from.ids.end());
    to.points.insert(to.points.end(), from.points.begin() + 1, from.points.end());
  };
  auto reverse = [](Chain& c) {
    std::reverse(c.ids.begin(), c.ids.end());
    std::reverse(c.points.begin(), c.points.end());
  };
  std::vector<char> used(chains.size(), 0);
  std::multimap<int64_t, size_t> byStart, byEnd;
  for (size_t i = 0; i < chains.size(); ++i) {
    byStart.emplace(chains[i].ids.front(), i);
    byEnd.emplace(chains[i].ids.back(), i);
  }
  // An unused piece that joins at `node`: to be appended, starting there; to be
  // prepended, ending there. Turned round when it runs the other way.
  auto take = [&](int64_t node, bool append) -> std::optional<Chain> {
    for (const bool turn : {false, true}) {
      if (turn && keepDirection) break;
      const auto& index = (append != turn) ? byStart : byEnd;
      auto [lo, hi] = index.equal_range(node);
      for (auto it = lo; it != hi; ++it) {
        if (used[it->second]) continue;
        used[it->second] = 1;
        Chain c = chains[it->second];
        if (turn) reverse(c);
        return c;
      }
    }
    return std::nullopt;
  };
  std::vector<Chain> out;
  for (size_t i = 0; i < chains.size(); ++i) {
    if (used[i]) continue;
    used[i] = 1;
    Chain c = chains[i];
    while (!c.Closed())
      if (auto next = take(c.ids.back(), true)) append(c, std::move(*next));
      else break;
    while (!c.Closed())
      if (auto before = take(c.ids.front(), false)) {
        append(*before, std::move(c));
        c = std::move(*before);
      } else {
        break;
      }
    out.push_back(std::move(c));
  }
  return out;
}

// An open chain carried on from both ends straight out of the map, across the
// side of the data's box nearest to each end.
Polyline CarriedOut(Polyline line, PlanePoint low, PlanePoint high, double width, double height) {
  const double far = std::max(width, height) + 1000.0;
  auto out = [&](PlanePoint p) {
    const double d[4] = {p.x - low.x, high.x - p.x, p.y - low.y, high.y - p.y};
    const int side = static_cast<int>(std::min_element(d, d + 4) - d);
    switch (side) {
      case 0: return PlanePoint{-far, p.y};
      case 1: return PlanePoint{width + far, p.y};
      case 2: return PlanePoint{p.x, -far};
      default: return PlanePoint{p.x, height + far};
    }
  };
  line.insert(line.begin(), out(line.front()));
  line.push_back(out(line.back()));
  return line;
}

double SignedArea(const Polyline& ring) {
  double a = 0;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    a += (ring[j].x - ring[i].x) * (ring[j].y + ring[i].y);
  return a / 2;  // positive: counter-clockwise, with y pointing north
}

std::vector<DotPoint> ToDots(const Polyline& ring) {
  std::vector<DotPoint> out;
  for (const PlanePoint& p : ring) {
    const DotPoint d{static_cast<int32_t>(std::lround(p.x)), static_cast<int32_t>(std::lround(p.y))};
    if (out.empty() || !(out.back() == d)) out.push_back(d);
  }
  if (!out.empty() && !(out.back() == out.front())) out.push_back(out.front());
  return out;
}

// Position along the rectangle's border, counter-clockwise from (0, 0).
double BorderPosition(PlanePoint p, double w, double h) {
  const double d[4] = {std::fabs(p.y), std::fabs(w - p.x), std::fabs(h - p.y), std::fabs(p.x)};
  switch (std::min_element(d, d + 4) - d) {
    case 0: return std::clamp(p.x, 0.0, w);
    case 1: return w + std::clamp(p.y, 0.0, h);
    case 2: return w + h + (w - std::clamp(p.x, 0.0, w));
    default: return 2 * w + h + (h - std::clamp(p.y, 0.0, h));
  }
}

// The corners passed going from border position `from` to `to`.
void AppendBorderRun(Polyline& ring, double from, double to, bool counterClockwise, double w, double h) {
  const double perimeter = 2 * (w + h);
  const PlanePoint corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const double at[4] = {0, w, w + h, 2 * w + h};
  const double span = counterClockwise ? std::fmod(to - from + 2 * perimeter, perimeter)
                                       : std::fmod(from - to + 2 * perimeter, perimeter);
  std::vector<std::pair<double, PlanePoint>> passed;
  for (int k = 0; k < 4; ++k) {
    const double d = counterClockwise ? std::fmod(at[k] - from + 2 * perimeter, perimeter)
                                      : std::fmod(from - at[k] + 2 * perimeter, perimeter);
    if (d > 0 && d < span) passed.push_back({d, corners[k]});
  }
  std::sort(passed.begin(), passed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [d, corner] : passed) ring.push_back(corner);
}

}  // namespace

std::vector<Polyline> ClipPolylines(const std::vector<Polyline>& lines, double w, double h) {
  std::vector<Polyline> out;
  for (const Polyline& line : lines) {
    Polyline run;
    for (size_t k = 1; k < line.size(); ++k) {
      // Liang-Barsky: the part of the segment within the rectangle.
      const PlanePoint a = line[k - 1], b = line[k];
      const double dx = b.x - a.x, dy = b.y - a.y;
      double t0 = 0, t1 = 1;
      bool visible = true;
      const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x, w - a.x, a.y, h - a.y};
      for (int i = 0; i < 4 && visible; ++i) {
        if (p[i] == 0) {
          visible = q[i] >= 0;
        } else {
          const double t = q[i] / p[i];
          if (p[i] < 0) t0 = std::max(t0, t);
          else t1 = std::min(t1, t);
          visible = t0 <= t1;
        }
      }
      if (!visible) {
        if (run.size() >= 2) out.push_back(std::move(run));
        run.clear();
        continue;
      }
      auto at = [&](double t) {
        return PlanePoint{std::clamp(a.x + t * dx, 0.0, w), std::clamp(a.y + t * dy, 0.0, h)};
      };
      if (run.empty()) run.push_back(at(t0));
      run.push_back(at(t1));
      if (t1 < 1) {  // leaves the rectangle
        if (run.size() >= 2) out.push_back(std::move(run));
        run.clear();
      }
    }
    if (run.size() >= 2) out.push_back(std::move(run));
  }
  return out;
}

std::vector<Polyline> CloseAlongBorder(const std::vector<Polyline>& pieces, double w, double h, bool leftInside) {
  const size_t n = pieces.size();
  // Ends: 2i is the start of piece i, 2i + 1 its end.
  std::vector<double> pos(2 * n);
  for (size_t i = 0; i < n; ++i) {
    pos[2 * i] = BorderPosition(pieces[i].front(), w, h);
    pos[2 * i + 1] = BorderPosition(pieces[i].back(), w, h);
  }
  const double perimeter = 2 * (w + h);
  auto ccwDistance = [&](double from, double to) { return std::fmod(to - from + 2 * perimeter, perimeter); };
  // partner[e]: the end that the run from end e reaches; ccw[e]: its direction.
  std::vector<size_t> partner(2 * n);
  std::vector<char> ccw(2 * n, 1);
  if (leftInside) {
    for (size_t i = 0; i < n; ++i) {
      size_t best = 2 * i;
      for (size_t j = 0; j < n; ++j)
        if (ccwDistance(pos[2 * i + 1], pos[2 * j]) < ccwDistance(pos[2 * i + 1], pos[best])) best = 2 * j;
      partner[2 * i + 1] = best;
    }
  } else {
    std::vector<size_t> order(2 * n);
    for (size_t e = 0; e < 2 * n; ++e) order[e] = e;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pos[a] < pos[b]; });
    // The two ways to pair neighbours along the border; the shorter runs win.
    double length[2] = {0, 0};
    for (size_t k = 0; k < 2 * n; ++k)
      length[k % 2] += ccwDistance(pos[order[k]], pos[order[(k + 1) % (2 * n)]]);
    const size_t shift = length[0] <= length[1] ? 0 : 1;
    for (size_t k = shift; k < 2 * n + shift; k += 2) {
      const size_t a = order[k % (2 * n)], b = order[(k + 1) % (2 * n)];
      partner[a] = b, ccw[a] = 1;
      partner[b] = a, ccw[b] = 0;
    }
  }
  std::vector<Polyline> rings;
  std::vector<char> used(n, 0);
  for (size_t first = 0; first < n; ++first) {
    if (used[first]) continue;
    Polyline ring;
    size_t entry = 2 * first;  // the end the current piece is entered at
    for (size_t guard = 0; guard <= n; ++guard) {
      const size_t piece = entry / 2;
      if (used[piece]) break;
      used[piece] = 1;
      Polyline part = pieces[piece];
      if (entry % 2 == 1) std::reverse(part.begin(), part.end());
      ring.insert(ring.end(), part.begin(), part.end());
      const size_t exit = entry ^ 1;
      const size_t next = partner[exit];
      AppendBorderRun(ring, pos[exit], pos[next], ccw[exit], w, h);
      if (next / 2 == first) break;
      entry = next;
    }
    if (ring.size() >= 3) {
      ring.push_back(ring.front());
      rings.push_back(std::move(ring));
    }
  }
  return rings;
}

ClosedAreas CloseCoastline(const OsmData& data, const MapFrame& frame) {
  ClosedAreas out;
  if (data.coastlines.empty()) return out;
  const DotPoint extent = frame.Extent();
  const double w = extent.x, h = extent.y;
  const PlanePoint low = ToPlane(frame, data.lowest), high = ToPlane(frame, data.highest);
  std::vector<Polyline> open;
  for (Chain& c : JoinPieces(data.coastlines, frame, true)) {
    if (c.Closed()) {
      // Land on the left: a counter-clockwise ring is an island, a clockwise one a lake of the sea's.
      (SignedArea(c.points) > 0 ? out.land : out.water).push_back(ToDots(c.points));
      continue;
    }
    // The sea on the left instead: walked the other way round.
    Polyline line = CarriedOut(std::move(c.points), low, high, w, h);
    std::reverse(line.begin(), line.end());
    open.push_back(std::move(line));
  }
  const std::vector<Polyline> pieces = ClipPolylines(open, w, h);
  if (pieces.empty()) {
    // No coastline crosses the map: it lies in the sea when it holds islands.
    if (!out.land.empty()) out.water.push_back(ToDots({{0, 0}, {w, 0}, {w, h}, {0, h}}));
    return out;
  }
  for (const Polyline& ring : CloseAlongBorder(pieces, w, h, true)) out.water.push_back(ToDots(ring));
  return out;
}

namespace {

// The rings of an outline's pieces: closed runs as they are, open ones carried
// out across the nearest side of the box from `low` to `high` and joined along
// the map's edge the short way. `leftOut` counts the open runs that do not end
// at the extract's edge at both ends.
std::vector<Polyline> ClosePieces(const std::vector<WayPiece>& pieces, const OsmData& data, const MapFrame& frame,
                                  PlanePoint low, PlanePoint high, size_t& leftOut) {
  std::vector<Polyline> rings;
  const DotPoint extent = frame.Extent();
  const double w = extent.x, h = extent.y;
  auto atEdge = [&](PlanePoint p) { return AtExtractEdge(data.heldRegion, frame.ToDegrees(p.x, p.y)); };
  std::vector<Polyline> open;
  leftOut = 0;
  for (Chain& c : JoinPieces(pieces, frame, false)) {
    if (c.Closed())
      rings.push_back(std::move(c.points));
    else if (atEdge(c.points.front()) && atEdge(c.points.back()))
      open.push_back(CarriedOut(std::move(c.points), low, high, w, h));
    else
      ++leftOut;
  }
  for (Polyline& ring : CloseAlongBorder(ClipPolylines(open, w, h), w, h, false)) rings.push_back(std::move(ring));
  return rings;
}

}  // namespace

std::vector<std::vector<DotPoint>> CloseOpenArea(const OpenArea& area, const OsmData& data, const MapFrame& frame) {
  std::vector<std::vector<DotPoint>> rings;
  size_t leftOut = 0;
  const PlanePoint low = ToPlane(frame, data.lowest), high = ToPlane(frame, data.highest);
  for (const Polyline& ring : ClosePieces(area.pieces, data, frame, low, high, leftOut)) rings.push_back(ToDots(ring));
  return rings;
}

std::vector<Polyline> CloseCutOutline(const std::vector<WayPiece>& pieces, const OsmData& data, const MapFrame& frame) {
  // Out across the map's nearest side: a run ends beyond the extract's cut, and
  // so goes on beyond it, never across what the extract holds.
  const DotPoint extent = frame.Extent();
  size_t leftOut = 0;
  std::vector<Polyline> rings =
      ClosePieces(pieces, data, frame, PlanePoint{0, 0}, PlanePoint{double(extent.x), double(extent.y)}, leftOut);
  if (leftOut > 0) rings.clear();
  return rings;
}

}  // namespace quen::osm
