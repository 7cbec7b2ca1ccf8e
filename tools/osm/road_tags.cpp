#include "tools/osm/road_tags.h"

#include <cstring>
#include <string_view>

#include <osmium/osm/tag.hpp>

namespace quen::osm {

namespace {

bool Is(const char* value, const char* wanted) { return value && std::strcmp(value, wanted) == 0; }

bool IsAny(const char* value, std::initializer_list<const char*> wanted) {
  for (const char* w : wanted)
    if (Is(value, w)) return true;
  return false;
}

enum class Access { Unset, Open, Destination, Closed };

// The most specific of `keys` that the tags give, and what its value says.
struct AccessTag {
  Access access = Access::Unset;
  const char* key = nullptr;
  const char* value = nullptr;
};

// The access keys for a car, the most specific first.
constexpr const char* kCarKeys[] = {"motorcar", "motor_vehicle", "vehicle", "access"};

// `motorOnly`: without the general `access`.
AccessTag MostSpecific(const osmium::TagList& tags, bool motorOnly = false) {
  for (const char* key : kCarKeys) {
    if (motorOnly && std::strcmp(key, "access") == 0) break;
    const char* v = tags[key];
    if (!v) continue;
    if (IsAny(v, {"no", "private", "agricultural", "forestry", "delivery", "emergency", "military", "official", "psv",
                  "bus"}))
      return {Access::Closed, key, v};
    if (IsAny(v, {"destination", "customers"})) return {Access::Destination, key, v};
    return {Access::Open, key, v};  // yes, permissive, designated...
  }
  return {};
}

}  // namespace

bool ParseRoadKind(const char* highway, RoadKind& kind, bool& link) {
  if (!highway) return false;
  std::string_view v(highway);
  link = false;
  constexpr std::string_view kLink = "_link";
  if (v.size() > kLink.size() && v.substr(v.size() - kLink.size()) == kLink) {
    link = true;
    v.remove_suffix(kLink.size());
  }
  struct Entry {
    std::string_view name;
    RoadKind kind;
    bool linkAllowed;
  };
  static constexpr Entry kKinds[] = {
      {"motorway", RoadKind::Motorway, true},          {"trunk", RoadKind::Trunk, true},
      {"primary", RoadKind::Primary, true},            {"secondary", RoadKind::Secondary, true},
      {"tertiary", RoadKind::Tertiary, true},          {"unclassified", RoadKind::Unclassified, false},
      {"residential", RoadKind::Residential, false},   {"living_street", RoadKind::LivingStreet, false},
      {"service", RoadKind::Service, false},           {"road", RoadKind::Unclassified, false},
      {"track", RoadKind::Track, false},
  };
  for (const Entry& e : kKinds) {
    if (e.name == v && (!link || e.linkAllowed)) {
      kind = e.kind;
      return true;
    }
  }
  return false;
}

CarRoad ReadCarRoad(const osmium::TagList& tags) {
  CarRoad road;
  const char* highway = tags["highway"];
  if (!highway) {
    road.whyNot = "no highway";
    return road;
  }
  const bool pedestrian = Is(highway, "pedestrian");
  if (pedestrian) {
    road.kind = RoadKind::LivingStreet;
  } else if (!ParseRoadKind(highway, road.kind, road.link)) {
    road.whyNot = std::string("highway=") + highway;
    return road;
  }
  if (IsAny(tags["area"], {"yes", "true", "1"})) {
    road.whyNot = "area";
    return road;
  }
  const AccessTag access = MostSpecific(tags);
  if (access.access == Access::Closed) {
    road.whyNot = std::string(access.key) + "=" + access.value;
    return road;
  }
  // Pedestrian streets only where a sign lets cars in.
  if (pedestrian && access.access == Access::Unset) {
    road.whyNot = "highway=pedestrian";
    return road;
  }
  // A track is a farm or forest way unless its tags open it to motor vehicles
  // (a general access=yes does not) or it is paved.
  const bool openToMotorVehicles = MostSpecific(tags, true).access != Access::Unset;
  if (road.kind == RoadKind::Track && !openToMotorVehicles && !Is(tags["tracktype"], "grade1")) {
    road.whyNot = "track not open to motor vehicles";
    return road;
  }
  road.drivable = true;
  road.destinationOnly = access.access == Access::Destination || IsAny(tags["service"], {"parking_aisle", "driveway"});
  return road;
}

bool StopsCars(const osmium::TagList& tags) {
  const char* barrier = tags["barrier"];
  if (!barrier || Is(barrier, "no")) return false;
  const Access access = MostSpecific(tags).access;
  // Barriers that open for a car, or that it drives over or under; a rising
  // bollard is one of them.
  if (IsAny(barrier, {"gate", "lift_gate", "swing_gate", "sliding_gate", "hampshire_gate", "bump_gate", "toll_booth",
                      "border_control", "cattle_grid", "entrance", "sally_port", "height_restrictor"}) ||
      (Is(barrier, "bollard") && Is(tags["bollard"], "rising")))
    return access == Access::Closed || Is(tags["locked"], "yes");
  return access != Access::Open && access != Access::Destination;
}

}  // namespace quen::osm
