/*
 * Reads every line of the map whose road name equals `street` and whose travel direction is 1 or
 * -1, turns it into degrees oriented in travel direction, then chains the lines into ways. Each
 * line's successor is the other line starting within 0.5 m of its end with the smallest heading
 * change. Chains start only at lines no other line picked as successor.
 */
#include "tests/app_sample/one_way_streets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "map/ekr_map.h"
#include "navigation/road_graph.h"
#include "tools/gpssim/local_frame.h"

namespace quen::test {
namespace {

using gpssim::LocalFrame;
using gpssim::PathPoint;

double Metres(const PathPoint& a, const PathPoint& b) { return gpssim::PathLength({a, b}); }

double Heading(const PathPoint& a, const PathPoint& b) {
  double east, north;
  LocalFrame(a.longitude, a.latitude).ToMetres(b.longitude, b.latitude, east, north);
  // Heading in radians clockwise from north: due east gives atan2(1, 0) = pi/2.
  return std::atan2(east, north);
}

// Radians between two headings, 0 to pi.
double Turn(double from, double to) { return std::fabs(std::remainder(to - from, 2.0 * M_PI)); }

}  // namespace

std::vector<OneWay> OneWaysOfStreet(const std::u16string& mapFolder, const std::u16string& street) {
  CEKrMap map;
  RoadGraph graph;
  // Either file failing to open yields an empty list.
  if (!map.OpenForQuery((mapFolder + u"\\WCE_A.MAP").c_str(), (mapFolder + u"\\WCE_A.TAB").c_str())) return {};
  if (!graph.LoadGraph((mapFolder + u"\\WCE_A.DAT").c_str())) {
    map.MapClose();
    return {};
  }
  std::vector<std::vector<PathPoint>> lines;
  for (int line = 0; line < graph.m_lineCount; ++line) {
    const int direction = GetLineTravelDirection(graph, line);
    // Lines with any other direction value are skipped.
    if (direction != 1 && direction != -1) continue;
    CString name;
    map.GetRoadNameForLink(line, name);
    if (std::u16string(name.GetString()) != street) continue;
    int32_t count = 0;
    DotPoint* dots = map.CopyLineForLink(line, count, 1);
    std::vector<PathPoint> points;
    for (int32_t i = 0; i < count; ++i) {
      PathPoint p;
      map.DotToDeg(dots[i].x, dots[i].y, p.longitude, p.latitude);
      points.push_back(p);
    }
    std::free(dots);
    // Direction -1 lines are stored against travel, so their points are reversed.
    if (direction == -1) std::reverse(points.begin(), points.end());
    // Lines need two points, since the successor search takes a heading from the last two and the
    // first two.
    if (points.size() >= 2) lines.push_back(std::move(points));
  }
  map.MapClose();

  // Each line's successor: the line starting where it ends, the straightest on.
  const size_t n = lines.size();
  std::vector<int> next(n, -1);
  std::vector<bool> followsAnother(n, false);
  for (size_t i = 0; i < n; ++i) {
    const std::vector<PathPoint>& a = lines[i];
    const double heading = Heading(a[a.size() - 2], a.back());
    double straightest = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < n; ++j) {
      if (j == i || Metres(a.back(), lines[j].front()) > 0.5) continue;
      const double turn = Turn(heading, Heading(lines[j][0], lines[j][1]));
      if (turn < straightest) {
        straightest = turn;
        next[i] = static_cast<int>(j);
      }
    }
    // A line chosen as a successor never starts its own way.
    if (next[i] >= 0) followsAnother[static_cast<size_t>(next[i])] = true;
  }
  std::vector<OneWay> ways;
  for (size_t first = 0; first < n; ++first) {
    // Lines that all follow one another in a closed ring therefore produce no way.
    if (followsAnother[first]) continue;
    OneWay way;
    // `taken` is fresh per chain and stops the walk when the chain loops back on itself.
    std::vector<bool> taken(n, false);
    for (int i = static_cast<int>(first); i >= 0 && !taken[static_cast<size_t>(i)]; i = next[static_cast<size_t>(i)]) {
      taken[static_cast<size_t>(i)] = true;
      for (const PathPoint& p : lines[static_cast<size_t>(i)])
        if (way.points.empty() || Metres(way.points.back(), p) > 0.01) way.points.push_back(p);
      // Shared joint points under 1 cm apart are dropped, so lines of 30 m and 50 m give ends 30
      // and 80.
      way.lineEnds.push_back(gpssim::PathLength(way.points));
    }
    ways.push_back(std::move(way));
  }
  return ways;
}

}  // namespace quen::test
