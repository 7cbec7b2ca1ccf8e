// What the drive prepares on the device before the module starts: the module
// registered as a registration tool does it, the settings' GPS port pointed at
// the simulator's terminal through the port table, and the settings' receiver
// protocol, map and recalculation prompt.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quen::demo {

// Loads the module file and runs its DllRegisterServer.
bool RegisterModule(const std::filesystem::path& module, std::string& error);

struct SettingsChange {
  std::string map;                 // the map to start on; empty: as the settings have it
  int protocol = 2;                // 1 SiRF binary, 2 NMEA
  bool recalculationPrompt = true;
  std::string portDevice;          // the Linux path the settings' port stands for
};

// Writes the change into the installation's "Quenlo.ini" (which must exist:
// the device is laid out by quensample) and the port table of the registry.
bool ApplySettings(const SettingsChange& change, std::string& error);

// The map the settings name.
std::string SettingsMapName();

struct MapFolder {
  std::filesystem::path path;  // on the host's file system
  std::u16string devicePath;
};

// A map folder of the device: the folders that "\MapsFolders.ini" names,
// searched for one of that name holding "WCE_A.MAP".
std::optional<MapFolder> FindMapFolder(const std::string& name);

}  // namespace quen::demo
