// The steps that both route searches share: validation of the ends, the seeds,
// the destination targets, the open-list searches, the exploration of the
// destination's neighbourhood and the line costs.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/route_records.h"
#include "navigation/road_graph.h"

// Scratch fill values: a predecessor of 0xF0F0F0F0 is an unvisited peak, -1 a
// peak seeded from the start line; 0x0F0F0F0F is the cost of a peak not reached.
constexpr int32_t kPeakUnvisited = static_cast<int32_t>(0xF0F0F0F0u);
constexpr int32_t kPeakSeeded = -1;
constexpr int32_t kCostInfinite = 0x0F0F0F0F;
constexpr int32_t kTargetUnreached = 999999999;

// Per-line flag bits of the search.
constexpr BYTE kLineMarkMask = 0x03;  // neighbourhood mark: 1 core, 2 outer
constexpr BYTE kLineRelaxed = 0x04;
constexpr BYTE kLineRelaxedToo = 0x08;  // treated like kLineRelaxed; never set
constexpr int kLineTimeShiftBits = 4;   // bits 4-7: left shift of the line's time
constexpr int kSecondUsePenalty = 15;   // quickest cost of a line's second use

// The peak ahead of a line as the search's adjacency gives it: kAheadClosed
// toward a closed end; along a destination-only line the peak is stored as
// -2 - peak, so that one test of the sign sets aside both kinds of line.
constexpr int32_t kAheadClosed = -1;
inline int32_t SearchAhead(const RoadGraph& g, int line, int direction) {
  const int32_t peak = g.PeakAhead(line, direction);
  if (peak < 0) return kAheadClosed;
  return g.LineDestinationOnly(line) ? -2 - peak : peak;
}
// The peak of a destination-only line's ahead.
inline int32_t DestinationOnlyPeak(int32_t ahead) { return -2 - ahead; }

// Length (shortest) or time (quickest) of a share of a line, in double precision,
// truncated: the part between a position at `percent` and the to-peak, or the
// from-peak.
int ShareTowardToPeak(int cost, int percent);
int ShareTowardFromPeak(int cost, int percent);
// The raw line cost of the criterion: length when nonzero, time when 0.
inline int RawLineCost(const RoadGraph& g, int line, int criterion) {
  return criterion ? g.LineLength(line) : g.LineTime(line);
}

// Directions and percents of both ends (0, -4, -5, -17 or -18).
int ValidateRouteEnds(const RoadGraph& graph, const LinePosition& start, const LinePosition& destination);

// The array of the sorted open list (open_list.h): it starts in the scratch
// memory and moves to the heap when it must grow.
struct OpenList {
  int32_t* peaks = nullptr;
  int count = 0;
  int capacity = 0;
  int32_t* heap = nullptr;  // owned, once grown
  ~OpenList();
  // Room for `needed` entries; false when the memory cannot be had.
  bool Reserve(int needed);
};

// The start line's peaks with their shares, in the order they open the list
// (for direction 2 the from-peak first unless the to-peak is strictly cheaper).
// Returns their number.
int SeedFromStart(const RoadGraph& graph, const LinePosition& start, int criterion, int32_t* predecessor, int32_t* cost,
                  int32_t (&seeds)[2]);

struct DestinationTarget {
  int direction;  // arrival direction on the destination line
  int line;
  int partialCost;  // the destination line's share for that direction
  int entryPeak;    // the peak from which the line was entered; -1 none yet
  int total;
  bool reached;
};
// One target, or two for direction 2 (first the one arriving against the line).
int SetDestinationTargets(const RoadGraph& graph, const LinePosition& destination, int criterion,
                          DestinationTarget (&targets)[2]);

// Where a peak of cost `a` goes among open[lo..hi]: hi + 1 when `a` is not below
// the last cost, -1 when it is below the first, else the first position whose
// cost is not below `a` (after lo).
int FindInsertPosition(int32_t a, const int32_t* open, int lo, int hi, const int32_t* cost);
// The position of peak q, of cost a, among open[lo..hi]; -1 when it is not there.
int FindOpenPeak(int32_t a, int32_t q, const int32_t* open, int lo, int hi, const int32_t* cost);

// Marks a line list around the destination by a breadth-first exploration from
// its peaks: 1 the core, 2 the outer neighbourhood. 0, or -15, -10, -19.
struct NeighbourhoodLine {
  int32_t line;
  BYTE mark;
};
int MarkDestinationNeighbourhood(const RoadGraph& graph, int destinationLine, int arrivalDirection,
                                 std::vector<NeighbourhoodLine>& list);

// Shows a search message when the graph's message switch is on.
void ShowSearchMessage(const RoadGraph& graph, const WCHAR* text, const WCHAR* caption);
