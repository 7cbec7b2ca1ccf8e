// Where arrival is tried on a map: the drives of the receiver table, the sharp
// turns and dead ends of the creep sweep, and the queue short of a destination.
#pragma once

#include <string>
#include <vector>

#include "tools/gpssim/route_plan.h"

namespace quen::arrival {

// A way into a place where the matching leaves a car that creeps and stops
// short of its destination: a turn of 150 degrees or more (the car creeps its
// first metres round it), or a dead end (the car creeps toward its end).
struct CreepPlace {
  std::string name;
  // The way driven, from the run-up's start on; each point's speed unset.
  std::vector<gpssim::PathPoint> points;
  // Metres along the way of the turn's junction, the creep starting there and
  // the destination lying the creep and the stop's distance further on; or,
  // negative, a dead end, whose end is the destination.
  double turnAt = -1.0;
};

// Turns of 150 degrees or more from a line of at least 25 m onto one that goes
// on at least 33 m, and dead ends more than 40 m long run up to from a line of
// at least 25 m: on the map folder (a device path), each run up to over up to
// 100 m of the straightest ways into it, and such that the system's route
// search from the run-up's start to the destination takes that way. Sorted as
// the map numbers its lines.
std::vector<CreepPlace> CreepPlaces(const std::u16string& mapFolder, std::string& error);

// The drive at a creep: at 6 m/s up to the creep, `creepLength` metres at
// `creep` m/s, standing `stopShort` metres short of the destination, which
// `destination` receives.
gpssim::RoutePath CreepDrive(const CreepPlace& place, double creepLength, double creep, double stopShort,
                             gpssim::PathPoint& destination);

// The drive at 6 m/s, then `creepLength` metres at `creep` m/s up to a stand
// `stop` metres along the place's way.
gpssim::RoutePath CreptTo(const CreepPlace& place, double stop, double creepLength, double creep);

}  // namespace quen::arrival
