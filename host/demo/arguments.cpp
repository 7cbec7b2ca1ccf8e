/*
 * Parses quendemo's command line into DriveOptions. An option that takes a value consumes the next
 * argument, and numbers are checked for range. The single bare argument is the device folder, and
 * --help stops parsing at once. Options not given keep whatever the caller's DriveOptions already
 * holds.
 */
#include "host/demo/arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace quen::demo {

const char kUsage[] =
    "usage: quendemo [OPTIONS] DEVICE\n"
    "Drives a route through QuenDLL on a device laid out by quensample, with the GPS\n"
    "simulator quengps as the receiver.\n"
    "\n"
    "OPTIONS:\n"
    "  --module PATH             register this libQuenDLL.so on the device first\n"
    "  --gps PATH                the quengps program (default: the build's, beside this one)\n"
    "  --in-process              the simulator as a thread of the drive, which goes by the\n"
    "                            window: a busy machine takes longer but drives the same\n"
    "  --map NAME                the map folder to drive on (default: the settings' map)\n"
    "  --from CITY/STREET[/HOUSE]  where the car starts (default: the map's trip in the table,\n"
    "                            or one picked on the map's main road network)\n"
    "  --to CITY/STREET[/HOUSE]    the destination address\n"
    "  --trips FILE              the table of the sample maps' trips (default: data/trips.txt)\n"
    "  --speed FACTOR            times real time (default 10; 1 with QUENLO_DISPLAY=sdl)\n"
    "  --protocol nmea|sirf      the receiver's output (default nmea)\n"
    "  --detour AFTER[,SECONDS]  leave the route once after AFTER s of driving (default 45,50)\n"
    "  --no-detour               stay on the route\n"
    "  --seed N                  of the receiver's noise (default 1)\n"
    "  --pictures DIR            screenshots and images (default DEVICE/demo/MAP)\n"
    "  --time-limit SECONDS      of driving before giving up, offscreen (default 1800)\n";

namespace {

// strtod must consume the whole text without a range error and give a finite value, so "10x", "",
// "1e999" and "inf" fail; strtod skips leading spaces.
bool Number(const std::string& text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == 0 && errno == 0 && std::isfinite(value);
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, DriveOptions& o, bool& help, std::string& error) {
  help = false;
  auto fail = [&](const std::string& message) {
    error = message;
    return false;
  };
  std::string device;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A new option that takes a value must be added here as well. Otherwise its branch sees an
    // empty value, and its real value is read as the next argument.
    const bool takesValue = arg == "--module" || arg == "--gps" || arg == "--map" || arg == "--from" ||
                            arg == "--to" || arg == "--trips" || arg == "--speed" || arg == "--protocol" || arg == "--detour" ||
                            arg == "--seed" || arg == "--pictures" || arg == "--time-limit";
    if (takesValue && i + 1 >= args.size()) return fail(arg + " needs a value");
    // The value is consumed even when it starts with "--", so "--map --speed" names the map
    // "--speed".
    const std::string value = takesValue ? args[++i] : std::string();
    double number = 0;
    // Returns true at once, skipping the device check and all later arguments.
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    } else if (arg == "--module") {
      o.module = value;
    } else if (arg == "--gps") {
      o.gpsSimulator = value;
    } else if (arg == "--map") {
      if (value.empty()) return fail("--map needs a name");
      o.map = value;
    } else if (arg == "--from" || arg == "--to") {
      if (!ParseAddress(value, arg == "--from" ? o.trip.from : o.trip.to))
        return fail(arg + ": an address as CITY/STREET[/HOUSE[/ZIP]]");
    } else if (arg == "--trips") {
      o.trips = value;
    } else if (arg == "--speed") {
      // Factors in the range above 0 up to 1000 pass, e.g. 0.5 or 1000; 0 and 1001 fail.
      if (!Number(value, o.speed) || !(o.speed > 0 && o.speed <= 1000)) return fail("--speed: a factor above 0, up to 1000");
    } else if (arg == "--protocol") {
      if (value != "nmea" && value != "sirf") return fail("--protocol: nmea or sirf");
      o.protocol = value;
    } else if (arg == "--detour") {
      const size_t comma = value.find(',');
      // Without a comma only AFTER changes and SECONDS keeps its current value. E.g. "30" gives 30
      // with the earlier seconds, and "30,20" gives 30 and 20.
      double after = 0, seconds = o.detourSeconds;
      const bool ok = comma == std::string::npos
                          ? Number(value, after)
                          : Number(value.substr(0, comma), after) && Number(value.substr(comma + 1), seconds);
      if (!ok || after < 0 || !(seconds > 0 && seconds <= 600))
        return fail("--detour: AFTER seconds (0 or more) and optionally ,SECONDS (up to 600)");
      o.detourAfter = after;
      o.detourSeconds = seconds;
    } else if (arg == "--in-process") {
      o.simulatorInProcess = true;
    } else if (arg == "--no-detour") {
      // A negative AFTER means no detour. This and --detour override each other, so the last one
      // given wins.
      o.detourAfter = -1;
    } else if (arg == "--seed") {
      // The double must be whole and fit uint32_t before the cast, so 1.5 and 4294967296 fail.
      if (!Number(value, number) || number < 0 || number > 4294967295.0 || number != std::floor(number))
        return fail("--seed: a whole number from 0 to 4294967295");
      o.seed = static_cast<uint32_t>(number);
    } else if (arg == "--pictures") {
      o.pictures = value;
    } else if (arg == "--time-limit") {
      if (!Number(value, o.timeLimit) || !(o.timeLimit > 0)) return fail("--time-limit: seconds above 0");
    } else if (arg.rfind("--", 0) == 0) {
      return fail("unknown option " + arg);
    } else if (device.empty()) {
      device = arg;
    } else {
      return fail("one device folder only");
    }
  }
  if (device.empty()) return fail("no device folder given");
  // Giving only one of --from and --to is refused; with neither, the drive picks its trip itself.
  if (o.trip.from.empty() != o.trip.to.empty()) return fail("give --from and --to together");
  o.device = device;
  return true;
}

}  // namespace quen::demo
