// The roads a car may drive, as the map builder reads an extract's tags: the
// tag rules themselves, and small extracts built into maps and routed, where a
// barrier, a track or a destination-only street is the short way between two
// streets and a long way leads round.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <osmium/builder/attr.hpp>
#include <osmium/memory/buffer.hpp>
#include <osmium/osm/node.hpp>

#include "tools/fixture/installation.h"
#include "tools/osm/map_frame.h"
#include "tools/osm/road_tags.h"
#include "tools/osm/sample_map.h"
#include "tools/osm/sample_session.h"

namespace quen::osm {
namespace {

using Tags = std::vector<std::pair<const char*, const char*>>;

// A tag list to read, kept in a buffer of its own.
class TagFixture {
 public:
  explicit TagFixture(const Tags& tags) {
    using namespace osmium::builder::attr;  // NOLINT
    m_offset = osmium::builder::add_node(m_buffer, _id(1), _tags(tags.begin(), tags.end()));
  }
  const osmium::TagList& tags() const { return m_buffer.get<osmium::Node>(m_offset).tags(); }

 private:
  osmium::memory::Buffer m_buffer{1024, osmium::memory::Buffer::auto_grow::yes};
  size_t m_offset = 0;
};

TEST(CarRoads, NodesThatStopCars) {
  const struct {
    Tags tags;
    bool stops;
  } cases[] = {
      {{{"barrier", "bollard"}}, true},
      {{{"barrier", "block"}, {"foot", "yes"}, {"bicycle", "yes"}}, true},
      {{{"barrier", "kissing_gate"}}, true},
      {{{"barrier", "chain"}}, true},
      {{{"barrier", "bollard"}, {"motor_vehicle", "yes"}}, false},
      {{{"barrier", "block"}, {"access", "no"}, {"motorcar", "destination"}}, false},
      {{{"barrier", "bollard"}, {"bollard", "rising"}}, false},
      {{{"barrier", "gate"}}, false},
      {{{"barrier", "toll_booth"}}, false},
      {{{"barrier", "border_control"}}, false},
      {{{"barrier", "gate"}, {"access", "private"}}, true},
      {{{"barrier", "lift_gate"}, {"motor_vehicle", "no"}}, true},
      {{{"barrier", "gate"}, {"locked", "yes"}}, true},
      {{{"barrier", "no"}}, false},
      {{{"highway", "crossing"}}, false},
      // Lists close where every part closes; a value the rules do not know lets no car through.
      {{{"barrier", "bollard"}, {"motor_vehicle", "agricultural;forestry"}}, true},
      {{{"barrier", "chain"}, {"access", "private;delivery"}}, true},
      {{{"barrier", "bollard"}, {"motor_vehicle", "private; yes"}}, false},
      {{{"barrier", "bollard"}, {"access", "unknown"}}, true},
      {{{"barrier", "block"}, {"access", "unknown"}}, true},
      {{{"barrier", "bollard"}, {"motorcar", "discouraged"}, {"access", "yes"}}, false},
      {{{"barrier", "gate"}, {"access", "permit"}}, true},
      {{{"barrier", "kerb"}, {"kerb", "lowered"}}, false},
      {{{"barrier", "kerb"}, {"kerb", "flush"}}, false},
      {{{"barrier", "kerb"}, {"kerb", "raised"}}, true},
      {{{"barrier", "kerb"}}, true},
      {{{"barrier", "arch"}}, false},
      {{{"barrier", "arch"}, {"access", "no"}}, true},
  };
  for (const auto& c : cases) {
    std::string what;
    for (const auto& [k, v] : c.tags) what += std::string(k) + "=" + v + " ";
    EXPECT_EQ(StopsCars(TagFixture(c.tags).tags()), c.stops) << what;
  }
}

TEST(CarRoads, WaysACarMayDrive) {
  const struct {
    Tags tags;
    const char* whyNot;  // empty: a car road
    bool destinationOnly;
  } cases[] = {
      {{{"highway", "residential"}, {"oneway", "yes"}}, "", false},
      {{{"highway", "service"}, {"access", "private"}}, "access=private", false},
      {{{"highway", "residential"}, {"access", "no"}, {"motor_vehicle", "yes"}}, "", false},
      {{{"highway", "tertiary"}, {"motor_vehicle", "no"}}, "motor_vehicle=no", false},
      {{{"highway", "unclassified"}, {"access", "psv"}}, "access=psv", false},
      {{{"highway", "footway"}}, "highway=footway", false},
      {{{"highway", "residential"}, {"area", "yes"}}, "area", false},
      {{{"highway", "pedestrian"}}, "highway=pedestrian", false},
      {{{"highway", "pedestrian"}, {"motor_vehicle", "destination"}}, "", true},
      {{{"highway", "track"}}, "track not open to motor vehicles", false},
      {{{"highway", "track"}, {"access", "yes"}}, "track not open to motor vehicles", false},
      {{{"highway", "track"}, {"tracktype", "grade2"}}, "track not open to motor vehicles", false},
      {{{"highway", "track"}, {"tracktype", "grade1"}}, "", false},
      {{{"highway", "track"}, {"motorcar", "yes"}}, "", false},
      {{{"highway", "track"}, {"vehicle", "designated"}}, "", false},
      {{{"highway", "track"}, {"tracktype", "grade1"}, {"motor_vehicle", "no"}}, "motor_vehicle=no", false},
      {{{"highway", "residential"}, {"access", "destination"}}, "", true},
      {{{"highway", "residential"}, {"motorcar", "destination"}, {"access", "yes"}}, "", true},
      {{{"highway", "service"}, {"service", "parking_aisle"}}, "", true},
      {{{"highway", "service"}, {"service", "driveway"}}, "", true},
      {{{"highway", "residential"}, {"access", "yes"}, {"motor_vehicle", "destination"}, {"motorcar", "yes"}}, "",
       false},
      // Lists close where every part closes, else the most open part decides.
      {{{"highway", "track"}, {"vehicle", "agricultural;forestry"}}, "vehicle=agricultural;forestry", false},
      {{{"highway", "track"}, {"motor_vehicle", "agricultural;forestry"}}, "motor_vehicle=agricultural;forestry",
       false},
      {{{"highway", "residential"}, {"access", "private;delivery"}}, "access=private;delivery", false},
      {{{"highway", "residential"}, {"access", "delivery;destination"}}, "", true},
      {{{"highway", "track"}, {"motor_vehicle", "forestry; yes"}}, "", false},
      {{{"highway", "track"}, {"vehicle", "permit"}}, "vehicle=permit", false},
      // A value the rules do not know says nothing: the next key decides.
      {{{"highway", "track"}, {"motor_vehicle", "unknown"}}, "track not open to motor vehicles", false},
      {{{"highway", "track"}, {"motorcar", "discouraged"}, {"access", "yes"}}, "track not open to motor vehicles",
       false},
      {{{"highway", "residential"}, {"motorcar", "unknown"}, {"access", "no"}}, "access=no", false},
      {{{"highway", "residential"}, {"access", "unknwon"}}, "", false},
      {{{"highway", "pedestrian"}, {"motor_vehicle", "discouraged"}}, "highway=pedestrian", false},
  };
  for (const auto& c : cases) {
    std::string what;
    for (const auto& [k, v] : c.tags) what += std::string(k) + "=" + v + " ";
    const CarRoad road = ReadCarRoad(TagFixture(c.tags).tags());
    EXPECT_EQ(road.drivable, *c.whyNot == 0) << what;
    EXPECT_EQ(road.whyNot, c.whyNot) << what;
    EXPECT_EQ(road.destinationOnly, road.drivable && c.destinationOnly) << what;
  }
}

// A small extract in OpenStreetMap's XML: nodes placed in metres east and
// north of a point in the Alps.
class SmallExtract {
 public:
  int64_t Node(double east, double north, const Tags& tags = {}) {
    const LonLat at = At(east, north);
    m_xml += "<node id=\"" + std::to_string(++m_nodes) + "\" version=\"1\" lat=\"" + Number(at.lat) + "\" lon=\"" +
             Number(at.lon) + "\">" + TagsXml(tags) + "</node>\n";
    return m_nodes;
  }
  void Way(const std::vector<int64_t>& nodes, const Tags& tags) {
    m_ways += "<way id=\"" + std::to_string(++m_wayCount) + "\" version=\"1\">";
    for (int64_t n : nodes) m_ways += "<nd ref=\"" + std::to_string(n) + "\"/>";
    m_ways += TagsXml(tags) + "</way>\n";
  }
  void Write(const std::filesystem::path& file) const {
    std::ofstream(file) << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n"
                        << m_xml << m_ways << "</osm>\n";
  }
  static LonLat At(double east, double north) {
    constexpr double kLat = 47.1;
    return LonLat{9.5 + east / (111320.0 * std::cos(kLat * 3.14159265358979 / 180)), kLat + north / 110950.0};
  }

 private:
  static std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7f", v);
    return text;
  }
  static std::string TagsXml(const Tags& tags) {
    std::string out;
    for (const auto& [k, v] : tags) out += std::string("<tag k=\"") + k + "\" v=\"" + v + "\"/>";
    return out;
  }
  std::string m_xml, m_ways;
  int64_t m_nodes = 0, m_wayCount = 0;
};

// Each case a block of its own, 1.5 km apart: two streets 200 m apart running
// north, joined at their ends (the long way round, 1160 m between the two
// points), and across their middles by the short way of the case, with a node
// of the case's tags halfway along it (240 m between the points).
TEST(CarRoads, RoutesTakeTheShortWayOnlyWhereACarMayDriveIt) {
  const struct {
    const char* what;
    Tags way, node;
    bool through;  // the quickest route between the two streets takes the short way
  } cases[] = {
      {"a bollard", {{"highway", "residential"}}, {{"barrier", "bollard"}}, false},
      {"a gate", {{"highway", "residential"}}, {{"barrier", "gate"}}, true},
      {"a bollard open to motor vehicles", {{"highway", "residential"}}, {{"barrier", "bollard"}, {"motor_vehicle", "yes"}}, true},
      {"a private gate", {{"highway", "residential"}}, {{"barrier", "gate"}, {"access", "private"}}, false},
      {"a track", {{"highway", "track"}}, {}, false},
      {"a paved track", {{"highway", "track"}, {"tracktype", "grade1"}}, {}, true},
      {"a track open to motor vehicles", {{"highway", "track"}, {"motor_vehicle", "yes"}}, {}, true},
      {"a destination-only street", {{"highway", "residential"}, {"access", "destination"}}, {}, false},
      {"a parking aisle", {{"highway", "service"}, {"service", "parking_aisle"}}, {}, false},
      {"a track for farm and forest", {{"highway", "track"}, {"vehicle", "agricultural;forestry"}}, {}, false},
      {"a bollard of unknown access", {{"highway", "residential"}}, {{"barrier", "bollard"}, {"access", "unknown"}},
       false},
      {"a lowered kerb", {{"highway", "residential"}}, {{"barrier", "kerb"}, {"kerb", "lowered"}}, true},
  };
  SmallExtract extract;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const double x = 1500.0 * k;
    const std::string n = std::to_string(k);
    const int64_t w0 = extract.Node(x, 0), wm = extract.Node(x, 500), w1 = extract.Node(x, 1000);
    const int64_t e0 = extract.Node(x + 200, 0), em = extract.Node(x + 200, 500), e1 = extract.Node(x + 200, 1000);
    const int64_t middle = extract.Node(x + 100, 500, cases[k].node);
    const std::string west = "West " + n, east = "East " + n, south = "South " + n, north = "North " + n;
    const std::string shortWay = "Short " + n;
    extract.Way({w0, wm, w1}, {{"highway", "residential"}, {"name", west.c_str()}});
    extract.Way({e0, em, e1}, {{"highway", "residential"}, {"name", east.c_str()}});
    extract.Way({w0, e0}, {{"highway", "residential"}, {"name", south.c_str()}});
    extract.Way({w1, e1}, {{"highway", "residential"}, {"name", north.c_str()}});
    Tags shortTags = cases[k].way;
    shortTags.push_back({"name", shortWay.c_str()});
    extract.Way({wm, middle, em}, shortTags);
  }
  fixture::TemporaryDevice device;
  const std::filesystem::path file = device.root() / "blocks.osm";
  extract.Write(file);
  BuildSampleMap(file, u"\\Maps\\Blocks");
  SampleSession session;
  ASSERT_TRUE(session.Open(u"\\Maps\\Blocks\\WCE_A.MAP", u"\\Maps\\Blocks\\WCE_A.TAB", u"\\Maps\\Blocks\\WCE_A.DAT"));
  auto place = [&](double east, double north) {
    const LonLat at = SmallExtract::At(east, north);
    const PlacedPoint p = session.Place(at.lon, at.lat);
    EXPECT_TRUE(p.found);
    EXPECT_LT(Distance(at, LonLat{p.longitude, p.latitude}), 3.0) << "placed on another road";
    return p;
  };
  for (const int criterion : {0, 1}) {  // quickest and shortest
    SCOPED_TRACE(criterion ? "shortest" : "quickest");
    for (size_t k = 0; k < std::size(cases); ++k) {
      SCOPED_TRACE(cases[k].what);
      const double x = 1500.0 * k;
      const Route route = session.FindRoute(place(x, 480), place(x + 200, 480), criterion);
      ASSERT_EQ(route.code, 0);
      if (cases[k].through) {
        EXPECT_LT(route.summary.length, 300);
      } else {
        EXPECT_GT(route.summary.length, 1000);
      }
    }
    // A route to a house on the destination-only street enters it, and shows
    // the time a car takes there: 20 m of West 7 and 60 m of the street, both
    // at 30 km/h.
    const double x = 1500.0 * 7;
    const PlacedPoint house = place(x + 60, 500);
    const Route toHouse = session.FindRoute(place(x, 480), house, criterion);
    ASSERT_EQ(toHouse.code, 0);
    EXPECT_EQ(toHouse.items.front().line, house.position.line);
    EXPECT_LT(toHouse.summary.length, 100);
    EXPECT_NEAR(toHouse.summary.time, 80 / (30 / 3.6), 1.5);
  }
}

}  // namespace
}  // namespace quen::osm
