// What a receiver makes of a drive beyond its rate and its everyday noise:
// seconds without a fix before the car stops (a tunnel, a garage's entrance,
// trees), speeds reported while the car stands (now and then one far off),
// positions that err far, a speed no car can have, a course left out at low
// speed, an epoch sent again late, fixes that drift or lean one way at rest,
// and a long silence at rest. Arrival is judged on drives through
// such receivers.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/gpssim/epoch.h"
#include "tools/gpssim/stream.h"

namespace quen::gpssim {

class RouteDrive;

struct ReceiverHabits {
  // Seconds of driving just before the car stops at the drive's end that send
  // no fix (nothing at all: the receiver is silent).
  double silentBeforeStop = 0.0;
  // Standing, the receiver reports a speed between these (m/s), its course any
  // way, as many do at rest; 0 and 0: the drive's own.
  double speedAtRestFrom = 0.0, speedAtRestTo = 0.0;
  // Standing, one fix in this many reports a speed between these (m/s), any
  // way, as real receivers' logs show; 0: none.
  int restOutlierEvery = 0;
  double restOutlierFrom = 1.0, restOutlierTo = 1.7;
  // The first fix this many seconds after the car stopped reports this speed
  // (m/s), any way; 0: none.
  double restSpikeSpeed = 0.0;
  double restSpikeAt = 10.0;
  // Every fix errs by between these many metres, each its own way; 0 and 0: none.
  double errFrom = 0.0, errTo = 0.0;
  // This fix (0 the first) reports a speed no car has; negative: none.
  int absurdSpeedFix = -1;
  // Slower than this (m/s) the course is left out, as many receivers do; 0: never.
  double courseLeftOutBelow = 0.0;
  // The epoch of `lateBy` seconds earlier sent again `lateAt` seconds after
  // the car stopped (between two epochs); 0: none.
  double lateBy = 0.0;
  double lateAt = 30.0;
  // Positions held from this many seconds before the stop until it, while the
  // time and speed run on (a receiver whose position freezes); 0: none.
  double frozenBeforeStop = 0.0;
  // The receiver's clock set anew by this many seconds, for good, from
  // `clockJumpAt` seconds after the stop (before it negative); 0: never.
  double clockJump = 0.0;
  double clockJumpAt = -3.0;
  // Every fix this many metres to the right of the way the car goes (a steady
  // offset, a wide road drawn as one line); 0: none.
  double beside = 0.0;
  // This many fixes, one every half second from `outliersAt` seconds after
  // the stop (before it negative), at `outlierLongitude`, `outlierLatitude`
  // (a receiver's outliers at the destination); 0: none.
  int outliers = 0;
  double outliersAt = -3.0;
  double outlierLongitude = 0.0, outlierLatitude = 0.0;
  // Standing, every fix this many metres toward `offsetLongitude`,
  // `offsetLatitude` (multipath from one side for as long); 0: none.
  double restOffset = 0.0;
  double offsetLongitude = 0.0, offsetLatitude = 0.0;
  // Standing, up to `silentAtRestFrom` seconds after the stop, the fixes
  // drift on the way the car went at this pace (m/s), reporting it as their
  // speed, as receivers' fixes do at rest; 0: none.
  double restDrift = 0.0;
  // Standing, no fix from `silentAtRestFrom` seconds after the stop for this
  // many (under a roof, the receiver off); after it the fixes find the car
  // again where it stands; 0: none.
  double silentAtRest = 0.0;
  double silentAtRestFrom = 60.0;
  uint32_t seed = 1;
};

// The speed of a fix that no car has (m/s): far beyond any car, still a number
// a receiver's sentence can carry.
constexpr double kAbsurdSpeed = 1e20;

// The drive's epochs as such a receiver sends them, and when (seconds after
// the first epoch) the car first stood at the drive's end; -1 when it never did.
struct ReceivedDrive {
  std::vector<Epoch> epochs;
  double stopsAt = -1.0;
};
ReceivedDrive Receive(RouteDrive& drive, const ReceiverHabits& habits);

}  // namespace quen::gpssim
