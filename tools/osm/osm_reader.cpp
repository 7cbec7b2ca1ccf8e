#include "tools/osm/osm_reader.h"
#include "tools/osm/convex_hull.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

// libosmium's area builder copies an empty user name; optimised builds of GCC 12
// take that for a read beyond it (clang has no such warning).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif

#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#include <osmium/area/problem_reporter.hpp>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/relations/manager_util.hpp>
#include <osmium/tags/tags_filter.hpp>
#include <osmium/visitor.hpp>

#include "tools/osm/road_tags.h"

namespace quen::osm {

namespace {

bool Is(const char* value, const char* wanted) { return value && std::strcmp(value, wanted) == 0; }

bool IsYes(const char* v) { return Is(v, "yes") || Is(v, "true") || Is(v, "1"); }

int OneWay(const osmium::TagList& tags, RoadKind kind, bool link, bool roundabout) {
  const char* v = tags["oneway"];
  if (IsYes(v)) return 1;
  if (Is(v, "-1") || Is(v, "reverse")) return -1;
  // Reversible roads change direction during the day: both ways.
  if (Is(v, "no") || Is(v, "false") || Is(v, "0") || Is(v, "reversible") || Is(v, "alternating")) return 0;
  if (roundabout || kind == RoadKind::Motorway) return 1;
  (void)link;
  return 0;
}

std::string Text(const osmium::TagList& tags, const char* key) {
  const char* v = tags[key];
  return v ? std::string(v) : std::string();
}

void Grow(OsmData& data, const osmium::Location& l) {
  if (!l.valid()) return;
  data.lowest.lon = std::min(data.lowest.lon, l.lon());
  data.lowest.lat = std::min(data.lowest.lat, l.lat());
  data.highest.lon = std::max(data.highest.lon, l.lon());
  data.highest.lat = std::max(data.highest.lat, l.lat());
}

// The leading number of a population tag, its thousands separators skipped
// ("5,432", "5 432"); 0 when it has none.
uint64_t Population(const char* v) {
  uint64_t n = 0;
  for (; v && *v && n < (uint64_t{1} << 40); ++v) {
    if (*v >= '0' && *v <= '9')
      n = n * 10 + static_cast<uint64_t>(*v - '0');
    else if (*v != ',' && *v != ' ' && *v != '\'')
      break;
  }
  return n;
}

PlaceKind PlaceKindOf(const char* v) {
  if (Is(v, "city")) return PlaceKind::City;
  if (Is(v, "town")) return PlaceKind::Town;
  if (Is(v, "village")) return PlaceKind::Village;
  if (Is(v, "suburb") || Is(v, "quarter") || Is(v, "neighbourhood")) return PlaceKind::Suburb;
  if (Is(v, "hamlet") || Is(v, "isolated_dwelling")) return PlaceKind::Hamlet;
  return PlaceKind::Other;
}

// Which drawn area a tag list makes, if any.
bool AreaKindOf(const osmium::TagList& tags, AreaKind& kind) {
  const char* natural = tags["natural"];
  const char* landuse = tags["landuse"];
  const char* leisure = tags["leisure"];
  const char* waterway = tags["waterway"];
  if (Is(natural, "water") || Is(waterway, "riverbank") || Is(landuse, "reservoir") || Is(landuse, "basin")) {
    kind = AreaKind::Water;
    return true;
  }
  if (Is(natural, "wood") || Is(landuse, "forest")) {
    kind = AreaKind::Forest;
    return true;
  }
  if (Is(leisure, "park") || Is(leisure, "garden") || Is(leisure, "pitch") || Is(landuse, "grass") ||
      Is(landuse, "meadow") || Is(landuse, "recreation_ground") || Is(landuse, "village_green") ||
      Is(landuse, "cemetery") || Is(natural, "grassland")) {
    kind = AreaKind::Park;
    return true;
  }
  const char* building = tags["building"];
  if (building && !Is(building, "no")) {
    kind = AreaKind::Building;
    return true;
  }
  return false;
}

bool IsWaterArea(const osmium::TagList& tags) {
  AreaKind kind;
  return AreaKindOf(tags, kind) && kind == AreaKind::Water;
}

// A road's own postal code: postal_code=*, else the zip code that a US census
// import gave its left side, else its right side; the first when it lists more.
std::string RoadPostcode(const osmium::TagList& tags) {
  for (const char* key : {"postal_code", "tiger:zip_left", "tiger:zip_right"}) {
    const std::string v = Text(tags, key);
    const std::string first = v.substr(0, v.find_first_of(":;,"));
    if (first.find_first_not_of(' ') != std::string::npos) return first;
  }
  return {};
}

// A place's postal code: addr:postcode=*, else postal_code=*.
std::string PlacePostcode(const osmium::TagList& tags) {
  const std::string address = Text(tags, "addr:postcode");
  return address.empty() ? Text(tags, "postal_code") : address;
}

bool IsBoundary(const osmium::TagList& tags) {
  return Is(tags["boundary"], "administrative") || Is(tags["boundary"], "postal_code");
}

// A boundary's name, level and postal code; no outline yet.
Boundary BoundaryOf(const osmium::TagList& tags) {
  Boundary b;
  b.name = Text(tags, "name");
  const char* level = tags["admin_level"];
  b.adminLevel = level ? std::atoi(level) : 0;
  b.postalCode = Text(tags, "postal_code");
  return b;
}

// The runs of a node list whose positions are known.
std::vector<WayPiece> Pieces(const osmium::WayNodeList& nodes) {
  std::vector<WayPiece> out(1);
  for (const auto& r : nodes) {
    if (!r.location().valid()) {
      if (!out.back().ids.empty()) out.emplace_back();
      continue;
    }
    out.back().ids.push_back(r.ref());
    out.back().at.push_back(LonLat{r.location().lon(), r.location().lat()});
  }
  std::erase_if(out, [](const WayPiece& p) { return p.ids.size() < 2; });
  return out;
}

std::vector<LonLat> Ring(const osmium::NodeRefList& ring) {
  std::vector<LonLat> out;
  out.reserve(ring.size());
  for (const auto& n : ring)
    if (n.location().valid()) out.push_back(LonLat{n.location().lon(), n.location().lat()});
  return out;
}

// Nodes and ways: roads with their node positions, places, addresses.
class ContentHandler : public osmium::handler::Handler {
 public:
  explicit ContentHandler(OsmData& data) : m_data(data) {}

  void node(const osmium::Node& node) {
    Grow(m_data, node.location());
    const osmium::TagList& tags = node.tags();
    if (tags.empty() || !node.location().valid()) return;
    const LonLat at{node.location().lon(), node.location().lat()};
    m_loneNodes.emplace(node.id(), at);
    if (StopsCars(tags)) m_barriers.insert(node.id());
    if (const char* place = tags["place"]) {
      const char* name = tags["name"];
      if (name && *name)
        m_data.places.push_back(Place{name, PlaceKindOf(place), PlacePostcode(tags), at, Population(tags["population"]),
                                      Is(tags["capital"], "yes") || Is(tags["capital"], "2")});
    }
    AddAddress(tags, at);
  }

  void way(const osmium::Way& way) {
    for (const auto& r : way.nodes()) m_loneNodes.erase(r.ref());
    const osmium::TagList& tags = way.tags();
    if (tags["highway"]) {
      const CarRoad car = ReadCarRoad(tags);
      if (car.drivable) AddRoad(way, car);
    }
    if (Is(tags["natural"], "coastline")) {
      for (WayPiece& p : Pieces(way.nodes())) m_data.coastlines.push_back(std::move(p));
    }
    // A water way that the extract cut open is closed later along the map's edge.
    if (IsWaterArea(tags) && way.nodes().size() >= 2 && !way.is_closed()) {
      OpenArea open{AreaKind::Water, Text(tags, "name"), Pieces(way.nodes())};
      if (!open.pieces.empty()) m_data.openAreas.push_back(std::move(open));
    }
    // Addresses on buildings: at the middle of the outline's nodes.
    if (way.nodes().size() >= 2 && HasAddress(tags)) {
      double lon = 0, lat = 0;
      int n = 0;
      for (const auto& r : way.nodes())
        if (r.location().valid()) lon += r.location().lon(), lat += r.location().lat(), ++n;
      if (n > 0) AddAddress(tags, LonLat{lon / n, lat / n});
    }
  }

  // After the last way: the region that the tagged nodes of no way outline.
  void Finish() {
    std::vector<LonLat> points;
    points.reserve(m_loneNodes.size());
    for (const auto& [id, at] : m_loneNodes) points.push_back(at);
    m_data.heldRegion = ConvexHull(std::move(points));
  }

 private:
  // One road per run of nodes the extract holds: a road is not drawn straight
  // across the nodes it lacks. A barrier that stops cars ends the road on
  // either side of it, each side at a node of its own that joins nothing.
  void AddRoad(const osmium::Way& way, const CarRoad& car) {
    const osmium::TagList& tags = way.tags();
    RoadWay road;
    road.id = way.id();
    road.kind = car.kind;
    road.link = car.link;
    road.destinationOnly = car.destinationOnly;
    const char* junction = tags["junction"];
    road.roundabout = Is(junction, "roundabout") || Is(junction, "circular");
    road.oneWay = OneWay(tags, road.kind, road.link, road.roundabout);
    road.maxSpeed = ParseMaxSpeed(tags["maxspeed"]);
    road.name = Text(tags, "name");
    road.ref = Text(tags, "ref");
    road.postcode = RoadPostcode(tags);
    for (const WayPiece& piece : Pieces(way.nodes())) {
      RoadWay part = road;
      for (size_t i = 0; i < piece.ids.size(); ++i) {
        if (!m_barriers.count(piece.ids[i])) {
          part.nodes.push_back(RoadNode{piece.ids[i], piece.at[i]});
          continue;
        }
        if (i > 0) {
          part.nodes.push_back(RoadNode{--m_lastCutId, piece.at[i]});
          if (part.nodes.size() >= 2) m_data.roads.push_back(part);
          part.nodes.clear();
        }
        if (i + 1 < piece.ids.size()) part.nodes.push_back(RoadNode{--m_lastCutId, piece.at[i]});
      }
      if (part.nodes.size() >= 2) m_data.roads.push_back(std::move(part));
    }
  }

  static bool HasAddress(const osmium::TagList& tags) {
    return (tags.has_key("addr:housenumber") && tags.has_key("addr:street")) || tags.has_key("addr:city") ||
           tags.has_key("addr:postcode");
  }

  void AddAddress(const osmium::TagList& tags, LonLat at) {
    if (!HasAddress(tags)) return;
    m_data.addresses.push_back(AddressPoint{Text(tags, "addr:housenumber"), Text(tags, "addr:street"),
                                            Text(tags, "addr:city"), Text(tags, "addr:postcode"), at});
  }

  OsmData& m_data;
  std::unordered_map<osmium::object_id_type, LonLat> m_loneNodes;  // tagged, in no way so far
  std::unordered_set<osmium::object_id_type> m_barriers;           // nodes that stop cars
  int64_t m_lastCutId = 0;  // the nodes a barrier cuts a road at count down from -1
};

// The areas whose outlines lack nodes that the extract does not hold: their
// rings would run straight across the gap, so boundaries among them are left out.
class GapReporter : public osmium::area::ProblemReporter {
 public:
  void report_invalid_location(osmium::object_id_type, osmium::object_id_type) override {
    m_withGaps.insert({m_object_type == osmium::item_type::relation, m_object_id});
  }
  bool HasGaps(const osmium::Area& area) const {
    return m_withGaps.count({!area.from_way(), area.orig_id()}) > 0;
  }

 private:
  std::set<std::pair<bool, osmium::object_id_type>> m_withGaps;
};

// Areas assembled from closed ways and multipolygon or boundary relations.
class AreaHandler : public osmium::handler::Handler {
 public:
  AreaHandler(OsmData& data, const GapReporter& gaps) : m_data(data), m_gaps(gaps) {}

  void area(const osmium::Area& area) {
    const osmium::TagList& tags = area.tags();
    if (IsBoundary(tags) && !m_gaps.HasGaps(area)) {
      Boundary b = BoundaryOf(tags);
      for (const auto& outer : area.outer_rings()) b.rings.push_back(Ring(outer));
      if ((!b.name.empty() || !b.postalCode.empty()) && !b.rings.empty()) m_data.boundaries.push_back(std::move(b));
      // A boundary that is also drawn (rare) falls through.
    }
    AreaKind kind;
    if (!AreaKindOf(tags, kind)) return;
    for (const auto& outer : area.outer_rings()) {
      AreaShape shape;
      shape.kind = kind;
      shape.name = Text(tags, "name");
      shape.ring = Ring(outer);
      if (shape.ring.size() >= 4) m_data.areas.push_back(std::move(shape));
    }
  }

 private:
  OsmData& m_data;
  const GapReporter& m_gaps;
};

osmium::TagsFilter AreaFilter() {
  osmium::TagsFilter filter{false};
  filter.add_rule(true, "building");
  filter.add_rule(true, osmium::TagMatcher{"natural", osmium::StringMatcher::list{{"water", "wood", "grassland"}}});
  filter.add_rule(true, "waterway", "riverbank");
  filter.add_rule(true, osmium::TagMatcher{"landuse", osmium::StringMatcher::list{
                                                          {"reservoir", "basin", "forest", "grass", "meadow",
                                                           "recreation_ground", "village_green", "cemetery"}}});
  filter.add_rule(true, osmium::TagMatcher{"leisure", osmium::StringMatcher::list{{"park", "garden", "pitch"}}});
  filter.add_rule(true, osmium::TagMatcher{"boundary", osmium::StringMatcher::list{{"administrative", "postal_code"}}});
  return filter;
}

}  // namespace

std::vector<LonLat> ConvexHull(std::vector<LonLat> points) {
  std::vector<LonLat> hull = HullOf(std::move(points), [](const LonLat& p) { return std::pair{p.lon, p.lat}; });
  if (hull.size() < 3) return {};
  return hull;
}

int ParseMaxSpeed(const char* value) {
  if (!value) return 0;
  char* end = nullptr;
  const double v = std::strtod(value, &end);
  if (end == value || !(v > 0) || v > 300) return 0;
  while (*end == ' ') ++end;
  if (*end == 0) return static_cast<int>(std::lround(v));
  if (std::strcmp(end, "mph") == 0) return static_cast<int>(std::lround(v * 1.609344));
  if (std::strcmp(end, "km/h") == 0 || std::strcmp(end, "kmh") == 0) return static_cast<int>(std::lround(v));
  return 0;
}

OsmData ReadExtract(const std::filesystem::path& path, const Progress& progress) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw std::runtime_error("cannot read " + path.string() + ": " + ec.message());
  OsmData data;
  try {
    const osmium::io::File file{path.string()};

    // Pass 1: the relations that areas and boundaries are made of.
    if (progress) progress("relations", 0);
    osmium::area::Assembler::config_type config;
    config.ignore_invalid_locations = true;
    GapReporter gaps;
    config.problem_reporter = &gaps;
    osmium::area::MultipolygonManager<osmium::area::Assembler> areas{config, AreaFilter()};
    osmium::relations::read_relations(file, areas);

    // Pass 2: nodes with their locations, then ways and the areas they close.
    using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
    Index index;
    osmium::handler::NodeLocationsForWays<Index> locations{index};
    locations.ignore_errors();
    ContentHandler content{data};
    AreaHandler areaHandler{data, gaps};
    osmium::io::Reader reader{file, osmium::osm_entity_bits::nwr};
    auto& areaPass = areas.handler([&](osmium::memory::Buffer&& built) { osmium::apply(built, areaHandler); });
    int lastPercent = -1;
    while (osmium::memory::Buffer buffer = reader.read()) {
      osmium::apply(buffer, locations, content, areaPass);
      if (progress && size > 0) {
        const int percent = static_cast<int>(std::min<uint64_t>(100, reader.offset() * 100 / size));
        if (percent != lastPercent) progress("nodes and ways", lastPercent = percent);
      }
    }
    content.Finish();
    // Water and boundary relations whose members the extract holds only in
    // part: the pieces it has, to be closed along the map's edge.
    areas.for_each_incomplete_relation([&](const osmium::relations::RelationHandle& handle) {
      const osmium::Relation& relation = *handle;
      const osmium::TagList& tags = relation.tags();
      const bool water = IsWaterArea(tags);
      if (!water && !IsBoundary(tags)) return;
      std::vector<WayPiece> pieces;
      for (const auto& member : relation.members()) {
        if (member.type() != osmium::item_type::way || Is(member.role(), "inner")) continue;
        if (const osmium::Way* way = areas.get_member_way(member.ref()))
          for (WayPiece& p : Pieces(way->nodes())) pieces.push_back(std::move(p));
      }
      if (pieces.empty()) return;
      if (water) {
        data.openAreas.push_back(OpenArea{AreaKind::Water, Text(tags, "name"), std::move(pieces)});
      } else {
        Boundary b = BoundaryOf(tags);
        b.cutPieces = std::move(pieces);
        if (!b.name.empty() || !b.postalCode.empty()) data.boundaries.push_back(std::move(b));
      }
    });
    reader.close();
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot read " + path.string() + ": " + e.what());
  }
  return data;
}

}  // namespace quen::osm
