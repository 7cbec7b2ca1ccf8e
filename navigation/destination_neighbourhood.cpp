// The exploration of the destination's neighbourhood: a breadth-first walk from
// the destination's peaks that collects the lines a restricted search may still
// use once it meets them, so that minor roads near the destination stay reachable.
#include <vector>

#include "navigation/route_search_steps.h"

namespace {

// The starting value of the core limit: once the walk has met the destination line, every line
// listed after the count of listed lines reaches this limit gets mark 2 instead of 1.
constexpr int kCoreLimit = 200;    // B: lines of the core
// The starting value of the total limit: once the destination line is met, the walk ends with 0
// when either count passes it.
constexpr int kTotalLimit = 2000;  // A: lines of the whole neighbourhood
constexpr int kCoreStep = 200;
constexpr int kTotalStep = 400;
// Lines at least this long count as long; only the first long line found is walked through.
constexpr int kLongLine = 32768;
// At most this many peaks are put aside for the second phase.
constexpr size_t kSpareCapacity = 8;

}  // namespace

// Returns 0 when a limit is reached after the destination line was met, -15 for an arrival
// direction other than -1, 1 or 2 or for a missing peak, -10 when no peak is left to visit, and
// -19 when the list grows too long.
int MarkDestinationNeighbourhood(const RoadGraph& graph, int destinationLine, int arrivalDirection,
                                 std::vector<NeighbourhoodLine>& list) {
  list.clear();
  const int m = graph.PeakCount();
  const int d = destinationLine;
  int startPeaks[2];
  int startCount = 0;
  switch (arrivalDirection) {
    case -1:
      startPeaks[startCount++] = graph.FromPeak(d);
      break;
    case 1:
      startPeaks[startCount++] = graph.ToPeak(d);
      break;
    case 2:
      startPeaks[startCount++] = graph.FromPeak(d);
      startPeaks[startCount++] = graph.ToPeak(d);
      break;
    default:
      return -15;
  }

  std::vector<BYTE> visited(static_cast<size_t>(m), 0);
  std::vector<BYTE> mark(static_cast<size_t>(graph.m_lineCount), 0);
  std::vector<int32_t> queue;
  size_t head = 0;
  std::vector<int32_t> spare;
  int classCount[kMaxRoadClasses + 1] = {};
  int c = 0;
  int j = 1;
  int coreLimit = kCoreLimit;
  int totalLimit = kTotalLimit;
  bool extend = true;
  // With direction 2 both end peaks of the destination line are already queued, so it counts as
  // met from the start; the limits only end the walk once it is met.
  bool met = arrivalDirection == 2;
  bool secondPhase = false;
  int firstLong = -1;

  for (int i = 0; i < startCount; ++i) {
    const int p = startPeaks[i];
    if (p < 0) return -15;
    if (!visited[static_cast<size_t>(p)]) {
      visited[static_cast<size_t>(p)] = 1;
      queue.push_back(p);
    }
  }
  list.push_back({d, 1});
  mark[static_cast<size_t>(d)] = 1;
  ++classCount[graph.LineClass(d)];

  // For example, with 100 peaks the list may hold at most 73 lines (100 - 25 - 2).
  const size_t listLimit = static_cast<size_t>(m - m / 4 - 2 > 0 ? m - m / 4 - 2 : 0);
  for (;;) {
    if (list.size() > listLimit) return -19;
    // When the queue runs dry, the peaks put aside for slow lines become the new queue; from then
    // on slow lines are no longer set aside.
    if (head == queue.size()) {
      if (spare.empty()) return -10;
      secondPhase = true;
      queue = spare;
      head = 0;
      spare.clear();
    }
    const int peak = queue[head++];
    int degree = 0;
    const BYTE* entries = nullptr;
    graph.GetPeakLines(peak, degree, entries);
    for (int i = 0; i < degree; ++i) {
      int line = 0;
      int direction = 0;
      graph.GetPeakLine(i, entries, line, direction);
      BYTE& lineMark = mark[static_cast<size_t>(line)];
      if (line == d) met = true;
      const int length = graph.LineLength(line);
      if (length >= kLongLine) {
        if (firstLong < 0) firstLong = line;
        if (line != firstLong) {  // only the first long line is explored
          // A later long line gets a mark but no list entry, and the walk does not go past it.
          lineMark = (j >= coreLimit && met) ? 2 : 1;
          continue;
        }
      }
      // A line at a peak with fewer than two lines is still listed, but it adds to neither count.
      const bool deadEnd = degree < 2 && line != d;
      bool follow = lineMark != 0;
      if (!follow) {
        if (!secondPhase && graph.LineSpeed(line) < 1.0) {
          // Slow lines wait for the second phase.
          if (spare.size() < kSpareCapacity) {
            spare.push_back(peak);
            // Mark 2 keeps a line from being set aside again; when it is met later it is walked
            // through without a list entry.
            lineMark = 2;
          }
          continue;
        }
        if (!deadEnd) {
          ++c;
          if (c > totalLimit && met) return 0;
        }
        if (extend && j >= coreLimit) {
          int major = 0;
          // Counts the listed lines of every class except the last one.
          for (int k = 0; k + 1 < graph.m_classCount; ++k) major += classCount[k];
          if (met && major > 0) {
            extend = false;
          } else {
            // With no such line yet, or with the destination not yet met, both limits grow. For
            // example, with j at 200 they become 400 and 2400.
            coreLimit += kCoreStep;
            totalLimit += kTotalStep;
          }
        }
        lineMark = (j >= coreLimit && met) ? 2 : 1;
        list.push_back({line, lineMark});
        ++classCount[graph.LineClass(line)];
        if (!deadEnd) ++j;
        if (j >= totalLimit && met) return 0;
      }
      // The walk follows each line to its peak in the line's direction, whether the line is new or
      // already marked.
      const int ahead = graph.PeakAhead(line, direction);
      if (ahead < 0) return -15;
      if (!visited[static_cast<size_t>(ahead)]) {
        visited[static_cast<size_t>(ahead)] = 1;
        queue.push_back(ahead);
      }
    }
    if (j >= totalLimit && met) return 0;
  }
}
