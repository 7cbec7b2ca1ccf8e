/*
 * Reads an extract a second time, apart from the builder, to set what it holds of car roads beside
 * what a built network keeps. SurveyExtract streams nodes and ways through a location index and
 * then SurveyHandler, which remembers barrier nodes as node() sees them; way() stores each
 * highway's tag reading, name and held length, and counts barriers on drivable roads. The barrier
 * map is filled by node() and read by way(), so a barrier counts only when its node comes before
 * the way in the file. The other functions only read the survey, the road list and the network.
 */
#include "tools/osm/road_survey.h"

#include <set>
#include <stdexcept>
#include <unordered_set>

#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

#include "tools/osm/map_frame.h"

namespace quen::osm {

namespace {

class SurveyHandler : public osmium::handler::Handler {
 public:
  explicit SurveyHandler(RoadSurvey& survey) : m_survey(survey) {}

  // Every node with a barrier tag is remembered, on a road or not; a bollard's own kind joins its
  // value, so "bollard=rising" counts apart from plain bollards.
  void node(const osmium::Node& node) {
    const char* barrier = node.tags()["barrier"];
    if (!barrier) return;
    std::string value = barrier;
    if (value == "bollard" && node.tags()["bollard"]) value += std::string("=") + node.tags()["bollard"];
    m_barriers.emplace(node.id(), Barrier{value, StopsCars(node.tags())});
  }

  void way(const osmium::Way& way) {
    const char* highway = way.tags()["highway"];
    if (!highway) return;
    SurveyedWay w;
    w.road = ReadCarRoad(way.tags());
    RoadKind kind;
    bool link;
    // A way stays when it is drivable, or when its highway value is a car road kind even though
    // its tags close it; kind and link only serve this test.
    if (!w.road.drivable && !ParseRoadKind(highway, kind, link)) return;
    w.highway = highway;
    if (const char* name = way.tags()["name"]) w.name = name;
    // Metres add up only between consecutive nodes that both have a location, so a way cut by the
    // extract's edge counts just its held runs, and no gap is bridged.
    osmium::Location last;
    for (const auto& r : way.nodes()) {
      const osmium::Location at = r.location();
      if (last.valid() && at.valid())
        w.heldMetres += Distance(LonLat{last.lon(), last.lat()}, LonLat{at.lon(), at.lat()});
      last = at;
      if (!at.valid()) continue;
      if (!w.road.drivable) continue;
      // m_counted makes a node shared by two roads, or repeated in a closed way, count once; the
      // last counted node of a value sets its stops flag.
      auto b = m_barriers.find(r.ref());
      if (b != m_barriers.end() && m_counted.insert(r.ref()).second) {
        BarrierCount& c = m_survey.barriers[b->second.value];
        ++c.count;
        c.stops = b->second.stops;
      }
    }
    m_survey.ways.emplace(way.id(), std::move(w));
  }

 private:
  struct Barrier {
    std::string value;
    bool stops = false;
  };
  RoadSurvey& m_survey;
  std::unordered_map<osmium::object_id_type, Barrier> m_barriers;
  std::unordered_set<osmium::object_id_type> m_counted;
};

}  // namespace

RoadSurvey SurveyExtract(const std::filesystem::path& extract) {
  RoadSurvey survey;
  try {
    using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
    Index index;
    osmium::handler::NodeLocationsForWays<Index> locations{index};
    // Way nodes the file lacks get invalid locations instead of an exception, and the loop in
    // way() skips them.
    locations.ignore_errors();
    SurveyHandler handler{survey};
    osmium::io::Reader reader{osmium::io::File{extract.string()},
                              osmium::osm_entity_bits::node | osmium::osm_entity_bits::way};
    // For each object the index runs before the handler, so a way's node references already carry
    // their locations when way() reads them.
    osmium::apply(reader, locations, handler);
    reader.close();
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot read " + extract.string() + ": " + e.what());
  }
  return survey;
}

double HeldKilometres(const RoadSurvey& survey, const std::string& highway, bool withRamps) {
  double metres = 0;
  for (const auto& [id, w] : survey.ways)
    if (w.highway == highway || (withRamps && w.highway == highway + "_link")) metres += w.heldMetres;
  return metres / 1000.0;
}

double KeptKilometres(const std::vector<RoadWay>& roads, const RoadNetwork& network, RoadKind kind, bool withRamps) {
  double metres = 0;
  for (const Link& l : network.links) {
    const RoadWay& road = roads[static_cast<size_t>(l.road)];
    // Kind and ramp come from the link's road as the builder read it; each link adds its 16-bit
    // metre length.
    if (road.kind == kind && (withRamps || !road.link)) metres += l.length;
  }
  return metres / 1000.0;
}

size_t NamedCarRoads(const RoadSurvey& survey) {
  std::set<std::string> names;
  for (const auto& [id, w] : survey.ways)
    if (!w.name.empty()) names.insert(w.name);
  return names.size();
}

std::vector<MissingRoad> MissingNamedRoads(const RoadSurvey& survey, const std::vector<RoadWay>& roads,
                                           const RoadNetwork& network) {
  std::unordered_set<int64_t> read, kept;
  for (const RoadWay& r : roads) read.insert(r.id);
  // A name counts as present once any surveyed way of that name kept a link, even if its other
  // ways kept none.
  for (const Link& l : network.links) kept.insert(roads[static_cast<size_t>(l.road)].id);
  std::set<std::string> present;
  for (const auto& [id, w] : survey.ways)
    if (kept.count(id)) present.insert(w.name);
  std::map<std::string, std::set<std::string>> reasons;
  for (const auto& [id, w] : survey.ways) {
    if (w.name.empty() || present.count(w.name)) continue;
    std::string why = w.road.whyNot;
    if (w.road.drivable)
      why = read.count(id) ? "left out of the network" : w.heldMetres > 0 ? "not read" : "outside the extract";
    reasons[w.name].insert(why);
  }
  std::vector<MissingRoad> missing;
  for (const auto& [name, whys] : reasons) {
    MissingRoad m{name, {}};
    // The set sorts and merges the reasons of a name's ways, e.g. {"access=private", "not read"}
    // gives "access=private; not read".
    for (const std::string& why : whys) m.why += (m.why.empty() ? "" : "; ") + why;
    missing.push_back(std::move(m));
  }
  return missing;
}

}  // namespace quen::osm
