// How the map builder reads OpenStreetMap tags for cars, as the usual car
// routing profiles do: which highways a car may drive (the most specific access
// tag whose value the rules know decides, a list of values closing where all
// its parts close; a track only where its tags open it to motor vehicles or it
// is paved), which of them it should enter only to reach a place on them, and
// which nodes on a road stop it.
#pragma once

#include <string>

#include "tools/osm/osm_data.h"

namespace osmium {
class TagList;
}

namespace quen::osm {

// The road kind of a highway=* value; false when it is no car road kind.
bool ParseRoadKind(const char* highway, RoadKind& kind, bool& link);
// The highway=* value of a road kind ("motorway_link", "service").
std::string HighwayValue(RoadKind kind, bool link);

struct CarRoad {
  bool drivable = false;
  RoadKind kind = RoadKind::Residential;
  bool link = false;             // *_link: ramps and slip roads
  bool destinationOnly = false;  // access=destination, a parking aisle, a driveway
  std::string whyNot;            // when not drivable: "highway=footway", "access=private", "area"...
};

// What a way's tags make of it for a car.
CarRoad ReadCarRoad(const osmium::TagList& tags);

// Whether a node on a road stops cars: a barrier they cannot pass (a bollard,
// a block...) unless its own access tags let motor vehicles through, or one
// they pass (a gate, a toll booth...) that its access tags close.
bool StopsCars(const osmium::TagList& tags);

}  // namespace quen::osm
