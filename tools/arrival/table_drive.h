// What the tables share: a drive through a receiver made from a path, how a
// drive's outcome reads, the receiver table's drives and their routes, and
// the creep sweep's places.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/arrival/arrival_places.h"
#include "tools/arrival/arrival_tables.h"
#include "tools/arrival/window_drive.h"
#include "tools/gpssim/receiver_habits.h"
#include "tools/gpssim/route_drive.h"

namespace quen::arrival {

constexpr double kArrivedWithin = 5.0;  // seconds after the stop
constexpr double kStanding = 20.0;      // seconds the car stands at its stop
constexpr double kQueueing = 60.0;      // seconds the queue stands
const gpssim::ReceiverNoise kExact{0.0, 0.0, 0.0, 0.0, 0.0};

std::string Format(const char* format, double a, double b = 0.0);
std::u16string MapFolder(const std::string& map);

// How a drive goes beyond its path: the receiver's noise, how long the car
// stands at its end, and how it brakes there.
struct DriveStyle {
  gpssim::ReceiverNoise noise;
  double standing = kStanding;
  double braking = 1.5, rolling = 1.5;  // gpssim::DriveOptions's
};

// The drive of `path` through a receiver at `rate` with `habits`, to `destination`.
WindowDrive Received(const std::string& map, const gpssim::RoutePath& path, double rate, gpssim::Protocol protocol,
                     const gpssim::ReceiverHabits& habits, const gpssim::PathPoint& destination,
                     const DriveStyle& how = {});

// "arrived +1.2 s" (after the stop; before it negative) or "kept".
std::string Said(const WindowDrive& drive, const DriveOutcome& outcome);
// Arrived within `within` seconds of the stop.
bool ArrivedInTime(const WindowDrive& drive, const DriveOutcome& outcome, double within = kArrivedWithin);

struct TableDrive {
  const char* name;
  const char* map;
  gpssim::PathPoint from, to;
};
// The receiver table's drives; the first one's also queues.
extern const TableDrive kDrives[4];

// The route the system plans for the drive, else its error said on `out`.
bool PlannedOrSaid(const TableDrive& d, gpssim::RoutePath& planned, std::ostream& out);

// The queue on Rue Grimaldi: into it at 5 m/s from 25 m before it, standing
// 45 m short of `kQueueEnd`.
gpssim::RoutePath QueuePath();
constexpr gpssim::PathPoint kQueueEnd{7.4188429, 43.7346305};

// The drive's path up to `stop` metres short of the planned route's end, at
// the route's road speeds or all at `speed` m/s.
gpssim::RoutePath ShortOf(const std::vector<gpssim::PathPoint>& route, double stop, double speed);

// The sharp turns and dead ends of the options' map whose names hold the
// text asked for; false (the error printed) when the map cannot be read.
bool PlacesAsked(const TableOptions& options, std::ostream& out, std::vector<CreepPlace>& places);

}  // namespace quen::arrival
