#include "navigation/maneuver_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "map/ekr_map.h"
#include "navigation/maneuvers.h"
#include "navigation/road_graph.h"

namespace quen {

namespace {

constexpr double kCompassPi = 3.14159;
constexpr double kFastLineSpeed = 20.0;
constexpr int kSouth = 4;

bool IsKeep(int c) { return c == kManeuverKeepLeft || c == kManeuverKeepRight; }
bool IsRoundaboutExit(int c) {
  return c == kManeuverRoundabout || c == kManeuverRoundaboutLeft || c == kManeuverRoundaboutRight ||
         c == kManeuverRoundaboutStraight;
}

// A keep onto the same street: the shorter name begins the longer one.
bool NameContinues(const CString& a, const CString& b) {
  if (a.IsEmpty() || b.IsEmpty()) return false;
  const CString& shorter = a.GetLength() <= b.GetLength() ? a : b;
  const CString& longer = a.GetLength() <= b.GetLength() ? b : a;
  return longer.Left(shorter.GetLength()) == shorter;
}

int LineLengthOf(const RoadGraph& graph, int line) {
  return line >= 0 && line < graph.m_lineCount ? graph.LineLength(line) : 0;
}

// The name of the destination row: the street the destination lies on. A group
// keeps its first line's name, and a name change at a straight-on junction
// folds the destination's street into the group before it. A line without a
// name of its own gives way to the last named line of the group before it.
CString DestinationStreet(CEKrMap& map, const RouteItem* items, int n, int group, const CString& groupName) {
  int i = 0;
  while (i < n && items[i].streetGroup != group) ++i;
  for (; i < n && items[i].streetGroup == group; ++i) {
    CString own;
    map.GetRoadNameForLink(items[i].line, own);
    if (!own.IsEmpty()) return own;
  }
  return groupName;
}

template <typename T>
T* NewArray(int n) {
  return static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T)));
}

}  // namespace

int CompassSector(double heading) {
  int best = 0;
  double bestDistance = 0;
  for (int sector = 0; sector < 8; ++sector) {
    double distance;
    if (sector == kSouth) {
      distance = heading < 0 ? std::fabs(heading + kCompassPi) : std::fabs(heading - kCompassPi);
    } else {
      // North, then a quarter of pi further left per sector; 5..7 lie to the right.
      const double direction = sector < kSouth ? sector * kCompassPi / 4 : (sector - 8) * kCompassPi / 4;
      distance = std::fabs(heading - direction);
    }
    if (sector == 0 || distance < bestDistance) {
      best = sector;
      bestDistance = distance;
    }
  }
  return best;
}

bool IsFastLine(const RoadGraph& graph, int line) {
  return line >= 0 && line < graph.m_lineCount && graph.LineSpeed(line) > kFastLineSpeed;
}

}  // namespace quen

void FreeManeuverList(RoadGraph* /*graph*/, ManeuverList& list) {
  if (list.count < 1) return;
  if (list.pictures)
    for (int k = 0; k < list.count; ++k) std::free(list.pictures[k]);
  std::free(list.pictures);
  std::free(list.distances);
  std::free(list.types);
  delete[] list.names;
  std::free(list.angles);
  list.pictures = nullptr;
  list.distances = nullptr;
  list.types = nullptr;
  list.names = nullptr;
  list.angles = nullptr;
  list.count = -1;
}

ManeuverList* BuildManeuverList(RoadGraph& graph, ManeuverList& list, RouteItem* items, const RouteSummary& summary,
                                CEKrMapView* /*mapView*/, CEKrMap* map) {
  const int n = summary.count;
  // The old list's pictures go with it: items that still point at them forget them.
  for (int k = 0; items && list.pictures && k < list.count; ++k)
    for (int i = 0; i < n; ++i)
      if (list.pictures[k] && items[i].pJunction == list.pictures[k]) items[i].pJunction = nullptr;
  FreeManeuverList(&graph, list);
  list = ManeuverList{};
  if (!items || !map || n < 1) return &list;

  // Work entries, one per street group (group 1 is the start's).
  std::vector<CString> names(static_cast<size_t>(n) + 2);
  std::vector<int> types(static_cast<size_t>(n) + 2, 0);
  std::vector<int64_t> distances(static_cast<size_t>(n) + 2, 0);
  std::vector<float> angles(static_cast<size_t>(n) + 2, 0.0f);

  map->GetRoadNameForLink(items[n - 1].line, names[0]);
  items[n - 1].streetGroup = 1;
  CString previous = names[0];
  int e = 1;
  for (int i = n - 2; i >= 0; --i) {
    const RouteItem& before = items[i + 1];  // the junction at its end
    const int c = before.maneuver & kManeuverTypeMask;
    CString current;
    map->GetRoadNameForLink(items[i].line, current, items, i);
    const bool sameStreet =
        (quen::IsKeep(c) && quen::NameContinues(previous, current)) || c == 0 || c == kManeuverStraight ||
        (quen::IsKeep(c) && previous == current && current.Left(2) != u">>");
    if (!sameStreet) {
      angles[static_cast<size_t>(e)] = before.angle;
      types[static_cast<size_t>(e)] = quen::IsRoundaboutExit(c) ? before.maneuver : c;
      ++e;
      names[static_cast<size_t>(e)] = current;
      types[static_cast<size_t>(e)] = kManeuverStraight;
      angles[static_cast<size_t>(e)] = 0.0f;
    }
    items[i].streetGroup = e;
    previous = current;
  }

  // Lengths per group: the travelled shares of both end lines and the full
  // lines between. Start and destination in one group both count.
  auto percent = [](int p) { return static_cast<int64_t>(std::clamp(p, 0, 100)); };
  const int64_t sp = percent(summary.startPercent), dp = percent(summary.destinationPercent);
  if (n == 1) {
    distances[1] = std::max(0, summary.length);  // the stretch between start and destination
  } else {
    const int64_t d = quen::LineLengthOf(graph, items[0].line) * (items[0].direction == 1 ? 100 - dp : dp) / 100;
    const int64_t s = quen::LineLengthOf(graph, items[n - 1].line) * (items[n - 1].direction == 1 ? sp : 100 - sp) / 100;
    distances[static_cast<size_t>(items[0].streetGroup)] += d;
    distances[static_cast<size_t>(items[n - 1].streetGroup)] += s;
    for (int i = 1; i <= n - 2; ++i)
      distances[static_cast<size_t>(items[i].streetGroup)] += quen::LineLengthOf(graph, items[i].line);
  }

  // A last group without length is the destination entry's own; a route of
  // one line keeps its destination entry even at no length (the destination
  // where the route starts), so that its list shows where it ends.
  const int count = distances[static_cast<size_t>(e)] == 0 && n > 1 ? e : e + 1;
  list.types = quen::NewArray<int>(count);
  list.distances = quen::NewArray<int>(count);
  list.angles = quen::NewArray<float>(count);
  list.pictures = quen::NewArray<JunctionPicture*>(count);
  list.names = new (std::nothrow) CString[static_cast<size_t>(count)];
  list.count = count;
  if (!list.types || !list.distances || !list.angles || !list.pictures || !list.names) {
    FreeManeuverList(&graph, list);
    list = ManeuverList{};
    return &list;
  }
  auto clampDistance = [](int64_t v) { return static_cast<int>(std::min<int64_t>(v, INT32_MAX)); };
  for (int k = 1; k <= count - 2; ++k) {
    list.names[k] = names[static_cast<size_t>(k)];
    list.types[k] = types[static_cast<size_t>(k)];
    list.distances[k] = clampDistance(distances[static_cast<size_t>(k)]);
    list.angles[k] = angles[static_cast<size_t>(k)];
  }
  const auto last = static_cast<size_t>(count - 1);
  CString destinationStreet = quen::DestinationStreet(*map, items, n, count - 1, names[last]);
  // The start's group shows no name in its rows, the start row holding it: a
  // destination on the start's street stays unnamed there too.
  if (last < 2 && destinationStreet == names[0]) destinationStreet = names[last];
  list.names[last] = destinationStreet;
  list.types[last] = kManeuverDestinationAhead;
  list.distances[last] = clampDistance(distances[last]);
  list.angles[last] = angles[last];
  list.names[0] = names[0];
  list.types[0] = kManeuverStraight;
  list.angles[0] = static_cast<float>(graph.m_startHeading);
  list.distances[0] = quen::CompassSector(graph.m_startHeading);

  // Like opportunities shortly before turns and keeps.
  for (int k = 0; k <= count - 2; ++k) {
    const int t = list.types[k] & kManeuverTypeMask;
    const int kind = t == kManeuverTurnLeft ? 1 : t == kManeuverTurnRight ? 2 : quen::IsKeep(t) ? t : 0;
    if (kind == 0) continue;
    const int opportunities = CountManeuverOpportunities(graph, items, summary, k, kind);
    list.types[k] |= (opportunities & kManeuverExtraMask) << kManeuverExtraShift;
  }

  // Keeps: is the line before the fork fast, and the line after it? The fork
  // lies at the end of the group's lowest item.
  for (int k = count - 2; k >= 0; --k) {
    if (!quen::IsKeep(list.types[k] & kManeuverTypeMask)) continue;
    int pos = -1;
    for (int i = 0; i < n && pos < 0; ++i)
      if (items[i].streetGroup == k) pos = i;
    if (pos < 1) continue;
    list.types[k] &= ~(kManeuverFastBeforeFork | kManeuverFastAfterFork);
    if (quen::IsFastLine(graph, items[pos].line)) list.types[k] |= kManeuverFastBeforeFork;
    if (quen::IsFastLine(graph, items[pos - 1].line)) list.types[k] |= kManeuverFastAfterFork;
  }

  // Roundabout pictures move to the list; one without an entry is freed.
  for (int i = 1; i < n; ++i) {
    JunctionPicture* picture = items[i].pJunction;
    if (!picture) continue;
    const int g = items[i].streetGroup;
    if (g < 0 || g >= count || list.pictures[g]) {
      std::free(picture);
      items[i].pJunction = nullptr;
      continue;
    }
    list.pictures[g] = picture;
  }
  return &list;
}
