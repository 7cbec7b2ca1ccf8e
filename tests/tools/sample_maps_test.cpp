// The maps built from the real OpenStreetMap extracts, used as the system uses
// them: routes against an independent Dijkstra over the same road graph,
// streets found by misspelt names, and streets found back from points on them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <queue>

#include "map/map_view.h"
#include "navigation/road_graph.h"
#include "platform/base/textconv.h"
#include "tools/fixture/installation.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/osm_reader.h"
#include "tools/osm/sample_map.h"
#include "tools/osm/sample_session.h"

namespace quen::osm {
namespace {

std::filesystem::path Extract(const char* name) {
  return std::filesystem::path(QUEN_SHARED_DATA_DIR) / "osm" / name;
}

// One map built into a temporary device for the whole test program, opened
// into a session.
class SampleMap {
 public:
  explicit SampleMap(const char* extract) : m_extract(Extract(extract)) {
    m_report = BuildSampleMap(m_extract, u"\\Maps\\Sample");
    const std::u16string f = u"\\Maps\\Sample\\";
    m_opened = m_session.Open(f + u"WCE_A.MAP", f + u"WCE_A.TAB", f + u"WCE_A.DAT");
  }
  SampleSession& Session() { return m_session; }
  bool Opened() const { return m_opened; }
  const std::filesystem::path& ExtractPath() const { return m_extract; }

 private:
  fixture::TemporaryDevice m_device;
  std::filesystem::path m_extract;
  SampleMapReport m_report;
  SampleSession m_session;
  bool m_opened = false;
};

// The cost of a route by length, as the route search counts it, from a plain
// Dijkstra over the graph's adjacency: the start line's share toward the peak
// it leaves by, whole lines between, the destination line's share from the
// peak it is entered at.
int64_t DijkstraLength(const RoadGraph& g, const LinePosition& from, const LinePosition& to) {
  const int m = g.PeakCount();
  std::vector<int64_t> cost(static_cast<size_t>(m), std::numeric_limits<int64_t>::max());
  using Entry = std::pair<int64_t, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  auto share = [&](int line, int percent) { return static_cast<int64_t>(percent * g.LineLength(line) / 100.0); };
  auto seed = [&](int peak, int64_t c) {
    if (peak >= 0 && c < cost[static_cast<size_t>(peak)]) open.push({cost[static_cast<size_t>(peak)] = c, peak});
  };
  if (from.direction != -1) seed(g.ToPeak(from.line), share(from.line, from.percent));
  if (from.direction != 1) seed(g.FromPeak(from.line), share(from.line, 100 - from.percent));
  int64_t best = std::numeric_limits<int64_t>::max();
  while (!open.empty()) {
    const auto [c, p] = open.top();
    open.pop();
    if (c > cost[static_cast<size_t>(p)] || c >= best) continue;
    int degree = 0;
    const BYTE* entries = nullptr;
    g.GetPeakLines(p, degree, entries);
    for (int i = 0; i < degree; ++i) {
      int line = 0, direction = 0;
      g.GetPeakLine(i, entries, line, direction);
      if (line == to.line && (to.direction == 2 || to.direction == direction))
        best = std::min(best, c + share(line, direction == 1 ? 100 - to.percent : to.percent));
      const int next = g.PeakAhead(line, direction);
      if (next >= 0 && c + g.LineLength(line) < cost[static_cast<size_t>(next)])
        open.push({cost[static_cast<size_t>(next)] = c + g.LineLength(line), next});
    }
  }
  return best;
}

class MonacoMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_map = new SampleMap("monaco.osm.pbf"); }
  static void TearDownTestSuite() {
    delete s_map;
    s_map = nullptr;
  }
  static SampleMap* s_map;
};
SampleMap* MonacoMap::s_map = nullptr;

class LiechtensteinMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_map = new SampleMap("liechtenstein.osm.pbf"); }
  static void TearDownTestSuite() {
    delete s_map;
    s_map = nullptr;
  }
  static SampleMap* s_map;
};
SampleMap* LiechtensteinMap::s_map = nullptr;

struct Trip {
  const char* what;
  double fromLon, fromLat, toLon, toLat;
};

void ExpectShortestRoutes(SampleMap& map, const std::vector<Trip>& trips) {
  ASSERT_TRUE(map.Opened());
  SampleSession& s = map.Session();
  for (const Trip& t : trips) {
    SCOPED_TRACE(t.what);
    const PlacedPoint a = s.Place(t.fromLon, t.fromLat);
    const PlacedPoint b = s.Place(t.toLon, t.toLat);
    ASSERT_TRUE(a.found && b.found);
    ASSERT_NE(a.position.line, b.position.line);
    const Route route = s.FindRoute(a, b, 1);  // shortest
    ASSERT_EQ(route.code, 0);
    ASSERT_FALSE(route.items.empty());
    EXPECT_EQ(route.items.front().line, b.position.line);
    EXPECT_EQ(route.items.back().line, a.position.line);
    EXPECT_EQ(route.summary.length, DijkstraLength(s.Graph(), a.position, b.position));
    const double straight =
        Distance(LonLat{a.longitude, a.latitude}, LonLat{b.longitude, b.latitude});
    EXPECT_GE(route.summary.length, straight * 0.98);
    EXPECT_LE(route.summary.length, straight * 3.0);
    // The quickest route is no shorter than the shortest one.
    const Route quickest = s.FindRoute(a, b, 0);
    ASSERT_EQ(quickest.code, 0);
    EXPECT_GE(quickest.summary.length, route.summary.length);
  }
}

TEST_F(MonacoMap, RoutesAreTheShortestByAnIndependentDijkstra) {
  ExpectShortestRoutes(*s_map, {
                                   {"Casino to Stade Louis II", 7.4279, 43.7394, 7.4158, 43.7276},
                                   {"Place d'Armes to the Casino", 7.4197, 43.7336, 7.4279, 43.7394},
                                   {"Larvotto to Beausoleil", 7.4365, 43.7460, 7.4240, 43.7440},
                               });
}

TEST_F(LiechtensteinMap, RoutesAreTheShortestByAnIndependentDijkstra) {
  ExpectShortestRoutes(*s_map, {
                                   {"Vaduz to Schaan", 9.5209, 47.1410, 9.5095, 47.1660},
                                   {"Triesen to Triesenberg", 9.5280, 47.1070, 9.5420, 47.1180},
                               });
}

// Balzers is cut off from the rest of the country in the extract (the road to
// Triesen is missing): its roads stay, and a route there is reported impossible.
TEST_F(LiechtensteinMap, ARouteToATownThatTheExtractCutsOffIsImpossible) {
  ASSERT_TRUE(s_map->Opened());
  SampleSession& s = s_map->Session();
  const PlacedPoint vaduz = s.Place(9.5209, 47.1410);
  const PlacedPoint balzers = s.Place(9.5000, 47.0660);
  ASSERT_TRUE(vaduz.found && balzers.found);
  EXPECT_LT(Distance(LonLat{9.5000, 47.0660}, LonLat{balzers.longitude, balzers.latitude}), 300.0);
  const Route route = s.FindRoute(vaduz, balzers, 0);
  EXPECT_EQ(route.code, -6);  // impossible to build way
  EXPECT_TRUE(route.items.empty());
}

// The best candidate of a search with a misspelt street (and city) is the street.
TEST_F(LiechtensteinMap, MisspeltStreetsAreFound) {
  ASSERT_TRUE(s_map->Opened());
  struct Case {
    const char* city;
    const char* street;
    const char* house;
    const char* expected;  // the address text of the best candidate
  };
  const Case cases[] = {
      {"Schan", "Zolstrase", "14", "#14, Zollstrasse, Schaan, 9494"},
      {"Vaduz", "Aeulestrasse", "", "Äulestrasse, Vaduz"},
      {"Triesenberg", "Bergstrase", "", "Bergstrasse, Triesenberg"},
      {"Eschen", "Essanestr", "", "Essanestrasse, Eschen"},
  };
  for (const Case& c : cases) {
    const FoundAddress found = s_map->Session().Find(c.city, c.street, c.house);
    EXPECT_TRUE(found.found) << c.street;
    EXPECT_EQ(found.text, c.expected) << c.street;
  }
}

// A point on a street, taken from the extract's own way geometry, gives that
// street's name back through the nearest link.
TEST_F(LiechtensteinMap, APointOnAStreetGivesTheStreetBack) {
  ASSERT_TRUE(s_map->Opened());
  const OsmData data = ReadExtract(s_map->ExtractPath());
  for (const char* name : {"Zollstrasse", "Landstrasse", "Bergstrasse", "Essanestrasse", "Fürst-Franz-Josef-Strasse"}) {
    const RoadWay* way = nullptr;
    for (const RoadWay& r : data.roads)
      if (r.name == name && r.nodes.size() >= 3) way = &r;
    ASSERT_NE(way, nullptr) << name;
    // Halfway between two nodes: a node may be a junction with another street.
    const LonLat a = way->nodes[way->nodes.size() / 2 - 1].at, b = way->nodes[way->nodes.size() / 2].at;
    const LonLat at{(a.lon + b.lon) / 2, (a.lat + b.lat) / 2};
    const PlacedPoint p = s_map->Session().Place(at.lon, at.lat);
    ASSERT_TRUE(p.found) << name;
    CString road;
    s_map->Session().View().GetRoadNameForLink(p.position.line, road);
    EXPECT_EQ(road.ToUtf8(), name);
  }
}

}  // namespace
}  // namespace quen::osm
