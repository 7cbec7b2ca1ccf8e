/*
 * Finds places on a map where a drive can end in a slow creep, sharp turns and long dead ends, and
 * builds timed drives into them. Ways turns each drivable line into one or two directed polylines.
 * CreepPlaces indexes those by the exact dots where they start and end, picks the turns and dead
 * ends, extends each backwards with RunUp, and keeps those the route search follows. CreptTo and
 * CreepDrive then turn a CreepPlace into a timed route: 6 m/s, then a creep, then a stand.
 * CreepDrive chooses the stand and the destination from turnAt.
 */
#include "tools/arrival/arrival_places.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "map/ekr_map.h"
#include "navigation/road_graph.h"
#include "tools/gpssim/local_frame.h"
#include "tools/gpssim/path_along.h"

namespace quen::arrival {
namespace {

using gpssim::PathPoint;

// TurnDegrees gives 0 for straight on and 180 for a full reversal, so 150 keeps only
// near-reversals.
constexpr double kSharpTurn = 150.0;     // degrees
constexpr double kShortestRunUp = 25.0;  // metres
constexpr double kLongestRunUp = 100.0;  // the matching has long found the car by then
// The way out must reach 33 m past the junction because CreepPlaces checks a destination 28 m past
// it.
constexpr double kTurnOnwards = 33.0;    // the creep and the farthest stop, and a little more
constexpr double kLongDeadEnd = 40.0;
constexpr double kRouteSlack = 10.0;     // metres the planned route may be longer than the way
constexpr double kDegreesPerRadian = 180.0 / M_PI;

// A line as it may be driven: its points in travel order and its dots' ends.
struct Way {
  int line = -1;
  std::vector<PathPoint> points;
  // first and last are swapped along with the points when a line is reversed, so first is always
  // the dot where travel starts.
  DotPoint first{}, last{};
  double length = 0.0;
};

// Bearing of b from a in radians, clockwise from north: atan2(east, north) is 0 due north and π/2
// due east, measured in a local metric frame centred on a.
double Heading(const PathPoint& a, const PathPoint& b) {
  double east, north;
  gpssim::LocalFrame(a.longitude, a.latitude).ToMetres(b.longitude, b.latitude, east, north);
  return std::atan2(east, north);
}

// Compares the heading of in's last segment with out's first. remainder wraps the difference into
// [-π, π], so going from 170° to -170° counts as 20°, not 340°. Each way needs at least two
// points, which Ways ensures.
double TurnDegrees(const Way& in, const Way& out) {
  const size_t n = in.points.size();
  const double turn = std::remainder(Heading(out.points[0], out.points[1]) - Heading(in.points[n - 2], in.points[n - 1]),
                                     2.0 * M_PI);
  return std::fabs(turn) * kDegreesPerRadian;
}

std::vector<Way> Ways(CEKrMap& map, const RoadGraph& graph) {
  std::vector<Way> ways;
  for (int line = 0; line < graph.m_lineCount; ++line) {
    // A travel value of 0 means the line is not driven. 1 or -1 allows one sense and 2 allows
    // both, so a two-way line yields two Ways.
    const int travel = GetLineTravelDirection(graph, line);
    if (travel == 0) continue;
    int32_t count = 0;
    // The copied array is released with free on both the rejecting and the accepting path.
    DotPoint* dots = map.CopyLineForLink(line, count, 1);
    if (!dots || count < 2) {
      std::free(dots);
      continue;
    }
    Way way;
    way.line = line;
    for (int32_t i = 0; i < count; ++i) {
      PathPoint p;
      map.DotToDeg(dots[i].x, dots[i].y, p.longitude, p.latitude);
      way.points.push_back(p);
    }
    way.first = dots[0];
    way.last = dots[count - 1];
    std::free(dots);
    way.length = gpssim::PathLength(way.points);
    for (int direction : {1, -1}) {
      if (travel != 2 && travel != direction) continue;
      Way driven = way;
      if (direction == -1) {
        std::reverse(driven.points.begin(), driven.points.end());
        std::swap(driven.first, driven.last);
      }
      ways.push_back(std::move(driven));
    }
  }
  return ways;
}

// Ways join only where their end dots are exactly equal, compared as integer map coordinates
// rather than degrees.
std::pair<int32_t, int32_t> Key(const DotPoint& p) { return {p.x, p.y}; }

// The run-up: `last` and the ways before it, each the straightest into the
// next, up to kLongestRunUp metres.
std::vector<PathPoint> RunUp(const std::vector<Way>& ways,
                             std::map<std::pair<int32_t, int32_t>, std::vector<size_t>>& ending, const Way& last) {
  // Walks backwards from last. At each step it takes, among the ways ending where the current one
  // starts, the one turning least into it, provided the turn is under 90°. Lines already taken are
  // skipped, so neither a loop nor the current line's other sense can be chosen.
  std::vector<PathPoint> points = last.points;
  double length = last.length;
  const Way* way = &last;
  std::vector<int> taken{last.line};
  while (length < kLongestRunUp) {
    const Way* before = nullptr;
    double straightest = 90.0;
    for (size_t i : ending[Key(way->first)]) {
      const Way& w = ways[i];
      if (std::find(taken.begin(), taken.end(), w.line) != taken.end()) continue;
      const double turn = TurnDegrees(w, *way);
      if (turn < straightest) straightest = turn, before = &w;
    }
    if (!before) break;
    // The chosen way's last point is the current way's first point, so that point is left out to
    // avoid a duplicate.
    points.insert(points.begin(), before->points.begin(), before->points.end() - 1);
    length += before->length;
    taken.push_back(before->line);
    way = before;
  }
  // Keeps only the last 100 m. A 60 m way after a 70 m one gives 130 m, stretched from 30 to 130;
  // shorter run-ups are kept whole from 0.
  return gpssim::Stretch(points, std::max(0.0, length - kLongestRunUp), length);
}

// The run-up, then `onwards` from its end.
std::vector<PathPoint> Joined(std::vector<PathPoint> runUp, const std::vector<PathPoint>& onwards) {
  // onwards begins at the run-up's last point, so its first point is dropped.
  runUp.insert(runUp.end(), onwards.begin() + 1, onwards.end());
  return runUp;
}

// The system's route search takes the way from its start to `destination`.
bool RouteTakesTheWay(const std::u16string& mapFolder, const std::vector<PathPoint>& way, const PathPoint& destination,
                      const PathPoint& through) {
  gpssim::RouteRequest request;
  request.mapFolder = mapFolder;
  request.fromLongitude = way.front().longitude;
  request.fromLatitude = way.front().latitude;
  request.toLongitude = destination.longitude;
  request.toLatitude = destination.latitude;
  gpssim::RoutePath planned;
  std::string error;
  if (!gpssim::PlanRoute(request, planned, error)) return false;
  // The planned route may be at most 10 m longer than the way's own distance to the destination,
  // and must pass within 2 m of `through`. A route that cuts across or goes round another way
  // fails, as does a failed plan.
  const double along = gpssim::MetresAlong(way, destination.longitude, destination.latitude);
  return gpssim::PathLength(planned.route) <= along + kRouteSlack &&
         gpssim::DistanceToPath(planned.route, through.longitude, through.latitude) < 2.0;
}

std::string Where(const char* what, const PathPoint& p) {
  char text[96];
  std::snprintf(text, sizeof text, "%s near %.7f,%.7f", what, p.longitude, p.latitude);
  return text;
}

}  // namespace

std::vector<CreepPlace> CreepPlaces(const std::u16string& mapFolder, std::string& error) {
  CEKrMap map;
  RoadGraph graph;
  // On either failure, sets error and returns no places; the map is closed if it was opened.
  if (!map.OpenForQuery((mapFolder + u"\\WCE_A.MAP").c_str(), (mapFolder + u"\\WCE_A.TAB").c_str())) {
    error = "the map cannot be opened";
    return {};
  }
  if (!graph.LoadGraph((mapFolder + u"\\WCE_A.DAT").c_str())) {
    map.MapClose();
    error = "the road graph cannot be loaded";
    return {};
  }
  const std::vector<Way> ways = Ways(map, graph);
  map.MapClose();
  // Way indexes keyed by start dot, end dot, and either end. A two-way line appears under both of
  // its senses.
  std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> starting, ending, touching;
  for (size_t i = 0; i < ways.size(); ++i) {
    starting[Key(ways[i].first)].push_back(i);
    ending[Key(ways[i].last)].push_back(i);
    touching[Key(ways[i].first)].push_back(i);
    touching[Key(ways[i].last)].push_back(i);
  }

  std::vector<CreepPlace> places;
  for (const Way& in : ways) {
    if (in.length < kShortestRunUp) continue;
    // Each way leaving where in ends is a candidate way out, except in's own line in its other
    // sense.
    for (size_t o : starting[Key(in.last)]) {
      const Way& out = ways[o];
      if (out.line == in.line || out.length < kTurnOnwards || TurnDegrees(in, out) < kSharpTurn) continue;
      CreepPlace place;
      const std::vector<PathPoint> runUp = RunUp(ways, ending, in);
      place.points = Joined(runUp, out.points);
      // The run-up ends at the junction, so its length is the junction's distance along the joined
      // way.
      place.turnAt = gpssim::PathLength(runUp);
      // These are the destinations CreepDrive gives an 8 m creep standing 20 m and 5 m short:
      // turnAt + 28 and turnAt + 13. Both must be routed along this way through the junction.
      const PathPoint farthest = gpssim::PointAlong(place.points, place.turnAt + kTurnOnwards - 5.0);
      const PathPoint nearest = gpssim::PointAlong(place.points, place.turnAt + 8.0 + 5.0);
      if (!RouteTakesTheWay(mapFolder, place.points, farthest, in.points.back()) ||
          !RouteTakesTheWay(mapFolder, place.points, nearest, in.points.back()))
        continue;
      char turn[32];
      std::snprintf(turn, sizeof turn, "%.0f° turn", TurnDegrees(in, out));
      place.name = Where(turn, in.points.back());
      places.push_back(std::move(place));
    }
  }
  for (const Way& end : ways) {
    // Nothing else at its end, which its own line's other sense starts from.
    size_t others = 0;
    // Counts the other lines touching the far end. The way's own reverse sense is ignored, so a
    // two-way dead end still qualifies.
    for (size_t t : touching[Key(end.last)]) others += ways[t].line != end.line;
    if (end.length <= kLongDeadEnd || others > 0) continue;
    const Way* runUp = nullptr;
    double straightest = 360.0;
    // Unlike RunUp there is no 90° limit: the straightest way ending at the mouth is taken however
    // sharp.
    for (size_t t : touching[Key(end.first)]) {
      const Way& in = ways[t];
      if (in.line == end.line || !(in.last == end.first) || in.length < kShortestRunUp) continue;
      const double turn = TurnDegrees(in, end);
      if (turn < straightest) straightest = turn, runUp = &in;
    }
    if (!runUp) continue;
    CreepPlace place;
    place.points = Joined(RunUp(ways, ending, *runUp), end.points);
    // The route must reach the dead end's last point while passing within 2 m of its mouth.
    if (!RouteTakesTheWay(mapFolder, place.points, end.points.back(), end.points.front())) continue;
    place.name = Where(("dead end of line " + std::to_string(end.line)).c_str(), end.points.back());
    places.push_back(std::move(place));
  }
  return places;
}

gpssim::RoutePath CreptTo(const CreepPlace& place, double stop, double creepLength, double creep) {
  // Example: with stop 41 and creepLength 8, the drive goes at 6 m/s from 0 to 33 m, then at the
  // creep speed from 33 to 41 m.
  const double creepFrom = std::max(0.0, stop - creepLength);
  gpssim::RoutePath path;
  path.points = gpssim::Stretch(place.points, 0.0, creepFrom);
  for (PathPoint& p : path.points) p.speed = 6.0;
  std::vector<PathPoint> crept = gpssim::Stretch(place.points, creepFrom, stop);
  // The point at creepFrom ends the first stretch and starts the second; it is kept once and
  // already takes the creep speed.
  path.points.back().speed = creep;
  for (size_t i = 1; i < crept.size(); ++i) {
    path.points.push_back(crept[i]);
    path.points.back().speed = creep;
  }
  path.route = path.points;
  return path;
}

gpssim::RoutePath CreepDrive(const CreepPlace& place, double creepLength, double creep, double stopShort,
                             PathPoint& destination) {
  const double end = gpssim::PathLength(place.points);
  // For a turn, the stand is creepLength past the junction and the destination stopShort beyond
  // it: turnAt 100, creep 8 and 20 m short stand at 108 and aim at 128. For a dead end (negative
  // turnAt) the stand is stopShort before the end, so the destination is the end itself.
  const double stop = place.turnAt >= 0.0 ? place.turnAt + creepLength : end - stopShort;
  destination = gpssim::PointAlong(place.points, stop + stopShort);
  return CreptTo(place, stop, creepLength, creep);
}

}  // namespace quen::arrival
