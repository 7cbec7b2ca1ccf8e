/*
 * Collects an extract's points of interest by streaming its nodes and ways through libosmium. A
 * location handler fills in each way's node positions. PoiHandler then turns each tagged node, at
 * its position, and each tagged way, at the mean of its node positions, into an OsmPoi when its
 * tags classify. Relations are not read.
 */
#include "tools/osm/poi_reader.h"

#include <stdexcept>

#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/visitor.hpp>

namespace quen::osm {

namespace {

std::string Text(const osmium::TagList& tags, const char* key) {
  const char* v = tags[key];
  return v ? std::string(v) : std::string();
}

// The first tag that makes a point of interest.
bool KeyOf(const osmium::TagList& tags, PoiKey& key) {
  // A key whose value does not classify falls through to the next one. amenity=no with shop=bakery
  // gives a bakery, while amenity=fuel with shop=convenience stays fuel.
  for (const char* k : {"amenity", "shop", "tourism", "historic"}) {
    if (const char* v = tags[k]) {
      if (ClassifyPoi(k, v, tags["cuisine"], key)) return true;
    }
  }
  return false;
}

class PoiHandler : public osmium::handler::Handler {
 public:
  explicit PoiHandler(std::vector<OsmPoi>& points) : m_points(points) {}

  void node(const osmium::Node& node) {
    if (node.tags().empty() || !node.location().valid()) return;
    Add(node.tags(), LonLat{node.location().lon(), node.location().lat()});
  }

  void way(const osmium::Way& way) {
    if (way.tags().empty()) return;
    double lon = 0, lat = 0;
    int n = 0;
    for (const auto& r : way.nodes()) {
      // A closed way repeats its first node: count it once.
      if (n > 0 && &r == &way.nodes().back() && way.is_closed()) break;
      if (r.location().valid()) lon += r.location().lon(), lat += r.location().lat(), ++n;
    }
    // A way with no valid node position gives no point.
    if (n > 0) Add(way.tags(), LonLat{lon / n, lat / n});
  }

 private:
  void Add(const osmium::TagList& tags, LonLat at) {
    OsmPoi p;
    if (!KeyOf(tags, p.key)) return;
    // A nameless point goes by its brand or its operator (a fuel station, a
    // hospital), else by its category's text (DescribePointsOfInterest).
    p.name = Text(tags, "name");
    for (const char* key : {"brand", "operator"})
      if (p.name.empty()) p.name = Text(tags, key);
    p.otherName = Text(tags, "name:en");
    // This runs after the brand or operator fallback, so an English name equal to the fallback is
    // dropped too.
    if (p.otherName == p.name) p.otherName.clear();
    p.phone = Text(tags, "phone");
    if (p.phone.empty()) p.phone = Text(tags, "contact:phone");
    p.street = Text(tags, "addr:street");
    p.house = Text(tags, "addr:housenumber");
    p.at = at;
    m_points.push_back(std::move(p));
  }

  std::vector<OsmPoi>& m_points;
};

}  // namespace

std::vector<OsmPoi> ReadPointsOfInterest(const std::filesystem::path& path) {
  std::vector<OsmPoi> points;
  try {
    const osmium::io::File file{path.string()};
    using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
    Index index;
    osmium::handler::NodeLocationsForWays<Index> locations{index};
    // Nodes missing from the extract leave invalid locations instead of ending the read.
    locations.ignore_errors();
    PoiHandler handler{points};
    osmium::io::Reader reader{file, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way};
    while (osmium::memory::Buffer buffer = reader.read()) osmium::apply(buffer, locations, handler);
    reader.close();
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot read " + path.string() + ": " + e.what());
  }
  return points;
}

}  // namespace quen::osm
