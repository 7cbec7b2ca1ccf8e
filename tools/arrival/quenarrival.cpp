// quenarrival: the tables that judge a change to arrival, driven through a
// module's window as a host drives it (tools/arrival/arrival_tables.h). The
// module given is registered on the device first, so that two builds' modules
// are judged on the same drives.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/demo/device_setup.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "tools/arrival/arrival_tables.h"

namespace {

// Printed to standard output with exit 0 for --help or -h, and to standard error with exit 2 for
// any argument that cannot be read.
constexpr char kUsage[] =
    "usage: quenarrival [--module libQuenDLL.so] [--map NAME] [--places N] [--place TEXT] [--noise] [--no-slow-course]\n"
    "                   [--receiver TEXT] [--drive TEXT] [--real-time] [-v] DEVICE [receivers|creep|queue|habits|hairpins|points]...\n"
    "  DEVICE    a device laid out by quensample (its Monaco and Liechtenstein maps)\n"
    "  --module  registers this module on the device first (else the one registered there)\n"
    "  --map     the map of the creep sweep, the hairpins and the points' turns (Monaco)\n"
    "  --places  the creep sweep's (and the points') first N places only\n"
    "  --place   the creep sweep's places whose names hold this text only (\"7.3506331,43.7160434\")\n"
    "  --noise   the creep sweep's receiver with the real captures' noise (else exact)\n"
    "  --no-slow-course  the creep sweep's receiver leaves the course out below 2 m/s\n"
    "  --receiver  the receiver table's rows whose names hold this text only (\"5 s\")\n"
    "  --drive   the receiver table's drives whose names hold this text only (\"Vaduz\")\n"
    "  --real-time the receiver table's drives at the real pace, not tick by tick (a minute each)\n"
    "  -v        the drives that did not go as they should, each\n"
    "  without tables named: the first four\n";

}  // namespace

// Exits 0 when every named table ran as it should, 1 when a table did not or the module could not
// be registered, and 2 for a usage error.
int main(int argc, char** argv) {
  quen::arrival::TableOptions options;
  std::filesystem::path module, device;
  std::vector<std::string> tables;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that takes a value consumes the next argument. Given last with nothing after it,
    // it falls through to the dash check below and ends in the usage text with exit 2.
    if ((a == "--module" || a == "--map" || a == "--places" || a == "--place" || a == "--receiver" ||
         a == "--drive") &&
        i + 1 < argc) {
      const std::string value = argv[++i];
      if (a == "--module") module = value;
      else if (a == "--map") options.map = value;
      else if (a == "--place") options.placesNamed = value;
      else if (a == "--receiver") options.receiversNamed = value;
      else if (a == "--drive") options.drivesNamed = value;
      else options.firstPlaces = std::atoi(value.c_str());
    } else if (a == "-v") {
      options.verbose = true;
    } else if (a == "--noise") {
      options.creepNoise = true;
    } else if (a == "--no-slow-course") {
      options.creepCourseLeftOut = true;
    } else if (a == "--real-time") {
      options.realTime = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << kUsage;
      return 2;
    } else if (device.empty()) {
      device = a;
    } else if (a == "receivers" || a == "creep" || a == "queue" || a == "habits" || a == "hairpins" ||
               a == "points") {
      tables.push_back(a);
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  std::error_code ec;
  // Because the error code is passed, a missing or unreadable device makes is_directory false
  // instead of throwing.
  if (device.empty() || !std::filesystem::is_directory(device, ec)) {
    std::cerr << kUsage;
    return 2;
  }
  if (tables.empty()) tables = {"receivers", "creep", "queue", "habits"};
  // The tables judge arrival, not the prompts: without this, a machine with no
  // audio device has each drive say so in the middle of the table.
  setenv("QUENLO_SOUND", "silent", 0);
  // The root is set and the registry reloaded before RegisterModule and the tables run, so that
  // both see this device.
  quen::fs::SetDeviceRoot(std::filesystem::absolute(device, ec));
  quen::registry::Reload();
  std::string error;
  if (!module.empty() && !quen::demo::RegisterModule(std::filesystem::absolute(module, ec), error)) {
    std::cerr << error << "\n";
    return 1;
  }
  if (!module.empty()) std::cout << "module: " << std::filesystem::absolute(module, ec).string() << "\n";
  bool ran = true;
  for (const std::string& table : tables) {
    // Each table is called before `&& ran`, so a failed table does not short-circuit the rest.
    // Every named table runs, and ran stays false once any of them returns false.
    if (table == "receivers") ran = quen::arrival::ReceiverTable(options, std::cout) && ran;
    if (table == "creep") ran = quen::arrival::CreepTable(options, std::cout) && ran;
    if (table == "queue") ran = quen::arrival::QueueTable(options, std::cout) && ran;
    if (table == "habits") ran = quen::arrival::HabitsTable(options, std::cout) && ran;
    if (table == "hairpins") ran = quen::arrival::HairpinTable(options, std::cout) && ran;
    if (table == "points") ran = quen::arrival::PointsTable(options, std::cout) && ran;
  }
  return ran ? 0 : 1;
}
