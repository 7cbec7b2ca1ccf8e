#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "tools/arrival/drive_processes.h"
#include "tools/arrival/table_drive.h"
#include "tools/gpssim/local_frame.h"
#include "tools/gpssim/path_along.h"

namespace quen::arrival {
namespace {

using gpssim::PathPoint;

// One drive of a group, what it should do, and how it is named.
struct PointDrive {
  std::string name;
  WindowDrive drive;
  bool arrives = false;
  // Arrived within this many seconds of the first fix at the stand (a fix
  // every few seconds, a gap at the stop); or, driving through, before the
  // drive's stop.
  double within = kArrivedWithin;
  bool throughOnly = false;
};

// Seconds from the stop to the first fix at the stand.
double FirstFixAtStand(const WindowDrive& d) {
  if (d.epochs.empty() || d.stopsAt < 0.0) return 0.0;
  for (const gpssim::Epoch& e : d.epochs) {
    const double at = e.utc - d.epochs.front().utc;
    if (at >= d.stopsAt - 1e-6) return at - d.stopsAt;
  }
  return 0.0;
}

bool AsExpected(const PointDrive& p, const DriveOutcome& outcome) {
  if (!p.arrives) return outcome.routed && outcome.arrivals == 0;
  if (p.throughOnly) return outcome.routed && outcome.arrivals > 0 && outcome.arrivedAt < p.drive.stopsAt;
  return ArrivedInTime(p.drive, outcome, p.within + FirstFixAtStand(p.drive));
}

// Runs a group's drives (each map's in a process of its own) and prints how
// many went as they should, and with -v the others.
bool RunGroup(const TableOptions& options, std::ostream& out, const std::string& title,
              const std::vector<PointDrive>& drives) {
  std::vector<std::string> maps;
  std::vector<std::vector<WindowDrive>> groups;
  std::vector<std::pair<size_t, size_t>> where;
  for (const PointDrive& p : drives) {
    size_t g = 0;
    while (g < maps.size() && maps[g] != p.drive.map) ++g;
    if (g == maps.size()) {
      maps.push_back(p.drive.map);
      groups.emplace_back();
    }
    where.push_back({g, groups[g].size()});
    groups[g].push_back(p.drive);
  }
  const std::vector<std::vector<DriveOutcome>> outcomes = DriveGroups(groups);
  bool ran = true;
  int ok = 0;
  std::string others;
  for (size_t k = 0; k < drives.size(); ++k) {
    const DriveOutcome& outcome = outcomes[where[k].first][where[k].second];
    if (!outcome.error.empty()) ran = false;
    const bool good = AsExpected(drives[k], outcome);
    ok += good;
    if (!good) others.append("\n  ").append(drives[k].name).append(": ").append(Said(drives[k].drive, outcome));
  }
  out << title << ": " << ok << " of " << drives.size();
  if (options.verbose) out << others;
  out << "\n";
  out.flush();
  return ran;
}

// `metres` from `from` toward `to`.
PathPoint Toward(const PathPoint& from, const PathPoint& to, double metres) {
  const gpssim::LocalFrame frame(from.longitude, from.latitude);
  double east = 0.0, north = 0.0;
  frame.ToMetres(to.longitude, to.latitude, east, north);
  const double apart = std::hypot(east, north);
  PathPoint p = from;
  if (apart > 0.0) frame.ToDegrees(metres * east / apart, metres * north / apart, p.longitude, p.latitude);
  return p;
}

bool Plan(const std::string& map, const PathPoint& from, const PathPoint& to, gpssim::RoutePath& planned,
          std::ostream& out) {
  const std::string name = Format("to %.7f,", to.longitude) + Format("%.7f", to.latitude);
  return PlannedOrSaid({name.c_str(), map.c_str(), from, to}, planned, out);
}

// Point 1: one to three fixes 6-30 m forward at the start of a stand 35-55 m
// short (multipath beside a lorry, a signal reacquired).
bool ForwardFixes(const TableOptions& options, std::ostream& out) {
  const gpssim::RoutePath queue = QueuePath();
  const PathPoint queueEnd = kQueueEnd;
  gpssim::RoutePath vaduz;
  if (!PlannedOrSaid(kDrives[3], vaduz, out)) return false;
  const double length = gpssim::PathLength(vaduz.route);
  std::vector<PointDrive> drives;
  const std::pair<int, double> fixes[] = {{1, 0.0}, {2, 1.0}, {3, 10.0}};
  for (const auto& [count, at] : fixes) {
    for (double forward : {6.0, 15.0, 30.0}) {
      gpssim::ReceiverHabits habits;
      habits.outliers = count;
      habits.outliersAt = at;
      const std::string name = (count == 1 ? std::string("a fix ") : Format("%.0f fixes ", count)) +
                               Format("%.0f m forward %.0f s in", forward, at);
      PointDrive monaco{"Monaco queue 45 m short, " + name, {}};
      const PathPoint forwardPoint = Toward(queue.points.back(), queueEnd, forward);
      habits.outlierLongitude = forwardPoint.longitude;
      habits.outlierLatitude = forwardPoint.latitude;
      DriveStyle how;
      how.standing = kQueueing;
      monaco.drive = Received("Monaco", queue, 1.0, gpssim::Protocol::kNmea, habits, queueEnd, how);
      drives.push_back(monaco);
      for (double stop : {35.0, 45.0, 55.0}) {
        const PathPoint p = gpssim::PointAlong(vaduz.route, length - stop + forward);
        habits.outlierLongitude = p.longitude;
        habits.outlierLatitude = p.latitude;
        how.braking = 2.5;
        how.rolling = 0.0;
        PointDrive v{Format("Vaduz %.0f m short, ", stop) + name, {}};
        v.drive = Received("Liechtenstein", ShortOf(vaduz.route, stop, 0.0), 1.0, gpssim::Protocol::kNmea, habits,
                           kDrives[3].to, how);
        drives.push_back(v);
      }
    }
  }
  return RunGroup(options, out, "1. one to three fixes 6-30 m forward 0-10 s into a stand 35-55 m short: kept",
                  drives);
}

// Point 2: fixes leaning 5-15 m toward a later pass of the route while the
// car stands where it passes near its destination.
bool LeaningFixes(const TableOptions& options, std::ostream& out) {
  struct Place {
    const char* name;
    const char* map;
    PathPoint from, to;
    double shortBy;  // where the car stands, by road
  };
  const Place places[] = {
      {"Vaduz, 102 m short by road, 20 m by air", "Liechtenstein", kDrives[3].from, {9.5246947, 47.1406924}, 102.0},
      {"Monaco, a loop's start 22 m from it by air", "Monaco", {7.4140596, 43.7295391}, {7.4136867, 43.7298086}, -1.0},
  };
  std::vector<PointDrive> drives;
  for (const Place& place : places) {
    gpssim::RoutePath planned;
    if (!Plan(place.map, place.from, place.to, planned, out)) return false;
    const double length = gpssim::PathLength(planned.route);
    // The loop's car stands where it asked for its route, 12 m into it.
    const double stop = place.shortBy > 0.0 ? place.shortBy : length - 12.0;
    for (double lean : {5.0, 10.0, 15.0}) {
      for (double standing : {20.0, 60.0}) {
        gpssim::ReceiverHabits habits;
        habits.restOffset = lean;
        habits.offsetLongitude = place.to.longitude;
        habits.offsetLatitude = place.to.latitude;
        DriveStyle how;
        how.standing = standing;
        PointDrive p{std::string(place.name) + Format(", %.0f m toward the destination for %.0f s", lean, standing), {}};
        p.drive = Received(place.map, ShortOf(planned.route, stop, 8.0), 1.0, gpssim::Protocol::kNmea, habits,
                           place.to, how);
        drives.push_back(p);
      }
    }
  }
  return RunGroup(options, out, "2. fixes leaning 5-15 m toward a later pass near the destination, 20-60 s: kept",
                  drives);
}

// Points 3 and 5: gaps round the sharp turns of the options' map, and slow
// receivers into its turns and dead ends.
bool SlowRound(const TableOptions& options, std::ostream& out) {
  std::vector<CreepPlace> places;
  if (!PlacesAsked(options, out, places)) return false;
  if (options.firstPlaces > 0 && places.size() > static_cast<size_t>(options.firstPlaces))
    places.resize(static_cast<size_t>(options.firstPlaces));
  std::vector<PointDrive> gaps, slow;
  for (const CreepPlace& place : places) {
    PathPoint destination;
    if (place.turnAt >= 0.0) {
      // Round the turn at 6 m/s to its destination 25 m past it.
      const gpssim::RoutePath round = CreepDrive(place, 25.0, 6.0, 0.0, destination);
      for (double silent : {4.0, 8.0, 12.0}) {
        gpssim::ReceiverHabits habits;
        habits.silentBeforeStop = silent;
        gaps.push_back({place.name + Format(": %.0f s silent", silent),
                        Received(options.map, round, 1.0, gpssim::Protocol::kNmea, habits, destination), true});
      }
      for (double every : {5.0, 10.0})
        gaps.push_back({place.name + Format(": a fix every %.0f s", every),
                        Received(options.map, round, 1.0 / every, gpssim::Protocol::kNmea, {}, destination), true});
      // 8 m crept at 1 m/s, standing 17 m short, the last 12 s silent.
      gpssim::ReceiverHabits habits;
      habits.silentBeforeStop = 12.0;
      slow.push_back({place.name + ": 12 s silent",
                      Received(options.map, CreepDrive(place, 8.0, 1.0, 17.0, destination), 1.0,
                               gpssim::Protocol::kNmea, habits, destination),
                      true});
    } else {
      // 8 m crept at 0.5 m/s, standing 20 m short, a fix every 7 s.
      slow.push_back({place.name + ": a fix every 7 s",
                      Received(options.map, CreepDrive(place, 8.0, 0.5, 20.0, destination), 1.0 / 7.0,
                               gpssim::Protocol::kNmea, {}, destination),
                      true});
    }
  }
  const bool ran = RunGroup(options, out,
                            "3. round the turns at 6 m/s to 25 m past them, 4-12 s silent or a fix every 5-10 s: "
                            "arrived within 5 s of the stand's first fix",
                            gaps);
  // Point 5's stands round the turns mirrored: the same drive stopping 10 m
  // before the turn, where its fixes lie as near the way past it, 35 m short.
  std::vector<PointDrive> mirrored;
  for (const CreepPlace& place : places) {
    if (place.turnAt < 0.0) continue;
    gpssim::ReceiverHabits habits;
    habits.silentBeforeStop = 12.0;
    const PathPoint destination = gpssim::PointAlong(place.points, place.turnAt + 25.0);
    mirrored.push_back({place.name + ": 12 s silent, 10 m before the turn",
                        Received(options.map, CreptTo(place, place.turnAt - 10.0, 8.0, 1.0), 1.0,
                                 gpssim::Protocol::kNmea, habits, destination),
                        false});
  }
  const bool slowRan = RunGroup(options, out,
                                "5. 8 m crept round the turns 12 s silent, 17 m short, or into the dead ends a fix "
                                "every 7 s, 20 m short: arrived within 5 s of the stand's first fix",
                                slow);
  return RunGroup(options, out, "5. the same crept to 10 m before the turns, 35 m short: kept", mirrored) &&
         slowRan && ran;
}

// Point 4: 20-120 s without a fix at 10-30 m/s, ending at the destination.
bool LongGaps(const TableOptions& options, std::ostream& out) {
  const PathPoint to{9.5125508, 47.1547355};
  gpssim::RoutePath planned;
  if (!Plan("Liechtenstein", {9.5200, 47.1000}, to, planned, out)) return false;
  const double length = gpssim::PathLength(planned.route);
  std::vector<PointDrive> drives;
  for (double speed : {10.0, 20.0, 30.0}) {
    for (double silent : {20.0, 40.0, 80.0, 120.0}) {
      // The gap within the drive, after its first minute.
      if (speed * silent > length - 600.0) continue;
      gpssim::ReceiverHabits habits;
      habits.silentBeforeStop = silent;
      drives.push_back({Format("%.0f m/s, %.0f s silent", speed, silent),
                        Received("Liechtenstein", ShortOf(planned.route, 0.0, speed), 1.0, gpssim::Protocol::kNmea,
                                 habits, to),
                        true});
    }
  }
  return RunGroup(options, out,
                  "4. 20-120 s without a fix at 10-30 m/s to the destination (a " + Format("%.0f", length) +
                      " m route): arrived within 5 s of the first fix",
                  drives);
}

// Point 6: driving through the destination without stopping.
bool DrivingThrough(const TableOptions& options, std::ostream& out) {
  std::vector<PointDrive> drives;
  for (const TableDrive* d : {&kDrives[0], &kDrives[3]}) {
    gpssim::RoutePath planned, onward;
    if (!PlannedOrSaid(*d, planned, out)) return false;
    // On 300 m the way the route last went.
    const std::vector<PathPoint>& r = planned.route;
    const PathPoint beyond = Toward(r.back(), Toward(r[r.size() - 2], r.back(), 1e3), 300.0);
    if (!Plan(d->map, r.back(), beyond, onward, out)) return false;
    std::vector<PathPoint> through = r;
    through.insert(through.end(), onward.route.begin() + 1, onward.route.end());
    for (double speed : {5.0, 10.0, 20.0, 30.0}) {
      for (double every : {1.0, 3.0, 5.0}) {
        gpssim::RoutePath path;
        path.points = through;
        for (PathPoint& p : path.points) p.speed = speed;
        path.route = path.points;
        PointDrive p{std::string(d->name) + Format(" at %.0f m/s, a fix every %.0f s", speed, every),
                     Received(d->map, path, 1.0 / every, gpssim::Protocol::kNmea, {}, d->to), true};
        p.throughOnly = true;
        drives.push_back(p);
      }
    }
  }
  return RunGroup(options, out, "6. through the destination at 5-30 m/s, a fix every 1-5 s: arrived on the way",
                  drives);
}

// Point 8: stands of 1-60 minutes without a fix after fixes that drift at
// rest, and a receiver's clock that jumps on at a stand, 150 m short.
bool LongStands(const TableOptions& options, std::ostream& out) {
  gpssim::RoutePath planned;
  if (!PlannedOrSaid(kDrives[3], planned, out)) return false;
  const gpssim::RoutePath path = ShortOf(planned.route, 150.0, 10.0);
  std::vector<PointDrive> drives;
  for (double drift : {0.05, 0.2}) {
    for (double minutes : {1.0, 10.0, 60.0}) {
      gpssim::ReceiverHabits habits;
      habits.restDrift = drift;
      habits.silentAtRestFrom = 60.0;
      habits.silentAtRest = 60.0 * minutes;
      DriveStyle how;
      how.standing = 60.0 + habits.silentAtRest + kStanding;
      drives.push_back({Format("drifting %.2f m/s, then %.0f min without a fix", drift, minutes),
                        Received("Liechtenstein", path, 1.0, gpssim::Protocol::kNmea, habits, kDrives[3].to, how)});
    }
  }
  for (double at : {-1.0, 0.0, 5.0}) {
    gpssim::ReceiverHabits habits;
    habits.clockJump = 8.0;
    habits.clockJumpAt = at;
    drives.push_back({Format("the clock +8 s from %+.0f s", at),
                      Received("Liechtenstein", path, 1.0, gpssim::Protocol::kNmea, habits, kDrives[3].to)});
  }
  return RunGroup(options, out,
                  "8. 150 m short: fixes drifting at rest then 1-60 min without one, or the clock +8 s at the stand: "
                  "kept",
                  drives);
}

}  // namespace

bool PointsTable(const TableOptions& options, std::ostream& out) {
  out << "\nThe points of the arrival as one belief, each group's drives as they should be (-v: the others)\n";
  bool ran = ForwardFixes(options, out);
  ran = LeaningFixes(options, out) && ran;
  ran = SlowRound(options, out) && ran;
  ran = LongGaps(options, out) && ran;
  ran = DrivingThrough(options, out) && ran;
  return LongStands(options, out) && ran;
}

}  // namespace quen::arrival
