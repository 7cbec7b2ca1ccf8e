// Measures which roads the map builder keeps of an extract, against the
// extract's own data:
//   quenroads EXTRACT [ROUTES]
// the kilometres of motorway, trunk and primary road in the extract and in the
// road network; the named car roads the network lacks, each with its reason;
// the barriers on car roads; and the lines of tracks and of destination-only
// roads on ROUTES (default 80) quickest and as many shortest routes between
// random points of ordinary streets (primary to residential, open to all cars)
// and again between random points of any car road, the same points whenever the
// extract is the same: the routes the route search finds on the network's road
// graph, with the time each shows beside the time its lines take at their
// roads' speeds, and how long the searches took.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "tools/fixture/graph_writer.h"
#include "tools/fixture/installation.h"
#include "tools/osm/graph_from_network.h"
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
  // Routes with a destination-only line that neither starts nor ends them
  // (not joined to the start or the destination through such lines).
  int throughRoutes = 0;
  double seconds = 0, metres = 0;  // sums of the shown times and lengths of the routes found
  // The shown time against the lines' driving times at their roads' speeds:
  // the sum of the differences, the largest, and the routes off by over 2 s.
  double timeOff = 0, largestTimeOff = 0;
  int timesOff = 0;
  int searches = 0;
  double searchSeconds = 0;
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

// The places of random nodes of ordinary streets (primary to residential, open
// to all cars), or of any car road, in pairs.
std::vector<Place> RandomPlaces(const RoadSurvey& survey, const OsmData& data, const MapFrame& frame,
                                const RoadNetwork& net, int count, bool anyRoad) {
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
    if (w == survey.ways.end() || !w->second.road.drivable) continue;
    if (!anyRoad && (w->second.road.destinationOnly || r.link || r.kind < RoadKind::Primary ||
                     r.kind > RoadKind::Residential))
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

// The network's road graph (line i is link i, as the map builder writes it),
// loaded from a temporary device for the route search.
class NetworkGraph {
 public:
  explicit NetworkGraph(const RoadNetwork& net) {
    std::vector<int32_t> identity(net.links.size());
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int32_t>(i);
    const std::u16string path = quen::fixture::WriteGraphBytes(BuildGraphBytes(net, identity), u"\\Roads");
    if (!m_graph.LoadGraph(path.c_str())) throw std::runtime_error("the road graph does not load");
    m_graph.m_searchAdjacency.Make(m_graph);  // made by the first search: not timed with it
  }
  RoadGraph& graph() { return m_graph; }

 private:
  quen::fixture::TemporaryDevice m_device;
  RoadGraph m_graph;
};

// Seconds a car takes over a whole link at the speed of its road.
double DrivingSeconds(const OsmData& data, const Link& l) {
  const RoadWay& r = data.roads[static_cast<size_t>(l.road)];
  const int speed = r.maxSpeed > 0 ? r.maxSpeed : DefaultSpeed(r.kind, r.link);
  return l.length / (speed / 3.6);
}

// A place as the route search takes it: the percent is the share toward the to-peak.
LinePosition PositionOf(const RoadGraph& g, const Place& p) {
  return LinePosition{static_cast<int>(p.link), GetLineTravelDirection(g, static_cast<int>(p.link)),
                      static_cast<int>(std::lround((1 - p.share) * 100))};
}

// The share of an end line that a route drives: the start from its position
// onward, the destination up to its position.
double DrivenShare(const RouteItem& item, int percent, bool start) {
  const double toPeak = percent / 100.0;
  return (item.direction == 1) == start ? toPeak : 1 - toPeak;
}

RouteCount CountRoutes(const RoadSurvey& survey, const OsmData& data, const MapFrame& frame, const RoadNetwork& net,
                       RoadGraph& graph, int count, bool anyRoad, int criterion) {
  const std::vector<Place> places = RandomPlaces(survey, data, frame, net, count, anyRoad);
  RouteCount r;
  for (size_t k = 0; k + 1 < places.size(); k += 2) {
    ++r.asked;
    const Place& a = places[k];
    const Place& b = places[k + 1];
    if (a.link == net.links.size() || b.link == net.links.size() || a.link == b.link) continue;
    RouteSummary summary{};
    RouteSearchError code = 0;
    const auto began = std::chrono::steady_clock::now();
    RouteItem* items =
        FindPath(graph, PositionOf(graph, a), PositionOf(graph, b), summary, criterion, &code, nullptr, nullptr);
    r.searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ++r.searches;
    if (!items) continue;
    ++r.found;
    bool track = false, destination = false;
    double driving = 0;
    std::vector<bool> destinationOnly(static_cast<size_t>(summary.count));
    for (int i = 0; i < summary.count; ++i) {
      const Link& l = net.links[static_cast<size_t>(items[i].line)];
      double share = 1;
      if (summary.count == 1) {
        share = std::abs(summary.startPercent - summary.destinationPercent) / 100.0;
      } else if (i == 0) {
        share = DrivenShare(items[i], summary.destinationPercent, false);
      } else if (i == summary.count - 1) {
        share = DrivenShare(items[i], summary.startPercent, true);
      }
      driving += share * DrivingSeconds(data, l);
      ++r.lines;
      const SurveyedWay& w = survey.ways.at(data.roads[static_cast<size_t>(l.road)].id);
      if (w.road.kind == RoadKind::Track) {
        ++r.trackLines, track = true;
        if (w.road.drivable) ++r.openTrackLines;
      }
      if (w.road.destinationOnly) ++r.destinationLines, destination = true;
      destinationOnly[static_cast<size_t>(i)] = w.road.destinationOnly;
    }
    // The runs of destination-only lines at either end, and any beyond them.
    int first = 0, last = summary.count - 1;
    while (first <= last && destinationOnly[static_cast<size_t>(first)]) ++first;
    while (last >= first && destinationOnly[static_cast<size_t>(last)]) --last;
    bool through = false;
    for (int i = first; i <= last; ++i) through = through || destinationOnly[static_cast<size_t>(i)];
    r.throughRoutes += through;
    std::free(items);
    r.metres += summary.length;
    r.seconds += summary.time;
    const double off = summary.time - driving;
    r.timeOff += std::abs(off);
    if (std::abs(off) > std::abs(r.largestTimeOff)) r.largestTimeOff = off;
    if (std::abs(off) > 2) ++r.timesOff;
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
    NetworkGraph graph(net);
    for (const bool anyRoad : {false, true}) {
      for (const int criterion : {kCriterionQuickest, kCriterionShortest}) {
        const RouteCount r = CountRoutes(survey, data, frame, net, graph.graph(), routes, anyRoad, criterion);
        std::printf("  %d %s routes between %s asked, %d found (%.1f km, %.0f s shown on average), %d lines\n",
                    r.asked, criterion == kCriterionShortest ? "shortest" : "quickest",
                    anyRoad ? "any car roads" : "ordinary streets", r.found, r.found ? r.metres / r.found / 1000 : 0.0,
                    r.found ? r.seconds / r.found : 0.0, r.lines);
        std::printf("    track lines %d (%d open to cars) on %d routes; destination-only lines %d on %d routes, "
                    "%d of them through such a line\n",
                    r.trackLines, r.openTrackLines, r.trackRoutes, r.destinationLines, r.destinationRoutes,
                    r.throughRoutes);
        std::printf("    shown time less driving time: %.1f s a route on average, largest %+.0f s, "
                    "%d routes off by over 2 s\n",
                    r.found ? r.timeOff / r.found : 0.0, r.largestTimeOff, r.timesOff);
        std::printf("    route search %.1f us on average over %d searches\n",
                    r.searches ? r.searchSeconds / r.searches * 1e6 : 0.0, r.searches);
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quenroads: %s\n", e.what());
    return 1;
  }
  return 0;
}
