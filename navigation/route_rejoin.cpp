// Re-routing after the vehicle has left its route: a short search from the
// current line to a point some way ahead on the old route, spliced into it.
#include <cstdlib>
#include <cstring>

#include "navigation/maneuvers.h"
#include "navigation/road_graph.h"
#include "navigation/route_items.h"
#include "navigation/route_search_steps.h"

namespace {

constexpr int kCannotRejoin = 1;
constexpr int kBackOffSecondRejoin = 20000;
constexpr int kBackOffThirdRejoin = 40000;
constexpr int kMaxRejoins = 3;

RouteItem* GiveUp(RoadGraph& g, RouteSearchError* code) {
  if (code) *code = kCannotRejoin;
  g.m_rejoinCount = 0;
  return nullptr;
}

// Share of a line's cost between a position and the to-peak (or the from-peak),
// in integer arithmetic. Percents of a route read back from a file may be anything.
long long IntegerShare(int cost, int percent, bool towardToPeak) {
  const long long p = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  return (towardToPeak ? p : 100 - p) * cost / 100;
}

}  // namespace

RouteItem* RejoinPath(RoadGraph& g, const LinePosition& current, RouteSummary& newSummary, const RouteItem* oldItems,
                      const RouteSummary& oldSummary, int currentLine, int backOff, int criterion,
                      RouteSearchError* code, CEKrMapView* mapView, CEKrMap* map) {
  if (!oldItems || oldSummary.count < 1 || !g.m_loaded) return GiveUp(g, code);
  const int oldCount = oldSummary.count;
  for (int i = 0; i < oldCount; ++i) {  // a route read back from a file must fit this graph
    if (oldItems[i].line < 0 || oldItems[i].line >= g.m_lineCount) return GiveUp(g, code);
  }

  // 1. Where the current line lies on the old route.
  int d = -1;
  for (int i = 0; i < oldCount; ++i) {
    if (oldItems[i].line == currentLine) {
      d = i;
      break;
    }
  }
  if (d < 0) return GiveUp(g, code);

  // 2, 3. Back off toward the destination, further after earlier rejoins.
  long long distance = backOff;
  if (g.m_rejoinCount == 1) distance += kBackOffSecondRejoin;
  if (g.m_rejoinCount == 2) distance += kBackOffThirdRejoin;
  long long sum = 0;
  for (;;) {
    sum += g.LineLength(oldItems[d].line);
    if (sum > distance) break;
    if (--d < 0) {
      d = 0;
      break;
    }
  }
  if (d == 0) return GiveUp(g, code);

  // 5, 6. A partial route to the far end of item d.
  const RouteItem& join = oldItems[d];
  const LinePosition target{join.line, join.direction, join.direction == 1 ? 0 : 100};
  // A partial route on the current line alone leaves its percents to the caller.
  RouteSummary subSummary{0, 0, 0, current.percent, target.percent};
  RouteItem* sub = FindPath(g, current, target, subSummary, criterion, code, nullptr, nullptr);
  if (!sub) return nullptr;

  // 7, 8. Count consecutive rejoins that lead back over the old start or the current line.
  const int oldStartLine = oldItems[oldCount - 1].line;
  for (int i = 0; i < subSummary.count; ++i) {
    if (sub[i].line == oldStartLine || sub[i].line == currentLine) {
      ++g.m_rejoinCount;
      break;
    }
  }
  if (g.m_rejoinCount >= kMaxRejoins) {
    std::free(sub);
    return GiveUp(g, code);
  }

  // 9. The destination side of the old route, then the partial route.
  const int count = d + subSummary.count;
  auto* items = static_cast<RouteItem*>(std::malloc(sizeof(RouteItem) * static_cast<size_t>(count)));
  if (!items) {
    std::free(sub);
    if (code) *code = kRouteNoItemMemory;
    return nullptr;
  }
  std::memcpy(items, oldItems, sizeof(RouteItem) * static_cast<size_t>(d));
  std::memcpy(items + d, sub, sizeof(RouteItem) * static_cast<size_t>(subSummary.count));
  std::free(sub);
  // The old junction pictures belong to the old manoeuvre list, which the caller
  // frees: the new route gets its own copies (or none, when its manoeuvres are
  // defined afresh below).
  const bool redefine = mapView && map;
  for (int i = 0; i < d; ++i) {
    JunctionPicture* shared = items[i].pJunction;
    items[i].pJunction = nullptr;
    if (!shared || redefine) continue;
    auto* copy = static_cast<JunctionPicture*>(std::malloc(sizeof(JunctionPicture)));
    if (copy) std::memcpy(copy, shared, sizeof(JunctionPicture));
    items[i].pJunction = copy;
  }

  // 10. Totals from the shares of both ends and the full lines between.
  newSummary.count = count;
  newSummary.startPercent = subSummary.startPercent;
  newSummary.destinationPercent = oldSummary.destinationPercent;
  const RouteItem& last = items[count - 1];
  const RouteItem& firstItem = items[0];
  long long length =
      IntegerShare(g.LineLength(firstItem.line), newSummary.destinationPercent, firstItem.direction != 1);
  long long time = IntegerShare(g.LineTime(firstItem.line), newSummary.destinationPercent, firstItem.direction != 1);
  for (int i = 1; i <= count - 2; ++i) {
    length += g.LineLength(items[i].line);
    time += g.LineTime(items[i].line);
  }
  length += IntegerShare(g.LineLength(last.line), newSummary.startPercent, last.direction == 1);
  time += IntegerShare(g.LineTime(last.line), newSummary.startPercent, last.direction == 1);
  if (g.TimesInTenths()) time /= 10;
  newSummary.length = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(length);
  newSummary.time = time > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(time);

  // 11, 12.
  if (code) *code = kRouteFound;
  if (redefine && DefineManeuvers(g, items, newSummary, mapView, map, 0) == kRouteManeuversFailed) {
    ShowSearchMessage(g, u"Error at manoeuvre definition ", u"Error");
    if (code) *code = kRouteManeuversFailed;
  }
  return items;
}
