// Measures which roads the map builder keeps of an extract, against the
// extract's own data:
//   quenroads EXTRACT [ROUTES]
// the kilometres of motorway, trunk and primary road in the extract and in the
// road network; the named car roads the network lacks, each with its reason;
// the barriers on car roads; and the lines of tracks and of destination-only
// roads on ROUTES (default 80) quickest routes between random points of
// ordinary streets (primary to residential, open to all cars), the same points
// whenever the extract is the same. The routes are the cheapest by the
// network's line times, as the road graph holds them.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <tuple>

#include "tools/osm/map_frame.h"
#include "tools/osm/osm_reader.h"
#include "tools/osm/road_network.h"
#include "tools/osm/road_survey.h"

namespace {

using namespace quen::osm;

struct Place {
  size_t link = 0;
  double share = 0;  // of the link's time from its from-peak to the place
};

struct RouteCount {
  int asked = 0, found = 0, lines = 0;
  int trackLines = 0, trackRoutes = 0, openTrackLines = 0;
  int destinationLines = 0, destinationRoutes = 0;
  double seconds = 0, metres = 0;  // sums over the routes found
};

// Share of a link's length from its first dot to dot k.
double ShareAt(const Link& l, size_t k) {
  double upTo = 0, total = 0;
  for (size_t i = 1; i < l.dots.size(); ++i) {
    const double step = std::hypot(double(l.dots[i].x - l.dots[i - 1].x), double(l.dots[i].y - l.dots[i - 1].y));
    total += step;
    if (i <= k) upTo += step;
  }
  return total > 0 ? upTo / total : 0;
}

// The places of random nodes of ordinary streets, in pairs.
std::vector<Place> RandomPlaces(const RoadSurvey& survey, const OsmData& data, const MapFrame& frame,
                                const RoadNetwork& net, int count) {
  std::map<std::tuple<int64_t, int32_t, int32_t>, std::pair<size_t, size_t>> linkAtDot;  // by way and dot
  for (size_t i = 0; i < net.links.size(); ++i) {
    const Link& l = net.links[i];
    for (size_t k = 0; k < l.dots.size(); ++k)
      linkAtDot.emplace(std::tuple{data.roads[static_cast<size_t>(l.road)].id, l.dots[k].x, l.dots[k].y},
                        std::pair{i, k});
  }
  std::vector<std::tuple<int64_t, double, double>> nodes;
  for (const RoadWay& r : data.roads) {
    auto w = survey.ways.find(r.id);
    if (w == survey.ways.end() || !w->second.road.drivable || w->second.road.destinationOnly || r.link ||
        r.kind < RoadKind::Primary || r.kind > RoadKind::Residential)
      continue;
    for (const RoadNode& n : r.nodes) nodes.emplace_back(r.id, n.at.lon, n.at.lat);
  }
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  std::mt19937 random(59);
  std::vector<Place> places;
  while (static_cast<int>(places.size()) < 2 * count && !nodes.empty()) {
    const auto& [id, lon, lat] = nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random)];
    const DotPoint d = frame.ToDots(LonLat{lon, lat});
    auto at = linkAtDot.find({id, d.x, d.y});
    if (at == linkAtDot.end()) {
      places.push_back(Place{net.links.size(), 0});  // not in the network: the pair is not routed
      continue;
    }
    places.push_back(Place{at->second.first, ShareAt(net.links[at->second.first], at->second.second)});
  }
  return places;
}

// The links of the quickest route between two places, destination first; empty when none.
// The cost of a link: its time (tenths of a second) for the quickest route, its length for the shortest.
double Cost(const Link& l, bool shortest) { return shortest ? l.length : l.time; }

// The links of the cheapest route between two places, destination first; empty when none.
std::vector<size_t> CheapestRoute(const RoadNetwork& net, const std::vector<std::vector<std::pair<size_t, int>>>& out,
                                  const Place& from, const Place& to, bool shortest) {
  const auto n = static_cast<size_t>(net.peakCount);
  std::vector<double> cost(n, std::numeric_limits<double>::infinity());
  std::vector<size_t> via(n, net.links.size());
  using Entry = std::pair<double, int32_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  const Link& s = net.links[from.link];
  const double sc = Cost(s, shortest);
  if (s.oneWay >= 0) open.push({cost[s.toPeak] = (1 - from.share) * sc, s.toPeak});
  if (s.oneWay <= 0 && from.share * sc < cost[s.fromPeak]) open.push({cost[s.fromPeak] = from.share * sc, s.fromPeak});
  const Link& t = net.links[to.link];
  const double tc = Cost(t, shortest);
  double best = std::numeric_limits<double>::infinity();
  int32_t entry = 0;
  while (!open.empty()) {
    const auto [c, p] = open.top();
    open.pop();
    if (c > cost[p] || c >= best) continue;
    if (p == t.fromPeak && t.oneWay >= 0 && c + to.share * tc < best) best = c + to.share * tc, entry = p;
    if (p == t.toPeak && t.oneWay <= 0 && c + (1 - to.share) * tc < best) best = c + (1 - to.share) * tc, entry = p;
    for (const auto& [link, q] : out[p]) {
      const double next = c + Cost(net.links[link], shortest);
      if (next < cost[q]) cost[q] = next, via[q] = link, open.push({next, q});
    }
  }
  std::vector<size_t> route;
  if (best == std::numeric_limits<double>::infinity()) return route;
  route.push_back(to.link);
  for (int32_t p = entry; via[p] < net.links.size();) {
    const Link& l = net.links[via[p]];
    route.push_back(via[p]);
    p = l.toPeak == p ? l.fromPeak : l.toPeak;
  }
  route.push_back(from.link);
  return route;
}

RouteCount CountRoutes(const RoadSurvey& survey, const OsmData& data, const MapFrame& frame, const RoadNetwork& net,
                       int count, bool shortest) {
  std::vector<std::vector<std::pair<size_t, int>>> out(static_cast<size_t>(net.peakCount));
  for (size_t i = 0; i < net.links.size(); ++i) {
    const Link& l = net.links[i];
    if (l.oneWay >= 0) out[l.fromPeak].push_back({i, l.toPeak});
    if (l.oneWay <= 0) out[l.toPeak].push_back({i, l.fromPeak});
  }
  const std::vector<Place> places = RandomPlaces(survey, data, frame, net, count);
  RouteCount r;
  for (size_t k = 0; k + 1 < places.size(); k += 2) {
    ++r.asked;
    const Place& a = places[k];
    const Place& b = places[k + 1];
    if (a.link == net.links.size() || b.link == net.links.size() || a.link == b.link) continue;
    const std::vector<size_t> route = CheapestRoute(net, out, a, b, shortest);
    if (route.empty()) continue;
    ++r.found;
    bool track = false, destination = false;
    for (size_t i = 0; i < route.size(); ++i) {
      const Link& l = net.links[route[i]];
      r.metres += l.length;
      r.seconds += l.time / 10.0;
      ++r.lines;
      const SurveyedWay& w = survey.ways.at(data.roads[static_cast<size_t>(l.road)].id);
      if (w.road.kind == RoadKind::Track) {
        ++r.trackLines, track = true;
        if (w.road.drivable) ++r.openTrackLines;
      }
      if (w.road.destinationOnly) ++r.destinationLines, destination = true;
    }
    r.trackRoutes += track;
    r.destinationRoutes += destination;
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s EXTRACT [ROUTES]\n", argv[0]);
    return 2;
  }
  const int routes = argc == 3 ? std::atoi(argv[2]) : 80;
  try {
    const OsmData data = ReadExtract(argv[1]);
    const MapFrame frame = FrameAround(data);
    const RoadNetwork net = BuildRoadNetwork(data, frame);
    const RoadSurvey survey = SurveyExtract(argv[1]);
    std::printf("%s: %zu links\n", argv[1], net.links.size());
    std::printf("  km        extract    map   (with ramps: extract    map)\n");
    for (auto [highway, kind] : {std::pair{"motorway", RoadKind::Motorway}, std::pair{"trunk", RoadKind::Trunk},
                                 std::pair{"primary", RoadKind::Primary}})
      std::printf("  %-9s %7.1f %6.1f                %7.1f %6.1f\n", highway, HeldKilometres(survey, highway),
                  KeptKilometres(data.roads, net, kind, false), HeldKilometres(survey, highway, true),
                  KeptKilometres(data.roads, net, kind, true));
    const std::vector<MissingRoad> missing = MissingNamedRoads(survey, data.roads, net);
    std::printf("  named car roads %zu, missing %zu\n", NamedCarRoads(survey), missing.size());
    std::map<std::string, int> byReason;
    for (const MissingRoad& m : missing) {
      std::printf("    %s: %s\n", m.name.c_str(), m.why.c_str());
      ++byReason[m.why];
    }
    for (const auto& [why, n] : byReason) std::printf("    %3d %s\n", n, why.c_str());
    std::printf("  barriers on car roads:");
    for (const auto& [value, b] : survey.barriers)
      std::printf(" %s %zu%s", value.c_str(), b.count, b.stops ? " (stops)" : "");
    std::printf("\n");
    for (const bool shortest : {false, true}) {
      const RouteCount r = CountRoutes(survey, data, frame, net, routes, shortest);
      std::printf("  %d %s routes asked, %d found (%.1f km, %.0f s of line times on average), %d lines\n", r.asked,
                  shortest ? "shortest" : "quickest", r.found, r.found ? r.metres / r.found / 1000 : 0.0,
                  r.found ? r.seconds / r.found : 0.0, r.lines);
      std::printf("    track lines %d (%d open to cars) on %d routes; destination-only lines %d on %d routes\n",
                  r.trackLines, r.openTrackLines, r.trackRoutes, r.destinationLines, r.destinationRoutes);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenroads: %s\n", e.what());
    return 1;
  }
  return 0;
}
