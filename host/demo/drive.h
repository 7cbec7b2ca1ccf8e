// The main job: a drive through the module on a device laid out by quensample.
// It registers the module, starts the navigation window, finds the trip's
// start and destination by name through the module's address search, starts
// the GPS simulator quengps on the route between them (writing into a
// pseudo-terminal that the receiver opens as the settings' port), has the
// module calculate the route to the destination address and follows the
// drive: the events and the spoken prompts with their times, a recalculation
// after the car leaves the route once on purpose, and the arrival.
//
// Offscreen, it saves screenshots of the window at the start, at each
// manoeuvre and at the arrival, one contact sheet of them and a map image of
// the whole route, and ends after the arrival. With the SDL display the window
// runs live (taps and keys work) until it is closed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "host/demo/api_values.h"
#include "host/demo/drive_log.h"
#include "host/demo/trip.h"

namespace quen::demo {

struct DriveOptions {
  std::filesystem::path device;        // the device's root folder
  std::filesystem::path module;        // libQuenDLL.so, registered first; empty: registered already
  std::filesystem::path gpsSimulator;  // the quengps program
  bool simulatorInProcess = false;     // the simulator as a thread paced by the window, not quengps
  std::string map;                     // the map to drive on; empty: the settings' map
  Trip trip;                           // empty: the map's trip in the table, or one picked on it
  std::filesystem::path trips = DefaultTripTable();  // the table of the sample maps' trips
  double speed = 0.0;                  // speed factor; 0: 1 with a display, else 10
  std::string protocol = "nmea";       // of the simulated receiver: nmea or sirf
  double detourAfter = 45.0;           // seconds of driving before leaving the route once; negative: never
  double detourSeconds = 50.0;         // off the route, there and back
  uint32_t seed = 1;                   // of the simulated receiver's noise
  std::filesystem::path pictures;      // screenshots and images; empty: DEVICE/demo/MAP
  double timeLimit = 1800.0;           // simulated seconds after the route was set, offscreen
};

struct DriveReport {
  bool ok = false;
  std::string error;
  bool live = false;  // the SDL display was used
  double speed = 1.0;
  std::string map;
  Place from, to;
  LONG routeResult = 0;  // of CalculateRouteToAddress
  LONG routeMetres = 0, routeSeconds = 0;
  struct RouteSeen {
    double at = 0.0;  // simulated seconds when the drive saw it
    Maneuvers maneuvers;
  };
  std::vector<RouteSeen> routes;  // as first calculated, then after each recalculation
  int recalculations = 0;
  std::vector<LoggedEvent> events;
  std::vector<Prompt> prompts;
  std::vector<std::filesystem::path> screenshots;
  std::filesystem::path contactSheet, routeMap;
  double simulatedSeconds = 0.0;  // from the route to the end of the drive
  double totalSeconds = 0.0;      // from the window's creation to the end
  double realSeconds = 0.0;       // the drive's simulated seconds took this much real time
  int simulatorStatus = -1;       // quengps's exit status

  int Count(const std::string& event) const;
};

// Runs the whole drive; the report says how it went (`ok` false with `error`).
// It prints as it goes to `out`.
DriveReport RunDrive(const DriveOptions& options, std::ostream& out);

}  // namespace quen::demo
