// One drive through the module's window as a host drives it: the object made
// by its ProgID, its events heard through _IQuenEvents2, the receiver a
// pseudo-terminal that the settings' port leads to, the route asked for by
// coordinates two seconds into the drive, and the window's ticks in step with
// the receiver's epochs on the drive's own clock (the epochs due a chosen
// share of a tick after the tick's own time, or with it). The module must be
// registered on the device, whose root and settings the drive uses. A drive
// at the real pace takes as long as the drive.
#pragma once

#include <string>
#include <vector>

#include "tools/gpssim/epoch.h"
#include "tools/gpssim/receiver_output.h"

namespace quen::arrival {

struct WindowDrive {
  std::string map;                   // the map folder's name ("Monaco")
  std::vector<gpssim::Epoch> epochs;  // as the receiver sends them
  gpssim::Protocol protocol = gpssim::Protocol::kNmea;
  double toLongitude = 0.0, toLatitude = 0.0;  // the destination the host asks for
  double stopsAt = -1.0;  // seconds after the first epoch when the car stops for good
  // At the real pace (the window on the real clock, the receiver writing each
  // epoch at its time), not tick by tick on the drive's own clock.
  bool realTime = false;
  // Seconds the epochs come after the ticks they would come with (less than a
  // tick's 0.4 s): a fix arriving between two ticks.
  double phase = 0.0;
};

struct DriveOutcome {
  std::string error;       // empty when the drive ran
  bool routed = false;     // the host's route was set
  int arrivals = 0;        // OnYouHaveArrived
  double arrivedAt = -1.0;  // seconds after the first epoch, at the first arrival
  // The window's ticks and the processor time the drive's thread spent in
  // them (the module's work in them).
  int ticks = 0;
  double tickSeconds = 0.0;
  double AfterStop(const WindowDrive& d) const { return arrivedAt - d.stopsAt - d.phase; }
};

// Runs the drive on the device that quen::fs has as its root; the drive's
// clock is installed for it and the former one put back.
DriveOutcome DriveThroughWindow(const WindowDrive& drive);

}  // namespace quen::arrival
