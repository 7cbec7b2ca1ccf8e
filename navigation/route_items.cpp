// Reconstruction of a route from the search's predecessor chain, and the speed
// of a route line.
#include "navigation/route_items.h"

#include <climits>
#include <cstdlib>

#include "navigation/road_graph.h"
#include "navigation/route_search_steps.h"

namespace {

constexpr int kFirstBlockItems = 1000;
constexpr int kGrowthItems = 100;
constexpr int kAllocationAttempts = 10;

int AddTotal(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// Room for `count` items, growing by 100 when the count reaches the capacity.
bool MakeRoom(RouteItem*& items, int& capacity, int count) {
  if (count < capacity) return true;
  const int grown = capacity + kGrowthItems;
  auto* bigger = static_cast<RouteItem*>(std::realloc(items, sizeof(RouteItem) * static_cast<size_t>(grown)));
  if (!bigger) return false;
  items = bigger;
  capacity = grown;
  return true;
}

RouteItem* FailItems(RouteItem* items, RouteSearchError* code, RouteSearchError value) {
  std::free(items);
  if (code) *code = value;
  return nullptr;
}

}  // namespace

int FindPredecessorLine(const RoadGraph& graph, int peak, int predecessor, int criterion,
                        const DestinationOnlyRule* rule) {
  int degree = 0;
  const BYTE* entries = nullptr;
  graph.GetPeakLines(predecessor, degree, entries);
  int best = -1;
  int bestCost = 0;
  bool bestBarred = false;
  for (int i = 0; i < degree; ++i) {
    int line = 0;
    int direction = 0;
    graph.GetPeakLine(i, entries, line, direction);
    if (graph.PeakAhead(line, direction) != peak) continue;
    const int c = RawLineCost(graph, line, criterion);
    const bool barred = rule && rule->Barred(line);
    if (best < 0 || (barred == bestBarred ? c <= bestCost : bestBarred)) {
      best = line;
      bestCost = c;
      bestBarred = barred;
    }
  }
  return best;
}

RouteItem* BuildRouteItems(const RoadGraph& graph, int criterion, int entryPeak, const int32_t* predecessor,
                           const int32_t* cost, const LinePosition& start, RouteSummary& summary,
                           RouteSearchError* code, const DestinationOnlyRule* rule) {
  int capacity = kFirstBlockItems;
  RouteItem* items = nullptr;
  for (int attempt = 0; attempt < kAllocationAttempts && !items; ++attempt)
    items = static_cast<RouteItem*>(std::malloc(sizeof(RouteItem) * static_cast<size_t>(capacity)));
  if (!items) return FailItems(nullptr, code, kRouteNoItemMemory);

  const int m = graph.PeakCount();
  int count = summary.count;
  int index = entryPeak;
  while (predecessor[index] != kPeakSeeded) {
    const int previous = predecessor[index];
    ++count;
    // A chain longer than the peaks, or one that leaves them, has a gap.
    const int line =
        (previous < 0 || previous >= m || count > m + 1) ? -1 : FindPredecessorLine(graph, index, previous, criterion, rule);
    if (line < 0) {
      ShowSearchMessage(graph, u"Invalid incoming line number", u"Error");
      return FailItems(items, code, kRouteBadIncomingLine);
    }
    summary.length = AddTotal(summary.length, graph.LineLength(line));
    summary.time = AddTotal(summary.time, graph.LineTime(line));
    if (!MakeRoom(items, capacity, count)) return FailItems(items, code, kRouteNoItemMemory);
    items[count - 1] = RouteItem{line, index == graph.FromPeak(line) ? -1 : 1, 0, 0, 0.0f, nullptr};
    index = previous;
  }

  ++count;
  if (!MakeRoom(items, capacity, count)) return FailItems(items, code, kRouteNoItemMemory);
  const int line = start.line;
  const bool leavesByFromPeak = index == graph.FromPeak(line);
  items[count - 1] = RouteItem{line, leavesByFromPeak ? -1 : 1, 0, 0, 0.0f, nullptr};
  if (leavesByFromPeak) {
    summary.length = AddTotal(summary.length, ShareTowardFromPeak(graph.LineLength(line), start.percent));
    summary.time = AddTotal(summary.time, ShareTowardFromPeak(graph.LineTime(line), start.percent));
  } else {
    summary.length = AddTotal(summary.length, ShareTowardToPeak(graph.LineLength(line), start.percent));
    summary.time = AddTotal(summary.time, ShareTowardToPeak(graph.LineTime(line), start.percent));
  }
  summary.startPercent = start.percent;
  summary.count = count;
  return items;
}

int GetRouteLineSpeed(const RoadGraph& graph, const RouteItem* items, const RouteSummary& summary, int line) {
  if (!items || line < 0 || line >= graph.m_lineCount) return 0;
  for (int i = 0; i < summary.count; ++i) {
    if (items[i].line == line) return static_cast<int>(graph.LineSpeed(line));
  }
  return 0;
}
