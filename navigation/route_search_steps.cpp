/*
 * Implements the steps both route searches share. ValidateRouteEnds checks both ends' directions
 * and percents. The share functions turn a position's percent into part of a line's cost, which
 * SeedFromStart writes into the predecessor and cost scratch arrays and SetDestinationTargets
 * stores per arrival direction. FindInsertPosition and FindOpenPeak binary-search an open list
 * kept sorted by those same costs, so a peak's cost must be written before it is placed or looked
 * up.
 */
#include "navigation/route_search_steps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/ui/messagebox.h"

// The result is truncated, e.g. cost 200 at percent 30 gives 60 here and 140 from
// ShareTowardFromPeak; cost 7 at percent 50 gives 3 for both, so the two shares can sum to less
// than the cost.
int ShareTowardToPeak(int cost, int percent) { return static_cast<int>(percent * static_cast<double>(cost) / 100.0); }

int ShareTowardFromPeak(int cost, int percent) {
  return static_cast<int>((100 - percent) * static_cast<double>(cost) / 100.0);
}

void ShowSearchMessage(const RoadGraph& graph, const WCHAR* text, const WCHAR* caption) {
  if (!graph.m_showMessages) return;
  // Only this exact caption gets the warning icon; every other caption shows the error icon.
  const bool warning = std::u16string_view(caption) == u"AlgFind warning:";
  MessageBoxW(nullptr, text, caption, MB_OK | (warning ? MB_ICONWARNING : MB_ICONERROR));
}

namespace {

// A direction is allowed when the end it travels toward is a real peak.
bool DirectionAllowed(const RoadGraph& g, int line, int direction) {
  switch (direction) {
    case 1:
      return g.ToPeak(line) >= 0;
    case -1:
      return g.FromPeak(line) >= 0;
    case 2:
      return g.ToPeak(line) >= 0 && g.FromPeak(line) >= 0;
    default:
      return false;
  }
}

}  // namespace

int ValidateRouteEnds(const RoadGraph& graph, const LinePosition& start, const LinePosition& destination) {
  // Start is checked before destination and directions before percents; the first failing check's
  // code is returned, and percents 0 and 100 pass.
  if (!DirectionAllowed(graph, start.line, start.direction)) return -4;
  if (!DirectionAllowed(graph, destination.line, destination.direction)) return -5;
  if (start.percent < 0 || start.percent > 100) return -17;
  if (destination.percent < 0 || destination.percent > 100) return -18;
  return 0;
}

OpenList::~OpenList() { std::free(heap); }

bool OpenList::Reserve(int needed) {
  if (capacity >= needed) return true;
  // The capacity at least doubles, with a floor of 16: capacity 0 needing 3 gets 16, capacity 16
  // needing 17 gets 32.
  const int grown = std::max({needed, capacity * 2, 16});
  auto* bigger = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(grown)));
  if (!bigger) return false;
  // On allocation failure the old array is left untouched; the copy reads from peaks, which may
  // still point into scratch memory, and the old heap block is freed only after it.
  if (count > 0) std::memcpy(bigger, peaks, sizeof(int32_t) * static_cast<size_t>(count));
  std::free(heap);
  heap = bigger;
  peaks = bigger;
  capacity = grown;
  return true;
}

int SeedFromStart(const RoadGraph& graph, const LinePosition& start, int criterion, int32_t* predecessor, int32_t* cost,
                  int32_t (&seeds)[2]) {
  const int line = start.line;
  const int c = RawLineCost(graph, line, criterion);
  const int from = graph.FromPeak(line);
  const int to = graph.ToPeak(line);
  int count = 0;
  auto seed = [&](int peak, int share) {
    predecessor[peak] = kPeakSeeded;
    cost[peak] = share;
    seeds[count++] = peak;
  };
  switch (start.direction) {
    case 1:
      seed(to, ShareTowardToPeak(c, start.percent));
      break;
    case -1:
      seed(from, ShareTowardFromPeak(c, start.percent));
      break;
    default: {
      const int fromShare = ShareTowardFromPeak(c, start.percent);
      const int toShare = ShareTowardToPeak(c, start.percent);
      // Example: cost 100 at percent 30 gives fromShare 70 and toShare 30, so the to-peak is
      // seeded first; on equal shares the from-peak comes first.
      if (from == to) {
        seed(from, fromShare);  // a loop: one peak, left as the reconstruction reads it
      } else if (toShare < fromShare) {
        seed(to, toShare);
        seed(from, fromShare);
      } else {
        seed(from, fromShare);
        seed(to, toShare);
      }
      break;
    }
  }
  return count;
}

int SetDestinationTargets(const RoadGraph& graph, const LinePosition& destination, int criterion,
                          DestinationTarget (&targets)[2]) {
  const int c = RawLineCost(graph, destination.line, criterion);
  auto target = [&](int direction) {
    DestinationTarget t;
    t.direction = direction;
    t.line = destination.line;
    // Arriving along the line enters it at its from-peak, against it at its to-peak.
    t.partialCost =
        direction == 1 ? ShareTowardFromPeak(c, destination.percent) : ShareTowardToPeak(c, destination.percent);
    t.entryPeak = -1;
    t.total = kTargetUnreached;
    t.reached = false;
    return t;
  };
  if (destination.direction == 2) {
    targets[0] = target(-1);
    targets[1] = target(1);
    return 2;
  }
  // The second slot repeats the first; the returned count 1 tells callers to read only the first.
  targets[0] = target(destination.direction);
  targets[1] = target(destination.direction);
  return 1;
}

int FindInsertPosition(int32_t a, const int32_t* open, int lo, int hi, const int32_t* cost) {
  // Needs lo <= hi and open sorted by ascending cost. Example: costs [5,8,8,12], lo 0, hi 3: a 8
  // returns 1; a 5 also returns 1, never lo itself.
  if (a >= cost[open[hi]]) return hi + 1;
  if (a < cost[open[lo]]) return -1;
  while (hi - lo >= 2) {
    const int mid = (lo + hi) / 2;
    if (cost[open[mid]] >= a)
      hi = mid;
    else
      lo = mid;
  }
  return hi;
}

int FindOpenPeak(int32_t a, int32_t q, const int32_t* open, int lo, int hi, const int32_t* cost) {
  // Equal-cost entries are scanned one by one after the binary search, so many ties make the
  // lookup linear.
  if (!(cost[open[lo]] <= a && a <= cost[open[hi]])) return -1;
  int pos = lo;
  if (cost[open[lo]] < a) {
    int l = lo;
    int h = hi;
    while (h - l > 1) {
      const int mid = (l + h) / 2;
      if (cost[open[mid]] >= a)
        h = mid;
      else
        l = mid;
    }
    pos = h;
  }
  for (; pos <= hi && cost[open[pos]] == a; ++pos) {
    if (open[pos] == q) return pos;
  }
  return -1;
}
