// The drive's GPS receiver: the simulator quengps, run as a process of its own
// (as a user runs it) or inside the drive on the drive's clock, writing into a
// pseudo-terminal that the module's receiver opens as its port.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "app/interfaces/quendll.h"

namespace quen::demo {

struct SimulatorRequest {
  std::filesystem::path mapFolder;  // the map folder on the host's file system
  std::u16string mapDevicePath;     // the same as a device path
  QUENAPIPOINT from{}, to{};
  double speed = 1.0;              // times real time (the process) or the drive clock's time
  std::string protocol = "nmea";   // nmea or sirf
  uint32_t seed = 1;
  double detourAfter = -1.0;       // negative: no detour
  double detourSeconds = 20.0;
  std::filesystem::path link;      // a symbolic link to the terminal, for the port table
};

class GpsSimulator {
 public:
  using LineHandler = std::function<void(const std::string& line)>;
  virtual ~GpsSimulator() = default;
  // Plans the drive and starts writing; false with `error` set when it cannot.
  // `onLine` receives the simulator's messages, as quengps prints them.
  virtual bool Start(const SimulatorRequest& request, LineHandler onLine, std::string& error) = 0;
  virtual const std::string& terminalPath() const = 0;
  // Ends the stream when it still runs; 0 when the simulator ended well.
  virtual int Stop() = 0;
};

}  // namespace quen::demo
