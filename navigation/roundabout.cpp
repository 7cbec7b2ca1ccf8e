// Roundabouts: the circle traced from the line the route enters it by, its exits
// counted and drawn into a junction picture turned so that the approach points up.
#include <cmath>
#include <vector>

#include "navigation/line_geometry.h"
#include "navigation/maneuver_constants.h"
#include "navigation/maneuvers.h"
#include "navigation/road_graph.h"
#include "navigation/route_search_steps.h"

namespace {

constexpr LineSegment kNorth{0, 0, 0, 1};

void StoreRecord(int32_t (&record)[4], const LineSegment& s) {
  record[0] = static_cast<int32_t>(s.x0);
  record[1] = static_cast<int32_t>(s.y0);
  record[2] = static_cast<int32_t>(s.x1);
  record[3] = static_cast<int32_t>(s.y1);
}

int MissingGeometry(const RoadGraph& g) {
  ShowSearchMessage(g, u"Invalid line pointer", u"Error");
  return -100;
}

void Rotate(int32_t& x, int32_t& y, double c, double s) {
  const double rx = x * c - y * s;
  const double ry = x * s + y * c;
  x = static_cast<int32_t>(rx);
  y = static_cast<int32_t>(ry);
}

}  // namespace

void ScaleJunctionRecord(int32_t (&record)[4], int kind, int circleLength) {
  const double dx = double(record[2]) - record[0];
  const double dy = double(record[3]) - record[1];
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return;  // a piece without direction keeps its place
  const double ux = dx / length;
  const double uy = dy / length;
  const int l = circleLength / 5;
  switch (kind) {
    case 0:
      record[2] = static_cast<int32_t>(record[0] + l * ux);
      record[3] = static_cast<int32_t>(record[1] + l * uy);
      break;
    case 1:
      record[0] = static_cast<int32_t>(record[2] - l * ux);
      record[1] = static_cast<int32_t>(record[3] - l * uy);
      break;
    default:
      record[2] = static_cast<int32_t>(record[0] + 2 * l * ux);
      record[3] = static_cast<int32_t>(record[1] + 2 * l * uy);
      break;
  }
}

void RotateJunctionPicture(JunctionPicture& picture, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (int i = 0; i < picture.pointCount && i < kPicturePoints; ++i)
    Rotate(picture.points[i][0], picture.points[i][1], c, s);
  for (int i = 0; i < picture.exitCount && i < kPictureExits; ++i) {
    Rotate(picture.exits[i][0], picture.exits[i][1], c, s);
    Rotate(picture.exits[i][2], picture.exits[i][3], c, s);
  }
  Rotate(picture.entry[0], picture.entry[1], c, s);
  Rotate(picture.entry[2], picture.entry[3], c, s);
  Rotate(picture.routeExit[0], picture.routeExit[1], c, s);
  Rotate(picture.routeExit[2], picture.routeExit[3], c, s);
}

int TraceRoundabout(RoadGraph& g, int line, const RouteItem* items, int& index, CEKrMap* map,
                    JunctionPicture& picture) {
  const bool format10 = g.m_format == kGraphFormatTwoClasses;
  if (!format10 && g.FromPeak(line) != kRoundaboutPeak && g.ToPeak(line) != kRoundaboutPeak) return -16;
  if (g.FromPeak(line) >= 0 && g.ToPeak(line) >= 0) return -15;
  int total = g.LineLength(line);
  const int h = index;

  {
    const RouteItem& arriving = items[h + 1];
    quen::LinePolyline approach(*map, arriving.line);
    if (approach.Missing()) return MissingGeometry(g);
    const LineSegment entry = approach.Exit(arriving.direction);
    StoreRecord(picture.entry, entry);
    // The approach points up once the picture is turned by this.
    const double rotation = -GetTurnAngle(kNorth, entry);

    int exitItem = -1;
    int exitLine = -1;
    int junctions = 0;
    int sharpTurns = 0;
    int walked = 0;
    bool destinationOnCircle = false;
    int o = line;
    std::vector<LineSegment> pieces;
    std::vector<double> angles;
    std::vector<int> lines;
    for (;;) {
      // a. Only one-way lines make a circle, and no more than 64 of them.
      if ((g.FromPeak(o) >= 0 && g.ToPeak(o) >= 0) || walked >= kCircleMaxLines) return -16;
      ++walked;
      quen::LinePolyline current(*map, o);
      if (current.Missing()) return MissingGeometry(g);
      // b. The way round this line and the peak it leads to.
      const int direction = g.FromPeak(o) >= 1 ? -1 : 1;
      const int next = direction == -1 ? g.FromPeak(o) : g.ToPeak(o);
      if (next < 0) return -16;
      const LineSegment arriving = current.Exit(direction);
      if (picture.polylineCount < kPicturePolylines && picture.pointCount + current.Count() < kPicturePoints) {
        for (int i = 0; i < current.Count(); ++i) {
          picture.points[picture.pointCount + i][0] = current.Points()[i].x;
          picture.points[picture.pointCount + i][1] = current.Points()[i].y;
        }
        picture.polylinePoints[picture.polylineCount++] = current.Count();
        picture.pointCount += current.Count();
      }

      // c. The continuation: the leftmost line, or the rightmost where roundabouts turn clockwise.
      int degree = 0;
      const BYTE* raw = nullptr;
      g.GetPeakLines(next, degree, raw);
      if (degree == 0) return -16;
      pieces.clear();
      angles.clear();
      lines.clear();
      int f = 0;
      for (int i = 0; i < degree; ++i) {
        int l = 0;
        int d = 0;
        g.GetPeakLine(i, raw, l, d);
        quen::LinePolyline leaving(*map, l);
        if (leaving.Missing()) return MissingGeometry(g);
        pieces.push_back(leaving.Entry(d));
        angles.push_back(GetTurnAngle(arriving, pieces.back()));
        lines.push_back(l);
        const bool better = g.m_clockwiseRoundabouts ? angles[i] < angles[f] : angles[i] > angles[f];
        if (better) f = i;
      }

      // d. The route's exit: the first other line found among the next 50 items.
      for (int i = 0; i < degree && exitItem < 0; ++i) {
        if (i == f) continue;
        const int lowest = h - kExitSearchItems > 0 ? h - kExitSearchItems : 0;
        for (int k = h; k >= lowest; --k) {
          if (items[k].line == lines[i]) {
            exitItem = k;
            exitLine = lines[i];
            StoreRecord(picture.routeExit, pieces[i]);
            break;
          }
        }
      }
      // e. Every other line leaving the circle.
      for (int i = 0; i < degree; ++i) {
        if (i == f || lines[i] == exitLine) continue;
        if (picture.exitCount < kPictureExits) StoreRecord(picture.exits[picture.exitCount++], pieces[i]);
      }

      // f. On along the circle.
      ++junctions;
      if (format10 && std::fabs(angles[f]) > kSharpTurnFormat10) ++sharpTurns;
      o = lines[f];
      if (o == items[0].line) destinationOnCircle = true;

      // g. Closed?
      if (o == line && total < kLongestCircle) {
        if (exitItem >= 0) index = exitItem;
        if (junctions > 2 && (!format10 || sharpTurns < 2)) {
          if (destinationOnCircle) return 3;
          if (exitItem < 0) return -16;  // a circle the route does not leave is no roundabout to announce
          for (int i = 0; i < picture.exitCount; ++i) ScaleJunctionRecord(picture.exits[i], 0, total);
          ScaleJunctionRecord(picture.entry, 1, total);
          ScaleJunctionRecord(picture.routeExit, 2, total);
          RotateJunctionPicture(picture, rotation);
          return 2;
        }
        return -16;
      }
      // h. Too long for a roundabout?
      total += g.LineLength(o);
      if (total >= kCircleGiveUp) return -16;
    }
  }
}
