// The tables that judge a change to arrival, each drive through the module's
// window (DriveThroughWindow):
//  - receivers: three drives on Monaco and one on Liechtenstein through
//    receivers of every kind (1 Hz, 5 Hz, a fix every 3 s and every 5 s, SiRF
//    binary, 3, 6 and 10 s without a fix just before the stop, no course below
//    2 m/s), stopping at the destination, 5 m, 45 m and 80 m short, braking as
//    the simulator does, braking hard, or at once: arrived within 5 s of the
//    stop, or kept;
//  - creep: into every sharp turn and dead end of a map, creeping 8 m at
//    0.3, 0.5, 0.7, 1 and 2 m/s and stopping 5, 12 and 20 m short: arrived
//    (an exact receiver, unless asked for the captures' noise);
//  - queue: standing 45 m short, every fix erring 10-20 m, over 20 seeds,
//    without and with a speed reported at rest, and over 16 seeds with one
//    speed spike at rest or one epoch sent again late: kept;
//  - hairpins: standing 60 s 15 m before every turn of 150 degrees or more
//    of a map, the destination 30 m past it, through receivers whose fixes
//    err and that report a speed at rest: kept;
//  - habits: two drives at 10 m/s through receivers whose positions freeze,
//    whose clock is set anew, whose fixes lie a steady way beside the road, or
//    that send outliers at the destination while the car stops short of it;
//  - points: groups of drives for the places where an estimator of one place
//    went wrong: fixes forward at a stand's start, fixes leaning toward a
//    later pass, gaps and slow receivers round sharp turns and into dead
//    ends, long gaps ending at the destination, driving through it, and long
//    stands without a fix after fixes that drift at rest.
#pragma once

#include <ostream>
#include <string>

namespace quen::arrival {

struct TableOptions {
  std::string map = "Monaco";  // of the creep sweep
  bool verbose = false;        // every drive, not only the table
  int firstPlaces = 0;         // the creep sweep's first places only; 0: all
  std::string placesNamed;     // the creep sweep's places whose names hold this only; empty: all
  // The creep sweep's receiver: exact (its speeds as driven, its positions on
  // the road), or with the real captures' noise.
  bool creepNoise = false;
  bool creepCourseLeftOut = false;  // the creep sweep's receiver leaves the course out below 2 m/s
  std::string receiversNamed;  // the receiver table's rows whose names hold this only; empty: all
  std::string drivesNamed;     // the receiver table's drives whose names hold this only; empty: all
  bool realTime = false;       // the receiver table's drives at the real pace (as long as they drive)
};

// What the receiver table found: its drives, those that went as they should,
// and the window's ticks in them with the processor time they took.
struct TableFigures {
  int drives = 0;
  int asExpected = 0;
  int ticks = 0;
  double tickSeconds = 0.0;
};

// Each prints its table to `out`; false when a drive could not run (the error
// printed).
bool ReceiverTable(const TableOptions& options, std::ostream& out, TableFigures* figures = nullptr);
bool CreepTable(const TableOptions& options, std::ostream& out);
bool QueueTable(const TableOptions& options, std::ostream& out);
bool HairpinTable(const TableOptions& options, std::ostream& out);
bool HabitsTable(const TableOptions& options, std::ostream& out);
bool PointsTable(const TableOptions& options, std::ostream& out);

}  // namespace quen::arrival
