// Like turn opportunities shortly before a manoeuvre, for "take the second left".
#include "navigation/maneuver_constants.h"
#include "navigation/maneuvers.h"
#include "navigation/road_graph.h"

// Counts from the group's first item: its length starts the sum, and the items after it but before
// the group's last item are checked until the sum reaches kOpportunityWindow.
int CountManeuverOpportunities(const RoadGraph& graph, const RouteItem* items, const RouteSummary& summary, int group,
                               int kind) {
  if (!items) return 0;
  int pos = -1;
  int last = -1;
  for (int i = 0; i < summary.count; ++i) {
    if (items[i].streetGroup != group) continue;
    if (pos < 0) pos = i;
    last = i;
  }
  if (pos < 0) return 0;
  auto length = [&](int i) {
    const int line = items[i].line;
    // A line number outside the graph adds no length.
    return line >= 0 && line < graph.m_lineCount ? graph.LineLength(line) : 0;
  };
  int accumulated = length(pos);
  if (accumulated >= kOpportunityWindow) return 0;
  int count = 0;
  for (int i = pos + 1; i < last; ++i) {
    const int maneuver = items[i].maneuver;
    if ((kind == 1 || kind == 2) && ((maneuver >> kManeuverExtraShift) & kind) != 0) ++count;
    if (kind == kManeuverKeepLeft && maneuver == kManeuverKeepRight) ++count;
    if (kind == kManeuverKeepRight && maneuver == kManeuverKeepLeft) ++count;
    // An item is counted before its length is added, so the item whose length crosses the window
    // still counts.
    accumulated += length(i);
    if (accumulated >= kOpportunityWindow) break;
  }
  return count;
}
