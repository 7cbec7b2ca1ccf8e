// Route requests between random points of the four extracts' maps, with their
// ends placed as the window and the host place them: how many find no route
// (-5 to the host), and of those how many have a line that leads on, and that
// the end may go onto (navigation/route_end_roads.h), within 50 m (or -r
// METRES) of every end whose own line leads nowhere, so that the route would
// run from those lines; each end on its nearest line
// (as before), and placed again where that line leads nowhere (as now); with
// the time a request takes (both ends placed, the route searched with its
// manoeuvres) and the time the graph's parts take to make (read from the
// graph file the builder stored them in).
//   quenends [-v] [-m] [-s SEED] [-r METRES] [PAIRS]
// The points: a random place on a random road line (chosen by length), moved
// up to 25 m in a random direction; the same points for both route types and
// both placements. -v lists every request that finds no route, with the
// distance from each end that leads nowhere to the nearest line that leads on
// and that the end may go onto, whichever kind of road the placement prefers.
// -m lists every end that a route found runs from another line than its
// nearest: the road it was on and the road it moved to (line, class, the
// extract's highway value, name), how far from the point asked the new line
// lies, the route's length (and how far apart the two points asked lie), and
// how far from the point asked the nearest line that leads on lies of each
// kind of road (main: motorways, trunk roads and their ramps; minor: service
// roads, tracks and the like; road: the others); an end moved alike by both
// route types is listed once.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "map/map_view.h"
#include "navigation/road_graph.h"
#include "map/nearest_link.h"
#include "navigation/route_end_roads.h"
#include "navigation/route_ends.h"
#include "tools/fixture/installation.h"
#include "tools/osm/project_maps.h"
#include "tools/osm/road_tags.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kOffsetMetres = 25.0;
constexpr double kListedReach = 1000.0;

struct Point {
  double longitude = 0, latitude = 0;
};

constexpr int kRuns = 3;

struct Figures {
  int requests = 0, noRoute = 0, noRouteNear = 0, otherFailures = 0, alike = 0;
  double milliseconds = 0, alikeMilliseconds = 0;
};

struct Request {
  quen::osm::Route route;
  quen::osm::PlacedPoint from, to;
  double milliseconds = 0;
};

bool SameEnds(const Request& a, const Request& b) {
  auto same = [](const LinePosition& p, const LinePosition& q) {
    return p.line == q.line && p.direction == q.direction && p.percent == q.percent;
  };
  return same(a.from.position, b.from.position) && same(a.to.position, b.to.position);
}

double Metres(double lon1, double lat1, double lon2, double lat2) {
  const double north = (lat2 - lat1) * 111194.9;
  const double east = (lon2 - lon1) * 111194.9 * std::cos((lat1 + lat2) / 2 * M_PI / 180.0);
  return std::hypot(east, north);
}

std::vector<Point> RandomPoints(CEKrMapView& map, const RoadGraph& graph, size_t count, uint32_t seed) {
  std::vector<double> upTo;
  double total = 0;
  for (int line = 0; line < graph.m_lineCount; ++line) upTo.push_back(total += graph.LineLength(line));
  std::mt19937 random(seed);
  std::vector<Point> points;
  const double dotSize = map.m_pHeader->dotSize;
  while (points.size() < count && total > 0) {
    const double at = std::uniform_real_distribution<double>(0, total)(random);
    const auto line = static_cast<int32_t>(std::upper_bound(upTo.begin(), upTo.end(), at) - upTo.begin());
    const int32_t percent = std::uniform_int_distribution<int32_t>(0, 100)(random);
    const double angle = std::uniform_real_distribution<double>(0, 2 * M_PI)(random);
    const double offset = std::uniform_real_distribution<double>(0, kOffsetMetres)(random) / dotSize;
    const MapPage* page = nullptr;
    int32_t index = 0;
    if (line >= graph.m_lineCount || !map.FindPageForLink(line, page, index, 0)) continue;
    double x = 0, y = 0;
    map.FindPointByPercent(page, index, percent, x, y);
    Point p;
    if (map.DotToDeg(x + offset * std::cos(angle), y + offset * std::sin(angle), p.longitude, p.latitude))
      points.push_back(p);
  }
  return points;
}

// The metres from `asked` to the nearest line within `reach` that leads on
// from (or, for a destination, to) the main network and that `accept` takes;
// infinite when none lies that near.
double ToNearestLeadingLine(RoadGraph& graph, CEKrMap& map, const Point& asked, bool start, double reach,
                            const std::function<bool(int32_t)>& accept) {
  int32_t line = -1, percent = 0, side = 0;
  double lineLongitude = 0, lineLatitude = 0;
  const bool found = FindNearestLinkNumberWithin(
      map, asked.longitude, asked.latitude, reach,
      [&](int64_t l) {
        if (l < 0 || l >= graph.m_lineCount) return false;
        const LinePosition p{static_cast<int32_t>(l), GetLineTravelDirection(graph, static_cast<int>(l)), 0};
        return (start ? graph.m_parts.StartLeadsOn(p) : graph.m_parts.DestinationLeadsOn(p)) &&
               accept(static_cast<int32_t>(l));
      },
      line, percent, side, lineLongitude, lineLatitude);
  return found ? Metres(asked.longitude, asked.latitude, lineLongitude, lineLatitude) : HUGE_VAL;
}

// The distance from an end that leads nowhere to the nearest line within
// `reach` that leads on and that it may go onto, whichever kind of road the
// placement takes first; negative when its own line leads on, infinite when
// none lies within reach.
double ToLineThatLeadsOn(RoadGraph& graph, CEKrMap& map, const quen::osm::PlacedPoint& placed, const Point& asked,
                         bool start, double reach) {
  const bool leads = start ? graph.m_parts.StartLeadsOn(placed.position)
                           : graph.m_parts.DestinationLeadsOn(placed.position);
  if (leads) return -1;
  const EndRoad road(graph, map, placed.position.line, start);
  return ToNearestLeadingLine(graph, map, asked, start, reach,
                              [&](int32_t line) { return road.Allows(road.Rounds() - 1, line); });
}

// For a moved end, the nearest line that leads on of each kind of road, as the
// listing of moved ends gives it: "main 4 m, road 132 m, minor none".
std::string NearestOfEachKind(RoadGraph& graph, CEKrMap& map, const Point& asked, bool start) {
  std::string text;
  for (const auto& [kind, word] : {std::pair{RoadKind::kMain, "main"}, std::pair{RoadKind::kOrdinary, "road"},
                                   std::pair{RoadKind::kMinor, "minor"}}) {
    const RoadKind wanted = kind;  // a binding some compilers cannot capture
    const double metres = ToNearestLeadingLine(graph, map, asked, start, kListedReach,
                                               [&](int32_t line) { return RoadKindOfLine(graph, line) == wanted; });
    char part[40];
    if (std::isinf(metres)) {
      std::snprintf(part, sizeof part, "%s%s none", text.empty() ? "" : ", ", word);
    } else {
      std::snprintf(part, sizeof part, "%s%s %.0f m", text.empty() ? "" : ", ", word, metres);
    }
    text += part;
  }
  return text;
}

// A line as the listing of moved ends names it: number, class, the extract's
// highway value and the road's name.
std::string RoadOfLine(RoadGraph& graph, CEKrMapView& map, const quen::osm::SampleMapParts& parts,
                       const std::vector<int32_t>& linkOfLine, int32_t line) {
  std::string kind = "?";
  if (line >= 0 && static_cast<size_t>(line) < linkOfLine.size() && linkOfLine[static_cast<size_t>(line)] >= 0) {
    const quen::osm::Link& link = parts.network.links[static_cast<size_t>(linkOfLine[static_cast<size_t>(line)])];
    kind = quen::osm::HighwayValue(link.kind, parts.roads[static_cast<size_t>(link.road)].link);
  }
  CString name;
  map.GetRoadNameForLink(line, name);
  char text[200];
  std::snprintf(text, sizeof text, "line %d (class %d %s, %s)", line, graph.LineClass(line), kind.c_str(),
                name.IsEmpty() ? "no name" : name.ToUtf8().c_str());
  return text;
}

// An end that the route runs from another line than its nearest.
struct MovedEnd {
  size_t pair;
  bool start;
  int32_t from, to;
  bool operator==(const MovedEnd&) const = default;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace quen;
  bool verbose = false, listMoved = false;
  size_t pairs = 80;
  uint32_t seed = 66;
  double near = 50.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v") == 0) {
      verbose = true;
    } else if (std::strcmp(argv[i], "-m") == 0) {
      listMoved = true;
    } else if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc) {
      seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
      near = std::strtod(argv[++i], nullptr);
    } else if (argv[i][0] >= '1' && argv[i][0] <= '9') {
      pairs = std::strtoul(argv[i], nullptr, 10);
    } else {
      std::fprintf(stderr, "usage: %s [-v] [-m] [-s SEED] [-r METRES] [PAIRS]\n", argv[0]);
      return 2;
    }
  }
  try {
    fixture::TemporaryDevice device;
    std::printf("%-14s %-9s %5s | %-28s | %-28s | %s\n", "map", "route", "pairs", "nearest: -5 / near / ms / ms",
                "now: -5 / near / ms / ms", "parts made");
    for (const osm::ProjectExtract& e : osm::kProjectExtracts) {
      osm::SampleMapParts parts;
      const std::unique_ptr<osm::SampleSession> opened = osm::BuildAndOpenMap(QUEN_DATA_DIR, e, &parts);
      if (!opened) {
        std::fprintf(stderr, "quenends: the map of %s does not open\n", e.name);
        return 1;
      }
      osm::SampleSession& session = *opened;
      RoadGraph& graph = session.Graph();
      CEKrMapView& map = session.View();
      const Clock::time_point made = Clock::now();
      if (!graph.m_parts.Make(graph)) {
        std::fprintf(stderr, "quenends: the parts of %s cannot be made\n", e.name);
        return 1;
      }
      const double makeMs = std::chrono::duration<double, std::milli>(Clock::now() - made).count();
      const std::vector<Point> points = RandomPoints(map, graph, 2 * pairs, seed);
      std::vector<int32_t> linkOfLine(static_cast<size_t>(std::max(graph.m_lineCount, 0)), -1);
      for (size_t k = 0; k < parts.lineOfLink.size(); ++k) {
        const int32_t line = parts.lineOfLink[k];
        if (line >= 0 && static_cast<size_t>(line) < linkOfLine.size())
          linkOfLine[static_cast<size_t>(line)] = static_cast<int32_t>(k);
      }
      std::vector<MovedEnd> movedQuickest;
      std::vector<std::string> movedRows;
      for (const int criterion : {kCriterionQuickest, kCriterionShortest}) {
        // A request with each end on its nearest line, or placed again where it leads nowhere;
        // its time is the shortest of a few runs.
        auto ask = [&](const Point& a, const Point& b, bool again) {
          Request r;
          for (int run = 0; run < kRuns; ++run) {
            const Clock::time_point t0 = Clock::now();
            if (again) {
              r.route = session.RouteBetween(a.longitude, a.latitude, b.longitude, b.latitude, criterion, &r.from,
                                             &r.to);
            } else {
              r.from = session.Place(a.longitude, a.latitude);
              r.to = session.Place(b.longitude, b.latitude);
              r.route = session.FindRoute(r.from, r.to, criterion);
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            r.milliseconds = run == 0 ? ms : std::min(r.milliseconds, ms);
          }
          return r;
        };
        Figures figures[2];  // nearest, now
        for (size_t k = 0; k + 1 < points.size(); k += 2) {
          const Point& a = points[k];
          const Point& b = points[k + 1];
          Request r[2];
          const bool nowFirst = (k / 2) % 2 == 1;  // alternated, so that neither gains from the other's caches
          r[nowFirst ? 1 : 0] = ask(a, b, nowFirst);
          r[nowFirst ? 0 : 1] = ask(a, b, !nowFirst);
          const bool alike = !r[0].route.items.empty() && !r[1].route.items.empty() && SameEnds(r[0], r[1]);
          for (const bool start : {true, false}) {
            const int32_t nearestLine = (start ? r[0].from : r[0].to).position.line;
            const quen::osm::PlacedPoint& placed = start ? r[1].from : r[1].to;
            if (r[1].route.items.empty() || placed.position.line == nearestLine) continue;
            const MovedEnd moved{k / 2, start, nearestLine, placed.position.line};
            if (criterion == kCriterionQuickest) {
              movedQuickest.push_back(moved);
            } else if (std::find(movedQuickest.begin(), movedQuickest.end(), moved) != movedQuickest.end()) {
              continue;
            }
            const Point& asked = start ? a : b;
            char row[800];
            std::snprintf(row, sizeof row,
                          "  %s %s %s %.7f,%.7f: %s -> %s, %.0f m; route %d m (%.0f m apart); leading on: %s\n", e.name,
                          criterion ? "shortest" : "quickest", start ? "start" : "destination", asked.longitude,
                          asked.latitude,
                          RoadOfLine(graph, map, parts, linkOfLine, nearestLine).c_str(),
                          RoadOfLine(graph, map, parts, linkOfLine, placed.position.line).c_str(),
                          Metres(asked.longitude, asked.latitude, placed.longitude, placed.latitude),
                          static_cast<int>(r[1].route.summary.length),
                          Metres(a.longitude, a.latitude, b.longitude, b.latitude),
                          NearestOfEachKind(graph, map, asked, start).c_str());
            movedRows.push_back(row);
          }
          for (int mode = 0; mode < 2; ++mode) {
            Figures& f = figures[mode];
            ++f.requests;
            f.milliseconds += r[mode].milliseconds;
            if (alike) f.alikeMilliseconds += r[mode].milliseconds, ++f.alike;
            if (!r[mode].route.items.empty()) continue;
            if (r[mode].route.code != kRouteImpossible) {
              ++f.otherFailures;
              continue;
            }
            ++f.noRoute;
            const double startTo = ToLineThatLeadsOn(graph, map, r[mode].from, a, true, kListedReach);
            const double destinationTo = ToLineThatLeadsOn(graph, map, r[mode].to, b, false, kListedReach);
            if (startTo <= near && destinationTo <= near) ++f.noRouteNear;
            if (verbose)
              std::printf("  %s %s %.7f,%.7f -> %.7f,%.7f: start %s %.0f m, destination %s %.0f m\n",
                          mode ? "now" : "nearest", criterion ? "shortest" : "quickest", a.longitude, a.latitude,
                          b.longitude, b.latitude, startTo < 0 ? "leads on" : "to a line that does",
                          std::max(startTo, 0.0), destinationTo < 0 ? "leads on" : "to a line that does",
                          std::max(destinationTo, 0.0));
          }
        }
        auto cell = [](const Figures& f) {
          char text[80];
          std::snprintf(text, sizeof text, "%d / %d / %.3f / %.3f%s", f.noRoute, f.noRouteNear,
                        f.requests ? f.milliseconds / f.requests : 0.0, f.alike ? f.alikeMilliseconds / f.alike : 0.0,
                        f.otherFailures ? " (+other)" : "");
          return std::string(text);
        };
        std::printf("%-14s %-9s %5d | %-28s | %-28s | %.2f ms, %s\n", e.name, criterion ? "shortest" : "quickest",
                    figures[0].requests, cell(figures[0]).c_str(), cell(figures[1]).c_str(), makeMs,
                    graph.m_parts.ReadFromFile() ? "read from the file" : "found");
      }
      if (listMoved) {
        std::printf("  %s: %zu ends moved\n", e.name, movedRows.size());
        for (const std::string& row : movedRows) std::fputs(row.c_str(), stdout);
      }
    }
    std::printf("seed %u; -5: no route; near: of them, those with a line that leads on, and that the end may go "
                "onto, within %.0f m of every end that leads nowhere; ms: a request's mean time (the shortest of %d runs), over all requests, then "
                "over those that both placements route between the same ends.\n",
                seed, near, kRuns);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenends: %s\n", e.what());
    return 1;
  }
}
