/*
 * Prints tables of how simulated drives arrive. Each table builds WindowDrives with Received, runs
 * them as groups through DriveGroups, and scores each outcome against what it should be.
 * ReceiverTable and HabitsTable use fixed drives from kDrives, CreepTable and HairpinTable use
 * places PlacesAsked finds on a map, and QueueTable uses a queue in Monaco. A drive is judged
 * either by ArrivedInTime or by being routed with no arrival. Each table returns false if a route
 * or place lookup fails or any drive reports an error.
 */
#include "tools/arrival/arrival_tables.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/arrival/drive_processes.h"
#include "tools/arrival/table_drive.h"
#include "tools/gpssim/path_along.h"

namespace quen::arrival {
namespace {

using gpssim::PathPoint;

struct Receiver {
  const char* name;
  double rate;
  gpssim::Protocol protocol;
  // Seconds without a position before the stop, passed on as silentBeforeStop.
  double silent;
  // Passed on as ReceiverHabits::courseLeftOutBelow, in m/s.
  double courseLeftOutBelow = 0.0;
};

// How the car stops: braking as the simulator does by default, braking
// harder to a standstill, or at once; the harder ones from 10, 12 or 14 m/s
// (by the receiver's row) with the fixes arriving between the ticks.
struct StopStyle {
  const char* name;
  // braking is in m/s² and rolling in m/s, both copied into DriveStyle.
  double braking, rolling;
  // Selects the 10, 12 or 14 m/s approach speeds and the timing phases.
  bool hard;
};

}  // namespace

bool ReceiverTable(const TableOptions& options, std::ostream& out, TableFigures* figures) {
  TableFigures found;
  const Receiver receivers[] = {
      {"1 Hz", 1.0, gpssim::Protocol::kNmea, 0.0},
      {"5 Hz", 5.0, gpssim::Protocol::kNmea, 0.0},
      {"a fix every 3 s", 1.0 / 3.0, gpssim::Protocol::kNmea, 0.0},
      {"a fix every 5 s", 0.2, gpssim::Protocol::kNmea, 0.0},
      {"SiRF binary, 1 Hz", 1.0, gpssim::Protocol::kSirf, 0.0},
      {"3 s without a fix", 1.0, gpssim::Protocol::kNmea, 3.0},
      {"6 s without a fix", 1.0, gpssim::Protocol::kNmea, 6.0},
      {"10 s without a fix", 1.0, gpssim::Protocol::kNmea, 10.0},
      {"no course < 2 m/s", 1.0, gpssim::Protocol::kNmea, 0.0, 2.0},
  };
  const StopStyle styles[] = {
      {"braking as the simulator does (1.5 m/s², the last metres rolled at 1.5 m/s)", 1.5, 1.5, false},
      {"braking at 2.5 m/s² to a standstill from 10-14 m/s, the fixes 0.1-0.3 s after the ticks", 2.5, 0.0, true},
      {"stopping at once from 10-14 m/s, the fixes 0.1-0.3 s after the ticks", 0.0, 0.0, true},
  };
  // Metres short of the destination: 0 and 5 should arrive, 45 and 80 should not.
  const double stops[] = {0.0, 5.0, 45.0, 80.0};
  bool ran = true;
  for (const TableDrive& d : kDrives) {
    // Drives and receivers are filtered by substring of their names.
    if (std::string(d.name).find(options.drivesNamed) == std::string::npos) continue;
    gpssim::RoutePath planned;
    // A drive whose route cannot be planned is reported by PlannedOrSaid, skipped, and makes the
    // result false.
    if (!PlannedOrSaid(d, planned, out)) {
      ran = false;
      continue;
    }
    for (const StopStyle& style : styles) {
      out << "\n" << d.name << " (" << d.map << ", " << Format("%.0f m", gpssim::PathLength(planned.route)) << "), "
          << style.name << "\n";
      char head[160];
      std::snprintf(head, sizeof head, "%-20s %16s %16s %16s %16s\n", "receiver", "at the destination", "5 m short",
                    "45 m short", "80 m short");
      out << head;
      int row = 0;
      for (const Receiver& r : receivers) {
        // row advances for every receiver before the name filter, so each receiver keeps its speed
        // whatever is asked: rows 0, 3 and 6 run at 10 m/s, rows 1, 4 and 7 at 12 m/s.
        const double speed = style.hard ? 10.0 + 2.0 * (row++ % 3) : 0.0;
        if (std::string(r.name).find(options.receiversNamed) == std::string::npos) continue;
        char name[64];
        std::snprintf(name, sizeof name, "%-20s", r.name);
        out << name;
        out.flush();
        std::vector<WindowDrive> group;
        for (double stop : stops) {
          gpssim::ReceiverHabits habits;
          habits.silentBeforeStop = r.silent;
          habits.courseLeftOutBelow = r.courseLeftOutBelow;
          DriveStyle how;
          how.braking = style.braking;
          how.rolling = style.rolling;
          group.push_back(Received(d.map, ShortOf(planned.route, stop, speed), r.rate, r.protocol, habits, d.to, how));
          group.back().realTime = options.realTime;
          // After push_back the group holds 1 to 4 drives, giving phases of 0.2, 0.3, 0.1 and 0.2
          // s for the four stops.
          if (style.hard) group.back().phase = 0.1 * static_cast<double>(1 + group.size() % 3);
        }
        // The one group runs together; outcomes come back in group order, so index k pairs each
        // drive with stops[k].
        const std::vector<DriveOutcome> outcomes = DriveGroups({group})[0];
        for (size_t k = 0; k < group.size(); ++k) {
          const WindowDrive& drive = group[k];
          const DriveOutcome& outcome = outcomes[k];
          if (!outcome.error.empty()) ran = false;
          const bool arrives = stops[k] < 30.0;
          // Stops of 0 and 5 m must arrive in time; stops of 45 and 80 m must be routed with no
          // arrival at all.
          const bool asExpected = arrives ? ArrivedInTime(drive, outcome) : outcome.routed && outcome.arrivals == 0;
          found.asExpected += asExpected;
          ++found.drives;
          found.ticks += outcome.ticks;
          // Tick counts and processor seconds are summed over all drives for the mean printed at
          // the end.
          found.tickSeconds += outcome.tickSeconds;
          char cell[48];
          std::snprintf(cell, sizeof cell, " %15s%s", Said(drive, outcome).c_str(), asExpected ? " " : "!");
          out << cell;
        }
        out << "\n";
        out.flush();
      }
    }
  }
  out << "\n" << found.asExpected << " of " << found.drives
      << " drives as they should be (arrived within 5 s of a stop within 30 m, else kept; ! marks the others)\n";
  // The mean is given in microseconds per tick, and as 0 when no tick was counted; it is printed
  // only when drives are not paced in real time.
  if (!options.realTime)
    out << Format("the window's navigation tick: %.0f microseconds of its thread's processor time (mean of %.0f)\n",
                  found.ticks > 0 ? 1e6 * found.tickSeconds / found.ticks : 0.0, found.ticks);
  // figures receives the totals even when some drive failed.
  if (figures) *figures = found;
  return ran;
}

bool CreepTable(const TableOptions& options, std::ostream& out) {
  std::vector<CreepPlace> places;
  if (!PlacesAsked(options, out, places)) return false;
  // A firstPlaces of 0 or less keeps every place.
  if (options.firstPlaces > 0 && places.size() > static_cast<size_t>(options.firstPlaces))
    places.resize(static_cast<size_t>(options.firstPlaces));
  size_t turns = 0;
  // Places with a non-negative turnAt are turns; the rest are dead ends.
  for (const CreepPlace& p : places) turns += p.turnAt >= 0.0;
  out << "\nCreeping 8 m into " << turns << " turns of 150 degrees or more and " << places.size() - turns
      << " dead ends of " << options.map << (options.creepNoise ? " (the captures' receiver noise)" : "")
      << (options.creepCourseLeftOut ? " (no course below 2 m/s)" : "")
      << ", then standing: arrived within 5 s of the stop\n";
  const double creeps[] = {0.3, 0.5, 0.7, 1.0, 2.0};
  const double stops[] = {5.0, 12.0, 20.0};
  char head[128];
  std::snprintf(head, sizeof head, "%-10s %14s %14s %14s\n", "creep", "5 m short", "12 m short", "20 m short");
  out << head;
  bool ran = true;
  for (double creep : creeps) {
    char row[32];
    std::snprintf(row, sizeof row, "%-10s", Format("%.1f m/s", creep).c_str());
    out << row;
    // Each cell drives every place once, as one group, with an 8 m creep at this speed and a stand
    // `stop` metres short.
    for (double stop : stops) {
      std::vector<WindowDrive> group;
      for (const CreepPlace& place : places) {
        PathPoint destination;
        const gpssim::RoutePath path = CreepDrive(place, 8.0, creep, stop, destination);
        gpssim::ReceiverHabits habits;
        if (options.creepCourseLeftOut) habits.courseLeftOutBelow = 2.0;
        DriveStyle how;
        // Positions are exact unless the captures' noise is asked for.
        if (!options.creepNoise) how.noise = kExact;
        group.push_back(Received(options.map, path, 1.0, gpssim::Protocol::kNmea, habits, destination, how));
      }
      const std::vector<DriveOutcome> outcomes = DriveGroups({group})[0];
      int arrived = 0, drives = 0;
      for (size_t k = 0; k < group.size(); ++k) {
        const DriveOutcome& outcome = outcomes[k];
        if (!outcome.error.empty()) ran = false;
        // Drives the route search did not take are left out of both counts.
        if (!outcome.routed) continue;
        ++drives;
        arrived += ArrivedInTime(group[k], outcome);
        // In verbose mode, each drive that did not arrive in time is listed with its speed, stop
        // and place.
        if (options.verbose && !ArrivedInTime(group[k], outcome))
          out << "\n  " << Format("%.1f m/s, ", creep) << Format("%.0f m short: ", stop) << places[k].name << ": "
              << Said(group[k], outcome);
      }
      char cell[32];
      std::snprintf(cell, sizeof cell, " %14s", (std::to_string(arrived) + " of " + std::to_string(drives)).c_str());
      out << cell;
      out.flush();
    }
    out << "\n";
  }
  return ran;
}

bool HairpinTable(const TableOptions& options, std::ostream& out) {
  std::vector<CreepPlace> places;
  if (!PlacesAsked(options, out, places)) return false;
  // Keeps only turns, since dead ends carry a negative turnAt.
  std::erase_if(places, [](const CreepPlace& p) { return p.turnAt < 0.0; });
  // The receivers of the stand: the captures' noise, or every fix erring 3-6 m
  // or 10-20 m, each its own way, with or without a speed of 0.5-1 m/s at rest.
  struct Row {
    const char* name;
    double errFrom = 0.0, errTo = 0.0;
    bool speedAtRest = false;
  };
  const Row rows[] = {
      {"the captures' noise"},
      {"erring 3-6 m, 0.5-1 m/s at rest", 3.0, 6.0, true},
      {"erring 10-20 m", 10.0, 20.0},
      {"erring 10-20 m, 0.5-1 m/s at rest", 10.0, 20.0, true},
  };
  out << "\nStanding 60 s 15 m before " << places.size() << " turns of 150 degrees or more of " << options.map
      << ", the destination 30 m past the turn (45 m short): kept\n";
  bool ran = true;
  for (const Row& row : rows) {
    std::vector<WindowDrive> group;
    for (const CreepPlace& place : places) {
      gpssim::RoutePath path;
      // Driven at 6 m/s to 15 m before the junction, then standing as kQueueing. The destination
      // 30 m past the junction lies 45 m beyond the stand: with turnAt 100 the car stands at 85
      // and aims at 130.
      path.points = gpssim::Stretch(place.points, 0.0, place.turnAt - 15.0);
      for (PathPoint& p : path.points) p.speed = 6.0;
      path.route = path.points;
      const PathPoint destination = gpssim::PointAlong(place.points, place.turnAt + 30.0);
      gpssim::ReceiverHabits habits;
      DriveStyle how;
      how.standing = kQueueing;
      // Rows with an error range use exact positions erring within it; the first row keeps the
      // captures' noise.
      if (row.errTo > 0.0) {
        how.noise = kExact;
        habits.errFrom = row.errFrom;
        habits.errTo = row.errTo;
      }
      if (row.speedAtRest) habits.speedAtRestFrom = 0.5, habits.speedAtRestTo = 1.0;
      group.push_back(Received(options.map, path, 1.0, gpssim::Protocol::kNmea, habits, destination, how));
    }
    const std::vector<DriveOutcome> outcomes = DriveGroups({group})[0];
    int kept = 0, drives = 0;
    std::string arrivals;
    for (size_t k = 0; k < group.size(); ++k) {
      const DriveOutcome& outcome = outcomes[k];
      if (!outcome.error.empty()) ran = false;
      // Unrouted drives count neither as kept nor in the total.
      if (!outcome.routed) continue;
      ++drives;
      if (outcome.arrivals == 0) ++kept;
      else arrivals.append("\n  ").append(places[k].name).append(": ").append(Said(group[k], outcome));
    }
    char line[96];
    std::snprintf(line, sizeof line, "%-36s %3d of %d", (std::string(row.name) + ":").c_str(), kept, drives);
    out << line;
    if (options.verbose) out << arrivals;
    out << "\n";
    out.flush();
  }
  return ran;
}

bool QueueTable(const TableOptions& options, std::ostream& out) {
  // Into the queue from 25 m before it at 5 m/s; or the receiver table's
  // drive to Rue Grimaldi at road speeds, up to 45 m short.
  const gpssim::RoutePath path = QueuePath();
  // Rows without a spike or late epoch drive QueuePath toward kQueueEnd.
  const PathPoint destination = kQueueEnd;
  gpssim::RoutePath planned;
  if (!PlannedOrSaid(kDrives[0], planned, out)) return false;
  // The receiver table's first drive, cut 45 m short with speed 0 as ReceiverTable's default
  // braking does.
  const gpssim::RoutePath driven = ShortOf(planned.route, 45.0, 0.0);
  // The receivers of the queue: every fix erring 10-20 m, each its own way;
  // standing, an exact receiver's speed, a speed of 0.5-1 m/s, or a real
  // receiver's (its noise, 0.1-0.2 m/s with one fix in twenty at 1-1.7 m/s,
  // any way) with one speed a car could have but has not, or one epoch
  // written while the car drove sent again late, 5 s after it stopped.
  struct Row {
    const char* name;
    // How many drives the row runs, each with its own seed from 1 up.
    uint32_t seeds;
    double speedAtRest = 0.0, spike = 0.0;
    bool late = false;
  };
  const Row rows[] = {
      {"no speed at rest", 20},
      {"reporting 0.5-1 m/s at rest", 20, 0.75},
      {"one fix 10 s in at 10 m/s", 16, 0.0, 10.0},
      {"one fix 10 s in at 20 m/s", 16, 0.0, 20.0},
      {"one fix 10 s in at 30 m/s", 16, 0.0, 30.0},
      {"an epoch 10-40 s late", 16, 0.0, 0.0, true},
  };
  out << "\nStanding 60 s 45 m short on Rue Grimaldi, every fix erring 10-20 m: kept (of the seeds); the rows with a"
         " spike or a late epoch driven there from 490 m away, through a real receiver's noise and speeds at rest\n";
  bool ran = true;
  for (const Row& row : rows) {
    std::vector<WindowDrive> group;
    for (uint32_t seed = 1; seed <= row.seeds; ++seed) {
      gpssim::ReceiverHabits habits;
      habits.seed = seed;
      habits.errFrom = 10.0;
      habits.errTo = 20.0;
      DriveStyle how;
      how.noise = kExact;
      how.standing = kQueueing;
      if (row.speedAtRest > 0.0) habits.speedAtRestFrom = 0.5, habits.speedAtRestTo = 1.0;
      // Spike and late rows switch to the captures' noise, with 0.1 to 0.2 m/s at rest,
      // restOutlierEvery 20, and the row's spike speed (0 in the late row).
      if (row.spike > 0.0 || row.late) {
        how.noise = {};
        habits.speedAtRestFrom = 0.1;
        habits.speedAtRestTo = 0.2;
        habits.restOutlierEvery = 20;
        habits.restSpikeSpeed = row.spike;
        // Spreads the delay over the seeds: with 16 seeds, seed 1 is 10 s late, seed 2 is 12 s and
        // seed 16 is 40 s.
        if (row.late) habits.lateBy = 10.0 + 30.0 * (seed - 1) / (row.seeds - 1), habits.lateAt = 5.0;
      }
      // Far rows drive the long route toward kDrives[0].to; the others use the queue path and
      // kQueueEnd.
      const bool far = row.spike > 0.0 || row.late;
      group.push_back(Received("Monaco", far ? driven : path, 1.0, gpssim::Protocol::kNmea, habits,
                               far ? kDrives[0].to : destination, how));
    }
    const std::vector<DriveOutcome> outcomes = DriveGroups({group})[0];
    int kept = 0;
    std::string arrivals;
    for (size_t k = 0; k < group.size(); ++k) {
      const DriveOutcome& outcome = outcomes[k];
      if (!outcome.error.empty()) ran = false;
      // Unlike HairpinTable, an unrouted drive counts against kept here and is listed by its seed,
      // k + 1.
      if (outcome.routed && outcome.arrivals == 0) {
        ++kept;
      } else {
        arrivals.append(" ").append(std::to_string(k + 1)).append(" (").append(Said(group[k], outcome)).append(")");
      }
    }
    char line[96];
    std::snprintf(line, sizeof line, "%-30s %2d of %u", (std::string(row.name) + ":").c_str(), kept, row.seeds);
    out << line;
    if (options.verbose && !arrivals.empty()) out << "; arrived: seeds" << arrivals;
    out << "\n";
    out.flush();
  }
  return ran;
}

bool HabitsTable(const TableOptions& options, std::ostream& out) {
  // Real receivers' habits, with the captures' noise, on the receiver table's
  // drive to Rue Grimaldi and in Vaduz at 10 m/s: positions that freeze while the car drives on, a
  // clock set anew for good, fixes a steady way beside the road, outliers at
  // the destination while the car stops short of it.
  struct Row {
    std::string name;
    double stop;  // metres short of the destination
    double rate = 1.0;
    gpssim::ReceiverHabits habits{};
  };
  std::vector<Row> rows;
  // Rows are built as 3 frozen, 12 clock (3 times × 4 jumps), 18 beside (3 × 3 × 2) and 3 outlier
  // rows, 36 in all.
  for (double frozen : {5.0, 10.0, 20.0}) {
    Row row{Format("positions frozen the last %.0f s", frozen), 0.0, 1.0, {}};
    row.habits.frozenBeforeStop = frozen;
    rows.push_back(row);
  }
  for (double at : {-3.0, -40.0, 5.0}) {
    for (double jump : {700.0, -90.0, 86400.0, -36000.0}) {
      Row row{Format("clock %+.0f s from %+.0f s", jump, at), 0.0, 1.0, {}};
      row.habits.clockJump = jump;
      row.habits.clockJumpAt = at;
      rows.push_back(row);
    }
  }
  for (double every : {1.0, 3.0, 5.0}) {
    for (double beside : {6.0, 12.0, 20.0}) {
      for (double stop : {22.0, 45.0}) {
        // A rate of 1/every gives one position every 1, 3 or 5 s.
        Row row{Format("%.0f m beside, a fix every %.0f s", beside, every) + Format(", %.0f m short", stop), stop,
                1.0 / every, {}};
        row.habits.beside = beside;
        rows.push_back(row);
      }
    }
  }
  for (int outliers : {1, 2, 3}) {
    Row row{Format("%.0f outliers at the destination, 61 m short", outliers), 61.0, 1.0, {}};
    row.habits.outliers = outliers;
    row.habits.outliersAt = -2.0;
    rows.push_back(row);
  }
  // Two drives on two maps, the first and fourth in kDrives.
  const TableDrive* drives[] = {&kDrives[0], &kDrives[3]};
  gpssim::RoutePath planned[2];
  for (int k = 0; k < 2; ++k)
    if (!PlannedOrSaid(*drives[k], planned[k], out)) return false;
  out << "\nReceivers' habits at 10 m/s: arrived within 5 s of a stop within 30 m, else kept (! marks the others)\n";
  char head[160];
  std::snprintf(head, sizeof head, "%-46s %16s %16s\n", "receiver", drives[0]->name, drives[1]->name);
  out << head;
  bool ran = true;
  int asExpected = 0, count = 0;
  for (const Row& row : rows) {
    // Each map's drive in a process of its own (the module keeps its map).
    std::vector<std::vector<WindowDrive>> groups(2);
    std::vector<WindowDrive> group;
    for (int k = 0; k < 2; ++k) {
      gpssim::ReceiverHabits habits = row.habits;
      // Outliers are placed at each drive's own destination.
      habits.outlierLongitude = drives[k]->to.longitude;
      habits.outlierLatitude = drives[k]->to.latitude;
      const DriveStyle how;  // the captures' noise
      // Every drive approaches at 10 m/s and stands row.stop metres short.
      group.push_back(Received(drives[k]->map, ShortOf(planned[k].route, row.stop, 10.0), row.rate,
                               gpssim::Protocol::kNmea, habits, drives[k]->to, how));
    }
    // Each drive goes in a group of its own, so each map runs in a separate process.
    for (int k = 0; k < 2; ++k) groups[static_cast<size_t>(k)] = {group[static_cast<size_t>(k)]};
    const std::vector<std::vector<DriveOutcome>> each = DriveGroups(groups);
    const std::vector<DriveOutcome> outcomes{each[0][0], each[1][0]};
    char name[64];
    std::snprintf(name, sizeof name, "%-46s", row.name.c_str());
    out << name;
    for (size_t k = 0; k < group.size(); ++k) {
      const DriveOutcome& outcome = outcomes[k];
      if (!outcome.error.empty()) ran = false;
      // Stops under 30 m (0 and 22) must arrive in time; stops of 45 and 61 m must be routed with
      // no arrival.
      const bool ok = row.stop < 30.0 ? ArrivedInTime(group[k], outcome) : outcome.routed && outcome.arrivals == 0;
      asExpected += ok;
      ++count;
      char cell[48];
      std::snprintf(cell, sizeof cell, " %15s%s", Said(group[k], outcome).c_str(), ok ? " " : "!");
      out << cell;
    }
    out << "\n";
    out.flush();
  }
  out << asExpected << " of " << count << " drives as they should be\n";
  return ran;
}

}  // namespace quen::arrival
