/*
 * Sorts lines into main, minor and ordinary roads, and gives each route end an ordered list of
 * rounds of road kinds it may be placed on. The last round of every list accepts any kind. A start
 * on a main road keeps the road's name. SameRoad then compares names, caching each answer, and
 * also accepts ramps: lines of another name that reach the road within kRampJoinLength over the
 * first-class joins.
 */
#include "navigation/route_end_roads.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "map/ekr_map.h"
#include "navigation/first_class_joins.h"
#include "navigation/road_graph.h"

EndRoad::EndRoad(const RoadGraph& graph, CEKrMap& map, int32_t line, bool start) : m_graph(graph), m_map(map) {
  const auto rounds = [&](std::initializer_list<Round> each) {
    m_rounds = 0;
    for (const Round& r : each) m_round[m_rounds++] = r;
  };
  constexpr uint8_t kAny = kSameRoad | kOrdinary | kMinor | kOtherMain;
  switch (RoadKindOfLine(graph, line)) {
    case RoadKind::kMain:
      if (start) {
        m_main = true;
        m_map.GetRoadNameForLink(line, m_name);
        rounds({{kSameRoad}});
      } else {
        // A destination on a main road first takes main or ordinary roads, then any.
        rounds({{kSameRoad | kOrdinary | kOtherMain}, {kAny}});
      }
      break;
    case RoadKind::kMinor:
      rounds({{kOrdinary | kMinor}, {kOrdinary | kMinor, true}, {kAny}});
      break;
    case RoadKind::kOrdinary:
      rounds({{kOrdinary}, {kOrdinary | kMinor}, {kOrdinary, true}, {kOrdinary | kMinor, true}, {kAny}});
      break;
  }
}

EndRoad::~EndRoad() = default;

RoadKind RoadKindOfLine(const RoadGraph& graph, int32_t line) {
  // With one class there is no main road; with more, class 0 is main.
  if (graph.m_classCount > 1 && graph.LineClass(line) == 0) return RoadKind::kMain;
  // Not LineSpeed: it counts a time under one second as one, and so makes
  // every line of a few metres slow.
  const int time = graph.LineTime(line);
  // A zero time would divide by zero, so the line counts as ordinary.
  if (time <= 0) return RoadKind::kOrdinary;
  const double seconds = graph.TimesInTenths() ? time / 10.0 : time;
  const double speed = graph.LineLength(line) / seconds;
  // Minor means a speed from kLivingStreetSpeed up to, but not including, kMinorRoadSpeed. For
  // example, a time of 50 tenths is 5 seconds, and 40 metres over it gives 8.
  return speed < kMinorRoadSpeed && speed >= kLivingStreetSpeed ? RoadKind::kMinor : RoadKind::kOrdinary;
}

uint8_t EndRoad::KindOf(int32_t line) const {
  switch (RoadKindOfLine(m_graph, line)) {
    case RoadKind::kMain:
      return m_main && SameRoad(line) ? kSameRoad : kOtherMain;
    case RoadKind::kMinor:
      return kMinor;
    case RoadKind::kOrdinary:
      break;
  }
  return kOrdinary;
}

bool EndRoad::SameRoad(int32_t line) const {
  // Without a start name, such as for a destination, every main line counts as the same road.
  if (m_name.IsEmpty()) return true;
  const auto known = m_sameRoad.find(line);
  if (known != m_sameRoad.end()) return known->second;
  CString name;
  m_map.GetRoadNameForLink(line, name);
  const bool same = name.IsEmpty() || name == m_name || RampOfTheRoad(line, name);
  m_sameRoad.emplace(line, same);
  return same;
}

bool EndRoad::RampOfTheRoad(int32_t line, const CString& name) const {
  const FirstClassJoins& joins = m_graph.m_firstClassJoins.Get(m_graph);
  // Outward from the line over the lines of its name, the nearest first: the
  // metres to each one's far end, the line's own counted.
  std::vector<std::pair<int, int32_t>> open{{m_graph.LineLength(line), line}};
  std::unordered_map<int32_t, int> shortest{{line, open.front().first}};
  // A line that alone exceeds the limit is not a ramp.
  if (open.front().first > kRampJoinLength) return false;
  bool meetsTheRoad = false;
  CString other;
  while (!open.empty()) {
    // Nearest-first over a small list; an entry made stale by a shorter way is skipped.
    const auto nearest = std::min_element(open.begin(), open.end());
    const auto [walked, at] = *nearest;
    open.erase(nearest);
    if (walked > shortest[at]) continue;
    for (const int32_t next : joins.Joined(at)) {
      m_map.GetRoadNameForLink(next, other);
      // Meeting the road's name counts even from a line whose own name differs.
      if (other == m_name) meetsTheRoad = true;
      if (other != name) continue;
      const int length = walked + m_graph.LineLength(next);
      const auto known = shortest.find(next);
      if (known != shortest.end() && known->second <= length) continue;  // the way back, or a longer way
      // Any same-named way beyond the limit rules the line out, even if the road was met.
      if (length > kRampJoinLength) return false;  // a road of its own runs on
      shortest[next] = length;
      open.emplace_back(length, next);
    }
  }
  return meetsTheRoad;
}

bool EndRoad::Allows(int round, int32_t line) const {
  return round >= 0 && round < m_rounds && (KindOf(line) & m_round[round].kinds) != 0;
}
