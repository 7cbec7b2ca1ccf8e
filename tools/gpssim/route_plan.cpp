#include "tools/gpssim/route_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <utility>

#include "map/ekr_map.h"
#include "map/nearest_link.h"
#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "platform/base/textconv.h"
#include "tools/gpssim/local_frame.h"

namespace quen::gpssim {
namespace {

// Road speeds outside this range are taken as its ends (a graph's times may be
// rough). The slowest is a living street's 10 km/h: maps built before their
// graphs gave the lines' kinds time a destination-only road at 3 km/h, which
// kept through routes out but is not the speed a car drives there.
constexpr double kSlowest = 10.0 / 3.6, kFastest = 70.0;
// How far a detour takes the car from the route: off it, not along beside it.
constexpr double kDetourReach = 50.0;

struct Piece {
  int line = -1;
  int direction = 1;
  std::vector<PathPoint> points;
};

struct Foot {
  size_t segment = 0;  // the foot lies on points[segment] -> points[segment + 1]
  PathPoint point;
  double distance = std::numeric_limits<double>::infinity();
};

Foot NearestFoot(const std::vector<PathPoint>& points, double longitude, double latitude) {
  Foot best;
  if (points.empty()) return best;
  const LocalFrame frame(points[0].longitude, points[0].latitude);
  double px, py;
  frame.ToMetres(longitude, latitude, px, py);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    double ax, ay, bx, by;
    frame.ToMetres(points[i].longitude, points[i].latitude, ax, ay);
    frame.ToMetres(points[i + 1].longitude, points[i + 1].latitude, bx, by);
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double fx = ax + t * dx, fy = ay + t * dy;
    const double d = std::hypot(px - fx, py - fy);
    if (d < best.distance) {
      best.distance = d;
      best.segment = i;
      best.point = points[i];
      frame.ToDegrees(fx, fy, best.point.longitude, best.point.latitude);
    }
  }
  if (points.size() == 1) best = Foot{0, points[0], 0.0};
  return best;
}

double Distance(const PathPoint& a, const PathPoint& b) {
  const LocalFrame frame(a.longitude, a.latitude);
  double x, y;
  frame.ToMetres(b.longitude, b.latitude, x, y);
  return std::hypot(x, y);
}

double RoadSpeed(const RoadGraph& graph, int line) {
  const double speed = graph.LineSpeed(line);
  return !(speed >= kSlowest) ? kSlowest : speed > kFastest ? kFastest : speed;
}

// A line's geometry in degrees, in the direction it is driven.
bool LinePoints(CEKrMap& map, const RoadGraph& graph, int line, int direction, std::vector<PathPoint>& out) {
  int32_t count = 0;
  DotPoint* dots = map.CopyLineForLink(line, count, 1);
  out.clear();
  const double speed = RoadSpeed(graph, line);
  for (int32_t i = 0; i < count; ++i) {
    PathPoint p;
    map.DotToDeg(dots[i].x, dots[i].y, p.longitude, p.latitude);
    p.speed = speed;
    out.push_back(p);
  }
  std::free(dots);
  if (direction == -1) std::reverse(out.begin(), out.end());
  return out.size() >= 2;
}

// Appends `points` to `path`, joining a first point that repeats the last one.
void Append(std::vector<PathPoint>& path, const std::vector<PathPoint>& points) {
  for (const PathPoint& p : points) {
    if (!path.empty() && Distance(path.back(), p) < 0.01) {
      path.back().speed = p.speed;
      continue;
    }
    path.push_back(p);
  }
}

// The first `metres` of a line of points.
std::vector<PathPoint> Head(const std::vector<PathPoint>& points, double metres) {
  std::vector<PathPoint> out = {points[0]};
  double done = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    const double step = Distance(points[i - 1], points[i]);
    if (done + step >= metres) {
      const double f = step > 0 ? (metres - done) / step : 0.0;
      PathPoint cut = points[i - 1];
      cut.longitude += f * (points[i].longitude - points[i - 1].longitude);
      cut.latitude += f * (points[i].latitude - points[i - 1].latitude);
      out.push_back(cut);
      return out;
    }
    done += step;
    out.push_back(points[i]);
  }
  return out;
}

bool Place(CEKrMap& map, const RoadGraph& graph, double longitude, double latitude, LinePosition& position,
           PathPoint& onLine) {
  int32_t line = -1, percent = 0, side = 0;
  if (!FindNearestLinkNumber(map, longitude, latitude, line, percent, side, onLine.longitude, onLine.latitude, true)) {
    return false;
  }
  const int direction = GetLineTravelDirection(graph, line);
  if (direction == 0) return false;
  position = LinePosition{line, direction, percent};
  return true;
}

// The lines leaving `peak` that may be driven away from it, two-way ones first
// (the car comes back the way it went), none of `avoid`: line and direction.
std::vector<std::pair<int, int>> LinesLeaving(const RoadGraph& graph, int peak, const std::vector<int>& avoid) {
  std::vector<std::pair<int, int>> lines;
  if (peak < 0 || peak >= graph.PeakCount()) return lines;
  int degree = 0;
  const BYTE* entries = nullptr;
  graph.GetPeakLines(peak, degree, entries);
  for (bool twoWay : {true, false}) {
    for (int i = 0; i < degree; ++i) {
      int line = -1, direction = 0;
      graph.GetPeakLine(i, entries, line, direction);
      if (std::find(avoid.begin(), avoid.end(), line) != avoid.end()) continue;
      const int allowed = GetLineTravelDirection(graph, line);
      if (twoWay ? allowed == 2 : allowed == direction) lines.push_back({line, direction});
    }
  }
  return lines;
}

// Metres along `way` to its first point at least kDetourReach from `route`
// (looked at every few metres); negative when it never gets that far.
double ReachedOff(const std::vector<PathPoint>& route, const std::vector<PathPoint>& way) {
  constexpr double kStep = 5.0;
  double along = 0.0;
  for (size_t i = 0; i + 1 < way.size(); ++i) {
    const double step = Distance(way[i], way[i + 1]);
    const int samples = std::max(1, static_cast<int>(std::ceil(step / kStep)));
    for (int k = 1; k <= samples; ++k) {
      const double f = static_cast<double>(k) / samples;
      const double lon = way[i].longitude + f * (way[i + 1].longitude - way[i].longitude);
      const double lat = way[i].latitude + f * (way[i + 1].latitude - way[i].latitude);
      if (NearestFoot(route, lon, lat).distance >= kDetourReach) return along + f * step;
    }
    along += step;
  }
  return -1.0;
}

// A side road at the junction ahead of piece `j` that takes the car off the
// route, at least kDetourReach from it: each line leaving the junction is
// followed on from junction to junction away from the route for half the time
// asked (the other half brings the car back), and further until the car is
// that far off. Its points, or nothing when no line leaving the junction gets
// that far before a dead end.
std::vector<PathPoint> SideRoad(CEKrMap& map, const RoadGraph& graph, const std::vector<Piece>& pieces, size_t j,
                                const std::vector<PathPoint>& route, double seconds) {
  constexpr int kMostLines = 64;
  std::vector<int> routeLines;
  for (const Piece& piece : pieces) routeLines.push_back(piece.line);
  const int junction = graph.PeakAhead(pieces[j].line, pieces[j].direction);
  for (auto [line, direction] : LinesLeaving(graph, junction, routeLines)) {
    std::vector<int> avoid = routeLines;
    std::vector<PathPoint> way, points;
    double wanted = 0.0, off = -1.0;
    for (int n = 0; n < kMostLines && LinePoints(map, graph, line, direction, points); ++n) {
      if (way.empty()) wanted = points[0].speed * seconds / 2.0;
      Append(way, points);
      avoid.push_back(line);
      if (off < 0) off = ReachedOff(route, way);
      if (off >= 0 && PathLength(way) >= wanted) break;
      const std::vector<std::pair<int, int>> next = LinesLeaving(graph, graph.PeakAhead(line, direction), avoid);
      if (next.empty()) break;
      std::tie(line, direction) = next.front();
    }
    if (off >= 0) return Head(way, std::max(wanted, off));
  }
  return {};
}

std::string Text(const std::u16string& text) { return Utf16ToUtf8(text); }

}  // namespace

double PathLength(const std::vector<PathPoint>& points) {
  double length = 0.0;
  for (size_t i = 1; i < points.size(); ++i) length += Distance(points[i - 1], points[i]);
  return length;
}

double DistanceToPath(const std::vector<PathPoint>& points, double longitude, double latitude) {
  return NearestFoot(points, longitude, latitude).distance;
}

bool PlanRoute(const RouteRequest& request, RoutePath& path, std::string& error) {
  path = RoutePath{};
  const std::u16string mapPath = request.mapFolder + u"\\WCE_A.MAP";
  const std::u16string tabPath = request.mapFolder + u"\\WCE_A.TAB";
  const std::u16string graphPath = request.mapFolder + u"\\WCE_A.DAT";
  CEKrMap map;
  if (!map.OpenForQuery(mapPath.c_str(), tabPath.c_str())) {
    error = "the map " + Text(mapPath) + " with " + Text(tabPath) + " cannot be opened";
    return false;
  }
  RoadGraph graph;
  if (!graph.LoadGraph(graphPath.c_str())) {
    map.MapClose();
    error = "the road graph " + Text(graphPath) + " cannot be loaded";
    return false;
  }
  auto fail = [&](const std::string& text) {
    map.MapClose();
    error = text;
    return false;
  };

  LinePosition from, to;
  PathPoint start, destination;
  if (!Place(map, graph, request.fromLongitude, request.fromLatitude, from, start)) {
    return fail("the start lies off the map's roads");
  }
  if (!Place(map, graph, request.toLongitude, request.toLatitude, to, destination)) {
    return fail("the destination lies off the map's roads");
  }
  RouteSummary summary{};
  RouteSearchError code = 0;
  RouteItem* items = FindPath(graph, from, to, summary, request.criterion, &code, nullptr, nullptr);
  if (!items || summary.count <= 0) {
    std::free(items);
    const WCHAR* text = RouteSearchErrorText(code);
    return fail("no route between the two positions (" + std::to_string(code) +
                (text ? ": " + Text(text) : std::string()) + ")");
  }
  // Driving order: the start line is the last item.
  std::vector<Piece> pieces;
  for (int i = summary.count - 1; i >= 0; --i) {
    Piece piece;
    piece.line = items[i].line;
    piece.direction = items[i].direction;
    std::free(items[i].pJunction);
    if (!LinePoints(map, graph, piece.line, piece.direction, piece.points)) {
      std::free(items);
      return fail("line " + std::to_string(piece.line) + " of the route has no geometry");
    }
    pieces.push_back(std::move(piece));
  }
  std::free(items);

  // The first piece from the start on, the last up to the destination.
  std::vector<PathPoint>& first = pieces.front().points;
  const Foot startFoot = NearestFoot(first, start.longitude, start.latitude);
  PathPoint startPoint = startFoot.point;
  first.erase(first.begin(), first.begin() + static_cast<long>(startFoot.segment) + 1);
  first.insert(first.begin(), startPoint);
  std::vector<PathPoint>& last = pieces.back().points;
  const Foot endFoot = NearestFoot(last, destination.longitude, destination.latitude);
  last.erase(last.begin() + static_cast<long>(endFoot.segment) + 1, last.end());
  last.push_back(endFoot.point);

  for (const Piece& piece : pieces) Append(path.route, piece.points);

  // The detour: at the first junction reached after the time asked.
  size_t detourAt = pieces.size();
  std::vector<PathPoint> away;
  if (request.detourAfter >= 0.0) {
    double seconds = 0.0;
    for (size_t j = 0; j + 1 < pieces.size(); ++j) {
      const std::vector<PathPoint>& p = pieces[j].points;
      seconds += PathLength(p) / p[0].speed;
      if (seconds < request.detourAfter) continue;
      away = SideRoad(map, graph, pieces, j, path.route, request.detourSeconds);
      if (!away.empty()) {
        detourAt = j;
        break;
      }
    }
    if (detourAt == pieces.size()) {
      char text[128];
      std::snprintf(text, sizeof text,
                    "no junction with a side road that leads %.0f m off the route after %g s of driving", kDetourReach,
                    request.detourAfter);
      return fail(text);
    }
  }
  for (size_t j = 0; j < pieces.size(); ++j) {
    Append(path.points, pieces[j].points);
    if (j != detourAt) continue;
    path.detourStart = PathLength(path.points);
    std::vector<PathPoint> back(away.rbegin(), away.rend());
    Append(path.points, away);
    Append(path.points, back);
    path.detourEnd = PathLength(path.points);
  }
  map.MapClose();
  return true;
}

}  // namespace quen::gpssim
