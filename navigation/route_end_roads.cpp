#include "navigation/route_end_roads.h"

#include "map/ekr_map.h"
#include "navigation/road_graph.h"

EndRoad::EndRoad(const RoadGraph& graph, CEKrMap& map, int32_t line) : m_graph(graph), m_map(map) {
  if (MainRoad(line)) {
    m_kind = Kind::Main;
    m_map.GetRoadNameForLink(line, m_name);
  } else if (MinorRoad(line)) {
    m_kind = Kind::Minor;
  }
}

bool EndRoad::MainRoad(int32_t line) const { return m_graph.m_classCount > 1 && m_graph.LineClass(line) == 0; }

bool EndRoad::MinorRoad(int32_t line) const {
  // Not LineSpeed: it counts a time under one second as one, and so makes
  // every line of a few metres slow.
  const int time = m_graph.LineTime(line);
  if (time <= 0) return false;
  const double seconds = m_graph.TimesInTenths() ? time / 10.0 : time;
  return m_graph.LineLength(line) / seconds < kMinorRoadSpeed;
}

bool EndRoad::Allows(int round, int32_t line) const {
  switch (m_kind) {
    case Kind::Main: {
      if (!MainRoad(line)) return false;
      if (m_name.IsEmpty()) return true;
      CString name;
      m_map.GetRoadNameForLink(line, name);
      return name.IsEmpty() || name == m_name;
    }
    case Kind::Ordinary:
      return round > 0 || !MinorRoad(line);
    case Kind::Minor:
      return true;
  }
  return false;
}
