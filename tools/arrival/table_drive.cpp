/*
 * Builds the drives the arrival tables put through the module's window and reads their outcomes. A
 * TableDrive's route is planned by PlannedOrSaid, cut by ShortOf or replaced by QueuePath, then
 * turned by Received into a WindowDrive carrying the receiver's epochs, the destination and the
 * moment the car stops. After the drive, Said and ArrivedInTime judge the DriveOutcome against
 * that stop.
 */
#include "tools/arrival/table_drive.h"

#include <cmath>
#include <cstdio>

#include "platform/base/textconv.h"
#include "tools/gpssim/path_along.h"

namespace quen::arrival {

using gpssim::PathPoint;

namespace {

// Every drive's epochs start at this one UTC moment.
constexpr double kStartUtc = 1714552200.0;  // 2024-05-01 08:30:00 UTC

bool Planned(const TableDrive& d, gpssim::RoutePath& planned, std::string& error) {
  gpssim::RouteRequest request;
  request.mapFolder = MapFolder(d.map);
  request.fromLongitude = d.from.longitude;
  request.fromLatitude = d.from.latitude;
  request.toLongitude = d.to.longitude;
  request.toLatitude = d.to.latitude;
  return gpssim::PlanRoute(request, planned, error);
}

}  // namespace

// Text past 95 characters is cut, and an unused b is ignored: Format("arrived %+.1f s", 1.24)
// gives "arrived +1.2 s".
std::string Format(const char* format, double a, double b) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::u16string MapFolder(const std::string& map) { return u"\\Maps\\" + quen::Utf8ToUtf16(map); }

WindowDrive Received(const std::string& map, const gpssim::RoutePath& path, double rate, gpssim::Protocol protocol,
                     const gpssim::ReceiverHabits& habits, const PathPoint& destination, const DriveStyle& how) {
  const gpssim::ReceiverNoise& noise = how.noise;
  const double standing = how.standing;
  gpssim::DriveOptions options;
  options.braking = how.braking;
  options.rolling = how.rolling;
  options.rate = rate;
  options.startUtc = kStartUtc;
  options.seed = habits.seed;
  options.noise = noise;
  // Seconds standing times the rate, rounded up so that a part counts as a whole epoch: 2.5 s at
  // rate 1 gives 3 epochs.
  options.standingEpochs = static_cast<int>(std::ceil(standing * rate));
  gpssim::RouteDrive route(path, options);
  const gpssim::ReceivedDrive received = gpssim::Receive(route, habits);
  WindowDrive drive;
  drive.map = map;
  drive.epochs = received.epochs;
  drive.protocol = protocol;
  drive.toLongitude = destination.longitude;
  drive.toLatitude = destination.latitude;
  drive.stopsAt = received.stopsAt;
  return drive;
}

std::string Said(const WindowDrive& drive, const DriveOutcome& outcome) {
  // Checked in this order, so an error hides the routing and no route hides the arrivals. With
  // arrivedAt 26.2, stopsAt 25.0 and no phase, it reads "arrived +1.2 s".
  if (!outcome.error.empty()) return "error: " + outcome.error;
  if (!outcome.routed) return "no route";
  return outcome.arrivals > 0 ? Format("arrived %+.1f s", outcome.AfterStop(drive)) : "kept";
}

bool ArrivedInTime(const WindowDrive& drive, const DriveOutcome& outcome, double within) {
  // An early arrival also passes, because its AfterStop is negative: within 5 s, -3.0 and +4.9
  // pass and +5.1 does not.
  return outcome.routed && outcome.arrivals > 0 && outcome.AfterStop(drive) <= within;
}

const TableDrive kDrives[4] = {
    {"to Rue Grimaldi", "Monaco", {7.4239, 43.7373}, {7.4188458, 43.7346338}},
    {"round the corner", "Monaco", {7.4215, 43.7395}, {7.4254, 43.7401}},
    {"into a dead end", "Monaco", {7.4205, 43.7400}, {7.4245128, 43.7403700}},
    {"in Vaduz", "Liechtenstein", {9.5160, 47.1370}, {9.5215722, 47.1394992}},
};

bool PlannedOrSaid(const TableDrive& d, gpssim::RoutePath& planned, std::ostream& out) {
  std::string error;
  if (Planned(d, planned, error)) return true;
  out << "\n" << d.name << " (" << d.map << "): " << error << "\n";
  return false;
}

gpssim::RoutePath QueuePath() {
  gpssim::RoutePath path;
  path.points = {{7.4193373, 43.7351704, 5.0}, {7.4192473, 43.7350820, 5.0}, {7.4191391, 43.7349609, 5.0}};
  path.route = path.points;
  return path;
}

gpssim::RoutePath ShortOf(const std::vector<PathPoint>& route, double stop, double speed) {
  gpssim::RoutePath path;
  // Keeps the first length minus `stop` metres: a 300 m route with stop 45 gives 0 to 255 m. A
  // speed of 0 or less keeps the road speeds.
  path.points = gpssim::Stretch(route, 0.0, gpssim::PathLength(route) - stop);
  if (speed > 0.0)
    for (PathPoint& p : path.points) p.speed = speed;
  path.route = path.points;
  return path;
}

bool PlacesAsked(const TableOptions& options, std::ostream& out, std::vector<CreepPlace>& places) {
  std::string error;
  places = CreepPlaces(MapFolder(options.map), error);
  // Success is judged by an empty error, not by a non-empty list of places.
  if (!error.empty()) {
    out << options.map << ": " << error << "\n";
    return false;
  }
  if (!options.placesNamed.empty())
    std::erase_if(places, [&](const CreepPlace& p) { return p.name.find(options.placesNamed) == std::string::npos; });
  return true;
}

}  // namespace quen::arrival
