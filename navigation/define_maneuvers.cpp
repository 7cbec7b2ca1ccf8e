// The classification of every junction of a route, walked from the start line
// toward the destination: the manoeuvre code and turn angle go into the item
// that ends at the junction.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "navigation/line_geometry.h"
#include "navigation/maneuver_constants.h"
#include "navigation/maneuvers.h"
#include "navigation/road_graph.h"
#include "navigation/route_search.h"
#include "navigation/route_search_steps.h"

namespace {

constexpr LineSegment kNorth{0, 0, 0, 1};

int Missing(const RoadGraph& g) {
  ShowSearchMessage(g, u"Invalid line pointer", u"Error");
  return kRouteManeuversFailed;
}

bool TwoWay(const RoadGraph& g, int line) { return g.FromPeak(line) >= 0 && g.ToPeak(line) >= 0; }

// The peak at which an item ends in its travel direction.
int EndPeak(const RoadGraph& g, const RouteItem& item) {
  return item.direction == 1 ? g.ToPeak(item.line) : g.FromPeak(item.line);
}

// A route read from elsewhere (a saved route) must name lines of this graph,
// travelled in the directions they allow.
bool ItemsValid(const RoadGraph& g, const RouteItem* items, int count) {
  for (int i = 0; i < count; ++i) {
    const RouteItem& it = items[i];
    if (it.line < 0 || it.line >= g.m_lineCount || (it.direction != 1 && it.direction != -1)) return false;
    if (EndPeak(g, it) < 0) return false;
  }
  return true;
}

struct JunctionEntry {
  int line;
  int direction;
  LineSegment piece;  // first piece leaving the junction
  double angle;       // from the incoming piece
};

int StraightOrTurn(double a, int sides, double uTurnLimit, bool absoluteUTurn) {
  if (std::fabs(a) <= kTurnLimit) return kManeuverStraight | (sides << kManeuverExtraShift);
  if ((absoluteUTurn ? std::fabs(a) : a) >= uTurnLimit) return kManeuverUTurn;
  if (a > kTurnLimit) return kManeuverTurnLeft;
  return kManeuverTurnRight;
}

// Steps over the end peaks of the roundabout's own lines that have no other line.
int ExitNumber(const RoadGraph& g, const RouteItem* items, int h, int x) {
  int number = h - x - 1;
  for (int i = x + 1; i <= h - 1; ++i) {
    const int line = items[i].line;
    const int peak = g.FromPeak(line) >= 1 ? g.FromPeak(line) : g.ToPeak(line);
    int degree = 0;
    const BYTE* entries = nullptr;
    if (peak >= 0) g.GetPeakLines(peak, degree, entries);
    if (degree < 2) --number;
  }
  return number;
}

}  // namespace

int DefineManeuvers(RoadGraph& g, RouteItem* items, const RouteSummary& summary, CEKrMapView* /*mapView*/, CEKrMap* map,
                    int first) {
  const int n = summary.count;
  if (!items || !map || n < 1 || !g.m_loaded) return Missing(g);
  if (first < 0) first = 0;
  for (int i = first; i < n; ++i) {
    items[i].maneuver = kManeuverStraight;
    items[i].angle = 0.0f;
    items[i].pJunction = nullptr;
  }
  if (!ItemsValid(g, items, n)) return Missing(g);

  LineSegment incoming;
  {
    quen::LinePolyline start(*map, items[n - 1].line);
    if (start.Missing()) return Missing(g);
    incoming = start.Exit(items[n - 1].direction);
  }
  g.m_startHeading = GetTurnAngle(kNorth, incoming);
  int peak = EndPeak(g, items[n - 1]);

  std::vector<JunctionEntry> entries;
  int h = n - 1;
  while (h > first) {
    // a. Every line leaving the junction, with its angle from the approach.
    int degree = 0;
    const BYTE* raw = nullptr;
    g.GetPeakLines(peak, degree, raw);
    entries.clear();
    int m = 0;
    for (int i = 0; i < degree; ++i) {
      JunctionEntry e{};
      g.GetPeakLine(i, raw, e.line, e.direction);
      quen::LinePolyline polyline(*map, e.line);
      if (polyline.Missing()) return Missing(g);
      e.piece = polyline.Entry(e.direction);
      e.angle = GetTurnAngle(incoming, e.piece);
      if (e.line == items[h - 1].line) m = i;
      entries.push_back(e);
    }
    // A junction without lines (a damaged graph) has no outgoing piece: straight on.
    const JunctionEntry out = entries.empty() ? JunctionEntry{items[h - 1].line, items[h - 1].direction, {}, 0.0}
                                              : entries[static_cast<size_t>(m)];
    const double a = out.angle;
    double afterNext = 0;  // the bend of the line after next, from the approach
    if (h >= 2) {
      quen::LinePolyline next(*map, items[h - 2].line);
      if (next.Missing()) return Missing(g);
      afterNext = GetTurnAngle(incoming, next.Entry(items[h - 2].direction));
    }

    // b, c. Side branches and the number of lines other than the incoming one.
    int sides = 0;
    int others = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (static_cast<int>(i) != m) {
        if (entries[i].angle > kTurnLimit) sides |= kSideBranchLeft;
        if (entries[i].angle < -kTurnLimit) sides |= kSideBranchRight;
      }
      if (entries[i].line != items[h].line) ++others;
    }

    const int outLine = items[h - 1].line;
    RouteItem& item = items[h];
    if (h + 1 <= n - 1 && out.line == items[h + 1].line && out.direction != items[h + 1].direction) {
      // d. Back onto the line before: a U-turn.
      item.maneuver = kManeuverUTurn;
      item.angle = static_cast<float>(a);
      h -= 1;
    } else if (g.LineLength(outLine) > kShortLine || TwoWay(g, outLine) || others > 1) {
      // e. An ordinary junction: the nearest competitors on each side of the outgoing line.
      item.angle = static_cast<float>(a);
      bool right = false;
      bool left = false;
      double rightAngle = -kCompetitorWindow;
      double leftAngle = kCompetitorWindow;
      for (size_t i = 0; i < entries.size(); ++i) {
        if (static_cast<int>(i) == m) continue;
        const double t = GetTurnAngle(out.piece, entries[i].piece);
        if (t > -kCompetitorWindow && t < 0 && (!right || t > rightAngle)) {
          right = true;
          rightAngle = t;
        }
        if (t > 0 && t < kCompetitorWindow && (!left || t < leftAngle)) {
          left = true;
          leftAngle = t;
        }
      }
      if (right && !left && a < -kKeepIgnoreLimit) right = false;
      if (left && !right && a > kKeepIgnoreLimit) left = false;
      const bool shortOut = g.LineLength(outLine) < kShortLine;
      if (!right && !left) {
        item.maneuver = StraightOrTurn(a, sides, kUTurnLimit, false);
        h -= 1;
      } else if (right && !left) {
        if (a > kTurnLimit) {
          item.maneuver = kManeuverTurnLeft;
          h -= 1;
        } else if (h < 2) {
          h -= 1;  // a keep left just before the destination is not announced
        } else if (shortOut && afterNext > kKeepIgnoreLimit) {
          item.maneuver = kManeuverStraight;  // the keep becomes a left turn one junction later
          items[h - 1].maneuver = kManeuverTurnLeft;
          h -= 2;
        } else {
          item.maneuver = kManeuverKeepLeft;
          h -= 1;
        }
      } else if (left && !right) {
        if (a < -kTurnLimit) {
          item.maneuver = kManeuverTurnRight;
          h -= 1;
        } else if (h >= 2 && shortOut && afterNext < -kTurnLimit) {
          item.maneuver = kManeuverStraight;
          items[h - 1].maneuver = kManeuverTurnRight;
          h -= 2;
        } else {
          item.maneuver = kManeuverKeepRight;
          h -= 1;
        }
      } else {
        item.maneuver = std::fabs(a) <= kTurnLimit ? kManeuverStraight : kManeuverComplexTurn;
        h -= 1;
      }
    } else {
      // f. A short one-way line with at most one continuation: perhaps a roundabout.
      int exitItem = h - 1;
      JunctionPicture work;
      std::memset(&work, 0, sizeof work);
      const int traced = TraceRoundabout(g, outLine, items, exitItem, map, work);
      if (traced == 2) {
        auto* picture = static_cast<JunctionPicture*>(std::malloc(sizeof(JunctionPicture)));
        if (picture) std::memcpy(picture, &work, sizeof work);
        item.pJunction = picture;  // stays null when no memory is left
        const int exitNumber = ExitNumber(g, items, h, exitItem);
        quen::LinePolyline exitLine(*map, items[exitItem].line);
        if (exitLine.Missing()) return Missing(g);
        item.angle = static_cast<float>(GetTurnAngle(incoming, exitLine.Entry(items[exitItem].direction)));
        const double stored = item.angle;
        const int type = stored > kTurnLimit    ? kManeuverRoundaboutLeft
                         : stored < -kTurnLimit ? kManeuverRoundaboutRight
                                                : kManeuverRoundaboutStraight;
        item.maneuver = type | ((exitNumber & 0xFF) << kManeuverExtraShift);
        h = exitItem;
      } else if (traced == 3) {
        item.maneuver = kManeuverDestinationOnRoundabout;
        item.angle = static_cast<float>(a);
        return 0;
      } else if (traced == -16) {
        item.angle = static_cast<float>(a);
        item.maneuver = StraightOrTurn(a, sides, kUTurnLimitNoCircle, true);
        h -= 1;
      } else {
        return traced == -15 ? Missing(g) : kRouteManeuversFailed;
      }
    }

    // g. The next junction, at the end of the new incoming item.
    if (h > first) {
      quen::LinePolyline next(*map, items[h].line);
      if (next.Missing()) return Missing(g);
      incoming = next.Exit(items[h].direction);
      peak = EndPeak(g, items[h]);
    }
  }
  return 0;
}
