/*
 * Guidance rules for the main window: a line's speed limit from its length and time, when an
 * overspeed warning is due, how far off the route the car may stray at a given speed, what remains
 * of the route ahead, and cutting a plane line at a point or a share of its length. The functions
 * keep no state of their own; each works only from its arguments and the road graph passed in.
 */
#include "app/window/guidance_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "map/projection.h"
#include "navigation/road_graph.h"

namespace {

constexpr int kShortestWarnedLine = 81;
constexpr double kOverSpeedFactor = 1.1;
constexpr int kOverSpeedTicks = 5;
constexpr DWORD kOverSpeedSpacingMs = 10000;

constexpr double kNearTolerance = 100.0;  // metres at 15 m/s or less
constexpr double kFarExtra = 200.0;       // metres more at 25 m/s or more
constexpr double kSlowSpeed = 15.0;
constexpr double kFastSpeed = 25.0;
// Below this the map lies within a degree of a pole: its degrees of longitude
// are measured as there, so that the tolerance stays a number.
constexpr double kSmallestCosine = 0.01;

}  // namespace

// Unsigned subtraction wraps, so a tick counter that rolled over since `then` still gives the
// elapsed milliseconds.
DWORD TicksSince(int then, DWORD now) { return now - static_cast<DWORD>(then); }

int LineSpeedLimit(int length, int time, bool timesInTenths) {
  if (length < kShortestWarnedLine || time <= 0) return 0;
  // With tenths, a length of 500 over a time of 200 gives 500*10/200 = 25; short lines and lines
  // with no time give 0, which callers read as no limit.
  return timesInTenths ? length * 10 / time : length / time;
}

bool OverSpeedWarningDue(OverSpeedState s, int line, int limit, double speed, DWORD now) {
  // Only a speed more than 10% over the limit counts: at a limit of 50, 55 does not and 56 does.
  if (limit == 0 || !(speed > kOverSpeedFactor * limit)) return false;
  s.count = line == s.line ? s.count + 1 : 0;
  s.line = line;
  // The count restarts at 0 on each new line, so a warning needs more than kOverSpeedTicks calls
  // over the limit on one line and over 10 s since the last warning.
  if (s.count <= kOverSpeedTicks || TicksSince(s.lastWarningTick, now) <= kOverSpeedSpacingMs) return false;
  s.lastWarningTick = static_cast<int>(now);
  s.count = 0;
  return true;
}

double OffRouteToleranceLat(double speed) {
  // A speed that is not a number counts as standing.
  double f = 0.0;
  // At 20 m/s f is 0.5, giving 200 m; at 25 m/s or more, 300 m; below 15 m/s, 100 m.
  if (speed > kFastSpeed) {
    f = 1.0;
  } else if (speed >= kSlowSpeed) {
    f = (speed - kSlowSpeed) / (kFastSpeed - kSlowSpeed);
  }
  return (kNearTolerance + kFarExtra * f) * quen::kDegreesPerMetre;
}

double OffRouteToleranceLon(double toleranceLat, double cosRefLat) {
  // A cosine outside (0.01, 1], NaN included, falls back to 0.01, so the longitude tolerance is at
  // most a hundred times the latitude one.
  const double c = cosRefLat > kSmallestCosine && cosRefLat <= 1.0 ? cosRefLat : kSmallestCosine;
  return toleranceLat / c;
}

RouteAhead MeasureRouteAhead(const RoadGraph& graph, const RouteItem* items, const RouteSummary& summary,
                             int routeIndex, int maneuver, int percentToEnd, int direction) {
  RouteAhead ahead;
  if (!items || routeIndex < 0 || routeIndex >= summary.count) return ahead;
  const double p = std::clamp(percentToEnd, 0, 100);
  const double d = std::clamp(summary.destinationPercent, 0, 100);
  // Walks from the car's item down to item 0, adding what lies ahead on each line. Lines not in
  // the graph add nothing. On a route of one item with both directions <= 0, p = 30 and d = 80,
  // the share is 0.3 + 0.2, so half the line remains.
  for (int i = routeIndex; i >= 0; --i) {
    const int line = items[i].line;
    const bool known = line >= 0 && line < graph.m_lineCount;
    const double length = known ? graph.LineLength(line) : 0.0;
    const double time = known ? graph.LineTime(line) : 0.0;
    // The shares of the line not ahead of the car: behind it on its own line,
    // beyond the destination on the destination line (both on a route of one).
    double share = 0.0;
    if (i == routeIndex) share += (direction <= 0 ? p : 100.0 - p) / 100.0;
    if (i == 0) share += (items[0].direction <= 0 ? 100.0 - d : d) / 100.0;
    if (items[i].streetGroup == maneuver) ahead.toManeuver += length - length * share;
    ahead.length += length - length * share;
    ahead.time += time - time * share;
  }
  return ahead;
}

std::vector<PlanePoint> LineUpTo(const std::vector<PlanePoint>& line, PlanePoint point) {
  if (line.size() < 2) return line;
  size_t best = 0;
  double bestShare = 0.0, bestDistance = std::numeric_limits<double>::infinity();
  // Strict < keeps the earliest segment when two are equally near.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double share = NearestShare(line[i], line[i + 1], point);
    const double d = Distance(Between(line[i], line[i + 1], share), point);
    if (d < bestDistance) {
      best = i;
      bestShare = share;
      bestDistance = d;
    }
  }
  std::vector<PlanePoint> cut(line.begin(), line.begin() + static_cast<long>(best) + 1);
  cut.push_back(Between(line[best], line[best + 1], bestShare));
  return cut;
}

std::vector<PlanePoint> LineFrom(const std::vector<PlanePoint>& line, double share) {
  double length = 0.0;
  for (size_t i = 1; i < line.size(); ++i) length += Distance(line[i - 1], line[i]);
  // For pieces of 10 and 30 at share 0.5, left is 20: the first piece is skipped and the cut
  // starts 10/30 into the second.
  double left = std::clamp(share, 0.0, 1.0) * length;
  for (size_t i = 1; i < line.size(); ++i) {
    const double piece = Distance(line[i - 1], line[i]);
    if (left <= piece) {
      std::vector<PlanePoint> cut{Between(line[i - 1], line[i], piece > 0.0 ? left / piece : 0.0)};
      cut.insert(cut.end(), line.begin() + static_cast<long>(i), line.end());
      return cut;
    }
    left -= piece;
  }
  return line.empty() ? line : std::vector<PlanePoint>{line.back()};
}

double StartToDestination(const RoadGraph& graph, const RouteItem* items, const RouteSummary& summary) {
  if (!items || summary.count < 1) return std::numeric_limits<double>::infinity();
  double metres = std::max(0, summary.length);
  const int line = items[0].line;
  // On a route starting and ending on one line, 40% and 90% of a 200 m line cap the result at 100
  // m.
  if (line == items[summary.count - 1].line && line >= 0 && line < graph.m_lineCount) {
    const int apart = std::clamp(summary.startPercent, 0, 100) - std::clamp(summary.destinationPercent, 0, 100);
    metres = std::min(metres, graph.LineLength(line) * std::abs(apart) / 100.0);
  }
  return metres;
}
