// The label-setting route search over peaks: an open list kept sorted by cost in
// page-file scratch memory, the destination reached through one or two targets,
// and on graphs with road classes a restriction to the major roads until the
// destination's neighbourhood is met.
#include "navigation/route_search.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "map/ekr_map.h"
#include "navigation/maneuvers.h"
#include "navigation/open_list.h"
#include "navigation/road_graph.h"
#include "navigation/route_items.h"
#include "navigation/route_search_rounds.h"
#include "navigation/route_search_steps.h"
#include "navigation/search_scratch.h"

namespace {

constexpr int kMajorEntriesBeforeLimit = 40;
constexpr int kDestinationRadius = 5000;  // metres of links marked around the destination

bool g_sortedOpenList = false;

constexpr const WCHAR* kWarning = u"AlgFind warning:";
constexpr const WCHAR* kError = u"AlgFind error:";

RouteItem* Fail(const RoadGraph& g, RouteSearchError* code, RouteSearchError value, const WCHAR* text = nullptr,
                const WCHAR* caption = nullptr) {
  if (text) ShowSearchMessage(g, text, caption);
  if (code) *code = value;
  return nullptr;
}

int32_t AddCost(int32_t a, int64_t b) {
  const int64_t sum = a + b;
  return sum > INT_MAX ? INT_MAX : static_cast<int32_t>(sum);
}

// The same for a line's length, which an int holds.
int32_t AddLength(int32_t a, int b) {
  int32_t sum;
  return __builtin_add_overflow(a, b, &sum) ? INT_MAX : sum;
}

// The quickest cost through a line: its time shifted by its flag's shift, and
// the penalty of its second use.
inline int32_t QuickestCost(int32_t costP, int time, BYTE flag) {
  const int penalty = (flag & (kLineRelaxed | kLineRelaxedToo)) ? kSecondUsePenalty : 0;
  if (__builtin_expect((flag >> kLineTimeShiftBits) == 0, 1))
    return AddLength(costP, time + penalty);  // no shift: an int holds the cost
  return AddCost(costP, (static_cast<int64_t>(time) << (flag >> kLineTimeShiftBits)) + penalty);
}

// A line as the search relaxes it: its number, the sense it leaves the peak in,
// the peak ahead and its costs.
struct AdjacentLine {
  int line;
  int direction;
  int32_t ahead;
  int length;
  int time;
};

// Adjacency of formats 10-12: a degree byte and an offset per peak, int entries.
struct FlatAdjacency {
  const RoadGraph* graph;

  struct Peak {
    const RoadGraph* graph;
    const int32_t* first;
    int degree;
    AdjacentLine Get(int i) const {
      const int32_t e = first[i];
      const int line = e < 0 ? ~e : e;
      const int direction = e < 0 ? -1 : 1;
      return {line, direction, SearchAhead(*graph, line, direction), graph->LineLength(line), graph->LineTime(line)};
    }
  };
  Peak Open(int peak) const {
    return {graph, graph->m_pAdjacency + graph->m_pPeakOffsets[peak], graph->m_pDegrees[peak]};
  }
  void Prefetch(int) const {}
};

// Adjacency of format 13: degrees and entry positions from the group table.
struct PackedAdjacency {
  const RoadGraph* graph;

  struct Peak {
    const RoadGraph* graph;
    const BYTE* first;
    int degree;
    AdjacentLine Get(int i) const {
      const BYTE* e = first + kPackedEntryBytes * i;
      const int line = e[0] | (e[1] << 8) | ((e[2] & 0x7F) << 16);
      const int direction = (e[2] & 0x80) ? -1 : 1;
      return {line, direction, SearchAhead(*graph, line, direction), graph->LineLength(line), graph->LineTime(line)};
    }
  };
  Peak Open(int peak) const {
    int degree = 0;
    const BYTE* first = nullptr;
    graph->GetPeakLines(peak, degree, first);
    return {graph, first, degree & 0x7F};
  }
  void Prefetch(int) const {}
};

// The search's own copy of either (search_adjacency.h), in the same order.
struct CopiedAdjacency {
  const int32_t* firsts;
  const SearchEntry* entries;

  struct Peak {
    const SearchEntry* first;
    int degree;
    AdjacentLine Get(int i) const {
      const SearchEntry& e = first[i];
      return {e.code < 0 ? ~e.code : e.code, e.code < 0 ? -1 : 1, e.ahead, e.length, e.time};
    }
  };
  Peak Open(int peak) const { return {entries + firsts[peak], firsts[peak + 1] - firsts[peak]}; }
  void Prefetch(int peak) const { __builtin_prefetch(entries + firsts[peak]); }
};

template <class Queue>
Queue MakeQueue(int32_t* area, int peaks, int widest, const int32_t* cost);
template <>
quen::SortedOpenList MakeQueue(int32_t* area, int peaks, int /*widest*/, const int32_t* cost) {
  return quen::SortedOpenList(area, peaks / 4, cost);
}
template <>
quen::BucketOpenList MakeQueue(int32_t* area, int peaks, int widest, const int32_t* cost) {
  return quen::BucketOpenList(area, peaks, widest, cost);
}

RouteItem* FailOpenList(const RoadGraph& g, RouteSearchError* code, int rc) {
  switch (rc) {
    case kRouteBadInsertPosition:
      return Fail(g, code, rc, u"Incorrect result of line number definition...", kError);
    case kRouteBadCurrentPosition:
      return Fail(g, code, rc, u"Incorrect curr_number...", kError);
    case kRoutePeakNotOpen:
      return Fail(g, code, rc, u"Peak number is out of interval...", kError);
    default:
      return Fail(g, code, rc);
  }
}

// Links within 5 km of the destination point get the outer mark (AlgFind with a map).
void MarkLinksAroundDestination(const RoadGraph& g, CEKrMap& map, const LinePosition& destination, int32_t* buffer,
                                int capacity, BYTE* flags) {
  const MapPage* page = nullptr;
  int32_t index = 0;
  if (!map.FindPageForLink(destination.line, page, index, 0)) return;
  double x = 0, y = 0;
  map.FindPointByPercent(page, index, destination.percent, x, y);
  double longitude = 0, latitude = 0;
  map.DotToDeg(x, y, longitude, latitude);
  int32_t count = 0;
  map.FindLinksAroundPoint(kDestinationRadius, capacity, longitude, latitude, count, buffer, 1);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t line = buffer[i];
    if (line >= 0 && line < g.m_lineCount) flags[line] = static_cast<BYTE>((flags[line] & ~kLineMarkMask) | 2);
  }
}

// The main loop of a search: peaks taken from the open list in order of cost
// and their lines relaxed, until the destination's targets are reached.
// kRouteFound, or the code of the failure. Specialised on the criterion and
// on the restriction to the major roads, which are the same for every line.
template <bool kPacked, bool kShortest, bool kRestricted, class Queue, class Adjacency>
RouteSearchError Explore(const Adjacency& adjacency, Queue& open, int32_t* predecessor,
                         int32_t* cost, BYTE* flags, DestinationTarget (&targets)[2], int targetCount,
                         int destinationLine, int lastClassStart, const DestinationOnlyRule& rule) {
  int reachedCount = 0;
  bool limited = false;
  bool entered = false;
  int majorEntries = 0;
  SearchRounds rounds;
  bool feeding = false;  // a round's set-aside peaks are still to join the open list
  int32_t lastCost = 0;
  for (;;) {
    if (__builtin_expect(feeding, 0)) {
      const int rc = rounds.Feed(open, predecessor, cost);
      if (rc != 0) return rc;
      feeding = rounds.Feeding();
    }
    if (open.Empty()) {
      // A target reached ends the search with its round: a later round's
      // route takes more of the lines set aside.
      if (reachedCount > 0 && (!kPacked || rounds.Waiting())) return kRouteFound;
      if (!rounds.Begin(lastCost)) return kRouteImpossible;
      feeding = true;
      continue;
    }
    if (!kPacked && reachedCount > 0) {
      const int32_t next = open.PeekCost();
      if ((targets[0].reached && targets[0].total < next) ||
          (targetCount == 2 && targets[1].reached && targets[1].total < next))
        return kRouteFound;
    }
    const int32_t p = open.Pop();
    if (const int32_t following = open.Following(); following >= 0) adjacency.Prefetch(following);
    const int32_t costP = cost[p];
    lastCost = costP;
    const typename Adjacency::Peak peak = adjacency.Open(p);
    for (int i = 0; i < peak.degree; ++i) {
      const AdjacentLine adjacent = peak.Get(i);
      const int line = adjacent.line;
      const int direction = adjacent.direction;
      BYTE& flag = flags[line];
      if constexpr (kRestricted) {
        const BYTE f = flag;
        if (!limited && line < lastClassStart && ++majorEntries > kMajorEntriesBeforeLimit) limited = true;
        if (limited && (f & kLineMarkMask) == 1) entered = true;
        if (entered && (f & kLineMarkMask) == 0) continue;
        if (limited && !entered && line >= lastClassStart) continue;
      }
      int32_t q = adjacent.ahead;
      if (q < 0) {
        if (q == kAheadClosed) continue;  // never toward a closed end
        q = DestinationOnlyPeak(q);
        if (rule.Barred(line)) {
          rounds.SetAside(q, p,
                          kShortest ? AddLength(costP, adjacent.length) : QuickestCost(costP, adjacent.time, flag));
          flag |= kLineRelaxed;
          continue;
        }
      }
      // Quickest: first without the line's time shift and second-use penalty,
      // which only add. This bound settles most lines (a line's second use
      // leads back to a settled peak) without waiting for the line's flag.
      int32_t newCost = AddLength(costP, kShortest ? adjacent.length : adjacent.time);

      if (line == destinationLine) {
        bool stop = false;
        for (int t = 0; t < targetCount; ++t) {
          DestinationTarget& target = targets[t];
          if (target.direction != direction || target.reached) continue;
          target.reached = true;
          target.entryPeak = p;
          target.total = AddCost(costP, target.partialCost);
          ++reachedCount;
          if (kPacked) {
            if (reachedCount == targetCount) stop = true;
          } else {
            const bool firstOfTwo =
                targetCount == 2 && reachedCount == 1 && target.partialCost < targets[1 - t].partialCost;
            if (firstOfTwo || reachedCount == targetCount) stop = true;
            break;  // AlgFind takes only the first matching target
          }
        }
        if (stop) return kRouteFound;
      }

      // An unvisited peak costs kCostInfinite: one comparison settles most lines.
      const int32_t costQ = cost[q];
      if constexpr (!kShortest) {
        if (newCost < costQ || costQ == kCostInfinite) newCost = QuickestCost(costP, adjacent.time, flag);
      }
      if (newCost < costQ) {
        // A peak keeps the fill cost until it is reached: any other cost is a
        // reached peak's, without a look at its predecessor.
        if (costQ == kCostInfinite && predecessor[q] == kPeakUnvisited) {
          const int rc = open.Insert(q, newCost);
          if (rc != 0) return rc;
        } else {
          if (newCost < costP) return kRouteNegativeWeight;
          const int rc = open.Lower(q, newCost);
          if (rc != 0) return rc;
        }
        predecessor[q] = p;
        cost[q] = newCost;
      } else if (costQ == kCostInfinite && predecessor[q] == kPeakUnvisited) {
        const int rc = open.Insert(q, newCost);
        if (rc != 0) return rc;
        predecessor[q] = p;
        cost[q] = newCost;
      }
      flag |= kLineRelaxed;
    }
  }
}

// One search after validation. kPacked selects the contract of AlgFindPacked;
// Queue is the open list (open_list.h), both kinds giving the same order.
template <bool kPacked, class Queue, class Adjacency>
RouteItem* Search(RoadGraph& g, const Adjacency& adjacency, const LinePosition& start, const LinePosition& destination,
                  RouteSummary& summary, int criterion, RouteSearchError* code, CEKrMapView* mapView, CEKrMap* map) {
  const int m = g.PeakCount();
  const int n = g.m_lineCount;
  const int widest = criterion ? g.m_widestLength : g.m_widestTime;
  SearchScratch& scratch = g.m_searchScratch;
  const size_t openInts = Queue::ScratchInts(m, widest);
  if (!scratch.Map(sizeof(int32_t) * (2 * static_cast<size_t>(m) + openInts)))
    return Fail(g, code, kRouteNoScratchMemory);
  auto* predecessor = reinterpret_cast<int32_t*>(scratch.View());
  int32_t* cost = predecessor + m;
  int32_t* openArea = cost + m;

  BYTE* flags = g.m_lineFlags.m_pFlags;
  for (int line = 0; line < n; ++line) flags[line] &= 0xF0;

  bool restricted = kPacked ? g.m_classCount > 1 : g.m_classCount == 5;
  if (restricted) {
    if (!kPacked && map) MarkLinksAroundDestination(g, *map, destination, predecessor, m, flags);
    std::vector<NeighbourhoodLine> neighbourhood;
    if (MarkDestinationNeighbourhood(g, destination.line, destination.direction, neighbourhood) != 0) {
      restricted = false;
    } else {
      for (const NeighbourhoodLine& l : neighbourhood)
        flags[l.line] = static_cast<BYTE>((flags[l.line] & ~kLineMarkMask) | l.mark);
    }
  }

  std::memset(predecessor, 0xF0, sizeof(int32_t) * static_cast<size_t>(m));
  std::memset(cost, 0x0F, sizeof(int32_t) * static_cast<size_t>(m));
  Queue open = MakeQueue<Queue>(openArea, m, widest, cost);
  int32_t seeds[2];
  const int seedCount = SeedFromStart(g, start, criterion, predecessor, cost, seeds);
  for (int i = 0; i < seedCount; ++i) {
    if (!open.Seed(seeds[i])) return Fail(g, code, kRouteNoScratchMemory);
  }

  DestinationTarget targets[2];
  const int targetCount = SetDestinationTargets(g, destination, criterion, targets);
  const int lastClassStart = g.m_classCount > 0 ? g.m_classStart[g.m_classCount - 1] : 0;
  const DestinationOnlyRule rule = RuleForSearch(g, start.line, destination.line);
  const RouteSearchError explored =
      criterion ? (restricted ? Explore<kPacked, true, true>(adjacency, open, predecessor, cost, flags, targets,
                                                             targetCount, destination.line, lastClassStart, rule)
                              : Explore<kPacked, true, false>(adjacency, open, predecessor, cost, flags, targets,
                                                              targetCount, destination.line, lastClassStart, rule))
                : (restricted ? Explore<kPacked, false, true>(adjacency, open, predecessor, cost, flags, targets,
                                                              targetCount, destination.line, lastClassStart, rule)
                              : Explore<kPacked, false, false>(adjacency, open, predecessor, cost, flags, targets,
                                                               targetCount, destination.line, lastClassStart, rule));
  if (explored == kRouteImpossible) return Fail(g, code, kRouteImpossible, u"Impossible to build way...", kError);
  if (explored == kRouteNegativeWeight)
    return Fail(g, code, kRouteNegativeWeight, u"Negative branch weight...", kError);
  if (explored != kRouteFound) return FailOpenList(g, code, explored);
  const int destinationLine = destination.line;

  // The cheaper target; an unreached one never wins.
  const int second = targetCount == 2 && targets[1].reached ? targets[1].total : kTargetUnreached;
  int chosen = targets[0].total < second ? 0 : 1;
  if (!targets[chosen].reached) chosen = 1 - chosen;
  const DestinationTarget& target = targets[chosen];

  const int lengthC = g.LineLength(destinationLine);
  const int timeC = g.LineTime(destinationLine);
  summary.count = 1;
  if (target.direction == 1) {
    summary.length = ShareTowardFromPeak(lengthC, destination.percent);
    summary.time = ShareTowardFromPeak(timeC, destination.percent);
  } else {
    summary.length = ShareTowardToPeak(lengthC, destination.percent);
    summary.time = ShareTowardToPeak(timeC, destination.percent);
  }
  summary.destinationPercent = destination.percent;

  RouteItem* built = BuildRouteItems(g, criterion, target.entryPeak, predecessor, cost, start, summary, code, &rule);
  if (!built) return nullptr;
  built[0] = RouteItem{destinationLine, target.direction, 0, 0, 0.0f, nullptr};

  auto* items = static_cast<RouteItem*>(std::malloc(sizeof(RouteItem) * static_cast<size_t>(summary.count)));
  if (!items) {
    std::free(built);
    return Fail(g, code, kRouteNoItemMemory);
  }
  std::memcpy(items, built, sizeof(RouteItem) * static_cast<size_t>(summary.count));
  std::free(built);

  if (code) *code = kRouteFound;
  if (g.TimesInTenths()) summary.time /= 10;
  if (mapView && map && DefineManeuvers(g, items, summary, mapView, map, 0) == kRouteManeuversFailed) {
    ShowSearchMessage(g, u"Error at manoeuvre definition ", u"Error");
    if (code) *code = kRouteManeuversFailed;
  }
  return items;
}

// Same line, destination ahead of the start in the permitted sense: one item.
bool SameLineRoute(const RoadGraph& g, const LinePosition& start, const LinePosition& destination, int& direction) {
  if (start.line != destination.line) return false;
  const int e = start.direction;
  const int h = destination.direction;
  if (e == 1 && h == 1 && destination.percent < start.percent) {
    direction = 1;
    return true;
  }
  if (e == -1 && h == -1 && start.percent < destination.percent) {
    direction = -1;
    return true;
  }
  if (h == 2) {
    direction = destination.percent < start.percent ? 1 : -1;
    return true;
  }
  return false;
}

RouteItem* RunSearch(bool packed, RoadGraph& g, const LinePosition& start, const LinePosition& destination,
                     RouteSummary& summary, int criterion, RouteSearchError* code, CEKrMapView* mapView, CEKrMap* map) {
  if (!g.m_loaded) return Fail(g, code, kRouteGraphNotLoaded, u"Graph isn't loaded...", kWarning);
  const int n = g.m_lineCount;
  if (start.line < 0 || start.line >= n)
    return Fail(g, code, kRouteBadStartLine, u"Incorrect number of beginning line of the route...", kWarning);
  if (destination.line < 0 || destination.line >= n)
    return Fail(g, code, kRouteBadEndLine, u"Incorrect number of ended line of the route...", kWarning);
  const int invalid = ValidateRouteEnds(g, start, destination);
  if (invalid != 0) return Fail(g, code, invalid);

  int direction = 0;
  if (SameLineRoute(g, start, destination, direction)) {
    auto* item = static_cast<RouteItem*>(std::malloc(sizeof(RouteItem)));
    if (!item) return Fail(g, code, kRouteNoItemMemory);
    *item = RouteItem{start.line, direction, 0, 0, 0.0f, nullptr};
    const int span = std::abs(start.percent - destination.percent);
    summary.count = 1;
    summary.length = span * g.LineLength(start.line) / 100;
    summary.time = span * g.LineTime(start.line) / 100;
    if (g.TimesInTenths()) summary.time /= 10;
    return item;
  }

  if (g_sortedOpenList) {
    if (packed)
      return Search<true, quen::SortedOpenList>(g, PackedAdjacency{&g}, start, destination, summary, criterion, code,
                                                mapView, map);
    return Search<false, quen::SortedOpenList>(g, FlatAdjacency{&g}, start, destination, summary, criterion, code,
                                               mapView, map);
  }
  // Without room for the copy of the adjacency, the file's is read.
  if (g.m_searchAdjacency.Make(g)) {
    const CopiedAdjacency copied{g.m_searchAdjacency.First(), g.m_searchAdjacency.Entries()};
    if (packed)
      return Search<true, quen::BucketOpenList>(g, copied, start, destination, summary, criterion, code, mapView, map);
    return Search<false, quen::BucketOpenList>(g, copied, start, destination, summary, criterion, code, mapView, map);
  }
  if (packed)
    return Search<true, quen::BucketOpenList>(g, PackedAdjacency{&g}, start, destination, summary, criterion, code,
                                              mapView, map);
  return Search<false, quen::BucketOpenList>(g, FlatAdjacency{&g}, start, destination, summary, criterion, code,
                                             mapView, map);
}

}  // namespace

RouteItem* FindPath(RoadGraph& graph, const LinePosition& start, const LinePosition& destination, RouteSummary& summary,
                    int criterion, RouteSearchError* code, CEKrMapView* mapView, CEKrMap* map) {
  if (graph.m_format == kGraphFormatPacked)
    return AlgFindPacked(graph, start, destination, summary, criterion, code, mapView, map);
  return AlgFind(graph, start, destination, summary, criterion, code, mapView, map);
}

// Each search reads the adjacency layout its graph has: AlgFind on a format-13
// graph (the main window calls it directly) and AlgFindPacked on the others
// keep their own contract but never read a layout that is not there.
RouteItem* AlgFind(RoadGraph& graph, const LinePosition& start, const LinePosition& destination, RouteSummary& summary,
                   int criterion, RouteSearchError* code, CEKrMapView* mapView, CEKrMap* map) {
  if (graph.m_loaded && graph.m_format == kGraphFormatPacked) {
    return AlgFindPacked(graph, start, destination, summary, criterion, code, mapView, map);
  }
  return RunSearch(false, graph, start, destination, summary, criterion, code, mapView, map);
}

RouteItem* AlgFindPacked(RoadGraph& graph, const LinePosition& start, const LinePosition& destination,
                         RouteSummary& summary, int criterion, RouteSearchError* code, CEKrMapView* mapView,
                         CEKrMap* map) {
  if (graph.m_loaded && graph.m_format != kGraphFormatPacked) {
    return AlgFind(graph, start, destination, summary, criterion, code, mapView, map);
  }
  return RunSearch(true, graph, start, destination, summary, criterion, code, mapView, map);
}

const WCHAR* RouteSearchErrorText(RouteSearchError code) {
  switch (code) {
    case -1:
      return u"Path not found: GRAPH IS NOT LOADED";
    case -2:
      return u"Path not found: INCORRECT BEGINNING LINE NUMBER";
    case -3:
      return u"Path not found: INCORRECT ENDED LINE NUMBER";
    case -4:
      return u"Path not found: INCORRECT BEGINNING LINE DIRECTION";
    case -5:
      return u"Path not found: INCORRECT ENDED LINE DIRECTION";
    case -6:
      return u"Path not found: IMPOSSIBLE TO BUILD WAY";
    case -7:
      return u"Path not found: INCORRECT RESULT OF LINE NUMBER DEFINITION";
    case -8:
      return u"Path not found: INCORRENT CURRENT LINE_NUMBER";
    case -9:
      return u"Path not found: NEGATIVE BRENCH WEIGHT";
    case -10:
      return u"Path not found: PEAK_NUMBER IS OUT OF INTERVAL";
    case -11:
      return u"Path not found: MEMORY ALLOCATION PROBLEM";
    case -12:
      return u"Path not found: INVALID INCOMMING LINE NUMBER";
    case -13:
      return u"Path not found: INCORRECT LINE NUMBER INTERVAL";
    case -14:
      return u"Path not found: INCORRECT LAST LINE NUMBER";
    case -15:
      return u"Path not found: INCORRECT LINE DIRECTION";
    case -16:
      return u"Path not found: INSUFFICIENT MEMORY. Try to free memory by closing other programs.";
    case -17:
      return u"Path not found: INCORRECT BEGINNING PERCENT";
    case -18:
      return u"Path not found: INCORRECT ENDED PERCENT";
    default:
      return nullptr;
  }
}

namespace quen::testing {
void UseSortedOpenList(bool sorted) { g_sortedOpenList = sorted; }
bool SortedOpenListInUse() { return g_sortedOpenList; }
}  // namespace quen::testing
