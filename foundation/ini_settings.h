// The settings record "\Quenlo.ini", and IniSettings: the access object for the
// settings and for the installation's folders and paths.
//
// The record, the settings file handle and the loaded flag are single
// module-wide objects: any number of IniSettings objects see the same state.
// User-interface thread only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/folder_search.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

// The settings file is exactly this record, little-endian, no header. Text
// fields are UTF-16LE.
struct IniData {
  WCHAR MapName[256];  // current map folder name; terminated unless 256 characters long
  int32_t CarManual;   // 1 car mode, 0 manual
  int32_t KilometersMiles;  // nonzero miles and yards, 0 kilometres and metres
  int32_t DayNight;         // 1 day colours, 0 night colours
  int32_t AutoZoom;
  int32_t HeadingUpNorth;    // 1 heading up, 0 north up
  int32_t QuickestShortest;  // 0 quickest route, nonzero shortest
  int32_t Scale;
  int32_t Reserved1;  // alignment, written as it stands
  double CenterLongitude;  // last map centre; 360.0 = none saved
  double CenterLatitude;
  WCHAR PortName[6];  // zero-filled after the name; no terminator with 6 characters
  int32_t BaudRate;
  int32_t Protocol;  // 1 SiRF binary, 2 NMEA
  int32_t OverSpeedLimitPrompt;
  int32_t RecalculationPrompt;
  int32_t Reserved2;  // alignment of the record to 8 bytes
};
static_assert(std::endian::native == std::endian::little, "the settings record is stored as it is in memory");
static_assert(sizeof(IniData) == 592);
static_assert(offsetof(IniData, CarManual) == 0x200);
static_assert(offsetof(IniData, KilometersMiles) == 0x204);
static_assert(offsetof(IniData, DayNight) == 0x208);
static_assert(offsetof(IniData, AutoZoom) == 0x20C);
static_assert(offsetof(IniData, HeadingUpNorth) == 0x210);
static_assert(offsetof(IniData, QuickestShortest) == 0x214);
static_assert(offsetof(IniData, Scale) == 0x218);
static_assert(offsetof(IniData, Reserved1) == 0x21C);
static_assert(offsetof(IniData, CenterLongitude) == 0x220);
static_assert(offsetof(IniData, CenterLatitude) == 0x228);
static_assert(offsetof(IniData, PortName) == 0x230);
static_assert(offsetof(IniData, BaudRate) == 0x23C);
static_assert(offsetof(IniData, Protocol) == 0x240);
static_assert(offsetof(IniData, OverSpeedLimitPrompt) == 0x244);
static_assert(offsetof(IniData, RecalculationPrompt) == 0x248);
static_assert(offsetof(IniData, Reserved2) == 0x24C);

// Sets the defaults of a new or damaged settings file, field by field. The map
// centre and the reserved words are left as they are.
void SetIniDefaults(IniData& data);

// Loads the settings: finds the installation on first use, opens "\Quenlo.ini"
// without sharing (kept open for the module's life) and reads the record, or
// sets the defaults when fewer than 592 bytes could be read.
void OpenIni();
// Replaces the settings file whole with the record in memory; reports
// "Ini data are not saved..." when it cannot.
void SaveIni();
// On the first call only: OpenIni, then SaveIni.
void EnsureIniLoaded();

// Keep the device awake on external power while the navigation window is open.
void DisableExternalPowerTimeout();
void RestoreExternalPowerTimeout();

// Finds the installation folder from the registry (HKEY_LOCAL_MACHINE
// "SOFTWARE\Apps\Velmora Quenlo", value "InstlDir"; "\Velmora\Quenlo" without
// it), checks that the installation is complete and holds a map, and builds the
// map-folder list. Runs its search only once.
void FindInstallFolder();

// The title of a map from its "WCE.TXT" (first 512 bytes); a missing or empty
// file leaves `title` as it was.
void ReadMapLegend(const WCHAR* folder, CString& title);
// Sorts names[first..last] without regard to case, moving each title with its name.
void SortMapNames(std::vector<CString>& names, std::vector<CString>& titles, int first, int last);

class IniSettings {
 public:
  // Settings.
  static void FlushIni();
  // SaveIni when the settings were loaded from the file this process holds;
  // nothing before the load or without the file, nor for a record whose save
  // failed already (reported then); in a change group, at the group's end.
  static void SaveIniIfLoaded();
  // Whether the loaded settings come from the file this process holds; false
  // when it could not be opened (error 36, another process on the device
  // holding it): the settings are then the defaults, and nothing is saved.
  static bool HoldsSettingsFile();
  // How many saves of the settings failed (error 37) in this module's life:
  // a caller that compares it before and after knows whether its changes
  // reached the file.
  static int FailedSaveCount();
  static void SetCarManual(int32_t value);
  static void SetKilometersMiles(int32_t value);
  // Only the low byte of the value counts: 256 stores 0, 2 stores 1.
  static void SetDayNight(BOOL value);
  static void SetAutoZoom(BOOL value);
  static void SetHeadingUpNorth(BOOL value);
  static void SetQuickestShortest(int32_t value);
  static void SetMapScale(int32_t value);
  static void SetLastMapCenter(double longitude, double latitude);
  static void SetGPSPortName(const WCHAR* name);
  static void SetGPSBaudRate(int32_t value);
  static void SetGPSProtocol(int32_t value);
  static void SetOverSpeedLimitPrompt(int32_t value);
  static void SetRecalculationPrompt(int32_t value);
  // False (and nothing changes) for an empty name, "COMMON", a name that is not
  // a plain folder name, or a folder that exists in no map root.
  static bool SetCurrentMapName(const WCHAR* name);

  static int32_t GetCarManual();
  static int32_t GetKilometersMiles();
  static int32_t GetQuickestShortest();
  static int32_t GetMapScale();
  static int32_t GetGPSBaudRate();
  static int32_t GetGPSProtocol();
  static int32_t GetOverSpeedLimitPrompt();
  static int32_t GetRecalculationPrompt();
  // True only for a stored 1.
  static bool GetDayNight();
  static bool GetAutoZoom();
  static bool GetHeadingUpNorth();
  static void GetLastMapCenter(double& longitude, double& latitude);
  static void GetGPSPortName(CString& name);
  static void GetCurrentMapName(CString& name);

  // Folders and paths.
  static void GetInstallFolder(CString& path);
  static void GetWindowsFolder(CString& path);
  static void GetInterfaceFolder(CString& path);
  static void GetWavFolder(CString& path);
  // The folder of map `name` in the installation folder, else in the first map
  // folder that has it; empty when none has or the name is no plain folder name.
  static CString GetMapFolder(const CString& name);
  // The current map's folder followed by `suffix`, or empty when the map exists
  // in no root (the installation folder first, then the map folders).
  static void GetPathInMapFolder(CString& path, const WCHAR* suffix);
  static void GetCurrentMapFolder(CString& path);
  static void GetMapFilePath(CString& path);
  static void GetTabFilePath(CString& path);
  static void GetGraphFilePath(CString& path);
  static void GetPoiFilePath(CString& path);
  static void GetPreviousDatPath(CString& path);
  static void GetAddressDatPath(CString& path);
  static bool FindCutFile(CString& path);
  static bool FindPntFile(CString& path);
  // Discovers the map folders afresh; the module's list follows.
  static int GetMapsFolders(CString folders[kMaxMapFolders]);
  // Entry 0 is the current map; the others follow in alphabetical order.
  static void GetInstalledMaps(std::vector<CString>& names, std::vector<CString>& titles, int& count, int limit);
};

namespace quen {

// A group of changes (a screen's values, the host's record, the modes saved
// at the window's end): while one lives, the setters store their fields and
// the file is written once, when the outermost group ends or a save or flush
// comes meanwhile. One write for the group, and one report when it fails.
class SettingsChangeGroup {
 public:
  SettingsChangeGroup();
  ~SettingsChangeGroup();
  SettingsChangeGroup(const SettingsChangeGroup&) = delete;
  SettingsChangeGroup& operator=(const SettingsChangeGroup&) = delete;
};

// The record as it stands in memory (tools and tests).
const IniData& CurrentIniData();

// Forgets the installation and the settings: closes the settings file and
// empties the record, so that the next access starts afresh (tests only; the
// module keeps them for its life).
void ResetSettingsState();

// Lets the settings file go as the module unloads, so that the module loaded
// again (in the same process) opens it anew instead of finding it held.
void ReleaseSettingsFile();

}  // namespace quen
