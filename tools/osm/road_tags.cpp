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

// One part of an access value; Unset for a value the rules do not know
// ("unknown", "discouraged", a misspelling).
Access ReadAccessPart(std::string_view part) {
  while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  for (std::string_view closed : {"no", "private", "agricultural", "forestry", "delivery", "emergency", "military",
                                  "official", "psv", "bus", "permit"})
    if (part == closed) return Access::Closed;
  if (part == "destination" || part == "customers") return Access::Destination;
  if (part == "yes" || part == "permissive" || part == "designated") return Access::Open;
  return Access::Unset;
}

// An access value, also a list of parts ("agricultural;forestry"): it closes
// when every part it knows closes, else it says what its most open part says.
Access ReadAccessValue(std::string_view value) {
  Access most = Access::Unset;
  bool closed = false;
  for (size_t at = 0; at <= value.size();) {
    size_t end = value.find(';', at);
    if (end == std::string_view::npos) end = value.size();
    const Access part = ReadAccessPart(value.substr(at, end - at));
    if (part == Access::Closed) {
      closed = true;
    } else if (part == Access::Open || (part == Access::Destination && most != Access::Open)) {
      most = part;
    }
    at = end + 1;
  }
  return most != Access::Unset ? most : closed ? Access::Closed : Access::Unset;
}

// `motorOnly`: without the general `access`. A key whose value the rules do
// not know says nothing: the next key decides.
AccessTag MostSpecific(const osmium::TagList& tags, bool motorOnly = false) {
  for (const char* key : kCarKeys) {
    if (motorOnly && std::strcmp(key, "access") == 0) break;
    const char* v = tags[key];
    if (!v) continue;
    const Access access = ReadAccessValue(v);
    if (access != Access::Unset) return {access, key, v};
  }
  return {};
}

// The highway=* values of the road kinds, each kind's own value first.
struct KindEntry {
  std::string_view name;
  RoadKind kind;
  bool linkAllowed;
};
constexpr KindEntry kKinds[] = {
    {"motorway", RoadKind::Motorway, true},          {"trunk", RoadKind::Trunk, true},
    {"primary", RoadKind::Primary, true},            {"secondary", RoadKind::Secondary, true},
    {"tertiary", RoadKind::Tertiary, true},          {"unclassified", RoadKind::Unclassified, false},
    {"residential", RoadKind::Residential, false},   {"living_street", RoadKind::LivingStreet, false},
    {"service", RoadKind::Service, false},           {"road", RoadKind::Unclassified, false},
    {"track", RoadKind::Track, false},
};

}  // namespace

std::string HighwayValue(RoadKind kind, bool link) {
  for (const KindEntry& e : kKinds)
    if (e.kind == kind) return std::string(e.name) + (link && e.linkAllowed ? "_link" : "");
  return "road";
}

bool ParseRoadKind(const char* highway, RoadKind& kind, bool& link) {
  if (!highway) return false;
  std::string_view v(highway);
  link = false;
  constexpr std::string_view kLink = "_link";
  if (v.size() > kLink.size() && v.substr(v.size() - kLink.size()) == kLink) {
    link = true;
    v.remove_suffix(kLink.size());
  }
  for (const KindEntry& e : kKinds) {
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
  // bollard and a lowered kerb are among them.
  if (IsAny(barrier, {"gate", "lift_gate", "swing_gate", "sliding_gate", "hampshire_gate", "bump_gate", "toll_booth",
                      "border_control", "cattle_grid", "entrance", "sally_port", "height_restrictor", "arch"}) ||
      (Is(barrier, "bollard") && Is(tags["bollard"], "rising")) ||
      (Is(barrier, "kerb") && IsAny(tags["kerb"], {"lowered", "flush"})))
    return access == Access::Closed || Is(tags["locked"], "yes");
  return access != Access::Open && access != Access::Destination;
}

}  // namespace quen::osm
